/*
 * Shows one tick box per right of a group and saves the ticks back through SecurityService. Rows
 * are built once from Rights::all(), and both load and save match them to the service's flag
 * vector by position, so row i and flag i must name the same right. The box under the list ticks
 * or unticks every row at once.
 */
#include "RightsDialog.h"

#include "common/Buttons.h"
#include "data/Query.h"
#include "security/Rights.h"
#include "security/SecurityService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RightsDialog::RightsDialog(UiContext &ctx, int groupId, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_groupId(groupId)
{
    setObjectName(QStringLiteral("frm_right"));
    setWindowTitle(QStringLiteral("权限分配"));
    auto *v = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Righttree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    for (const QString &right : Rights::all()) {
        auto *item = new QTreeWidgetItem(m_tree, {right});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    v->addWidget(m_tree, 1);
    m_all = new QCheckBox(QStringLiteral("取消全选"), this);
    m_all->setObjectName(QStringLiteral("cxCheckBox1"));
    v->addWidget(m_all);
    auto *save = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({save, cancel}));
    // Ticking checks every row and unticking clears every row, overwriting single choices; the
    // caption changes with it.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        m_all->setText(on ? QStringLiteral("全选") : QStringLiteral("取消全选"));
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            m_tree->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    connect(save, &QPushButton::clicked, this, &RightsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 620);
    load();
}

void RightsDialog::load()
{
    QVector<bool> held;
    QString error;
    // On a read failure the reason is shown and all rows keep their unchecked start.
    if (!SecurityService(m_ctx.db).groupRights(m_groupId, held, &error)) {
        m_ctx.prompter.information(this, Sql::reason(error));
        return;
    }
    // Only as many rows as both the tree and the vector have are set; any extra rows stay
    // unchecked.
    for (int i = 0; i < m_tree->topLevelItemCount() && i < held.size(); ++i)
        m_tree->topLevelItem(i)->setCheckState(0, held[i] ? Qt::Checked : Qt::Unchecked);
}

void RightsDialog::save()
{
    QVector<bool> checked;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        checked << (m_tree->topLevelItem(i)->checkState(0) == Qt::Checked);
    // The vector holds one flag per row in tree order, true where ticked.
    const OpResult r = SecurityService(m_ctx.db).saveRights(m_groupId, checked);
    if (!r.ok)
        m_ctx.prompter.information(this, r.message);
    accept();
}
