/*
 * A delegate that looks up each cell's GridColumn through the RecordSetModel. Integer columns get
 * a right-aligned line edit whose validator refuses, keystroke by keystroke, anything but a whole
 * number up to the column's editLimit. Button columns are painted as raised push buttons; GridView
 * turns clicks on them into buttonClicked. Any other cell, or a model that is not a
 * RecordSetModel, gets the default delegate.
 */
#include "GridCells.h"

#include "RecordSetModel.h"
#include "RefusedKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

const GridColumn *columnOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const RecordSetModel *>(index.model());
    // No spec for the column: the caller falls back to the default behaviour.
    if (!model || index.column() >= model->columns().size())
        return nullptr;
    return &model->columns()[index.column()];
}

// Digits only, no more than the limit.
class WholeNumber : public QValidator
{
public:
    WholeNumber(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &) const override
    {
        // At most nine digits, so toLongLong always fits before the limit is compared.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{0,9}$"));
        if (!digits.match(input).hasMatch())
            return Invalid;
        // The empty text is accepted so the cell can be cleared while typing. With a limit of
        // 99999, typing a sixth digit after "10000" gives 100000, which returns Invalid, so the
        // key is refused.
        return input.isEmpty() || input.toLongLong() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

}

QString GridCells::refusalText(const QString &caption, int limit)
{
    // The rule is stated as a whole number from 0 up to the limit.
    return wholeNumberRule(caption, 0, limit);
}

QWidget *GridCells::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn *c = columnOf(index);
    if (!c || c->kind != GridColumn::Kind::Integer)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("cell_") + c->field);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(new WholeNumber(c->editLimit, edit));
    explainRefusedKeys(edit, refusalText(c->caption, c->editLimit));
    return edit;
}

void GridCells::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        // The whole value is selected, so the first digit typed replaces it instead of adding to
        // it.
        edit->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridCells::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // An emptied cell holds none.
        model->setData(index, edit->text().isEmpty() ? QStringLiteral("0") : edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn *c = columnOf(index);
    if (!c || c->kind != GridColumn::Kind::Button) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    // The button is inset 3 pixels at each side and 2 at the top and bottom so neighbouring rows'
    // buttons do not touch. It is drawn only and has no widget behind it.
    button.rect = option.rect.adjusted(3, 2, -3, -2);
    button.text = c->buttonText;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, view);
}
