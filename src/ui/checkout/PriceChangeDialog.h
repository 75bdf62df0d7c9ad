#pragma once

#include "common/UiContext.h"

#include <QDialog>

class Cart;
class NumberEdit;

// frm_xgprc: a new rate or a new unit price for one cart line; the box typed into first decides.
class PriceChangeDialog : public QDialog
{
    Q_OBJECT
public:
    struct Line
    {
        qlonglong pluid = 0;
        int sno = 0;
        QString code;
        QString name;
        double rate = 1;
        Money price;
    };
    PriceChangeDialog(UiContext &ctx, Cart &cart, const Line &line, QWidget *parent = nullptr);

    NumberEdit *rateBox() const { return m_rate; }
    NumberEdit *priceBox() const { return m_price; }
    void confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UiContext &m_ctx;
    Cart &m_cart;
    Line m_line;
    NumberEdit *m_rate;
    NumberEdit *m_price;
};
