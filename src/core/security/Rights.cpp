/*
 * Keeps the fixed list of right names. A right's position is stored as SNO when FirstStart and
 * SecurityService::saveRights insert rows, while checks and groupRights match rights by name.
 */
#include "Rights.h"

namespace Rights {

const QStringList &all()
{
    // Order matters: an entry added anywhere but the end shifts the position of every later right,
    // which would then differ from the SNO values already stored.
    static const QStringList list = {
        QStringLiteral("会员消费"), QStringLiteral("增加消费"), QStringLiteral("计次消费"),
        QStringLiteral("积分兑商品"), QStringLiteral("取单"), QStringLiteral("会员查询"),
        QStringLiteral("会员消费排行榜"), QStringLiteral("会员消费流水"), QStringLiteral("会员管理"),
        QStringLiteral("添加会员"), QStringLiteral("修改会员"), QStringLiteral("删除会员"),
        QStringLiteral("会员续费"), QStringLiteral("计次续费"), QStringLiteral("会员换卡"),
        QStringLiteral("会员转账"), QStringLiteral("会员挂失"), QStringLiteral("取消挂失"),
        QStringLiteral("会员终止"), QStringLiteral("取消终止"), QStringLiteral("提醒管理"),
        QStringLiteral("添加提醒内容"), QStringLiteral("修改提醒内容"), QStringLiteral("删除提醒内容"),
        QStringLiteral("预约管理"), QStringLiteral("添加预约"), QStringLiteral("修改预约"),
        QStringLiteral("删除预约"), QStringLiteral("会员情况统计"), QStringLiteral("会员充值统计"),
        QStringLiteral("库存商品统计"), QStringLiteral("会员消费统计"), QStringLiteral("兑换商品统计"),
        QStringLiteral("综合统计"), QStringLiteral("员工提成统计"), QStringLiteral("会员卡设置"),
        QStringLiteral("会员卡等级新增"), QStringLiteral("会员卡等级修改"), QStringLiteral("会员卡等级删除"),
        QStringLiteral("会员优惠方式新增"), QStringLiteral("会员优惠方式修改"), QStringLiteral("会员优惠方式删除"),
        QStringLiteral("员工设置"), QStringLiteral("员工设置添加"), QStringLiteral("员工设置修改"),
        QStringLiteral("员工设置删除"), QStringLiteral("商品设置"), QStringLiteral("其他设置"),
        QStringLiteral("添加类别"), QStringLiteral("修改类别"), QStringLiteral("删除类别"),
        QStringLiteral("兑换商品添加"), QStringLiteral("兑换商品修改"), QStringLiteral("兑换商品删除"),
        QStringLiteral("权限设置"), QStringLiteral("添加商品"), QStringLiteral("修改商品"),
        QStringLiteral("删除商品"), QStringLiteral("商品进货"), QStringLiteral("交班统计"),
    };
    return list;
}

int indexOf(const QString &right)
{
    // QStringList::indexOf compares exactly (case-sensitive) and returns -1 when the name is
    // absent; the result is narrowed from qsizetype to int.
    return int(all().indexOf(right));
}

}
