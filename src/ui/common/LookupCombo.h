#pragma once

#include "GridColumn.h"
#include "data/RecordSet.h"

#include <QComboBox>
#include <QElapsedTimer>

class RecordSetModel;

// A fixed-list drop-down over rows of a table, its list showing several columns (for example
// the groups with "ID", "组编码", "组名称"). It shows one field and keeps another as its value.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // allowEmpty puts an empty first entry, meaning "none".
    void setSource(const RecordSet &rows, const QVector<GridColumn> &listColumns, const QString &displayField,
                   const QString &valueField, bool allowEmpty = false);

    // The value field of the chosen row; null when nothing (or the empty entry) is chosen.
    QVariant value() const;
    QVariant currentField(const QString &field) const;
    // Chooses the row whose value field equals v; chooses nothing when there is none.
    bool setValue(const QVariant &v);

protected:
    // Typing picks the first row whose shown text (or any listed column) starts with what was
    // typed, as a cashier expects of a drop-down.
    void keyPressEvent(QKeyEvent *event) override;
    // What was typed before the box was left is not the start of what is typed now.
    void focusInEvent(QFocusEvent *event) override;

private:
    RecordSetModel *m_model;
    QString m_valueField;
    QString m_typed;
    QElapsedTimer m_lastKey;
};
