/*
 * Builds a read-only grid of captioned line edits for a chosen subset of member card fields and
 * fills them from a MemberCard. The constructor lays the fields out two per row and keeps each box
 * in a hash keyed by field. show() then writes every field it has a box for, and clear() empties
 * them all. Object names come from the prefix plus the column name, so two boxes in one dialog
 * stay apart when given different prefixes.
 */
#include "MemberInfoBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Maps each field to the column name used in the box's object name. The fallback empty string
// after the switch is reached only for a value outside the enum.
QString column(MemberInfoBox::Field f)
{
    using F = MemberInfoBox::Field;
    switch (f) {
    case F::VipNo: return QStringLiteral("vipno");
    case F::Name: return QStringLiteral("vipname");
    case F::Grade: return QStringLiteral("hydj");
    case F::Scheme: return QStringLiteral("yhfs");
    case F::Balance: return QStringLiteral("knamt");
    case F::Total: return QStringLiteral("ljamt");
    case F::Points: return QStringLiteral("hyjf");
    case F::Purchases: return QStringLiteral("ljnum");
    }
    return {};
}

// Only the four figures are right-aligned. The text fields stay left-aligned.
bool numeric(MemberInfoBox::Field f)
{
    using F = MemberInfoBox::Field;
    return f == F::Balance || f == F::Total || f == F::Points || f == F::Purchases;
}

}

MemberInfoBox::MemberInfoBox(const QString &title, const QVector<QPair<Field, QString>> &fields, QWidget *parent,
                             const QString &prefix)
    : QGroupBox(title, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Columns 1 and 3 hold the boxes, so they take the extra width. The caption columns 0 and 2
    // keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int n = 0;
    for (const auto &[f, caption] : fields) {
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(this);
        box->setObjectName(prefix + column(f));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMinimumWidth(150);
        if (numeric(f))
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The n-th field goes to row n/2, captions in column 0 or 2. For example, the third field
        // (n = 2) lands in row 1, caption at column 0 and box at column 1.
        grid->addWidget(label, n / 2, (n % 2) * 2);
        grid->addWidget(box, n / 2, (n % 2) * 2 + 1);
        // A field listed twice gets two boxes on screen, but the hash then points only at the
        // later one.
        m_boxes.insert(f, box);
        ++n;
    }
}

void MemberInfoBox::show(const MemberCard &card)
{
    // Fields this dialog did not ask for have no box, so value() returns null and they are
    // skipped.
    const auto set = [this](Field f, const QString &text) {
        if (QLineEdit *box = m_boxes.value(f))
            box->setText(text);
    };
    set(Field::VipNo, card.vipNo);
    set(Field::Name, card.name);
    set(Field::Grade, card.grade);
    set(Field::Scheme, card.scheme);
    set(Field::Balance, card.balance.toString(2));
    set(Field::Total, card.total.toString(2));
    set(Field::Points, Money::fromDouble(card.points).toString(2));
    set(Field::Purchases, QString::number(card.purchases));
}

void MemberInfoBox::clear()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->clear();
}
