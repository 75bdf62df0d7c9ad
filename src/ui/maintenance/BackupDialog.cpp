/*
 * One dialog either backs up the live database into the backup folder or restores a chosen .mdb
 * file. The restore radio button drives setRestoreMode, which relabels the boxes and enables the
 * path only for a restore. start locks the controls, runs the chosen job through the shared
 * JobRunner with the bar following its percent, then resets the bar and unlocks. After a restore
 * has copied, the program's connection is reopened. dataReplaced runs only if the connection is
 * open, and the program exits when it is not.
 */
#include "BackupDialog.h"

#include "common/Buttons.h"
#include "common/JobProgress.h"
#include "common/Prompter.h"
#include "data/Database.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

BackupDialog::BackupDialog(Database &db, Prompter &prompter, BackupService service, JobRunner &runner,
                           std::function<void()> dataReplaced, QWidget *parent)
    : JobDialog(parent), m_db(db), m_prompter(prompter), m_service(std::move(service)), m_runner(runner),
      m_dataReplaced(std::move(dataReplaced))
{
    setObjectName(QStringLiteral("frm_backup"));
    setWindowTitle(QStringLiteral("数据库备份与还原"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 16, 18, 16);
    v->setSpacing(14);
    auto *modes = new QGroupBox(this);
    modes->setObjectName(QStringLiteral("cxRadioGroup1"));
    auto *ml = new QHBoxLayout(modes);
    m_backupMode = new QRadioButton(QStringLiteral("备份数据库"), modes);
    m_backupMode->setObjectName(QStringLiteral("rb_backup"));
    m_restoreMode = new QRadioButton(QStringLiteral("还原数据库"), modes);
    m_restoreMode->setObjectName(QStringLiteral("rb_restore"));
    ml->addWidget(m_backupMode, 1);
    ml->addWidget(m_restoreMode, 1);
    v->addWidget(modes);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("cxLabel1"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("cxButtonEdit1"));
    // The path is never typed; only choose and the mode change set it.
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(380);
    m_path->setToolTip(QStringLiteral("按 F4 选择文件"));
    m_path->installEventFilter(this);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("cxButtonEdit1_button"));
    m_browse->setText(QStringLiteral("…"));
    m_browse->setToolTip(QStringLiteral("选择文件"));
    m_browse->setFocusPolicy(Qt::StrongFocus);
    m_browse->setMinimumSize(34, 30);
    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    m_pathLabel->setBuddy(m_path);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("cxLabel2"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    grid->addWidget(m_pathLabel, 0, 0);
    grid->addLayout(pathRow, 0, 1);
    grid->addWidget(m_progressLabel, 1, 0);
    grid->addWidget(m_bar, 1, 1);
    grid->setColumnStretch(1, 1);
    // Wide enough for the captions of both modes, so that the boxes do not move when it switches.
    const QFontMetrics fm(font());
    for (QLabel *l : {m_pathLabel, m_progressLabel})
        l->setMinimumWidth(std::max(fm.horizontalAdvance(QStringLiteral("备份路径：")),
                                    fm.horizontalAdvance(QStringLiteral("还原路径"))) + 4);
    v->addLayout(grid);

    m_start = dialogButton(QString(), QStringLiteral("cxButton1"), this);
    m_start->setMinimumWidth(120);
    v->addLayout(buttonRow({m_start}));

    // Only the restore button is connected. Its toggled signal fires on every switch between the
    // two, carrying false when backup is chosen.
    connect(m_restoreMode, &QRadioButton::toggled, this, &BackupDialog::setRestoreMode);
    connect(m_browse, &QToolButton::clicked, this, &BackupDialog::choose);
    connect(m_start, &QPushButton::clicked, this, &BackupDialog::start);
    // Checking backup leaves the restore button unchecked as it already was, so no toggled fires.
    // setRestoreMode is therefore called directly to fill in the captions.
    m_backupMode->setChecked(true);
    setRestoreMode(false);
    // The size is fixed at the hint, at least 560 wide. The labels' minimum widths keep that size
    // right in both modes.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

bool BackupDialog::restoreMode() const
{
    return m_restoreMode->isChecked();
}

void BackupDialog::setRestoreMode(bool restore)
{
    // Called both from toggled and directly, so it checks a button only when the state differs.
    // Otherwise it would toggle itself again.
    if (m_restoreMode->isChecked() != restore)
        (restore ? m_restoreMode : m_backupMode)->setChecked(true);
    m_pathLabel->setText(restore ? QStringLiteral("还原路径") : QStringLiteral("备份路径："));
    m_progressLabel->setText(restore ? QStringLiteral("还原进度") : QStringLiteral("备份进度："));
    m_start->setText(restore ? QStringLiteral("开始还原") : QStringLiteral("开始备份"));
    // A backup always writes into the service's folder, so that folder is shown and locked. A
    // restore starts empty until a file is chosen.
    m_path->setText(restore ? QString() : QDir::toNativeSeparators(m_service.backupFolder()));
    m_path->setEnabled(restore);
    m_browse->setEnabled(restore);
}

void BackupDialog::choose()
{
    // Guards both callers, the browse button and the path box's keys.
    if (!restoreMode() || running())
        return;
    if (const auto path = m_prompter.openFile(this, QStringLiteral("打开"), m_service.backupFolder(),
                                              QStringLiteral("Access文件 (*.mdb)")))
        m_path->setText(QDir::toNativeSeparators(*path));
}

void BackupDialog::start()
{
    // A click while a job runs is refused.
    if (running())
        return;
    setBusy(true);
    if (restoreMode())
        restore();
    else
        backup();
    // Once the job has returned, the bar goes back to 0 of 100, whatever range the job left it in,
    // so the next start begins empty.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    setBusy(false);
    m_start->setFocus();
}

void BackupDialog::backup()
{
    // The job captures a copy of the service rather than reaching into the dialog while it runs.
    const BackupService service = m_service;
    const OpResult r = runJob(
        m_runner, [service](const JobRunner::Control &c) { return service.backup(c.progress, c.cancel); },
        [this](int percent) { showProgress(m_bar, percent); });
    m_prompter.information(this, r.message);
}

void BackupDialog::restore()
{
    const BackupService service = m_service;
    const QString chosen = QDir::fromNativeSeparators(m_path->text());
    BackupService::Restored restored;
    const OpResult copied = runJob(
        m_runner,
        [service, chosen, &restored](const JobRunner::Control &c) {
            restored = service.restore(chosen, c.progress, c.cancel);
            return restored.result;
        },
        [this](int percent) { showProgress(m_bar, percent); });
    // A failed copy shows its message and skips the reopening.
    if (!copied.ok) {
        m_prompter.information(this, copied.message);
        return;
    }
    // reopen is handed the kept data as well as the restored file. Success is judged by whether
    // the connection is open, not by reopened.ok, since either file may leave it open.
    const OpResult reopened = BackupService::reopen(m_db, restored.kept);
    if (!m_db.isOpen()) {
        // Neither the restored nor the kept data can be opened: nothing can work on.
        m_prompter.information(this, reopened.message);
        QApplication::exit(1);
        return;
    }
    // The member on the counter and every list may name records that are gone or others now.
    if (m_dataReplaced)
        m_dataReplaced();
    m_prompter.information(this, reopened.message);
}

void BackupDialog::setBusy(bool busy)
{
    // The path and browse button come back only in restore mode. Unlocking after a backup
    // therefore leaves them disabled, as setRestoreMode set them.
    setRunning(busy);
    for (QWidget *w : {static_cast<QWidget *>(m_backupMode), static_cast<QWidget *>(m_restoreMode),
                       static_cast<QWidget *>(m_start)})
        w->setEnabled(!busy);
    m_path->setEnabled(!busy && restoreMode());
    m_browse->setEnabled(!busy && restoreMode());
}

void BackupDialog::showEvent(QShowEvent *event)
{
    JobDialog::showEvent(event);
    (restoreMode() ? m_restoreMode : m_backupMode)->setFocus();
}

bool BackupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The path box opens its file dialog from the keyboard as a drop-down opens its list.
    if (watched == m_path && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt is tested with a bitwise and, so Alt+Down still counts with other modifiers held as
        // well.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            choose();
            // Returning true consumes the key, so the read-only box does not handle it too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
