/*
 * Gives one column layout for grids that list members, such as those MemberFilterPanel::listPage
 * builds, so they show the same columns in the same order.
 */
#pragma once

#include "common/GridColumn.h"

#include <QVector>

// The columns of the member lists, the id hidden; a card password never reaches a list.
inline QVector<GridColumn> memberGridColumns()
{
    // Each field name must match a column of the member record set the grid is given. VIPID comes
    // first but is hidden. The card number column counts the rows, and balance, points and total
    // spent show sums.
    return {
        GridColumn::integer(QString(), QStringLiteral("VIPID")).hide(),
        GridColumn::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")).count(),
        GridColumn::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
        GridColumn::text(QStringLiteral("性别"), QStringLiteral("SEX")),
        GridColumn::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")),
        GridColumn::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
        GridColumn::money(QStringLiteral("余额"), QStringLiteral("KNAMT")).sum(),
        GridColumn::number(QStringLiteral("积分"), QStringLiteral("HYJF")).sum(),
        GridColumn::money(QStringLiteral("累计消费"), QStringLiteral("LJAMT")).sum(),
        GridColumn::yesNo(QStringLiteral("挂失"), QStringLiteral("ISGS")),
        GridColumn::yesNo(QStringLiteral("终止"), QStringLiteral("ISSTOP")),
        GridColumn::yesNo(QStringLiteral("自动升级"), QStringLiteral("AUTOSJ")),
        GridColumn::yesNo(QStringLiteral("有效期"), QStringLiteral("ISYXQ")),
        GridColumn::date(QStringLiteral("有效日期"), QStringLiteral("YXDAT")),
        GridColumn::text(QStringLiteral("描述"), QStringLiteral("DSC")),
        GridColumn::date(QStringLiteral("会员生日"), QStringLiteral("BIRDAY")),
        GridColumn::text(QStringLiteral("介绍人"), QStringLiteral("JSPSN")),
        GridColumn::text(QStringLiteral("职业"), QStringLiteral("HYZY")),
        GridColumn::text(QStringLiteral("手机"), QStringLiteral("TEL")),
        GridColumn::text(QStringLiteral("固定电话"), QStringLiteral("GDTEL")),
        GridColumn::text(QStringLiteral("电子邮件"), QStringLiteral("EMAIN")),
        GridColumn::text(QStringLiteral("证件类型"), QStringLiteral("ZJLX")),
        GridColumn::text(QStringLiteral("证件编码"), QStringLiteral("ZJNO")),
        GridColumn::text(QStringLiteral("联系地址"), QStringLiteral("ADDR")),
        GridColumn::text(QStringLiteral("其他信息"), QStringLiteral("DSC1")),
        GridColumn::date(QStringLiteral("入会日期"), QStringLiteral("RHDAY")),
    };
}
