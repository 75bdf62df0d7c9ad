/*
 * Builds the parameters page from groups in which each box tied to a settings key registers a
 * Binding of key, show and read. Through these bindings the constructor fills every such box from
 * the settings, and values() reads them all back. The constructor keeps two snapshots: the values
 * as read from the settings, and the values the boxes give back right after filling. save writes,
 * key by key, the read value where a box still shows what it was filled with, and the box's value
 * where the operator changed it. So a value a box cannot show exactly survives a save that leaves
 * it alone. Clearing history gathers the ticked date ranges and runs the clearing on the database
 * file behind a progress window.
 */
#include "ParametersTab.h"

#include "common/Buttons.h"
#include "common/DateBox.h"
#include "common/JobProgress.h"
#include "common/NumberEdit.h"
#include "maintenance/HistoryClearing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ParameterFile;

namespace {

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A box with the words around it: "生日提前 [ 1 ] 天提醒".
QHBoxLayout *between(const QString &before, QWidget *box, const QString &after, QWidget *parent)
{
    // The trailing stretch keeps the row packed to the left when its cell is wider.
    auto *row = new QHBoxLayout;
    row->addWidget(label(before, parent));
    row->addWidget(box);
    row->addWidget(label(after, parent));
    row->addStretch(1);
    return row;
}

void follow(QCheckBox *box, QWidget *dependent)
{
    // The dependent box follows every later toggle, including ticks set afterwards by a binding's
    // show. The setEnabled below matches it to the tick as it is now, since toggled does not fire
    // for the present state.
    QObject::connect(box, &QCheckBox::toggled, dependent, &QWidget::setEnabled);
    dependent->setEnabled(box->isChecked());
}

// A tick box and the box it enables: "[x] 启用会员生日提醒    生日提前 [ 1 ] 天提醒".
QHBoxLayout *ticked(QCheckBox *box, const QString &before, QWidget *dependent, const QString &after, QWidget *parent)
{
    follow(box, dependent);
    auto *row = new QHBoxLayout;
    row->addWidget(box);
    row->addSpacing(16);
    row->addLayout(between(before, dependent, after, parent));
    return row;
}

}

ParametersTab::ParametersTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_parameters"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);

    // Made in the order of the page, which is also the order of the Tab key.
    QWidget *receipts = buildReceipts();
    QWidget *reminders = buildReminders();
    QWidget *points = buildPoints();
    QWidget *others = buildOthers();
    QWidget *clearing = buildClearing();
    // The groups are built without a parent and moved onto the scrolled page here, once it exists.
    for (QWidget *w : {receipts, reminders, points, others, clearing})
        w->setParent(page);

    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(10, 10, 10, 10);
    columns->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->addWidget(receipts);
    left->addWidget(reminders);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(points);
    right->addWidget(others);
    right->addWidget(clearing);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // m_read holds the settings' value for every key, indexed by key; each binding shows only its
    // own key's value.
    m_read = fromSettings(ctx.settings);
    for (const Binding &b : m_bindings)
        b.show(m_read[b.key]);
    // m_filled can differ from m_read where a box cannot hold the stored value. Worked:
    // ReceiptCopies stored as "0" shows as 1 in its 1-to-10 spin box, so m_filled has "1". An
    // untouched save then writes "0" back, not "1".
    m_filled = values();
    // Fills the line below the combo with the resolved folder for the path as filled.
    showBackupFolder();
}

QWidget *ParametersTab::buildReceipts()
{
    auto *group = new QGroupBox(QStringLiteral("小票打印设置"));
    auto *g = new QGridLayout(group);
    auto *port = new QComboBox(group);
    port->setObjectName(QStringLiteral("cxComboBox1"));
    port->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")});
    // The port is stored as its index in the list, so 0 means LPT1, and a stored value that is not
    // a number reads as 0.
    m_bindings.push_back({PrinterPort, [port](const QString &v) { port->setCurrentIndex(v.toInt()); },
                          [port] { return QString::number(port->currentIndex()); }});
    port->setMinimumWidth(110);
    g->addWidget(label(QStringLiteral("打印机端口"), group), 0, 0);
    g->addWidget(port, 0, 1, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("小票打印份数"), group), 0, 2);
    g->addWidget(spin(QStringLiteral("cxSpinEdit2"), 1, 10, ReceiptCopies, group), 0, 3, Qt::AlignLeft);
    g->addWidget(check(QStringLiteral("是否打印小票"), QStringLiteral("cxCheckBox4"), ReceiptsEnabled, group), 1, 0, 1, 2);
    g->addWidget(label(QStringLiteral("打印结束走纸行数"), group), 1, 2);
    g->addWidget(spin(QStringLiteral("cxSpinEdit5"), 0, 20, FeedLines, group), 1, 3, Qt::AlignLeft);
    g->addWidget(check(QStringLiteral("是否打开钱箱"), QStringLiteral("cxCheckBox11"), OpenDrawer, group), 2, 0, 1, 2);
    const struct { const char16_t *caption; const char *name; Key key; } texts[] = {
        {u"小票标题一", "cxTextEdit19", Title1}, {u"小票标题二", "cxTextEdit20", Title2},
        {u"小票票尾一", "cxTextEdit22", Footer1}, {u"小票票尾二", "cxTextEdit21", Footer2}};
    int row = 3;
    for (const auto &t : texts) {
        g->addWidget(label(QString::fromUtf16(t.caption), group), row, 0);
        // Each text box spans columns 1 to 3; the rows run from grid row 3 downward.
        g->addWidget(text(QString::fromLatin1(t.name), t.key, group), row++, 1, 1, 3);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return group;
}

QWidget *ParametersTab::buildReminders()
{
    auto *group = new QGroupBox(QStringLiteral("提醒设置"));
    auto *v = new QVBoxLayout(group);
    QCheckBox *birthday = check(QStringLiteral("启用会员生日提醒"), QStringLiteral("cxCheckBox5"), BirthdayRemind, group);
    QSpinBox *ahead = spin(QStringLiteral("cxSpinEdit3"), 0, 365, BirthdayDaysAhead, group);
    v->addLayout(ticked(birthday, QStringLiteral("生日提前"), ahead, QStringLiteral("天提醒"), group));
    auto *hint = label(QStringLiteral("如果生日当天提醒就输入0"), group);
    hint->setStyleSheet(QStringLiteral("color: #7a8694;"));
    v->addWidget(hint, 0, Qt::AlignRight);

    QCheckBox *low = check(QStringLiteral("启用卡余额不足提醒"), QStringLiteral("cxCheckBox6"), LowBalanceWarning, group);
    auto *limit = new NumberEdit(group, 2, false);
    limit->setObjectName(QStringLiteral("cxCurrencyEdit5"));
    limit->setMaximumWidth(110);
    // An empty or unparsable limit is shown as a default Money and read back in its short form. A
    // blank box therefore saves as the default's short text rather than as empty.
    m_bindings.push_back({LowBalanceLimit,
                          [limit](const QString &v) { limit->setMoney(Money::parse(v).value_or(Money())); },
                          [limit] { return limit->money().value_or(Money()).toShortString(); }});
    v->addLayout(ticked(low, QStringLiteral("余额少于"), limit, QStringLiteral("元提醒"), group));

    v->addWidget(check(QStringLiteral("启用每日提醒"), QStringLiteral("cxCheckBox7"), AutoRemind, group));
    v->addLayout(between(QStringLiteral("会员未销提醒天数"), spin(QStringLiteral("cxSpinEdit6"), 1, 3650, DormantDays, group),
                         QString(), group));
    return group;
}

QWidget *ParametersTab::buildPoints()
{
    auto *group = new QGroupBox(QStringLiteral("积分设置"));
    auto *v = new QVBoxLayout(group);
    v->addWidget(check(QStringLiteral("启用小数积分"), QStringLiteral("cxCheckBox15"), DecimalPoints, group));
    return group;
}

QWidget *ParametersTab::buildOthers()
{
    auto *group = new QGroupBox(QStringLiteral("其他设置"));
    auto *g = new QGridLayout(group);
    g->addWidget(check(QStringLiteral("会员只能刷卡消费（需重启软件）"), QStringLiteral("cxCheckBox8"), CardOnly, group), 0, 0);
    g->addWidget(check(QStringLiteral("消费结束时是否清除会员信息"), QStringLiteral("cxCheckBox9"), ClearAfterSale, group), 0, 1);
    g->addWidget(check(QStringLiteral("会员刷卡消费时是否必须录入密码"), QStringLiteral("cxCheckBox18"), PasswordAtSale, group), 1, 0);
    g->addWidget(check(QStringLiteral("是否启用员工提成"), QStringLiteral("cxCheckBox19"), Commissions, group), 1, 1);

    m_backupPath = new QComboBox(group);
    m_backupPath->setObjectName(QStringLiteral("cxShellComboBox1"));
    m_backupPath->setEditable(true);
    m_backupPath->setInsertPolicy(QComboBox::NoInsert);
    m_backupPath->setMinimumContentsLength(24);
    m_backupPath->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The stored path stays the first and current item, so an unchanged save keeps it as it was
    // written. When the stored path is relative or written differently, its absolute form under
    // the data folder, in native separators, is added as a second item to pick.
    m_bindings.push_back({BackupPath,
                          [this](const QString &v) {
                              m_backupPath->clear();
                              m_backupPath->addItem(v);
                              const QString full = QDir::toNativeSeparators(QDir(m_ctx.dataDir).absoluteFilePath(v));
                              if (full != v)
                                  m_backupPath->addItem(full);
                              m_backupPath->setCurrentIndex(0);
                          },
                          [this] { return m_backupPath->currentText().trimmed(); }});
    auto *browse = new QToolButton(group);
    browse->setObjectName(QStringLiteral("btn_backupFolder"));
    browse->setText(QStringLiteral("…"));
    browse->setToolTip(QStringLiteral("选择备份文件夹"));
    browse->setFocusPolicy(Qt::StrongFocus);
    browse->setMinimumSize(34, 30);
    connect(browse, &QToolButton::clicked, this, &ParametersTab::chooseBackupFolder);
    // Every change of the text, whether typed, picked or chosen, refreshes the resolved-folder
    // line.
    connect(m_backupPath, &QComboBox::currentTextChanged, this, &ParametersTab::showBackupFolder);
    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(label(QStringLiteral("备份路径"), group));
    pathRow->addSpacing(6);
    pathRow->addWidget(m_backupPath, 1);
    pathRow->addWidget(browse);
    g->addLayout(pathRow, 2, 0, 1, 2);
    m_backupFull = label(QString(), group);
    m_backupFull->setObjectName(QStringLiteral("lbl_backupFolder"));
    m_backupFull->setStyleSheet(QStringLiteral("color: #7a8694;"));
    m_backupFull->setWordWrap(true);
    g->addWidget(m_backupFull, 3, 0, 1, 2);

    QCheckBox *timed = check(QStringLiteral("是否启用自动备份"), QStringLiteral("cxCheckBox16"), TimedBackup, group);
    QSpinBox *interval = spin(QStringLiteral("cxSpinEdit7"), 10, 1440, BackupInterval, group);
    follow(timed, interval);
    g->addWidget(timed, 4, 0);
    g->addLayout(between(QStringLiteral("每隔"), interval, QStringLiteral("分钟"), group), 4, 1);
    QCheckBox *deleteOld = check(QStringLiteral("启用自动删除备份"), QStringLiteral("cxCheckBox17"), AutoDeleteBackups, group);
    QSpinBox *days = spin(QStringLiteral("cxSpinEdit8"), 1, 3650, DeleteBackupsDays, group);
    follow(deleteOld, days);
    g->addWidget(deleteOld, 5, 0);
    g->addLayout(between(QStringLiteral("删除"), days, QStringLiteral("天前备份"), group), 5, 1);

    // The save button sits in this group, but it writes the keys of every group.
    QPushButton *save = dialogButton(QStringLiteral("保存修改"), QStringLiteral("cxButton65"), group);
    connect(save, &QPushButton::clicked, this, &ParametersTab::save);
    g->addLayout(buttonRow({save}), 6, 0, 1, 2);
    return group;
}

QWidget *ParametersTab::buildClearing()
{
    auto *group = new QGroupBox(QStringLiteral("清空数据"));
    auto *g = new QGridLayout(group);
    const struct { const char16_t *caption; const char *box; const char *from; const char *to; } rows[] = {
        {u"清除消费记录", "cxCheckBox12", "cxDateEdit17", "cxDateEdit18"},
        {u"清除商品兑换记录", "cxCheckBox13", "cxDateEdit19", "cxDateEdit20"},
        {u"清除充值记录", "cxCheckBox14", "cxDateEdit21", "cxDateEdit22"},
    };
    // One row for each kind of history, matched by index to the request's ranges in clearHistory.
    for (int i = 0; i < 3; ++i) {
        ClearingRow &r = m_clearing[i];
        r.box = new QCheckBox(QString::fromUtf16(rows[i].caption), group);
        r.box->setObjectName(QString::fromLatin1(rows[i].box));
        g->addWidget(r.box, i, 0);
        DateBox **dates[] = {&r.from, &r.to};
        const char *names[] = {rows[i].from, rows[i].to};
        for (int d = 0; d < 2; ++d) {
            auto *e = new DateBox(group);
            e->setObjectName(QString::fromLatin1(names[d]));
            // Both dates start at today and stay disabled until the row's box is ticked.
            e->setDate(QDate::currentDate());
            e->setFixedWidth(140);
            follow(r.box, e);
            *dates[d] = e;
        }
        g->addWidget(r.from, i, 1);
        g->addWidget(label(QStringLiteral("至"), group), i, 2);
        g->addWidget(r.to, i, 3);
    }
    g->setColumnStretch(4, 1);
    QPushButton *clear = dialogButton(QStringLiteral("清除历史数据"), QStringLiteral("cxButton68"), group);
    connect(clear, &QPushButton::clicked, this, &ParametersTab::clearHistory);
    // The clear button shares grid row 2 with the last range, in the column after the stretched
    // one.
    g->addWidget(clear, 2, 5, Qt::AlignRight | Qt::AlignBottom);
    return group;
}

QCheckBox *ParametersTab::check(const QString &caption, const QString &name, Key key, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // Ticks are stored as "1" or "0". Any stored number but 0 ticks the box, and a value that is
    // not a number reads as 0 and leaves it clear.
    m_bindings.push_back({key, [box](const QString &v) { box->setChecked(v.toInt() != 0); },
                          [box] { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }});
    return box;
}

QSpinBox *ParametersTab::spin(const QString &name, int min, int max, Key key, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(90);
    // setValue keeps the value within the range. Worked: a stored "500" in the 0-to-365 birthday
    // box shows as 365, and a value that is not a number reads as 0 and then rises to the box's
    // minimum.
    m_bindings.push_back({key, [box](const QString &v) { box->setValue(v.toInt()); },
                          [box] { return QString::number(box->value()); }});
    return box;
}

QLineEdit *ParametersTab::text(const QString &name, Key key, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    m_bindings.push_back({key, [box](const QString &v) { box->setText(v); }, [box] { return box->text(); }});
    return box;
}

ParameterFile::Values ParametersTab::values() const
{
    Values v;
    // One reading for each binding, stored under its key; save compares this against m_filled.
    for (const Binding &b : m_bindings)
        v[b.key] = b.read();
    return v;
}

void ParametersTab::save()
{
    const Values now = values();
    Values out;
    // Worked: a spin box filled from "05" shows 5, so m_filled has "5". Left at 5, the box writes
    // the read "05"; changed to 6, it writes "6". A key with no box reads the same in both
    // snapshots, so it keeps its read value.
    for (int k = 0; k < KeyCount; ++k)
        out[k] = now[k] == m_filled[k] ? m_read[k] : now[k];
    // The ini is written at the data folder's path, and ParameterFile::write's message is shown
    // whether the write succeeded or failed.
    m_ctx.prompter.information(this, ParameterFile::write(m_ctx.iniPath(), out).message);
}

void ParametersTab::clearHistory()
{
    ClearingRequest request;
    // ranges lines up with m_clearing, so row i fills the request's range at the same index; an
    // unticked row leaves its range as the request made it.
    ClearingRequest::Range *ranges[] = {&request.sales, &request.exchanges, &request.recharges};
    for (int i = 0; i < 3; ++i) {
        const ClearingRow &r = m_clearing[i];
        if (!r.box->isChecked())
            continue;
        // Both dates of a ticked row must hold a date. The first empty one is focused and
        // selected, and nothing is cleared, not even for the rows already gathered.
        for (DateBox *d : {r.from, r.to}) {
            if (!d->date()) {
                m_ctx.prompter.information(this, DateBox::refusal());
                d->setFocus();
                d->selectAll();
                return;
            }
        }
        *ranges[i] = {true, *r.from->date(), *r.to->date()};
    }
    // The job gets the file path and a copy of the request, not the connection, and it makes no
    // use of the runner's controls.
    const QString path = m_ctx.db.path();
    ProgressDialog progress(QStringLiteral("清除历史数据"), QStringLiteral("正在清除历史数据，请稍候…"), this);
    const OpResult r = progress.run(m_runner, [path, request](const JobRunner::Control &) {
        return HistoryClearing::clearFile(path, request);
    });
    m_ctx.prompter.information(this, r.message);
}

void ParametersTab::chooseBackupFolder()
{
    // A relative path starts the chooser inside the data folder, and an absolute one starts at
    // that folder itself.
    const QString start = QDir(m_ctx.dataDir).absoluteFilePath(m_backupPath->currentText().trimmed());
    if (const auto folder = m_ctx.prompter.chooseFolder(this, QStringLiteral("选择备份文件夹"), start))
        m_backupPath->setEditText(QDir::toNativeSeparators(*folder));
}

void ParametersTab::showBackupFolder()
{
    const QString typed = m_backupPath->currentText().trimmed();
    // cleanPath folds "." and ".." away, so a typed "../backup" shows as the folder beside the
    // data folder; an empty path clears the line.
    m_backupFull->setText(typed.isEmpty() ? QString()
                                          : QStringLiteral("备份到：")
                                                + QDir::toNativeSeparators(QDir::cleanPath(
                                                    QDir(m_ctx.dataDir).absoluteFilePath(typed))));
}
