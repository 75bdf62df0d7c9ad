/*
 * Maps settings between the ini file and AppSettings through the Keys table, where each entry
 * pairs a section and key name with a pointer to an int, QString or Money member. load starts from
 * defaults and overwrites only the keys that are present and parse. save reads the existing file,
 * sets every key in table order and writes it back. text looks a key up case-insensitively.
 * parseInteger also reads the trade counter kept under POS.
 */
#include "AppSettings.h"

#include "IniFile.h"

#include <QDir>
#include <limits>
#include <variant>

namespace {

using Field = std::variant<int AppSettings::*, QString AppSettings::*, Money AppSettings::*>;

// section and name are UTF-16 literals, which str turns into QString.
struct Key
{
    const char16_t *section;
    const char16_t *name;
    Field field;
};

// The order of the file.
const Key Keys[] = {
    {u"PRINT", u"打印机端口", &AppSettings::printerPort},
    {u"PRINT", u"小票打印份数", &AppSettings::receiptCopies},
    {u"PRINT", u"是否启用小票打印", &AppSettings::receiptsEnabled},
    {u"PRINT", u"标题左边空格数", &AppSettings::titleIndent},
    {u"PRINT", u"小票标题一", &AppSettings::title1},
    {u"PRINT", u"小票标题二", &AppSettings::title2},
    {u"PRINT", u"小票票尾一", &AppSettings::footer1},
    {u"PRINT", u"小票票尾二", &AppSettings::footer2},
    {u"PRINT", u"打印结束走纸行数", &AppSettings::feedLines},
    {u"PRINT", u"是否打开钱箱", &AppSettings::openDrawer},
    {u"PRINT", u"店铺名称", &AppSettings::shopHeading},
    {u"PRINT", u"LPT1", &AppSettings::lpt1},
    {u"PRINT", u"LPT2", &AppSettings::lpt2},
    {u"PRINT", u"LPT3", &AppSettings::lpt3},
    {u"SYS", u"自动提醒", &AppSettings::autoRemind},
    {u"SYS", u"是否启用生日提醒", &AppSettings::birthdayRemind},
    {u"SYS", u"生日提醒提前天数", &AppSettings::birthdayDaysAhead},
    {u"SYS", u"是否启用余额不足提醒", &AppSettings::lowBalanceWarning},
    {u"SYS", u"余额提醒下限金额", &AppSettings::lowBalanceLimit},
    {u"SYS", u"消费结束时是否清空会员信息", &AppSettings::clearAfterSale},
    {u"SYS", u"会员是否只能刷卡消费", &AppSettings::cardOnly},
    {u"SYS", u"会员消费时必须录入密码", &AppSettings::passwordAtSale},
    {u"SYS", u"启用小数积分", &AppSettings::decimalPoints},
    {u"SYS", u"启用定时备份", &AppSettings::timedBackup},
    {u"SYS", u"定时备份时间间隔", &AppSettings::backupInterval},
    {u"SYS", u"备份路径", &AppSettings::backupPath},
    {u"SYS", u"会员未销提醒天数", &AppSettings::dormantDays},
    {u"SYS", u"启用自动删除备份", &AppSettings::autoDeleteBackups},
    {u"SYS", u"删除N天前备份", &AppSettings::deleteBackupsDays},
    {u"SYS", u"启用员工提成", &AppSettings::commissions},
};

QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Ints are written with QString::number, Money with toShortString and strings as they are: forms
// that load reads back.
QString fieldText(const AppSettings &s, const Field &field)
{
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, int>)
                return QString::number(s.*member);
            else if constexpr (std::is_same_v<T, Money>)
                return (s.*member).toShortString();
            else
                return s.*member;
        },
        field);
}

}

std::optional<int> AppSettings::parseInteger(const QString &text)
{
    // Accepts an optional sign, then either decimal digits or 0x with up to 8 hex digits. Anything
    // else, including inner spaces or trailing text, gives nullopt.
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // A bare 0x, or more than 8 hex digits, is refused.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits)
            if (!isxdigit(c.toLatin1()) || c.unicode() > 127)
                return std::nullopt;
        // Eight hex digits fill the 32 bits, as the file's original readers took them.
        v = qint32(digits.toUInt(&ok, 16));
    } else {
        for (QChar c : t)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        // A digit string too long for 64 bits makes ok false.
        v = t.toLongLong(&ok, 10);
        // Up to 2147483647 is allowed, or 2147483648 with a minus sign, so "-2147483648" parses
        // and "2147483648" does not.
        if (ok && (v > std::numeric_limits<qint32>::max() + (negative ? 1LL : 0LL)))
            ok = false;
    }
    if (!ok)
        return std::nullopt;
    return int(negative ? -v : v);
}

AppSettings AppSettings::load(const QString &iniPath)
{
    AppSettings s;
    const IniFile ini = IniFile::load(iniPath);
    for (const Key &k : Keys) {
        // A missing key keeps the default value the struct starts with.
        const auto text = ini.value(str(k.section), str(k.name));
        if (!text)
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, int>) {
                    // A value that does not parse also keeps the default, rather than failing the
                    // load.
                    if (const auto v = parseInteger(*text))
                        s.*member = *v;
                } else if constexpr (std::is_same_v<T, Money>) {
                    if (const auto v = Money::parse(*text))
                        s.*member = *v;
                } else {
                    s.*member = *text;
                }
            },
            k.field);
    }
    return s;
}

bool AppSettings::save(const QString &iniPath, QString *error) const
{
    std::optional<IniFile> ini = IniFile::read(iniPath, error);
    // When the file cannot be read, save fails without writing anything.
    if (!ini)
        return false;
    for (const Key &k : Keys)
        ini->setValue(str(k.section), str(k.name), fieldText(*this, k.field));
    return ini->save(iniPath, error);
}

QString AppSettings::text(const QString &section, const QString &key) const
{
    // Both section and key are compared case-insensitively; an unknown pair gives an empty string.
    for (const Key &k : Keys)
        if (section.compare(str(k.section), Qt::CaseInsensitive) == 0 && key.compare(str(k.name), Qt::CaseInsensitive) == 0)
            return fieldText(*this, k.field);
    return {};
}

QString AppSettings::printerDevice() const
{
    // Port 0, 1 or 2 picks the LPT1, LPT2 or LPT3 setting; any other value gives no device.
    switch (printerPort) {
    case 0: return lpt1;
    case 1: return lpt2;
    case 2: return lpt3;
    default: return {};
    }
}

QString AppSettings::backupFolder(const QString &dataDir) const
{
    // A relative backupPath is resolved against dataDir, and cleanPath removes "." and ".." parts.
    return QDir::cleanPath(QDir(dataDir).absoluteFilePath(backupPath));
}

namespace TradeCounter {

int read(const QString &iniPath)
{
    // A missing or unparseable counter reads as 0.
    const auto text = IniFile::load(iniPath).value(QStringLiteral("POS"), QStringLiteral("交易序号"));
    if (!text)
        return 0;
    return AppSettings::parseInteger(*text).value_or(0);
}

bool write(const QString &iniPath, int value, QString *error)
{
    // Only this one key of the file is updated.
    return IniFile::updateValue(iniPath, QStringLiteral("POS"), QStringLiteral("交易序号"),
                                QString::number(value), error, IniFile::Flush::Lazily);
}

}
