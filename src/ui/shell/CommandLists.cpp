/*
 * Keeps numbered lists of function-key actions owned by one widget and decides which action holds
 * each key. Every add or setLive reruns route, which reassigns all shortcuts from scratch.
 */
#include "CommandLists.h"

#include <QAction>
#include <QSet>
#include <QWidget>

CommandLists::CommandLists(QWidget *owner, int listCount) : QObject(owner), m_owner(owner), m_lists(listCount) {}

QAction *CommandLists::add(int list, const QString &name, const QString &caption, int key)
{
    auto *a = new QAction(caption, m_owner);
    a->setObjectName(name);
    // The key is kept in a property so route can restore the shortcut after clearing it.
    a->setProperty("functionKey", key);
    a->setShortcutContext(Qt::WindowShortcut);
    m_owner->addAction(a);
    m_lists[list].actions << a;
    route();
    return a;
}

QAction *CommandLists::action(const QString &name) const
{
    for (const List &l : m_lists)
        for (QAction *a : l.actions)
            if (a->objectName() == name)
                return a;
    return nullptr;
}

QList<QAction *> CommandLists::actions(int list) const
{
    return m_lists[list].actions;
}

void CommandLists::setLive(int list, bool live)
{
    m_lists[list].live = live;
    route();
}

void CommandLists::route()
{
    // Each key goes to one command only, so Qt never sees an ambiguous shortcut.
    QSet<int> taken;
    for (const List &l : m_lists) {
        for (QAction *a : l.actions) {
            const int key = a->property("functionKey").toInt();
            // Lists are scanned in index order and the first live action with a key wins: if lists
            // 0 and 1 both use F2, list 0 holds it until suspended.
            if (l.live && !taken.contains(key)) {
                taken.insert(key);
                a->setShortcut(QKeySequence(key));
            } else {
                a->setShortcut(QKeySequence());
            }
        }
    }
}
