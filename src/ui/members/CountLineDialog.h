#pragma once

#include "common/UiContext.h"
#include "members/CountCardService.h"

#include <QDialog>

class DateBox;
class LookupCombo;
class NumberEdit;
class QLineEdit;
class QSpinBox;

// frm_vipjc: one service line of a count recharge. Made once for the run: its points factor
// carries over from one line to the next; the service list is read again at every showing.
class CountLineDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CountLineDialog(UiContext &ctx, QWidget *parent = nullptr);

    // A new line, the service chosen in the dialog. True with the line when accepted; the
    // service, count and amount are then cleared for the next one.
    bool newLine(CountLine *line);
    // Changes a line's count and amount (and its points by the factor); its service stays.
    bool changeLine(CountLine *line);

    // "添    加".
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool run(CountLine *line);
    void refuse(const QString &message, QWidget *field);

    UiContext &m_ctx;
    LookupCombo *m_code;
    QLineEdit *m_name;
    QSpinBox *m_count;
    NumberEdit *m_amount;
    QLineEdit *m_cashier;
    DateBox *m_date;
    NumberEdit *m_factor;
    const CountLine *m_kept = nullptr;
    CountLine m_made;
};
