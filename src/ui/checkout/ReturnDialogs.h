#pragma once

#include "checkout/SaleReturn.h"
#include "common/UiContext.h"

#include <QDialog>
#include <optional>

class DataGrid;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// frm_xsxz "选择销售单": a sale by its number, typed or picked from the newest sales.
class SalePickDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SalePickDialog(UiContext &ctx, QWidget *parent = nullptr);
    // The number chosen; nothing when closed.
    static std::optional<QString> pick(UiContext &ctx, QWidget *parent);
    QString tradeNo() const { return m_tradeNo; }

private:
    void take(const QString &tradeNo);
    QLineEdit *m_number;
    DataGrid *m_grid;
    QString m_tradeNo;
};

// frm_thsq "主管授权": number and password of a user who answers for the drawer.
class ApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    ApprovalDialog(UiContext &ctx, QWidget *parent = nullptr);
    // The cashier's own group when it holds the right; otherwise asks. Invalid when cancelled.
    static ReturnApproval obtain(UiContext &ctx, QWidget *parent);
    ReturnApproval approval() const { return m_approval; }

private:
    void confirm();
    UiContext &m_ctx;
    QLineEdit *m_userNo;
    QLineEdit *m_password;
    ReturnApproval m_approval;
};

// frm_thfk: the refund split over card, bank card, voucher and cash, each within what the sale
// still holds of that way.
class RefundDialog : public QDialog
{
    Q_OBJECT
public:
    RefundDialog(Prompter &prompter, const ReturnFigures &figures, QWidget *parent = nullptr);
    static std::optional<PaySplit> ask(Prompter &prompter, const ReturnFigures &figures, QWidget *parent);
    PaySplit split() const { return m_split; }

private:
    void confirm();
    Prompter &m_prompter;
    ReturnFigures m_figures;
    NumberEdit *m_parts[4];
    PaySplit m_split;
};

// frm_th "退货": the sale's lines with what can still come back, the units coming back, the
// reason; 确    定 gets consent and the refund split, saves and prints the return receipt.
class ReturnDialog : public QDialog
{
    Q_OBJECT
public:
    ReturnDialog(UiContext &ctx, const ReturnSale &sale, QWidget *parent = nullptr);
    // The return's own number once saved.
    QString returnNo() const { return m_returnNo; }

private:
    QMap<int, double> units() const;
    void update();
    void confirm();

    UiContext &m_ctx;
    ReturnSale m_sale;
    QVector<QSpinBox *> m_units;
    QCheckBox *m_whole;
    QComboBox *m_reason;
    QLabel *m_amount;
    QString m_returnNo;
};
