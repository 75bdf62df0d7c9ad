#pragma once

#include "members/MemberService.h"

#include <QGroupBox>
#include <QHash>

class QLineEdit;

// The read-only group at the top of a card dialog: the member's card number, name and figures,
// as read by VIPID when the dialog opened. Each dialog picks its fields and captions.
class MemberInfoBox : public QGroupBox
{
    Q_OBJECT
public:
    enum class Field { VipNo, Name, Grade, Scheme, Balance, Total, Points, Purchases };

    // Fields in pairs, two a row. Each box is named `prefix` + the column it shows
    // ("ed_vipno", "ed_knamt", …).
    MemberInfoBox(const QString &title, const QVector<QPair<Field, QString>> &fields, QWidget *parent,
                  const QString &prefix = QStringLiteral("ed_"));

    void show(const MemberCard &card);
    void clear();
    QLineEdit *field(Field f) const { return m_boxes.value(f); }

private:
    QHash<Field, QLineEdit *> m_boxes;
};
