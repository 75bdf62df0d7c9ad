/*
 * Names the ini entries of the parameters page and moves their values between the program's
 * settings and the file. Each Key indexes the Defs table for its section and name; fromSettings
 * reads every key in turn, and write loads the whole file, overwrites just these entries and saves
 * it, returning before any write when the read fails.
 */
#include "ParameterFile.h"

#include "data/AppSettings.h"
#include "data/IniFile.h"
#include "data/Query.h"

namespace ParameterFile {

namespace {

struct Def
{
    const char16_t *section;
    const char16_t *name;
};

// Indexed by Key, so the entries must keep the enum's order.
const Def Defs[KeyCount] = {
    {u"PRINT", u"打印机端口"}, {u"PRINT", u"小票打印份数"}, {u"PRINT", u"是否启用小票打印"},
    {u"PRINT", u"小票标题一"}, {u"PRINT", u"小票标题二"}, {u"PRINT", u"小票票尾一"},
    {u"PRINT", u"小票票尾二"}, {u"PRINT", u"打印结束走纸行数"}, {u"PRINT", u"是否打开钱箱"},
    {u"SYS", u"是否启用生日提醒"}, {u"SYS", u"生日提醒提前天数"}, {u"SYS", u"会员未销提醒天数"},
    {u"SYS", u"是否启用余额不足提醒"}, {u"SYS", u"余额提醒下限金额"}, {u"SYS", u"自动提醒"},
    {u"SYS", u"会员是否只能刷卡消费"}, {u"SYS", u"消费结束时是否清空会员信息"}, {u"SYS", u"备份路径"},
    {u"SYS", u"启用小数积分"}, {u"SYS", u"启用定时备份"}, {u"SYS", u"定时备份时间间隔"},
    {u"SYS", u"启用自动删除备份"}, {u"SYS", u"删除N天前备份"}, {u"SYS", u"会员消费时必须录入密码"},
    {u"SYS", u"启用员工提成"},
};

}

QString section(Key key)
{
    return QString::fromUtf16(Defs[key].section);
}

QString name(Key key)
{
    return QString::fromUtf16(Defs[key].name);
}

Values fromSettings(const AppSettings &settings)
{
    Values v;
    for (int k = 0; k < KeyCount; ++k)
        v[k] = settings.text(section(Key(k)), name(Key(k)));
    return v;
}

OpResult write(const QString &iniPath, const Values &values)
{
    QString error;
    // Read and save errors both come back through Sql::reason.
    std::optional<IniFile> ini = IniFile::read(iniPath, &error);
    if (!ini)
        return OpResult::failure(Sql::reason(error));
    for (int k = 0; k < KeyCount; ++k)
        ini->setValue(section(Key(k)), name(Key(k)), values[k]);
    if (!ini->save(iniPath, &error))
        return OpResult::failure(Sql::reason(error));
    return OpResult::success(QStringLiteral("修改成功"));
}

}
