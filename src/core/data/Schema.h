#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The tables of the database: one description from which the file is created and by which
// record code knows how each column is stored.
enum class ColumnKind {
    Auto,      // INTEGER PRIMARY KEY AUTOINCREMENT: ids are never reused
    Text,      // case-insensitive text
    Memo,      // long case-insensitive text
    Integer,
    Number,    // floating point: rates, points, quantities
    Money,     // 64-bit integer units of 0.0001 (see Money)
    YesNo,     // 0 or 1
    DateTime,  // text "yyyy-MM-dd HH:mm:ss.zzz" (see DbTime)
    Blob,
};

struct ColumnDef
{
    QString name;
    ColumnKind kind;
    int since = 1;   // the schema version that added the column
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;

    const ColumnDef *column(const QString &name) const;
    QString autoColumn() const;   // empty when the table has none
};

class Database;

namespace Schema {

// Stored in PRAGMA application_id: tells our files from any other SQLite file.
inline constexpr int ApplicationId = 0x56495031;
// Stored in PRAGMA user_version: the version of the last upgrade step.
inline constexpr int Version = 6;

// Every table with every column of the current version.
const std::vector<TableDef> &tables();
const TableDef *table(const QString &name);
// The statements that create the tables and indexes of the first version. A new file is made
// from them and then taken through every upgrade step, exactly as an old file is upgraded.
QStringList firstVersionStatements();

// One numbered change of the schema (a column, an index, a mend of stored rows). Steps run in
// order on a file of an older version, all in one transaction.
struct UpgradeStep
{
    int version;
    bool (*run)(Database &db, QString *error);
};
const std::vector<UpgradeStep> &upgradeSteps();
// Adds the columns of `tables()` whose `since` is that version.
bool addColumnsOf(Database &db, int version, QString *error);

// The cart's work tables as temporary tables of one connection: they shadow the file's tables
// of the same names, so entering a sale never writes the file.
QStringList cartTableStatements();

}
