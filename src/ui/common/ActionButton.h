#pragma once

#include <QPushButton>

class QAction;
class QHBoxLayout;

// A button that runs a command: it shows the command's caption and follows its enabled state,
// so a command disabled by a right or a setting disables its button and its key together.
class ActionButton : public QPushButton
{
    Q_OBJECT
public:
    ActionButton(QAction *action, const QString &objectName, QWidget *parent = nullptr);
    QAction *action() const { return m_action; }

private:
    void sync();
    QAction *m_action;
};

// A row of buttons for commands, each named "btn_" + its command's name, from the left.
QHBoxLayout *actionButtonRow(const QList<QAction *> &actions, QWidget *parent);
