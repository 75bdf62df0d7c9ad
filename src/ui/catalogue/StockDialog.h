#pragma once

#include "catalogue/CatalogueService.h"
#include "common/UiContext.h"

#include <QDialog>

class NumberEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

// frm_spjh: books goods in from a supplier or back to it, for one product. Kept for the whole
// run, so the direction chosen last is chosen again; it stays open after each booking.
class StockDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StockDialog(UiContext &ctx, QWidget *parent = nullptr);

    // Shows the product's values; the quantity to book is typed afresh.
    void setProduct(const StockBooking &product, double stock);
    StockBooking::Direction direction() const;
    // "确    定": books the quantity typed and tells the operator how it went.
    bool book();

signals:
    // After every attempt that reached the database: the product list shows the new stock.
    void booked();

private:
    QLineEdit *showBox(const QString &objectName);

    UiContext &m_ctx;
    StockBooking m_product;
    QRadioButton *m_in;
    QRadioButton *m_out;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_purchasePrice;
    QLineEdit *m_retailPrice;
    QLineEdit *m_stock;
    QLineEdit *m_category;
    QLineEdit *m_discount;
    NumberEdit *m_quantity;
    QLineEdit *m_remark;
};
