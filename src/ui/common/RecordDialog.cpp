/*
 * Builds and runs the code-keyed record dialog. A derived constructor lays out fields with the
 * add* helpers; each one records a widget-to-column binding and joins m_fields, the list that is
 * made inert while no record is open. prepareNew or prepareEdit sets the starting State. Leaving
 * the code box goes through eventFilter to leaveCode, which looks the code up and either loads the
 * stored record (Editing) or starts a new one (NewRecord). save runs the checks and hooks, copies
 * the fields into a copy of m_record, stores it, and then resets the dialog to a fresh new record.
 */
#include "RecordDialog.h"

#include "Buttons.h"
#include "DateBox.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "data/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_form receives the rows from the add* helpers, and m_body below it is free for a derived
// dialog's own layouts. The stretch keeps the buttons at the bottom. The lambda discards save()'s
// result.
RecordDialog::RecordDialog(UiContext &ctx, RecordStore store, Texts texts, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_store(std::move(store)), m_texts(std::move(texts))
{
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 14);
    outer->setSpacing(14);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setHorizontalSpacing(12);
    m_form->setVerticalSpacing(8);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addLayout(m_form);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    outer->addLayout(m_body);
    outer->addStretch(1);
    m_save = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), this);
    m_cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    outer->addLayout(buttonRow({m_save, m_cancel}));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

// The event filter makes FocusOut on this box trigger leaveCode. The box is not put in m_fields,
// so it stays enabled while the fields are inert. It becomes the focus target after a save only if
// setFocusAfterSave has not already chosen one.
QLineEdit *RecordDialog::createCodeBox(const QString &label, const QString &objectName)
{
    m_codeLabel = label;
    m_code = new QLineEdit(this);
    m_code->setObjectName(objectName);
    m_code->installEventFilter(this);
    if (!m_focusAfterSave)
        m_focusAfterSave = m_code;
    return m_code;
}

QLineEdit *RecordDialog::setCodeBox(const QString &label, const QString &objectName)
{
    m_form->addRow(label, createCodeBox(label, objectName));
    return m_code;
}

void RecordDialog::addRow(const QString &label, QWidget *field)
{
    m_form->addRow(label, field);
    m_fields << field;
}

// A widget that was both added with addRow and bound appears in m_fields only once. The order of
// bindings is the order in which fields are loaded and collected, so the first invalid field in
// that order is the one refused.
void RecordDialog::bind(QWidget *w, const QString &column)
{
    m_bindings.push_back({w, column});
    if (!m_fields.contains(w))
        m_fields << w;
}

QLineEdit *RecordDialog::addText(const QString &label, const QString &objectName, const QString &column)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    addRow(label, e);
    bind(e, column);
    return e;
}

NumberEdit *RecordDialog::addMoney(const QString &label, const QString &objectName, const QString &column)
{
    auto *e = new NumberEdit(this, 2);
    e->setObjectName(objectName);
    e->setProperty("money", true);
    addRow(label, e);
    bind(e, column);
    return e;
}

NumberEdit *RecordDialog::addNumber(const QString &label, const QString &objectName, const QString &column, int decimals)
{
    auto *e = new NumberEdit(this, decimals);
    e->setObjectName(objectName);
    addRow(label, e);
    bind(e, column);
    return e;
}

QComboBox *RecordDialog::addChoice(const QString &label, const QString &objectName, const QString &column,
                                   const QStringList &items, bool editable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(objectName);
    c->setEditable(editable);
    c->addItems(items);
    addRow(label, c);
    bind(c, column);
    return c;
}

LookupCombo *RecordDialog::addLookup(const QString &label, const QString &objectName, const QString &column)
{
    auto *c = new LookupCombo(this);
    c->setObjectName(objectName);
    addRow(label, c);
    bind(c, column);
    return c;
}

QCheckBox *RecordDialog::addCheck(const QString &text, const QString &objectName, const QString &column)
{
    auto *c = new QCheckBox(text, this);
    c->setObjectName(objectName);
    // No form label, because the text sits on the check box itself.
    addRow(QString(), c);
    bind(c, column);
    return c;
}

DateBox *RecordDialog::addDate(const QString &label, const QString &objectName, const QString &column)
{
    auto *d = new DateBox(this);
    d->setObjectName(objectName);
    addRow(label, d);
    bind(d, column);
    return d;
}

QPlainTextEdit *RecordDialog::addMemo(const QString &label, const QString &objectName, const QString &column)
{
    auto *m = new QPlainTextEdit(this);
    m->setObjectName(objectName);
    // Tab moves on to the next field instead of typing a tab character into the memo.
    m->setTabChangesFocus(true);
    m->setFixedHeight(72);
    addRow(label, m);
    bind(m, column);
    return m;
}

void RecordDialog::setNameField(QWidget *field, const QString &column)
{
    m_nameField = field;
    m_nameColumn = column;
}

// With setStartsWithRecord the dialog opens on a ready new record with active fields. Otherwise it
// shows the blank record's values while staying inert in NoRecord; initNewRecord only runs once
// leaving the code box starts a record.
void RecordDialog::prepareNew()
{
    setWindowTitle(m_texts.newCaption);
    m_code->clear();
    m_code->setEnabled(true);
    m_record = Record();
    if (m_startsWithRecord) {
        startNewRecord(true);
    } else {
        m_state = State::NoRecord;
        m_record = m_store.newRecord();
        loadFields();
        setFieldsActive(false);
    }
    m_code->setFocus();
}

bool RecordDialog::prepareEdit(const QString &code)
{
    if (code.isEmpty())
        return false;
    // ok false means the lookup statement failed and carries the engine error; ok with no record
    // means no row has the code.
    const RecordStore::Lookup found = m_store.findByCode(code.trimmed());
    if (!found.ok) {
        m_ctx.prompter.information(parentWidget(), Sql::reason(found.error));
        return false;
    }
    if (!found.record) {
        // Deleted since the list was read: editing must not turn into creating it anew.
        m_ctx.prompter.information(parentWidget(), m_texts.missing.isEmpty()
                                                       ? m_codeLabel + QStringLiteral("为【") + code.trimmed()
                                                             + QStringLiteral("】的资料已不存在，请刷新列表")
                                                       : m_texts.missing);
        return false;
    }
    // The box gets the untrimmed code, while code() trims it on save. Disabling the box fixes the
    // code and makes leaveCode return at once.
    m_code->setText(code);
    m_code->setEnabled(false);
    loadRecord(*found.record, m_texts.editCaption);
    return true;
}

int RecordDialog::openNew()
{
    prepareNew();
    return exec();
}

int RecordDialog::openEdit(const QString &code)
{
    if (!prepareEdit(code))
        return QDialog::Rejected;
    return exec();
}

QString RecordDialog::code() const
{
    return m_code->text().trimmed();
}

// Nothing happens for an empty code or a disabled box. The box is disabled before the lookup, so a
// second FocusOut, for example while a message is shown, does not look the code up again. After a
// failed lookup it stays disabled and the state is unchanged.
void RecordDialog::leaveCode()
{
    const QString code = this->code();
    if (code.isEmpty() || !m_code->isEnabled())
        return;
    m_code->setEnabled(false);
    beforeLookup();
    const RecordStore::Lookup found = m_store.findByCode(code);
    if (!found.ok) {
        m_ctx.prompter.information(this, Sql::reason(found.error));
        return;
    }
    if (found.record) {
        loadRecord(*found.record, m_texts.loadedCaption);
    } else {
        if (!m_texts.newRecordCaption.isEmpty())
            setWindowTitle(m_texts.newRecordCaption);
        // What was typed before the code (a category's name, say) is kept for the new record.
        startNewRecord(m_state != State::NewRecord);
    }
}

void RecordDialog::loadRecord(const Record &r, const QString &caption)
{
    setWindowTitle(caption);
    m_record = r;
    m_state = State::Editing;
    setFieldsActive(true);
    loadFields();
    recordLoaded();
}

// clearFields false keeps m_record's values but empties its id, so it no longer matches a stored
// record's id in checkCodeFree.
void RecordDialog::startNewRecord(bool clearFields)
{
    if (clearFields || m_state == State::NoRecord) {
        m_record = m_store.newRecord();
        initNewRecord(m_record);
        loadFields();
    } else {
        m_record.id = QVariant();
    }
    m_state = State::NewRecord;
    setFieldsActive(true);
    newRecordStarted();
}

void RecordDialog::setFieldsActive(bool active)
{
    for (QWidget *w : m_fields)
        w->setEnabled(active);
}

void RecordDialog::focusFirstField()
{
    for (QWidget *w : m_fields) {
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The casts are tried in this order and the first match wins, so a widget that matches several
// casts is handled by the earliest branch.
void RecordDialog::loadFields()
{
    for (const Binding &b : m_bindings) {
        const QVariant v = m_record.value(b.column);
        if (auto *n = qobject_cast<NumberEdit *>(b.widget)) {
            if (v.metaType() == QMetaType::fromType<Money>())
                n->setMoney(v.value<Money>());
            else
                n->setNumber(v.toDouble());
        } else if (auto *d = qobject_cast<DateBox *>(b.widget)) {
            d->setDate(v.toDateTime().date());
        } else if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            e->setText(v.toString());
        } else if (auto *l = qobject_cast<LookupCombo *>(b.widget)) {
            l->setValue(v);
        } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            if (c->isEditable())
                c->setCurrentText(v.toString());
            else
                c->setCurrentIndex(c->findText(v.toString()));
        } else if (auto *k = qobject_cast<QCheckBox *>(b.widget)) {
            k->setChecked(v.toBool());
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            m->setPlainText(v.toString());
        }
    }
}

// Writes into the caller's copy and stops at the first field it refuses, so m_record is untouched
// when it returns false.
bool RecordDialog::collectFields(Record &record)
{
    for (const Binding &b : m_bindings) {
        if (auto *n = qobject_cast<NumberEdit *>(b.widget)) {
            // The store's table definition decides between money and number. A column it does not
            // define is read as a plain number.
            const ColumnDef *def = m_store.table().column(b.column);
            if (def && def->kind == ColumnKind::Money) {
                const auto m = n->money();
                if (!m) {
                    refuse(n, QStringLiteral("请录入正确的金额"));
                    return false;
                }
                record.setValue(b.column, QVariant::fromValue(*m));
            } else {
                const auto v = n->number();
                if (!v) {
                    refuse(n, QStringLiteral("请录入正确的数字"));
                    return false;
                }
                record.setValue(b.column, *v);
            }
        } else if (auto *d = qobject_cast<DateBox *>(b.widget)) {
            if (!d->isAcceptable()) {
                refuse(d, DateBox::refusal());
                return false;
            }
            const std::optional<QDate> day = d->date();
            // A day is stored at midnight; an empty box is stored as a null QDateTime.
            record.setValue(b.column, day ? QVariant(QDateTime(*day, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)));
        } else if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            record.setValue(b.column, e->text());
        } else if (auto *l = qobject_cast<LookupCombo *>(b.widget)) {
            record.setValue(b.column, l->value());
        } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            record.setValue(b.column, c->currentText());
        } else if (auto *k = qobject_cast<QCheckBox *>(b.widget)) {
            record.setValue(b.column, k->isChecked());
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            record.setValue(b.column, m->toPlainText());
        }
    }
    return true;
}

void RecordDialog::refuse(QWidget *field, const QString &message)
{
    m_ctx.prompter.information(this, message);
    if (field) {
        field->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(field))
            e->selectAll();
    }
}

// The engine's text is turned into the operator's message by Sql::reason.
bool RecordDialog::storeRecord(Record &record, QString *error)
{
    QString engine;
    if (m_store.save(record, &engine))
        return true;
    *error = Sql::reason(engine);
    return false;
}

// A name field that is neither a line edit nor a combo box always reads as empty, and so is always
// refused.
bool RecordDialog::checkName()
{
    if (!m_nameField)
        return true;
    QString name;
    if (auto *e = qobject_cast<QLineEdit *>(m_nameField))
        name = e->text();
    else if (auto *c = qobject_cast<QComboBox *>(m_nameField))
        name = c->currentText();
    if (name.trimmed().isEmpty()) {
        refuse(m_nameField, m_texts.emptyName);
        return false;
    }
    return true;
}

// checkName runs first, so even with no record open an empty name is still refused with a message.
bool RecordDialog::checkBeforeSave()
{
    // Before a code has been entered there is no record to store, and nothing to say about it.
    if (!checkName() || m_state == State::NoRecord)
        return false;
    // A record stored under an empty code could never be opened again.
    if (code().isEmpty()) {
        refuse(m_code, m_codeLabel + QStringLiteral("不能为空！"));
        return false;
    }
    return true;
}

// Example: while editing record id 7 under code A, a lookup that finds id 7 passes. For a new
// record (null id), finding code A on id 9 is refused.
bool RecordDialog::checkCodeFree()
{
    // Leaving the code box opens a stored record instead of creating a second one; this catches
    // a code saved elsewhere meanwhile.
    const RecordStore::Lookup found = m_store.findByCode(code());
    if (!found.record || found.record->id == m_record.id)
        return true;
    // In mode 编辑 the code box is disabled, so there is no field to put the focus back into.
    refuse(m_code->isEnabled() ? m_code : nullptr, m_codeLabel + QStringLiteral("【") + code() + QStringLiteral("】已存在！"));
    return false;
}

// All checks run before anything is collected or written. On success the saved signal fires and
// the dialog stays open on a new record with the code box enabled again.
bool RecordDialog::save()
{
    if (!checkBeforeSave() || !validate() || !checkCodeFree())
        return false;
    Record r = m_record;
    if (!collectFields(r))
        return false;
    // The code column is set after the bound fields, so a binding cannot overwrite it; collect
    // then adds the fields that are not bound.
    r.setValue(m_store.codeColumn(), code());
    collect(r);
    QString error;
    if (!storeRecord(r, &error)) {
        // An empty error means the storeRecord override has already told the operator, or has
        // nothing to say.
        if (!error.isEmpty())
            m_ctx.prompter.information(this, error);
        return false;
    }
    emit saved();
    setWindowTitle(m_texts.caption);
    m_code->clear();
    m_code->setEnabled(true);
    startNewRecord(true);
    m_focusAfterSave->setFocus();
    return true;
}

// Window activation and popup focus reasons are left out, so a message box or drop-down taking the
// focus does not set off a lookup.
bool RecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::FocusOut) {
        // Leaving the box for another field, not the window losing focus to a message box.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
            || r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason) {
            // Read before leaveCode, because leaveCode changes m_state. The queued call runs after
            // Qt has finished moving the focus past the fields that were still inert.
            const bool wasInert = m_state == State::NoRecord;
            leaveCode();
            // The fields were inert while the focus moved on; go to the first of them now.
            if (wasInert && m_state != State::NoRecord && r == Qt::TabFocusReason)
                QMetaObject::invokeMethod(this, [this] { focusFirstField(); }, Qt::QueuedConnection);
        }
    }
    // The event is passed on and never consumed.
    return QDialog::eventFilter(watched, event);
}
