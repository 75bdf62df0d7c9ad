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
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;

    const ColumnDef *column(const QString &name) const;
    QString autoColumn() const;   // empty when the table has none
};

namespace Schema {

// Stored in PRAGMA application_id: tells our files from any other SQLite file.
inline constexpr int ApplicationId = 0x56495031;
// Stored in PRAGMA user_version; raise it with every migration.
inline constexpr int Version = 1;

const std::vector<TableDef> &tables();
const TableDef *table(const QString &name);
// The statements that create every table and index of the current version.
QStringList createStatements();

}
