#pragma once

#include "common/UiContext.h"

#include <QMainWindow>

class BackupController;
class KeyboardFilter;
class QLabel;
class QTimer;
class QToolButton;
class Workspace;

// frm_main: the toolbar of eight large buttons that chooses the workspace's page, the status
// bar with the keyboard's lock states, and the timer of the timed backup.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(UiContext &ctx, KeyboardFilter *keys, QWidget *parent = nullptr);

    Workspace *workspace() const { return m_workspace; }
    QToolButton *toolButton(int index) const { return m_buttons.value(index); }
    QTimer *backupTimer() const { return m_timer; }
    BackupController *backups() const { return m_backups; }

signals:
    void backupRequested();       // "备份还原"
    void timedBackupDue();        // a tick of Timer1

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Asks whether to back up first; the window closes (and the program ends) either way.
    void closeEvent(QCloseEvent *event) override;

private:
    void applyPageRights();
    void updateLocks();

    UiContext &m_ctx;
    Workspace *m_workspace;
    QList<QToolButton *> m_buttons;
    QTimer *m_timer;
    BackupController *m_backups;
    QLabel *m_caps;
    QLabel *m_num;
    QLabel *m_scroll;
    QLabel *m_insert;
};
