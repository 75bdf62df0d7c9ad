#pragma once

#include "DataGrid.h"
#include "UiContext.h"
#include "data/RecordStore.h"

#include <QDialog>
#include <QVector>
#include <functional>

class LookupCombo;
class NumberEdit;
class QCheckBox;
class QComboBox;
class DateBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The code-keyed record dialog behind users, groups, grades, schemes, categories, products,
// exchange goods and staff. A code box that is not bound to the record; leaving it finds the
// record with that code and opens it for editing (【编辑】), or starts a new record under the code.
// "保    存" checks the name and the code, writes the code box's text without surrounding blanks
// into the code column (the lookup trims it too, so the record can always be found again),
// stores the record and resets the dialog for the next entry, which it stays open for.
// "取    消" closes it and abandons what was not saved. Each table's dialog describes its fields
// and adds its own rules through the hooks.
class RecordDialog : public QDialog
{
    Q_OBJECT
public:
    enum class State { NoRecord, NewRecord, Editing };
    struct Texts
    {
        QString caption;         // after a save: "类别资料"
        QString newCaption;      // mode 新增: "类别资料【新增】"
        QString editCaption;     // mode 编辑: "类别资料【编辑】"
        QString loadedCaption;   // a record found by leaving the code box
        QString emptyName;       // "类别名称不能为空！"
        QString newRecordCaption = {};   // a new record started by leaving the code box; empty: unchanged
        QString missing = {};   // mode 编辑 for a record deleted meanwhile; empty: named by the code box
    };

    RecordDialog(UiContext &ctx, RecordStore store, Texts texts, QWidget *parent = nullptr);

    // Mode "新增".
    void prepareNew();
    // Mode "编辑" with the code of an existing record; false and nothing done for an empty code,
    // false with a message when no record has that code (any more).
    bool prepareEdit(const QString &code);
    int openNew();
    int openEdit(const QString &code);

    State state() const { return m_state; }
    const Record &record() const { return m_record; }
    QLineEdit *codeEdit() const { return m_code; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Leaving the code box, and "保    存"; public so that a caller can drive them directly.
    void leaveCode();
    bool save();

signals:
    void saved();

protected:
    // Building the dialog (from the derived constructor). The label also names the code in
    // messages.
    QLineEdit *setCodeBox(const QString &label, const QString &objectName);
    // The code box for a dialog that lays its fields out itself (with bind() and addField()).
    QLineEdit *createCodeBox(const QString &label, const QString &objectName);
    QVBoxLayout *body() const { return m_body; }
    // A field bound to a column; addField() only makes it inert while no record is open.
    void bind(QWidget *w, const QString &column);
    void addField(QWidget *w) { m_fields << w; }
    QLineEdit *addText(const QString &label, const QString &objectName, const QString &column);
    NumberEdit *addMoney(const QString &label, const QString &objectName, const QString &column);
    NumberEdit *addNumber(const QString &label, const QString &objectName, const QString &column, int decimals = 2);
    QComboBox *addChoice(const QString &label, const QString &objectName, const QString &column,
                         const QStringList &items, bool editable = false);
    LookupCombo *addLookup(const QString &label, const QString &objectName, const QString &column);
    QCheckBox *addCheck(const QString &text, const QString &objectName, const QString &column);
    DateBox *addDate(const QString &label, const QString &objectName, const QString &column);
    QPlainTextEdit *addMemo(const QString &label, const QString &objectName, const QString &column);
    void addRow(const QString &label, QWidget *field);
    // The field whose trimmed text must not be empty on save.
    void setNameField(QWidget *field, const QString &column);
    void setStartsWithRecord(bool on) { m_startsWithRecord = on; }
    void setFocusAfterSave(QWidget *w) { m_focusAfterSave = w; }
    void setCaptions(const Texts &texts) { m_texts = texts; }
    QFormLayout *form() const { return m_form; }
    UiContext &ctx() { return m_ctx; }
    const RecordStore &store() const { return m_store; }
    // Shows the message and puts the focus back into the field; for the derived dialogs' checks.
    void refuse(QWidget *field, const QString &message);

    // Hooks.
    // The checks of "保    存" before anything is written; the default checks the name, does
    // nothing (silently) while no record is open, and refuses an empty code.
    virtual bool checkBeforeSave();
    bool checkName();
    QString code() const;   // the code box's text without surrounding blanks
    virtual void initNewRecord(Record &) {}   // defaults of a fresh record, before it is shown
    virtual void beforeLookup() {}
    virtual void recordLoaded() {}         // after a stored record was put into the fields
    virtual void newRecordStarted() {}     // after a new record was started
    virtual bool validate() { return true; }   // after the name check; refuse() and return false
    virtual void collect(Record &) {}          // values of fields that are not bound
    // Stores the record; on failure *error is the text to show (empty: nothing to show).
    virtual bool storeRecord(Record &record, QString *error);

private:
    struct Binding
    {
        QWidget *widget;
        QString column;
    };
    void loadFields();
    bool collectFields(Record &record);
    void startNewRecord(bool clearFields);
    void loadRecord(const Record &r, const QString &caption);
    void setFieldsActive(bool active);
    void focusFirstField();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool checkCodeFree();

    UiContext &m_ctx;
    RecordStore m_store;
    Texts m_texts;
    State m_state = State::NoRecord;
    Record m_record;
    QVector<Binding> m_bindings;
    QVector<QWidget *> m_fields;   // every field below the code box
    QFormLayout *m_form;
    QVBoxLayout *m_body;
    QLineEdit *m_code = nullptr;
    QString m_codeLabel;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QWidget *m_nameField = nullptr;
    QString m_nameColumn;
    QWidget *m_focusAfterSave = nullptr;
    bool m_startsWithRecord = false;
};

// Opens a record dialog the way every list does: mode "新增" without a grid, or mode "编辑" for
// the code of the grid's current row (nothing when the grid has none). `onSave` runs after each
// save; the caller reloads what it shows when the dialog is closed. False when nothing opened.
template <class Dialog>
bool openRecordDialog(UiContext &ctx, QWidget *owner, const std::function<void()> &onSave, const DataGrid *grid = nullptr,
                      const QString &codeField = {})
{
    if (grid && !grid->hasCurrent())
        return false;
    Dialog dialog(ctx, owner);
    if (onSave)
        QObject::connect(&dialog, &RecordDialog::saved, owner, onSave);
    if (grid)
        dialog.openEdit(grid->currentValue(codeField).toString());
    else
        dialog.openNew();
    return true;
}
