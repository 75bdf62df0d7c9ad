/*
 * Shows the report templates stored under one key as an icon list and runs create, design, delete
 * and preview on the selected one. Every showing reads the names again from ReportStore, so a key
 * changed with setKey between showings takes effect then. Create and design both open a
 * ReportDesigner modally through designDone, which reads the list again after the designer closes.
 * Design and preview share selectedTemplate: the selected name, the stored row found under the
 * key, then the template that ReportActions reads from that row.
 */
#include "ReportListDialog.h"

#include "GridData.h"
#include "ReportActions.h"
#include "ReportDesigner.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/Icons.h"
#include "common/UiContext.h"
#include "reports/ReportStore.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A sheet of paper; the selected one turns blue.
QIcon templateIcon()
{
    QIcon icon = Icons::tile(QStringLiteral("表"), QColor(0x8a, 0x96, 0xa3), 64);
    const QIcon chosen = Icons::tile(QStringLiteral("表"), QColor(0x1f, 0x6f, 0xd1), 64);
    // The grey tile is the normal look; the blue pixmap is added in Selected mode, which the list
    // view uses for the item it shows as selected.
    icon.addPixmap(chosen.pixmap(64, 64), QIcon::Selected);
    return icon;
}

}

ReportListDialog::ReportListDialog(UiContext &ctx, ReportActions &actions, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_actions(actions)
{
    setObjectName(QStringLiteral("frm_report"));
    setWindowTitle(QStringLiteral("报表设计器"));
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    // One row per tool button: caption, object name, glyph for the icon tile, tile colour, and the
    // member function run on click. A new button only needs a new row in the table below.
    struct T { const char16_t *caption; const char *name; const char16_t *glyph; QColor color; void (ReportListDialog::*run)(); };
    const T buttons[] = {
        {u"新建", "btn_rptnew", u"新", QColor(0x2e, 0x9d, 0x5b), &ReportListDialog::createTemplate},
        {u"设计", "btn_rptdesign", u"设", QColor(0x1f, 0x6f, 0xd1), &ReportListDialog::designTemplate},
        {u"删除", "btn_rptdelete", u"删", QColor(0xc8, 0x3c, 0x3c), &ReportListDialog::deleteTemplate},
        {u"预览", "btn_rptpreview", u"览", QColor(0x8e, 0x5c, 0xc2), &ReportListDialog::previewTemplate},
    };
    for (const T &t : buttons) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(QString::fromUtf16(t.caption));
        b->setIcon(Icons::tile(QString::fromUtf16(t.glyph), t.color, 32));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(72, 64);
        b->setFocusPolicy(Qt::StrongFocus);
        // clicked passes a bool that these slots do not take; Qt drops the extra argument.
        connect(b, &QToolButton::clicked, this, t.run);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    layout->addLayout(tools);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lv_report"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(64, 64));
    m_list->setGridSize(QSize(150, 110));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Activating an item, by double click or Enter, opens the designer on the current selection.
    connect(m_list, &QListWidget::itemActivated, this, [this] { designTemplate(); });
    layout->addWidget(m_list, 1);

    QPushButton *close = dialogButton(QStringLiteral("关   闭"), QStringLiteral("btn_rptclose"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttonRow({close}));
    resize(640, 420);
}

void ReportListDialog::setKey(const QString &grid)
{
    m_key = grid;
}

void ReportListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reading the names here, not in the constructor, keeps the list in step with whatever key was
    // set before this showing.
    refresh();
    m_list->setFocus();
}

void ReportListDialog::refresh()
{
    const std::optional<QStringList> names = ReportStore(m_ctx.db).names(m_key);
    if (!names)
        return;
    // Clearing comes only after a successful read, so a failed read leaves the old items in place.
    m_list->clear();
    // Built once on the first refresh and then shared by every item of every instance of the
    // dialog.
    static const QIcon icon = templateIcon();
    for (const QString &n : *names)
        new QListWidgetItem(icon, n, m_list);
    // Selecting the first row gives the keyboard buttons a target straight away; an empty list
    // selects nothing, so selected() returns an empty name.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString ReportListDialog::selected() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A current item can exist without being selected, so both are checked; an empty result means
    // there is nothing to act on.
    return item && item->isSelected() ? item->text() : QString();
}

void ReportListDialog::createTemplate()
{
    const std::optional<QString> typed = m_ctx.prompter.input(this, QStringLiteral("创建新的报表"), QStringLiteral("请输入报表的名称"));
    if (!typed)
        return;
    QString name;
    // The designer gets the name that checkNewName writes to `name`, not the raw typed text; a
    // refused name is reported and nothing opens.
    const OpResult ok = ReportStore(m_ctx.db).checkNewName(m_key, *typed, &name);
    if (!ok) {
        m_ctx.prompter.information(this, ok.message);
        return;
    }
    DataGrid *grid = m_actions.grid(m_key);
    // A new template starts from the grid's default layout when the key names a grid that
    // ReportActions knows, and from an empty template otherwise.
    const ReportTemplate t = grid ? GridData::defaultTemplate(*grid) : ReportTemplate{};
    ReportDesigner designer(m_ctx, m_actions, {m_key, name, m_key}, t, this);
    designDone(designer);
}

void ReportListDialog::designDone(QDialog &designer)
{
    // exec blocks until the designer closes, so the refresh after it lists a template saved in the
    // designer.
    designer.exec();
    refresh();
    // The keys come back to the list the designer was opened from.
    activateWindow();
    m_list->setFocus();
}

std::optional<std::pair<ReportStore::Stored, ReportTemplate>> ReportListDialog::selectedTemplate(const QString &failure)
{
    const QString name = selected();
    if (name.isEmpty())
        return std::nullopt;
    QString error;
    const std::optional<ReportStore::Stored> row = ReportStore(m_ctx.db).find(m_key, name, &error);
    // The lookup error is reported only when the caller gives a failure text; designTemplate
    // passes none, so a failed lookup there simply does nothing.
    if (!error.isEmpty() && !failure.isEmpty())
        m_ctx.prompter.information(this, failure);
    if (!row)
        return std::nullopt;
    // The stored row's `rep` is turned into a template by ReportActions; when that fails, neither
    // design nor preview goes ahead.
    const std::optional<ReportTemplate> t = m_actions.readTemplate(this, row->rep);
    if (!t)
        return std::nullopt;
    return std::pair{*row, *t};
}

void ReportListDialog::designTemplate()
{
    const auto chosen = selectedTemplate({});
    if (!chosen)
        return;
    ReportDesigner designer(m_ctx, m_actions, {chosen->first.guid, chosen->first.name, m_key}, chosen->second, this);
    designDone(designer);
}

void ReportListDialog::deleteTemplate()
{
    const QString name = selected();
    if (name.isEmpty())
        return;
    // Nothing is removed unless the question is answered yes; the outcome of remove is shown
    // either way it turns out.
    if (m_ctx.prompter.question(this, QStringLiteral("确实要删除报表『%1』吗？").arg(name)))
        m_ctx.prompter.show(this, ReportStore(m_ctx.db).remove(m_key, name));
    // The list is read again even when the deletion was declined.
    refresh();
}

void ReportListDialog::previewTemplate()
{
    if (const auto chosen = selectedTemplate(QStringLiteral("预览失败")))
        m_actions.previewTemplate(this, chosen->second);
}
