/*
 * Mirrors a QAction on a push button. sync copies the action's text, tooltip, enabled state and
 * icon each time the action changes, and a click triggers the action only while it is enabled.
 * actionButtonRow lays one such button per action from the left, then a stretch.
 */
#include "ActionButton.h"

#include <QAction>
#include <QHBoxLayout>

ActionButton::ActionButton(QAction *action, const QString &objectName, QWidget *parent)
    : QPushButton(parent), m_action(action)
{
    setObjectName(objectName);
    setAutoDefault(false);
    setMinimumHeight(34);
    connect(action, &QAction::changed, this, &ActionButton::sync);
    connect(this, &QPushButton::clicked, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
    sync();
}

void ActionButton::sync()
{
    setText(m_action->text());
    setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    // A null action icon leaves whatever icon the button already has.
    if (!m_action->icon().isNull())
        setIcon(m_action->icon());
}

QHBoxLayout *actionButtonRow(const QList<QAction *> &actions, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    for (QAction *a : actions)
        row->addWidget(new ActionButton(a, QStringLiteral("btn_") + a->objectName(), parent));
    row->addStretch(1);
    return row;
}
