/*
 * A drop-down whose popup is a table over a RecordSetModel, with the combo's own text taken from
 * one model column. setSource rebuilds the columns and rows, and the chosen combo index is used
 * directly as a row of the model's RecordSet. value() and setValue read and match the value field
 * by name in that RecordSet. Typing builds a prefix that is searched over the shown column first
 * and then over the visible columns. The prefix restarts after a pause of more than a second or
 * when focus comes back.
 */
#include "LookupCombo.h"

#include "RecordSetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent), m_model(new RecordSetModel(this))
{
    auto *view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    setView(view);
    setModel(m_model);
}

void LookupCombo::setSource(const RecordSet &rows, const QVector<GridColumn> &listColumns, const QString &displayField,
                            const QString &valueField, bool allowEmpty)
{
    m_valueField = valueField;
    QVector<GridColumn> cols = listColumns;
    int display = -1;
    // Matching ignores case, and if the display field is listed twice the last one wins.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field.compare(displayField, Qt::CaseInsensitive) == 0)
            display = i;
    // A display field that is not listed gets a hidden column so the combo can still show it. For
    // example, with "ID", "组编码" and display field "组名称", a third hidden column is added and
    // display becomes 2.
    if (display < 0) {
        cols << GridColumn::text(QString(), displayField).hide();
        display = int(cols.size()) - 1;
    }
    bool hasValue = false;
    for (const GridColumn &c : cols)
        hasValue = hasValue || c.field.compare(valueField, Qt::CaseInsensitive) == 0;
    if (!hasValue)
        cols << GridColumn::text(QString(), valueField).hide();

    RecordSet shown = rows;
    // The extra first row is made of null QVariants, so value() reads null for it. Every real row
    // moves down by one, which keeps combo index and RecordSet row equal.
    if (allowEmpty) {
        QVector<QVector<QVariant>> all;
        all << QVector<QVariant>(rows.columnCount());
        for (int r = 0; r < rows.rowCount(); ++r)
            all << rows.row(r);
        shown = RecordSet(rows.columns(), all);
    }
    m_model->setColumns(cols);
    m_model->setRecordSet(shown);
    setModelColumn(display);
    auto *view = static_cast<QTableView *>(this->view());
    int width = 0;
    // The popup is at least as wide as the visible columns, each measured to its contents plus 8
    // pixels, and never under 200.
    for (int i = 0; i < cols.size(); ++i) {
        view->setColumnHidden(i, cols[i].hidden);
        if (!cols[i].hidden) {
            view->resizeColumnToContents(i);
            width += view->columnWidth(i) + 8;
        }
    }
    view->setMinimumWidth(qMax(width, 200));
    // Index 0 is the empty entry when there is one; otherwise nothing starts chosen.
    setCurrentIndex(allowEmpty ? 0 : -1);
}

QVariant LookupCombo::currentField(const QString &field) const
{
    return m_model->recordSet().value(currentIndex(), field);
}

QVariant LookupCombo::value() const
{
    return currentField(m_valueField);
}

bool LookupCombo::setValue(const QVariant &v)
{
    const RecordSet &rs = m_model->recordSet();
    const int c = rs.column(m_valueField);
    // Cells are compared as text ignoring case, so the integer 5 matches "5". The first matching
    // row wins. A null v, or no match, leaves nothing chosen, and the empty entry's null cells
    // never match.
    if (!v.isNull()) {
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QVariant cell = rs.value(r, c);
            if (!cell.isNull() && cell.toString().compare(v.toString(), Qt::CaseInsensitive) == 0) {
                setCurrentIndex(r);
                return true;
            }
        }
    }
    setCurrentIndex(-1);
    return false;
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys without printable text, or with Ctrl or Alt held, keep QComboBox's own handling.
    if (text.isEmpty() || !text[0].isPrint() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Keys less than 1000 ms apart extend the prefix: "1" then "2" searches "12", and a later "3"
    // after a pause searches "3".
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > 1000)
        m_typed.clear();
    m_lastKey.restart();
    m_typed += text;
    const auto match = [&](int column) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->index(r, column).data().toString().startsWith(m_typed, Qt::CaseInsensitive))
                return r;
        return -1;
    };
    // The first row found wins. With no match the choice stays put but the typed prefix is kept.
    int row = match(modelColumn());
    for (int c = 0; row < 0 && c < m_model->columnCount(); ++c)
        if (!m_model->columns()[c].hidden)
            row = match(c);
    if (row >= 0)
        setCurrentIndex(row);
    // Accepted so QComboBox does not run its own keyboard search as well.
    event->accept();
}

void LookupCombo::focusInEvent(QFocusEvent *event)
{
    m_typed.clear();
    QComboBox::focusInEvent(event);
}
