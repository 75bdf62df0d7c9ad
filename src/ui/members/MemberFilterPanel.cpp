/*
 * Builds the search side of a member list page. It has five text boxes (card number, name, mobile,
 * fixed phone and ID number) and two radio groups, one for stopped cards and one for lost cards.
 * filter() reads all of them into a MemberFilter. listPage places a panel beside a grid that uses
 * the shared member columns.
 */
#include "MemberFilterPanel.h"

#include "MemberColumns.h"
#include "common/DataGrid.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each button's id is its index in choices, and filter() uses that id to map the checked button
// back to its Choice. An initial index out of range leaves no button checked.
QGroupBox *radioGroup(const QString &caption, const QString &name, const QVector<MemberFilterPanel::Choice> &choices,
                      int initial, QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto *v = new QVBoxLayout(box);
    for (int i = 0; i < choices.size(); ++i) {
        auto *rb = new QRadioButton(choices[i].caption, box);
        rb->setObjectName(name + QStringLiteral("_%1").arg(i));
        group->addButton(rb, i);
        v->addWidget(rb);
        rb->setChecked(i == initial);
    }
    return box;
}

}

MemberFilterPanel::MemberFilterPanel(const Setup &setup, QWidget *parent)
    : QWidget(parent), m_stopChoices(setup.stopChoices), m_lostChoices(setup.lostChoices)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    const QStringList captions = {QStringLiteral("会员编码"), QStringLiteral("会员名称"), QStringLiteral("移动电话"),
                                  QStringLiteral("固定电话"), QStringLiteral("证件号码")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *e = new QLineEdit(this);
        // If the setup gives fewer names than captions, value() returns an empty object name.
        e->setObjectName(setup.boxNames.value(i));
        form->addRow(captions[i], e);
        // filter() reads the boxes by index, so their order must follow captions.
        m_boxes << e;
    }
    v->addLayout(form);
    m_query = new QPushButton(QStringLiteral("开始查询"), this);
    m_query->setObjectName(QStringLiteral("btn_query"));
    // Not auto-default, so the button does not become the default button that Enter presses in a
    // dialog.
    m_query->setAutoDefault(false);
    m_query->setMinimumHeight(34);
    v->addWidget(m_query);
    m_stop = new QButtonGroup(this);
    m_lost = new QButtonGroup(this);
    // Both groups start on the same initialChoice.
    v->addWidget(radioGroup(QStringLiteral("是否终止"), setup.stopGroupName, setup.stopChoices, setup.initialChoice, m_stop, this));
    v->addWidget(radioGroup(QStringLiteral("是否挂失"), setup.lostGroupName, setup.lostChoices, setup.initialChoice, m_lost, this));
    v->addStretch(1);
}

// Puts the panel in a fixed 250-wide group on the left. On the right goes the grid, with an
// optional widget above it. The new panel and grid are returned through the pointer arguments.
QWidget *MemberFilterPanel::listPage(const Setup &setup, const QString &gridName, QWidget *aboveGrid, QWidget *page,
                                     MemberFilterPanel **panel, DataGrid **grid)
{
    auto *h = new QHBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("查询条件"), page);
    auto *bl = new QVBoxLayout(box);
    *panel = new MemberFilterPanel(setup, box);
    bl->addWidget(*panel);
    box->setFixedWidth(250);
    h->addWidget(box);
    auto *right = new QVBoxLayout;
    if (aboveGrid)
        right->addWidget(aboveGrid);
    *grid = new DataGrid(gridName, page);
    (*grid)->setColumns(memberGridColumns());
    right->addWidget(*grid, 1);
    h->addLayout(right, 1);
    return page;
}

MemberFilter MemberFilterPanel::filter() const
{
    MemberFilter f;
    f.vipNo = m_boxes[0]->text();
    f.name = m_boxes[1]->text();
    f.tel = m_boxes[2]->text();
    f.fixedTel = m_boxes[3]->text();
    f.idNo = m_boxes[4]->text();
    // With no button checked, checkedId is -1 and value() falls back to Flag::All, so an unset
    // group does not filter.
    f.stopped = m_stopChoices.value(m_stop->checkedId(), {QString(), MemberFilter::Flag::All}).flag;
    f.lost = m_lostChoices.value(m_lost->checkedId(), {QString(), MemberFilter::Flag::All}).flag;
    return f;
}
