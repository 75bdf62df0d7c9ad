#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class QAction;
class QWidget;

// The workspace's three lists of function-key commands (counter, member page, reminder page).
// A list is live or suspended; a suspended list's keys do nothing. When two live lists have a
// command on the same key, the earlier list has the key. A disabled command's key does nothing.
class CommandLists : public QObject
{
    Q_OBJECT
public:
    CommandLists(QWidget *owner, int listCount);

    QAction *add(int list, const QString &name, const QString &caption, int key);
    QAction *action(const QString &name) const;
    QList<QAction *> actions(int list) const;

    bool isLive(int list) const { return m_lists[list].live; }
    void setLive(int list, bool live);

private:
    void route();
    struct List
    {
        bool live = true;
        QList<QAction *> actions;
    };
    QWidget *m_owner;
    QVector<List> m_lists;
};
