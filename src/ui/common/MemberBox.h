#pragma once

#include <QLineEdit>

class Database;
class QCompleter;
class QStandardItemModel;

// A box for picking one member out of a million: as the operator types a card number or a name,
// it offers the first matching members (card number, name, phone) and takes the one chosen. It
// never loads a list of every member.
class MemberBox : public QLineEdit
{
    Q_OBJECT
public:
    // What the box shows once a member is chosen.
    enum class Shows { Name, CardNumber };
    static constexpr int Offered = 50;

    MemberBox(Database &db, Shows shows, QWidget *parent = nullptr);

    // The chosen member; 0 when the text was typed over since.
    qlonglong memberId() const { return m_id; }
    QString memberNo() const { return m_id ? m_no : QString(); }
    QString memberName() const { return m_id ? m_name : QString(); }
    // Takes the member whose card number is exactly the text typed (Enter without picking an
    // offer); false when there is none.
    bool takeTyped();
    // Forgets the member and empties the box.
    void reset();
    // The offers the box holds now (for tests and the popup).
    QStandardItemModel *offers() const { return m_offers; }
    QCompleter *completer() const { return m_completer; }

signals:
    void memberChosen(qlonglong vipId, const QString &vipNo, const QString &name);

private:
    void offer(const QString &text);
    void take(int row);

    Database &m_db;
    Shows m_shows;
    QStandardItemModel *m_offers;
    QCompleter *m_completer;
    qlonglong m_id = 0;
    QString m_no;
    QString m_name;
};
