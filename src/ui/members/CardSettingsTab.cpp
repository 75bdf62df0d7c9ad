/*
 * Shows member grades and discount schemes in two grids, each in a group box with add, edit and
 * delete buttons. Add and edit go through openRecordDialog with GradeDialog or SchemeDialog.
 * Delete calls GradeService directly with the current row's UID, code and name, and shows its
 * result. Every change ends in reload, which refills both grids, not just the one touched.
 * applyRights enables the six buttons, and a double click follows the edit button's state.
 */
#include "CardSettingsTab.h"

#include "GradeDialogs.h"
#include "common/DataGrid.h"
#include "members/GradeService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CardSettingsTab::CardSettingsTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_cardsettings"));
    auto *v = new QVBoxLayout(this);
    // One loop builds both groups. The prefix gives button names such as btn_djadd or btn_yhdel.
    struct G { const char16_t *caption; const char *grid; const char *prefix; };
    const G groups[] = {{u"会员卡等级设置", "cg_vipdjset", "dj"}, {u"优惠方式设置", "cg_vipyhfsset", "yh"}};
    DataGrid *grids[2];
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromUtf16(groups[g].caption), this);
        auto *bl = new QVBoxLayout(box);
        auto *row = new QHBoxLayout;
        const char *suffixes[] = {"add", "edit", "del"};
        const char16_t *captions[] = {u"新    增", u"编    辑", u"删    除"};
        for (int b = 0; b < 3; ++b) {
            auto *button = new QPushButton(QString::fromUtf16(captions[b]), box);
            button->setObjectName(QStringLiteral("btn_%1%2").arg(QString::fromLatin1(groups[g].prefix),
                                                                  QString::fromLatin1(suffixes[b])));
            button->setAutoDefault(false);
            button->setMinimumSize(100, 34);
            row->addWidget(button);
            // Buttons are stored grade group first: indices 0 to 2 are grade add, edit and delete,
            // and 3 to 5 the scheme ones. For example, scheme edit is g = 1, b = 1, so index 4.
            // The connects below and the rights table in applyRights rely on this order.
            m_buttons[g * 3 + b] = button;
        }
        row->addStretch(1);
        bl->addLayout(row);
        grids[g] = new DataGrid(QString::fromLatin1(groups[g].grid), box);
        grids[g]->setFitToWidth(true);
        bl->addWidget(grids[g]);
        v->addWidget(box, 1);
    }
    m_grades = grids[0];
    m_schemes = grids[1];
    // The hidden UID column is what deleteGrade passes as the key, read from the current row along
    // with DJNO and DJNAME.
    m_grades->setColumns({GridColumn::integer(QString(), QStringLiteral("UID")).hide(),
                          GridColumn::text(QStringLiteral("等级编码"), QStringLiteral("DJNO")),
                          GridColumn::text(QStringLiteral("等级名称"), QStringLiteral("DJNAME")),
                          GridColumn::number(QStringLiteral("服务折扣率"), QStringLiteral("FWZK")),
                          GridColumn::number(QStringLiteral("商品折扣率"), QStringLiteral("SPZK")),
                          GridColumn::number(QStringLiteral("积分区间(上)"), QStringLiteral("BJFQJ")),
                          GridColumn::number(QStringLiteral("积分区间(下)"), QStringLiteral("EJFQJ")),
                          GridColumn::money(QStringLiteral("初始金额"), QStringLiteral("BAMT"))});
    m_schemes->setColumns({GridColumn::integer(QString(), QStringLiteral("UID")).hide(),
                           GridColumn::text(QStringLiteral("优惠方式编码"), QStringLiteral("YHNO")),
                           GridColumn::text(QStringLiteral("优惠方式名称"), QStringLiteral("YHNAME")),
                           GridColumn::text(QStringLiteral("优惠方式类型"), QStringLiteral("YHZL")),
                           GridColumn::number(QStringLiteral("存款比率"), QStringLiteral("CKBL")),
                           GridColumn::money(QStringLiteral("消费金额"), QStringLiteral("XFAMT")),
                           GridColumn::money(QStringLiteral("转换现金"), QStringLiteral("ZXAMT"))});

    connect(m_buttons[0], &QPushButton::clicked, this, &CardSettingsTab::addGrade);
    connect(m_buttons[1], &QPushButton::clicked, this, &CardSettingsTab::editGrade);
    connect(m_buttons[2], &QPushButton::clicked, this, &CardSettingsTab::deleteGrade);
    connect(m_buttons[3], &QPushButton::clicked, this, &CardSettingsTab::addScheme);
    connect(m_buttons[4], &QPushButton::clicked, this, &CardSettingsTab::editScheme);
    connect(m_buttons[5], &QPushButton::clicked, this, &CardSettingsTab::deleteScheme);
    // A double click edits, as "编    辑" does, and only when that button may be used.
    connect(m_grades, &DataGrid::rowActivated, this, [this] {
        if (m_buttons[1]->isEnabled())
            editGrade();
    });
    connect(m_schemes, &DataGrid::rowActivated, this, [this] {
        if (m_buttons[4]->isEnabled())
            editScheme();
    });
    reload();
}

// The right names are listed in the same order as m_buttons, so entry i controls button i. A
// missing right disables the button, and the double-click edit is then blocked too.
void CardSettingsTab::applyRights(const RightCheck &hasRight)
{
    const char16_t *rights[] = {u"会员卡等级新增", u"会员卡等级修改", u"会员卡等级删除",
                                u"会员优惠方式新增", u"会员优惠方式修改", u"会员优惠方式删除"};
    for (int i = 0; i < 6; ++i)
        m_buttons[i]->setEnabled(hasRight(QString::fromUtf16(rights[i])));
}

// Creates a fresh GradeService on m_ctx.db and replaces both record sets. It runs once at
// construction and again after each add, edit or delete.
void CardSettingsTab::reload()
{
    GradeService g(m_ctx.db);
    m_grades->setRecordSet(g.grades());
    m_schemes->setRecordSet(g.schemes());
}

// Closing a dialog reloads both lists, whatever it did.
void CardSettingsTab::addGrade()
{
    openRecordDialog<GradeDialog>(m_ctx, this, [this] { reload(); });
    reload();
}

void CardSettingsTab::editGrade()
{
    // Unlike add, edit reloads afterwards only when openRecordDialog returns true. It is given the
    // grade grid and its DJNO column as well.
    if (openRecordDialog<GradeDialog>(m_ctx, this, [this] { reload(); }, m_grades, QStringLiteral("DJNO")))
        reload();
}

void CardSettingsTab::deleteGrade()
{
    // With no current row, nothing is deleted, shown or reloaded.
    if (!m_grades->hasCurrent())
        return;
    // The service's result is shown whether it refused or succeeded, and both grids reload either
    // way.
    m_ctx.prompter.show(this, GradeService(m_ctx.db).deleteGrade(m_grades->currentValue(QStringLiteral("UID")),
                                                                 m_grades->currentValue(QStringLiteral("DJNO")).toString(),
                                                                 m_grades->currentValue(QStringLiteral("DJNAME")).toString()));
    reload();
}

void CardSettingsTab::addScheme()
{
    openRecordDialog<SchemeDialog>(m_ctx, this, [this] { reload(); });
    reload();
}

void CardSettingsTab::editScheme()
{
    if (openRecordDialog<SchemeDialog>(m_ctx, this, [this] { reload(); }, m_schemes, QStringLiteral("YHNO")))
        reload();
}

void CardSettingsTab::deleteScheme()
{
    // Same rule as for grades: no current row means no call and no reload.
    if (!m_schemes->hasCurrent())
        return;
    m_ctx.prompter.show(this, GradeService(m_ctx.db).deleteScheme(m_schemes->currentValue(QStringLiteral("UID")),
                                                                  m_schemes->currentValue(QStringLiteral("YHNO")).toString(),
                                                                  m_schemes->currentValue(QStringLiteral("YHNAME")).toString()));
    reload();
}
