/*
 * Builds one in-memory description of every table, once, and derives SQL from it. It yields CREATE
 * TABLE and CREATE INDEX statements for a first-version file, ALTER TABLE statements for columns
 * that a later version adds, and per-connection temporary cart tables. columnSql maps each
 * ColumnKind to an SQLite column type, so how a kind is stored is decided in one place.
 * RecordStore reads the same TableDef objects through table() to convert values. They live in a
 * function-local static vector, so the pointers that table() and column() return stay valid for
 * the whole run.
 */
#include "Schema.h"

#include "Database.h"
#include "Query.h"

namespace {

using K = ColumnKind;

std::vector<TableDef> buildTables()
{
    // Columns listed through t keep the default since of 1, so they belong to the tables that
    // firstVersionStatements creates.
    auto t = [](const char16_t *name, std::initializer_list<std::pair<const char16_t *, ColumnKind>> cols) {
        TableDef def;
        def.name = QString::fromUtf16(name);
        for (const auto &[n, k] : cols)
            def.columns.push_back({QString::fromUtf16(n), k});
        return def;
    };
    // Columns added later: nullable, so that older rows say they never recorded the figure.
    auto later = [](TableDef def, int since, std::initializer_list<std::pair<const char16_t *, ColumnKind>> cols) {
        // Each column gets since set to the given version and nullable set to true.
        // firstVersionStatements skips these columns, and addColumnsOf adds them when it is run
        // for that version.
        for (const auto &[n, k] : cols)
            def.columns.push_back({QString::fromUtf16(n), k, since, true});
        return def;
    };
    // The order here is the order of the CREATE TABLE statements, and table() returns the first
    // name that matches. Tables without an Auto column, for example POSBF, which has a unique
    // index on its text UID, get an empty autoColumn().
    return {
        t(u"BASVIP", {{u"VIPID", K::Auto}, {u"VIPNO", K::Text}, {u"VIPNAME", K::Text}, {u"SEX", K::Text},
                      {u"BIRDAY", K::DateTime}, {u"TEL", K::Text}, {u"GDTEL", K::Text}, {u"EMAIN", K::Text},
                      {u"ADDR", K::Text}, {u"HYZY", K::Text}, {u"ZJLX", K::Text}, {u"ZJNO", K::Text},
                      {u"JSPSN", K::Text}, {u"HYDJ", K::Text}, {u"YHFS", K::Text}, {u"KNAMT", K::Money},
                      {u"HYJF", K::Number}, {u"LJAMT", K::Money}, {u"LJNUM", K::Integer}, {u"PWD", K::Text},
                      {u"RHDAY", K::DateTime}, {u"ISYXQ", K::YesNo}, {u"YXDAT", K::DateTime},
                      {u"AUTOSJ", K::YesNo}, {u"ISSTOP", K::YesNo}, {u"ISGS", K::YesNo}, {u"DSC1", K::Text},
                      {u"DSC", K::Memo}}),
        later(t(u"BASVIPADUP", {{u"VIPID", K::Integer}, {u"DOCDAT", K::DateTime}, {u"AMT", K::Money},
                                {u"YHAMT", K::Money}, {u"BAMT", K::Money}, {u"LRPSN", K::Text}, {u"DSC", K::Text}}),
              7, {{u"JF", K::Number}}),
        later(t(u"BASVIPJC", {{u"UID", K::Auto}, {u"VIPID", K::Integer}, {u"PLUID", K::Integer}, {u"NUM", K::Number},
                              {u"AMT", K::Money}, {u"DOCDAT", K::DateTime}, {u"LRPSN", K::Text}}),
              7, {{u"BUYNUM", K::Number}}),
        t(u"BASVIPUSE", {{u"UID", K::Auto}, {u"VIPID", K::Integer}, {u"DOCDAT", K::DateTime},
                         {u"PLUID", K::Integer}, {u"QTY", K::Number}, {u"DHJF", K::Number}, {u"SYJF", K::Number},
                         {u"RECPSN", K::Text}, {u"TYP", K::Integer}}),
        t(u"BASVIPCNT", {{u"VIPID", K::Integer}}),
        t(u"B01", {{u"UID", K::Auto}, {u"DJNO", K::Text}, {u"DJNAME", K::Text}, {u"FWZK", K::Number},
                   {u"SPZK", K::Number}, {u"BJFQJ", K::Number}, {u"EJFQJ", K::Number}, {u"BAMT", K::Money}}),
        t(u"B02", {{u"UID", K::Auto}, {u"YHNO", K::Text}, {u"YHNAME", K::Text}, {u"YHZL", K::Text},
                   {u"CKBL", K::Number}, {u"XFAMT", K::Money}, {u"ZXAMT", K::Money}}),
        t(u"B03", {{u"DPTID", K::Auto}, {u"DPTNO", K::Text}, {u"DPTNAME", K::Text}}),
        t(u"B04", {{u"PLUID", K::Auto}, {u"PLUNO", K::Text}, {u"PLUNAME", K::Text}, {u"PYJM", K::Text},
                   {u"KCQTY", K::Number}, {u"DHJF", K::Number}}),
        t(u"B05", {{u"PLUID", K::Auto}, {u"PLUNO", K::Text}, {u"PLUNAME", K::Text}, {u"PYJM", K::Text},
                   {u"DPTNAME", K::Text}, {u"SLPRC", K::Money}, {u"CSPRC", K::Money}, {u"JHZK", K::Number},
                   {u"KCQTY", K::Number}, {u"KCTX", K::Number}, {u"ZDZK", K::Number}, {u"TCFS", K::Text},
                   {u"TCAMT", K::Number}, {u"DHJF", K::Number}, {u"VIPRAT", K::Number}, {u"SPEC", K::Text},
                   {u"UNIT", K::Text}}),
        t(u"B06", {{u"DOCDAT", K::DateTime}, {u"PLUNO", K::Text}, {u"PLUNAME", K::Text}, {u"CSPRC", K::Money},
                   {u"SLPRC", K::Money}, {u"QTY", K::Number}, {u"CSAMT", K::Money}, {u"DPTNAME", K::Text},
                   {u"ZKL", K::Number}, {u"LRPSN", K::Text}, {u"DSC", K::Text}}),
        t(u"B07", {{u"UID", K::Auto}, {u"PSNNO", K::Text}, {u"PSNNAME", K::Text}, {u"PSNZW", K::Text},
                   {u"TEL", K::Text}, {u"JBGZ", K::Number}, {u"ADDR", K::Text}, {u"DSC", K::Text}}),
        later(t(u"POSBF", {{u"UID", K::Text}, {u"CNO", K::Text}, {u"DOCDAT", K::DateTime}, {u"VIPID", K::Integer},
                           {u"XJAMT", K::Money}, {u"VIPAMT", K::Money}, {u"XYKAMT", K::Money}, {u"LQAMT", K::Money},
                           {u"YSAMT", K::Money}, {u"ZLAMT", K::Money}, {u"XFNUM", K::Integer}, {u"VALID", K::YesNo},
                           {u"DSC", K::Text}}),
              7, {{u"REFUID", K::Text}, {u"JF", K::Number}}),
        t(u"POSDT", {{u"UID", K::Text}, {u"PLUID", K::Integer}, {u"SNO", K::Integer}, {u"SLPRC", K::Money},
                     {u"ZKRAT", K::Number}, {u"QTY", K::Number}, {u"ABSPRC", K::Money}, {u"ABSAMT", K::Money}}),
        t(u"POSTC", {{u"UID", K::Text}, {u"PLUID", K::Integer}, {u"SNO", K::Integer}, {u"TCPSN", K::Integer},
                     {u"TCFS", K::Text}, {u"TCAMT", K::Number}}),
        t(u"TMPPOS1", {{u"PLUID", K::Integer}, {u"QTY", K::Number}, {u"DZL", K::Number}, {u"SLPRC", K::Money},
                       {u"SNO", K::Integer}, {u"ABSPRC", K::Money}}),
        t(u"TMPPOS2", {{u"PLUID", K::Integer}, {u"SNO", K::Integer}, {u"PSNID", K::Integer}, {u"TCFS", K::Text},
                       {u"TCAMT", K::Number}}),
        t(u"SJTX", {{u"UID", K::Auto}, {u"VIPNO", K::Text}, {u"VIPNAME", K::Text}, {u"TXFS", K::Text},
                    {u"TXTIM", K::Text}, {u"TXNR", K::Memo}, {u"TXZT", K::Text}, {u"LXJG", K::Text},
                    {u"DOCDAT", K::DateTime}}),
        t(u"BASYY", {{u"UID", K::Auto}, {u"DOCDAT", K::DateTime}, {u"TIME", K::DateTime}, {u"YYKH", K::Text},
                     {u"YYPSN", K::Text}, {u"YYDSC", K::Memo}}),
        t(u"S00101", {{u"GUID", K::Text}, {u"PGUID", K::Text}, {u"NAME", K::Text}, {u"TYPE", K::Integer},
                      {u"PKGID", K::Integer}, {u"ISDEL", K::Integer}, {u"REP", K::Blob}}),
        t(u"S00201", {{u"ZID", K::Auto}, {u"ZNO", K::Text}, {u"ZNAME", K::Text}}),
        t(u"S00202", {{u"USERID", K::Auto}, {u"USERNO", K::Text}, {u"USERNAME", K::Text}, {u"PWD", K::Text},
                      {u"OPTID", K::Integer}}),
        t(u"S00204", {{u"ZID", K::Integer}, {u"GN", K::Text}, {u"SNO", K::Integer}}),
    };
}

QString columnSql(const ColumnDef &c)
{
    // Nullable columns get no DEFAULT, so rows that existed before the ALTER TABLE read NULL
    // instead of 0. Any other kind falls through to the general switch below.
    if (c.nullable) {
        switch (c.kind) {
        case K::Text:
        // SQLite's NOCASE folds only ASCII letters. With it, comparisons and the indexes on these
        // columns treat 'ab01' and 'AB01' as equal, which is what makes findByCode
        // case-insensitive.
        case K::Memo: return c.name + QStringLiteral(" TEXT COLLATE NOCASE");
        case K::Number: return c.name + QStringLiteral(" REAL");
        case K::Integer:
        case K::Money:
        case K::YesNo: return c.name + QStringLiteral(" INTEGER");
        default: break;
        }
    }
    switch (c.kind) {
    case K::Auto: return c.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case K::Text:
    case K::Memo: return c.name + QStringLiteral(" TEXT COLLATE NOCASE");
    case K::Integer:
    case K::Money:
    // A row inserted without a value for the column reads 0. For Money that is 0 units, and for
    // YesNo it is false.
    case K::YesNo: return c.name + QStringLiteral(" INTEGER DEFAULT 0");
    case K::Number: return c.name + QStringLiteral(" REAL DEFAULT 0");
    // Date-times are stored as text, with no default, so an unset one stays NULL.
    case K::DateTime: return c.name + QStringLiteral(" TEXT");
    case K::Blob: return c.name + QStringLiteral(" BLOB");
    }
    return c.name;
}

}

// A linear, case-insensitive scan over the columns that returns nullptr when the name is absent.
// readRow then keeps the raw value unconverted.
const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Returns the first Auto column's name.
QString TableDef::autoColumn() const
{
    for (const ColumnDef &c : columns)
        if (c.kind == K::Auto)
            return c.name;
    return {};
}

namespace Schema {

const std::vector<TableDef> &tables()
{
    // Built on first use. A function-local static is initialised exactly once even if several
    // threads call this at the same time, and it is never changed afterwards.
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef *table(const QString &name)
{
    // The match is case-insensitive, so "b03" finds B03.
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList firstVersionStatements()
{
    QStringList out;
    // Only the columns with since 1 are used, so a new file starts at the first version and gets
    // its later columns from the upgrade steps.
    for (const TableDef &t : tables()) {
        QStringList cols;
        for (const ColumnDef &c : t.columns)
            if (c.since == 1)
                cols << columnSql(c);
        // B03, for example, gives "CREATE TABLE B03 (DPTID INTEGER PRIMARY KEY AUTOINCREMENT,
        // DPTNO TEXT COLLATE NOCASE, DPTNAME TEXT COLLATE NOCASE)". There is no IF NOT EXISTS, so
        // these statements fail on a file that already has the tables.
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
    }
    // Every lookup and range column.
    const char *indexes[] = {
        "CREATE UNIQUE INDEX IX_BASVIP_VIPNO ON BASVIP(VIPNO)",
        "CREATE INDEX IX_BASVIP_VIPNAME ON BASVIP(VIPNAME)",
        "CREATE INDEX IX_BASVIP_TEL ON BASVIP(TEL)",
        "CREATE INDEX IX_BASVIP_HYDJ ON BASVIP(HYDJ)",
        "CREATE INDEX IX_BASVIP_YHFS ON BASVIP(YHFS)",
        "CREATE INDEX IX_BASVIPADUP_VIPID ON BASVIPADUP(VIPID)",
        "CREATE INDEX IX_BASVIPADUP_DOCDAT ON BASVIPADUP(DOCDAT)",
        "CREATE INDEX IX_BASVIPJC_VIPID ON BASVIPJC(VIPID, PLUID)",
        "CREATE INDEX IX_BASVIPJC_PLUID ON BASVIPJC(PLUID)",
        "CREATE INDEX IX_BASVIPJC_DOCDAT ON BASVIPJC(DOCDAT)",
        "CREATE INDEX IX_BASVIPUSE_VIPID ON BASVIPUSE(VIPID)",
        "CREATE INDEX IX_BASVIPUSE_DOCDAT ON BASVIPUSE(DOCDAT)",
        "CREATE INDEX IX_BASVIPCNT_VIPID ON BASVIPCNT(VIPID)",
        "CREATE INDEX IX_B01_DJNO ON B01(DJNO)",
        "CREATE INDEX IX_B01_DJNAME ON B01(DJNAME)",
        "CREATE INDEX IX_B02_YHNO ON B02(YHNO)",
        "CREATE INDEX IX_B02_YHNAME ON B02(YHNAME)",
        "CREATE INDEX IX_B03_DPTNO ON B03(DPTNO)",
        "CREATE INDEX IX_B03_DPTNAME ON B03(DPTNAME)",
        "CREATE INDEX IX_B04_PLUNO ON B04(PLUNO)",
        "CREATE INDEX IX_B04_PYJM ON B04(PYJM)",
        "CREATE INDEX IX_B04_PLUNAME ON B04(PLUNAME)",
        "CREATE INDEX IX_B05_PLUNO ON B05(PLUNO)",
        "CREATE INDEX IX_B05_PYJM ON B05(PYJM)",
        "CREATE INDEX IX_B05_PLUNAME ON B05(PLUNAME)",
        "CREATE INDEX IX_B05_DPTNAME ON B05(DPTNAME)",
        "CREATE INDEX IX_B06_DOCDAT ON B06(DOCDAT)",
        "CREATE INDEX IX_B06_PLUNO ON B06(PLUNO)",
        "CREATE INDEX IX_B07_PSNNO ON B07(PSNNO)",
        "CREATE UNIQUE INDEX IX_POSBF_UID ON POSBF(UID)",
        "CREATE INDEX IX_POSBF_DOCDAT ON POSBF(DOCDAT)",
        "CREATE INDEX IX_POSBF_VIPID ON POSBF(VIPID, DOCDAT)",
        "CREATE INDEX IX_POSDT_UID ON POSDT(UID, SNO)",
        "CREATE INDEX IX_POSDT_PLUID ON POSDT(PLUID)",
        "CREATE INDEX IX_POSTC_UID ON POSTC(UID, SNO)",
        "CREATE INDEX IX_POSTC_TCPSN ON POSTC(TCPSN)",
        "CREATE INDEX IX_TMPPOS1_SNO ON TMPPOS1(SNO)",
        "CREATE INDEX IX_TMPPOS2_SNO ON TMPPOS2(SNO)",
        "CREATE INDEX IX_SJTX_VIPNO ON SJTX(VIPNO)",
        "CREATE INDEX IX_SJTX_DOCDAT ON SJTX(DOCDAT)",
        "CREATE INDEX IX_BASYY_DOCDAT ON BASYY(DOCDAT)",
        "CREATE INDEX IX_S00101_GUID ON S00101(GUID, NAME)",
        "CREATE INDEX IX_S00201_ZNO ON S00201(ZNO)",
        "CREATE INDEX IX_S00202_USERNO ON S00202(USERNO)",
        "CREATE INDEX IX_S00202_OPTID ON S00202(OPTID)",
        "CREATE UNIQUE INDEX IX_S00204_ZID_GN ON S00204(ZID, GN)",
    };
    // The index statements come after every CREATE TABLE because each one names a table created
    // above. An index takes its column's NOCASE collation, so the unique index on BASVIP(VIPNO)
    // rejects 'a1' when 'A1' is already stored.
    for (const char *s : indexes)
        out << QString::fromLatin1(s);
    return out;
}

bool addColumnsOf(Database &db, int version, QString *error)
{
    // Scans every column of every table for since equal to version. For 7 these are BASVIPADUP.JF,
    // BASVIPJC.BUYNUM, POSBF.REFUID and POSBF.JF.
    for (const TableDef &t : tables()) {
        for (const ColumnDef &c : t.columns) {
            if (c.since != version)
                continue;
            // Like the indexes' IF NOT EXISTS: a step run again on a file that has the column
            // leaves it alone.
            Query has(db, QStringLiteral("select count(*) from pragma_table_info(:A) where name=:B"));
            has.bind(QStringLiteral(":A"), t.name).bind(QStringLiteral(":B"), c.name);
            // If the check itself fails, execFirst is false and the ALTER TABLE is still tried, so
            // that statement's error is the one reported.
            if (has.execFirst() && has.value(0).toInt() > 0)
                continue;
            // POSBF.REFUID, for example, gives "ALTER TABLE POSBF ADD COLUMN REFUID TEXT COLLATE
            // NOCASE", with no DEFAULT because the column is nullable.
            Query q(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnSql(c)));
            // The first failure stops the scan, so the columns after it are not added. Columns
            // already added in this call are undone only if the caller rolls back its transaction,
            // since SQLite's ALTER TABLE is transactional.
            if (!q.exec()) {
                if (error)
                    *error = q.error();
                return false;
            }
        }
    }
    return true;
}

QStringList cartTableStatements()
{
    QStringList out;
    // Two statements per table, four in all. IF NOT EXISTS makes running them again on the same
    // connection do nothing.
    for (const char16_t *name : {u"TMPPOS1", u"TMPPOS2"}) {
        // Both names are listed in buildTables, so t is non-null here.
        const TableDef *t = table(QString::fromUtf16(name));
        QStringList cols;
        // All the columns are used whatever their since, because the temporary tables are created
        // fresh on each connection instead of being upgraded.
        for (const ColumnDef &c : t->columns)
            cols << columnSql(c);
        // SQLite takes the schema name on the index name, not on the table. temp.IX_TMPPOS1_SNO is
        // therefore built on the temporary TMPPOS1 rather than on the file's table of the same
        // name.
        out << QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(t->name, cols.join(QStringLiteral(", ")))
            << QStringLiteral("CREATE INDEX IF NOT EXISTS temp.IX_%1_SNO ON %1(SNO)").arg(t->name);
    }
    return out;
}

}
