#pragma once

#include "common/UiContext.h"
#include "maintenance/BackupService.h"
#include "maintenance/JobRunner.h"

#include <QObject>
#include <functional>

class BackupDialog;
class QWidget;

// The main window's backups: the dialog of "备份还原", the timer's silent copies and the question
// at exit. One copy at a time: a tick while a copy runs is skipped, and the dialog and the exit
// wait for a running copy before they start their own.
class BackupController : public QObject
{
    Q_OBJECT
public:
    // `dataReplaced` runs after a restore (the counter cleared, the lists read again).
    BackupController(UiContext &ctx, QWidget *window, std::function<void()> dataReplaced);

    // The live database and backup folder the settings name, with the real clock.
    BackupService service() const;
    JobRunner &runner() { return m_runner; }
    // Made on first use and kept.
    BackupDialog *dialog();

    void showDialog();
    // A tick of Timer1: starts a copy on the worker unless one runs; false when skipped.
    bool timedBackup();
    // The close handler: "您现在想要备份数据库吗？", and on 是 the backup behind a progress window
    // with its result shown. On 否 a running timed copy is stopped. The program ends afterwards.
    void askAtExit();

private:
    UiContext &m_ctx;
    QWidget *m_window;
    std::function<void()> m_dataReplaced;
    JobRunner m_runner;
    BackupDialog *m_dialog = nullptr;
};
