/*
 * Implements the commission split for one cart line. CommissionDialog shows the line's product and
 * commission terms, the list of all staff, and the shares already stored for the line. Adding a
 * share opens ShareEntryDialog, which only collects one value and checks it against what is left
 * of the quota. Every add or delete is written through CommissionService at once, and the share
 * list is then read back, so the dialog holds no share state of its own. The line is identified
 * throughout by its product id and sequence number.
 */
#include "CommissionDialog.h"

#include "catalogue/CatalogueService.h"

#include "EntryFields.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/Icons.h"
#include "common/NumberEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QGroupBox *framed(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *l = new QVBoxLayout(box);
    l->addWidget(content);
    // Ownership passes to the box, so the content is destroyed along with it.
    content->setParent(box);
    return box;
}

}

CommissionDialog::CommissionDialog(UiContext &ctx, const CommissionItem &item, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_item(item)
{
    setObjectName(QStringLiteral("frm_tc"));
    setWindowTitle(QStringLiteral("提成设置"));
    auto *v = new QVBoxLayout(this);

    auto *product = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *fields = new QGridLayout(product);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Fields go two to a row. Field n sits at row n / 2, with its label in column 0 or 2 and its
    // box in column 1 or 3, the two stretched columns. For example, the fourth field (n = 3) goes
    // to row 1, columns 2 and 3.
    int n = 0;
    auto field = [&](const QString &caption, const QString &name, const QString &text, bool shown) {
        auto *label = new QLabel(caption, product);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *e = new QLineEdit(text, product);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        fields->addWidget(label, n / 2, (n % 2) * 2);
        fields->addWidget(e, n / 2, (n % 2) * 2 + 1);
        // A hidden field still takes its grid slot, so the other fields keep their places. Hiding
        // price and quantity empties row 1, where those two fields sit.
        label->setVisible(shown);
        e->setVisible(shown);
        ++n;
    };
    const CommissionLine &line = item.line;
    field(QStringLiteral("商品编码"), QStringLiteral("ed_pluno"), item.productCode, true);
    field(QStringLiteral("商品名称"), QStringLiteral("ed_pluname"), item.productName, true);
    field(QStringLiteral("销售单价"), QStringLiteral("ed_slprc"), item.unitPrice.toString(2), item.showPrice);
    field(QStringLiteral("销售数量"), QStringLiteral("ed_qty"), Money::fromDouble(item.quantity).toShortString(),
          item.showQuantity);
    field(QStringLiteral("提成方式"), QStringLiteral("ed_tcfs"), line.mode, true);
    field(QStringLiteral("提成额度"), QStringLiteral("ed_tcamt"), CommissionService::quotaText(line.mode, line.quota),
          true);
    v->addWidget(product);

    auto *sharing = new QGroupBox(QStringLiteral("提成设置"), this);
    auto *s = new QVBoxLayout(sharing);
    auto *tools = new QHBoxLayout;
    auto command = [&](const QString &name, const QString &caption, int key, const QString &glyph, QColor color) {
        auto *a = new QAction(Icons::tile(glyph, color, 24), caption, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        // The action is added to the dialog itself, so its shortcut works even though the tool
        // buttons never take focus.
        addAction(a);
        auto *b = new QToolButton(sharing);
        b->setObjectName(QStringLiteral("btn_") + name);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        b->setMinimumHeight(36);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return a;
    };
    QAction *add = command(QStringLiteral("addsp"), QStringLiteral("添加(Ins)"), Qt::Key_Insert, QStringLiteral("+"),
                           QColor(0x2e, 0x8b, 0x57));
    QAction *del = command(QStringLiteral("delsp"), QStringLiteral("删除(Del)"), Qt::Key_Delete, QStringLiteral("-"),
                           QColor(0xc0, 0x39, 0x2b));
    QAction *ok = command(QStringLiteral("ok"), QStringLiteral("确定(F4)"), Qt::Key_F4, QStringLiteral("✓"),
                          QColor(0x1f, 0x5f, 0xa8));
    tools->addStretch(1);
    s->addLayout(tools);

    m_staff = new DataGrid(QStringLiteral("cg_psn"), this);
    m_staff->setColumns({GridColumn::text(QStringLiteral("员工名称"), QStringLiteral("PSNname")),
                         GridColumn::integer(QStringLiteral("uid"), QStringLiteral("uid")).hide()});
    m_staff->setFitToWidth(true);
    // The staff list is read only once; only the share list is refreshed after changes.
    m_staff->setRecordSet(CatalogueService(ctx.db).staff());
    m_shares = new DataGrid(QStringLiteral("cg_tc"), this);
    m_shares->setColumns({GridColumn::text(QStringLiteral("提成人员"), QStringLiteral("PSNNAME")),
                          GridColumn::text(QStringLiteral("提成方式"), QStringLiteral("TCFS")),
                          GridColumn::number(QStringLiteral("提成额度"), QStringLiteral("TCAMT"), -1),
                          GridColumn::integer(QStringLiteral("UID"), QStringLiteral("UID")).hide()});
    auto *grids = new QHBoxLayout;
    grids->addWidget(framed(QStringLiteral("所有员工"), m_staff, sharing), 2);
    grids->addWidget(framed(QStringLiteral("提成员工"), m_shares, sharing), 3);
    s->addLayout(grids, 1);
    v->addWidget(sharing, 1);

    connect(add, &QAction::triggered, this, &CommissionDialog::addShare);
    connect(del, &QAction::triggered, this, &CommissionDialog::deleteShare);
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    // Activating a staff row adds a share in the same way as Ins.
    connect(m_staff, &DataGrid::rowActivated, this, &CommissionDialog::addShare);
    refreshShares();
    // Focus starts on the staff grid, where Enter adds a share.
    m_staff->view()->setFocus();
    resize(660, 520);
}

void CommissionDialog::refreshShares()
{
    m_shares->setRecordSet(CommissionService(m_ctx.db).shares(m_item.line.pluId, m_item.line.sno));
}

void CommissionDialog::addShare()
{
    if (!m_staff->hasCurrent())
        return;
    const qlonglong staffId = m_staff->currentValue(QStringLiteral("uid")).toLongLong();
    CommissionService service(m_ctx.db);
    // The shares are read afresh rather than taken from the grid, so the remaining quota reflects
    // what is stored at this moment.
    const RecordSet listed = service.shares(m_item.line.pluId, m_item.line.sno);
    const Money remaining = CommissionService::remaining(m_item.line.quota, listed);
    // The entry dialog receives the number of staff already sharing and the remaining quota, which
    // is the most it will accept.
    ShareEntryDialog entry(m_ctx.prompter, m_item.line.mode, listed.rowCount(), remaining, this);
    // A cancelled entry or a zero share writes nothing.
    if (entry.exec() != QDialog::Accepted || entry.share().isZero())
        return;
    const OpResult r = service.addShare(m_item.line, staffId, entry.share());
    // The list is refreshed before the result is examined, so it shows the stored state even after
    // a failed write.
    refreshShares();
    if (!r) {
        m_ctx.prompter.show(this, r);
        return;
    }
    // When this share used exactly what was left, the quota is fully split and the dialog closes
    // itself. For example, with 10 remaining a share of 10 accepts, while a share of 4 keeps the
    // dialog open for the next staff member.
    if (entry.share() == remaining)
        accept();
}

void CommissionDialog::deleteShare()
{
    if (!m_shares->hasCurrent())
        return;
    const qlonglong staffId = m_shares->currentValue(QStringLiteral("UID")).toLongLong();
    const OpResult r = CommissionService(m_ctx.db).deleteShare(m_item.line.pluId, m_item.line.sno, staffId);
    refreshShares();
    // The result is reported for successes and failures alike, after the list has been reread.
    m_ctx.prompter.show(this, r);
}

ShareEntryDialog::ShareEntryDialog(Prompter &prompter, const QString &mode, int sharedBy, Money remaining,
                                   QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_remaining(remaining)
{
    setObjectName(QStringLiteral("frm_tcfj"));
    setWindowTitle(QStringLiteral("员工提成分解"));
    // The mode decides whether the prompt and unit label ask for an amount or a percentage.
    const bool amount = CommissionService::isAmountMode(mode);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(10);
    auto *count = new QLabel(CommissionService::sharedByText(sharedBy), this);
    count->setObjectName(QStringLiteral("lbl_count"));
    auto *left = new QLabel(CommissionService::remainingText(mode, remaining), this);
    left->setObjectName(QStringLiteral("lbl_remaining"));
    left->setStyleSheet(QStringLiteral("font-weight: bold; color: #c81e1e;"));
    v->addWidget(count);
    v->addWidget(left);
    auto *row = new QHBoxLayout;
    auto *prompt = new QLabel(amount ? QStringLiteral("本员工提成金额：") : QStringLiteral("本员工提成比例："), this);
    prompt->setObjectName(QStringLiteral("lbl_prompt"));
    m_edit = new NumberEdit(this, -1, false);
    m_edit->setObjectName(QStringLiteral("cx_tcamt"));
    // The entry starts at 0 and is selected, so typing replaces it. A zero share that passes the
    // check is ignored by addShare.
    m_edit->setText(QStringLiteral("0"));
    auto *unit = new QLabel(amount ? QStringLiteral("元") : QStringLiteral("%"), this);
    unit->setObjectName(QStringLiteral("lbl_unit"));
    row->addWidget(prompt);
    row->addWidget(m_edit, 1);
    row->addWidget(unit);
    v->addLayout(row);
    auto *saveButton = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({saveButton, cancel}));
    connect(saveButton, &QPushButton::clicked, this, &ShareEntryDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The one value of the window: Enter saves it.
    onEnter(m_edit, [this] { save(); });
    m_edit->setFocus();
    m_edit->selectAll();
    setMinimumWidth(360);
}

void ShareEntryDialog::save()
{
    // money() yields no value when the text is not a valid number, and that case becomes a failure
    // with its own message.
    const auto share = m_edit->money();
    // When refused reports a refusal, the window stays open; m_edit is passed along with the
    // result.
    if (refused(m_prompter,
                share ? CommissionService::checkShare(*share, m_remaining)
                      : OpResult::failure(QStringLiteral("请录入正确的数字")),
                m_edit))
        return;
    // m_share is set only here, just before accepting, so the opener should read it only after an
    // accepted exec.
    m_share = *share;
    accept();
}
