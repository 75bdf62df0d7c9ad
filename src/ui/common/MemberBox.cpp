/*
 * A line edit that asks MemberService for matching members on each edit and offers them in a
 * completer popup. Each edit clears the chosen id, and offer refills a three-column
 * QStandardItemModel with at most Offered rows. Picking an offer (take) or pressing Enter on an
 * exact card number (takeTyped) stores id, number and name. Either way the box then shows the name
 * or the card number and emits memberChosen.
 */
#include "MemberBox.h"

#include "members/MemberService.h"

#include <QCompleter>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

MemberBox::MemberBox(Database &db, Shows shows, QWidget *parent)
    : QLineEdit(parent), m_db(db), m_shows(shows), m_offers(new QStandardItemModel(this))
{
    // Column order matters: take reads the card number from column 0 and the name from column 1.
    m_offers->setHorizontalHeaderLabels({QStringLiteral("会员卡号"), QStringLiteral("会员名称"), QStringLiteral("移动电话")});
    m_completer = new QCompleter(m_offers, this);
    // The database already chose the rows; the completer only shows them.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionColumn(shows == Shows::Name ? 1 : 0);
    // The popup is made without a parent; QCompleter takes ownership of it through setPopup.
    auto *popup = new QTreeView;
    popup->setRootIsDecorated(false);
    popup->setUniformRowHeights(true);
    popup->setAllColumnsShowFocus(true);
    popup->header()->setStretchLastSection(true);
    popup->setMinimumWidth(420);
    m_completer->setPopup(popup);
    setCompleter(m_completer);
    setPlaceholderText(QStringLiteral("输入会员卡号或名称"));

    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Any typed change forgets the chosen member, so memberId() is 0 until one is picked
        // again.
        m_id = 0;
        offer(t);
    });
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { take(index.row()); });
}

void MemberBox::offer(const QString &text)
{
    const RecordSet rows = MemberService(m_db).suggestions(text, Offered);
    m_offers->removeRows(0, m_offers->rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<QStandardItem *> items;
        for (const char *field : {"VIPNO", "VIPNAME", "TEL"}) {
            auto *item = new QStandardItem(rows.value(r, QString::fromLatin1(field)).toString());
            // Every cell of a row carries VIPID under Qt::UserRole; take reads it from column 0.
            item->setData(rows.value(r, QStringLiteral("VIPID")), Qt::UserRole);
            items << item;
        }
        m_offers->appendRow(items);
    }
    // Blank text still refills the model, but the popup opens only for non-blank text with at
    // least one offer.
    if (!text.trimmed().isEmpty() && m_offers->rowCount() > 0) {
        m_completer->setCompletionPrefix(text);
        m_completer->complete();
        // Only card number and name are sized; the phone column stretches.
        for (int c = 0; c < 2; ++c)
            static_cast<QTreeView *>(m_completer->popup())->resizeColumnToContents(c);
    }
}

void MemberBox::take(int row)
{
    if (row < 0 || row >= m_offers->rowCount())
        return;
    m_id = m_offers->item(row, 0)->data(Qt::UserRole).toLongLong();
    m_no = m_offers->item(row, 0)->text();
    m_name = m_offers->item(row, 1)->text();
    setText(m_shows == Shows::Name ? m_name : m_no);
    emit memberChosen(m_id, m_no, m_name);
}

bool MemberBox::takeTyped()
{
    // Looks up the trimmed text as an exact card number, without using the offers.
    const std::optional<MemberCard> found = MemberService(m_db).cardByNumber(text().trimmed());
    if (!found)
        return false;
    m_id = found->vipId;
    m_no = found->vipNo;
    m_name = found->name;
    setText(m_shows == Shows::Name ? m_name : m_no);
    emit memberChosen(m_id, m_no, m_name);
    return true;
}

void MemberBox::reset()
{
    // Forgetting emits nothing.
    m_id = 0;
    m_offers->removeRows(0, m_offers->rowCount());
    clear();
}
