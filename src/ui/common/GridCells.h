#pragma once

#include <QStyledItemDelegate>

// The cells of a grid the operator may change or press: a whole number typed in place (any
// other key is refused where it is typed, with the reason beside the cell) and a push button
// drawn in every row of a button column.
class GridCells : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the operator is told when a key would not give a whole number within the limit.
    static QString refusalText(const QString &caption, int limit);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
