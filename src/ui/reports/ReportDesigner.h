#pragma once

#include "reports/Dataset.h"
#include "reports/ReportTemplate.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;
class ReportActions;
struct UiContext;

// frm_rptdesign: a template's page, title lines, bands and page-footer lines. "保存" stores it
// in S00101 under its grid and name; "另存为…" and "打开…" write and read a .json file (to take
// a template to another grid or shop); "预览" lays it out over the rows on show; "关闭" asks
// to save what changed.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    struct Key
    {
        QString guid;    // the grid it is stored under
        QString name;
        QString pguid;   // the grid it was made for
    };

    ReportDesigner(UiContext &ctx, ReportActions &actions, const Key &key, const ReportTemplate &t,
                   QWidget *parent = nullptr);

    // The template as the controls now say.
    ReportTemplate current();
    bool modified();
    bool save();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load(const ReportTemplate &t);
    void showBand(int index);
    void keepBand();
    void fillColumns(const ReportTemplate::Band &band);
    // Every row of the column table, ticked or not.
    QVector<ReportTemplate::Column> columnRows() const;
    void addBand(ReportTemplate::Band::Kind kind);
    void moveBand(int by);
    void moveColumn(int by);
    void datasetChosen();
    void insertPlaceholder(const QString &text);
    void saveAs();
    void open();
    QString bandLabel(const ReportTemplate::Band &b) const;
    const Dataset *dataset(const QString &name) const;

    UiContext &m_ctx;
    ReportActions &m_actions;
    Key m_key;
    QVector<Dataset> m_datasets;
    ReportTemplate m_saved;
    QVector<ReportTemplate::Band> m_bands;
    int m_band = -1;
    bool m_loading = false;

    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_margins[4];
    QFontComboBox *m_font;
    QDoubleSpinBox *m_fontSize;
    QPlainTextEdit *m_titles;
    QPlainTextEdit *m_footers;
    QListWidget *m_bandList;
    QGroupBox *m_bandBox;
    QFormLayout *m_bandForm;
    QComboBox *m_dataset;
    QLineEdit *m_bandCaption;
    QStackedWidget *m_bandPages;
    QTableWidget *m_columns;
    QPlainTextEdit *m_text;
    QPointer<QWidget> m_lastText;
};
