#pragma once

#include "common/JobProgress.h"
#include "maintenance/BackupService.h"

#include <functional>

class JobRunner;
class Prompter;
class Database;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

// frm_backup "数据库备份与还原": a backup of the live database into the backup folder, or the
// restore of a chosen backup. Made once and shown again with the mode and path it was left with.
class BackupDialog : public JobDialog
{
    Q_OBJECT
public:
    // `dataReplaced` runs after a restore, once the program's connection is open again.
    BackupDialog(Database &db, Prompter &prompter, BackupService service, JobRunner &runner,
                 std::function<void()> dataReplaced, QWidget *parent = nullptr);

    bool restoreMode() const;
    void setRestoreMode(bool restore);
    void choose();
    void start();

protected:
    // Each showing starts on the chosen mode, where the arrows switch it.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void backup();
    void restore();
    void setBusy(bool busy);

    Database &m_db;
    Prompter &m_prompter;
    BackupService m_service;
    JobRunner &m_runner;
    std::function<void()> m_dataReplaced;
    QRadioButton *m_backupMode;
    QRadioButton *m_restoreMode;
    QLabel *m_pathLabel;
    QLineEdit *m_path;
    QToolButton *m_browse;
    QLabel *m_progressLabel;
    QProgressBar *m_bar;
    QPushButton *m_start;
};
