#pragma once

#include "common/UiContext.h"

#include <QDialog>
#include <optional>

class DataGrid;
class QLineEdit;
class QSpinBox;

// Takes an exchange back and tells the screens that show stock and points; the member's points
// as stored afterwards, or nothing when it was refused (and told) or already taken back.
std::optional<double> takeExchangeBack(UiContext &ctx, QWidget *parent, qlonglong vipId, qlonglong uid);

// frm_vipdhadd: goods in stock searched by name or initials and exchanged for the member's
// points one choice at a time; the member's exchanges beside them can be taken back.
class ExchangeAddDialog : public QDialog
{
    Q_OBJECT
public:
    ExchangeAddDialog(UiContext &ctx, qlonglong vipId, QWidget *parent = nullptr);

    DataGrid *items() const { return m_items; }
    DataGrid *added() const { return m_added; }
    QLineEdit *searchBox() const { return m_search; }
    // "添    加" of the item list, "删    除" of the added list.
    void exchange();
    void remove();

signals:
    // The member's points as stored after an exchange or a removal.
    void pointsChanged(double points);

private:
    void refill();

    UiContext &m_ctx;
    qlonglong m_vipId;
    QLineEdit *m_search;
    DataGrid *m_items;
    QSpinBox *m_qty;
    DataGrid *m_added;
};
