#pragma once

#include "CartLines.h"
#include "common/UiContext.h"

#include <QDialog>

class Cart;
class DataGrid;
class QLineEdit;
class QSpinBox;

// frm_spllq: the product list with a search box, and the lines chosen so far. Lines go straight
// into the cart; the sale dialog shows them when the picker closes.
class ProductPicker : public QDialog
{
    Q_OBJECT
public:
    struct Rates
    {
        bool member = false;
        double service = 1;
        double goods = 1;
    };
    ProductPicker(UiContext &ctx, Cart &cart, Rates rates, CommissionOpener commission, QWidget *parent = nullptr);

    DataGrid *products() const { return m_products; }
    DataGrid *picked() const { return m_picked; }
    void addCurrent();
    void deleteCurrent();

private:
    void search();
    void refreshPicked();

    UiContext &m_ctx;
    Cart &m_cart;
    Rates m_rates;
    CommissionOpener m_commission;
    DataGrid *m_products;
    DataGrid *m_picked;
    QLineEdit *m_search;
    QSpinBox *m_qty;
};
