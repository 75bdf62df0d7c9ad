/*
 * Builds the main window: a toolbar of eight buttons above the Workspace, a status bar, and the
 * timed-backup timer. The first Workspace::PageCount buttons choose pages and stay disabled until
 * the Workspace emits rightsChanged. Button 6 opens the backup dialog and button 7 closes the
 * window. The CAPS, NUM and SCRL lamps are read from the kernel's LED files, every 500 ms and
 * whenever one of those keys is released anywhere in the program. The INS label follows the
 * KeyboardFilter's mode. BackupController handles both the manual and the timed backups, and also
 * the question asked when the window closes.
 */
#include "MainWindow.h"

#include "KeyboardFilter.h"
#include "Workspace.h"
#include "common/AppInfo.h"
#include "common/Icons.h"
#include "maintenance/BackupController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

// The lock lamps of the keyboard as the kernel shows them; nothing when it does not.
std::optional<bool> ledState(const QString &name)
{
    // This reads Linux sysfs. Where the folder does not exist, no entry matches and the result is
    // nullopt, which updateLocks shows as off.
    const QDir leds(QStringLiteral("/sys/class/leds"));
    // An entry such as input3::capslock matches the pattern for capslock. The first entry whose
    // brightness file opens decides the result.
    for (const QString &entry : leds.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::System)) {
        QFile f(leds.filePath(entry + QStringLiteral("/brightness")));
        // Any brightness other than "0" counts as lit. An entry whose file cannot be opened is
        // skipped.
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() != "0";
    }
    return std::nullopt;
}

QLabel *lockLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(48);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

void showLock(QLabel *l, bool on)
{
    // An unlit lamp is both disabled and greyed, so the style is not its only sign.
    l->setEnabled(on);
    l->setStyleSheet(on ? QStringLiteral("color: #1b2a3a; font-weight: bold;") : QStringLiteral("color: #a0a8b0;"));
}

}

MainWindow::MainWindow(UiContext &ctx, KeyboardFilter *keys, QWidget *parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(appTitle());

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(40, 40));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 6px; padding: 4px; }"
                                      "QToolButton { min-width: 84px; padding: 4px 6px; font-size: 14px; }"));
    addToolBar(Qt::TopToolBarArea, bar);
    struct B { const char16_t *caption; const char16_t *glyph; QColor color; const char *name; };
    const B buttons[] = {
        {u"顾客消费", u"购", QColor(0xE0, 0x6C, 0x2C), "btn_counter"},
        {u"会员管理", u"员", QColor(0x2E, 0x7D, 0xD1), "btn_members"},
        {u"提醒预约", u"约", QColor(0x8E, 0x5B, 0xC8), "btn_reminders"},
        {u"统计报表", u"统", QColor(0x2B, 0x9E, 0x6E), "btn_statistics"},
        {u"系统设置", u"设", QColor(0x5F, 0x6B, 0x7A), "btn_settings"},
        {u"交班管理", u"班", QColor(0xC9, 0x8A, 0x12), "btn_handover"},
        {u"备份还原", u"备", QColor(0x1F, 0x8F, 0xA8), "btn_backup"},
        {u"退出系统", u"退", QColor(0xC6, 0x3B, 0x3B), "btn_exit"},
    };
    // The count of 8 matches the buttons table. The separator after index 6 sets the exit button
    // apart.
    for (int i = 0; i < 8; ++i) {
        auto *b = new QToolButton(bar);
        const QString caption = QString::fromUtf16(buttons[i].caption);
        b->setObjectName(QString::fromLatin1(buttons[i].name));
        b->setText(caption);
        b->setToolTip(caption);
        b->setIcon(Icons::tile(QString::fromUtf16(buttons[i].glyph), buttons[i].color));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // Clicking a toolbar button leaves the keyboard focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        m_buttons << b;
        if (i == 6)
            bar->addSeparator();
    }

    m_workspace = new Workspace(ctx, this);
    setCentralWidget(m_workspace);
    for (int page = 0; page < Workspace::PageCount; ++page) {
        // The page buttons start disabled and are enabled only by applyPageRights, after the
        // Workspace has applied the user's rights.
        m_buttons[page]->setEnabled(false);
        connect(m_buttons[page], &QToolButton::clicked, this, [this, page] { m_workspace->showPage(page); });
    }
    // Buttons 6 and 7 are wired separately from the page buttons, so they are never disabled by
    // rights.
    connect(m_buttons[6], &QToolButton::clicked, this, &MainWindow::backupRequested);
    connect(m_buttons[7], &QToolButton::clicked, this, &QWidget::close);
    connect(m_workspace, &Workspace::rightsChanged, this, &MainWindow::applyPageRights);

    m_caps = lockLabel(QStringLiteral("CAPS"), this);
    m_num = lockLabel(QStringLiteral("NUM"), this);
    m_scroll = lockLabel(QStringLiteral("SCRL"), this);
    m_insert = lockLabel(QStringLiteral("INS"), this);
    statusBar()->addPermanentWidget(m_caps);
    statusBar()->addPermanentWidget(m_num);
    statusBar()->addPermanentWidget(m_scroll);
    statusBar()->addPermanentWidget(m_insert);
    auto *who = new QLabel(QStringLiteral("操作员：") + ctx.session.CurUserName, this);
    who->setObjectName(QStringLiteral("lbl_operator"));
    statusBar()->addWidget(who);
    // The INS lamp always stays lit; only its text switches between INS and OVR.
    showLock(m_insert, true);
    if (keys) {
        connect(keys, &KeyboardFilter::insertModeChanged, this, [this](bool overwrite) {
            m_insert->setText(overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
        });
    }
    // The window filters every object's events, so a lock key released in any window updates the
    // lamps without waiting for the poll.
    qApp->installEventFilter(this);
    auto *lamps = new QTimer(this);
    connect(lamps, &QTimer::timeout, this, &MainWindow::updateLocks);
    lamps->start(500);
    updateLocks();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The setting is in minutes and is raised to at least 1. For example, 30 gives 1,800,000 ms,
    // and 0 or a negative value gives one minute.
    m_timer->setInterval(qMax(1, ctx.settings.backupInterval) * 60000);
    // With timedBackup other than 1 the timer exists but never runs. backupTimer() exposes it.
    if (ctx.settings.timedBackup == 1)
        m_timer->start();
    connect(m_timer, &QTimer::timeout, this, &MainWindow::timedBackupDue);

    // After a restore, the controller calls back so the Workspace rereads its data.
    m_backups = new BackupController(ctx, this, [this] { m_workspace->reloadAfterRestore(); });
    connect(this, &MainWindow::backupRequested, m_backups, &BackupController::showDialog);
    connect(this, &MainWindow::timedBackupDue, m_backups, &BackupController::timedBackup);

    resize(1280, 800);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window is accepted whatever the answer to the backup question.
    m_backups->askAtExit();
    event->accept();
}

void MainWindow::applyPageRights()
{
    // Each page button is enabled exactly when the Workspace allows its page.
    for (int page = 0; page < Workspace::PageCount; ++page)
        m_buttons[page]->setEnabled(m_workspace->pageAllowed(page));
}

void MainWindow::updateLocks()
{
    // A lamp the kernel does not expose is shown as off.
    showLock(m_caps, ledState(QStringLiteral("capslock")).value_or(false));
    showLock(m_num, ledState(QStringLiteral("numlock")).value_or(false));
    showLock(m_scroll, ledState(QStringLiteral("scrolllock")).value_or(false));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_CapsLock || k == Qt::Key_NumLock || k == Qt::Key_ScrollLock)
            updateLocks();
    }
    // Events are only observed here, never consumed.
    return QMainWindow::eventFilter(watched, event);
}
