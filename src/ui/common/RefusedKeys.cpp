/*
 * Makes a box show its rule just below it whenever it refuses a key, and builds the rule text for
 * boxes that take a whole number within limits.
 */
#include "RefusedKeys.h"

#include <QLineEdit>
#include <QToolTip>

void explainRefusedKeys(QWidget *box, const QString &rule)
{
    // A spin box types into a line box of its own.
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (!edit)
        edit = box->findChild<QLineEdit *>();
    // Without a line box there is no rejection to hear, so the tooltip is not set either.
    if (!edit)
        return;
    box->setToolTip(rule);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, rule] {
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), rule, edit);
    });
}

QString wholeNumberRule(const QString &caption, int lowest, int highest)
{
    return caption + QStringLiteral("只能录入%1到%2之间的整数").arg(lowest).arg(highest);
}
