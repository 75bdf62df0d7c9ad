/*
 * Builds the backup service from the settings, and runs each copy through the one JobRunner this
 * controller owns. The dialog is made once and handed the same runner. The timer's tick starts a
 * cancellable copy on that runner. At exit the runner is either cancelled and waited for, or used
 * for a full backup behind a progress window.
 */
#include "BackupController.h"

#include "BackupDialog.h"
#include "common/JobProgress.h"
#include "data/DbTime.h"

BackupController::BackupController(UiContext &ctx, QWidget *window, std::function<void()> dataReplaced)
    : QObject(window), m_ctx(ctx), m_window(window), m_dataReplaced(std::move(dataReplaced))
{
}

BackupService BackupController::service() const
{
    return BackupService(m_ctx.db.path(), m_ctx.settings.backupFolder(m_ctx.dataDir), &DbTime::now);
}

BackupDialog *BackupController::dialog()
{
    if (!m_dialog)
        m_dialog = new BackupDialog(m_ctx.db, m_ctx.prompter, service(), m_runner, m_dataReplaced, m_window);
    return m_dialog;
}

void BackupController::showDialog()
{
    dialog()->exec();
}

bool BackupController::timedBackup()
{
    const BackupService s = service();
    const bool deleteOld = m_ctx.settings.autoDeleteBackups == 1;
    const int days = m_ctx.settings.deleteBackupsDays;
    // The job captures copies of the service and of the two settings, not this. A start that
    // returns 0 is taken as a skipped tick.
    return m_runner.start([s, deleteOld, days](const JobRunner::Control &c) {
        return s.timedBackup(deleteOld, days, c.cancel);
    }) != 0;
}

void BackupController::askAtExit()
{
    if (!m_ctx.prompter.question(m_window, QStringLiteral("您现在想要备份数据库吗？"))) {
        m_runner.cancel();
        m_runner.wait();
        return;
    }
    const BackupService s = service();
    ProgressDialog progress(QStringLiteral("系统提示"), QStringLiteral("正在备份数据库，请稍候…"), m_window);
    const OpResult r = progress.run(m_runner, [s](const JobRunner::Control &c) { return s.backup(c.progress, c.cancel); });
    m_ctx.prompter.information(m_window, r.message);
}
