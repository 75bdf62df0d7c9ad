#pragma once

#include "data/OpResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The report templates of S00101, one set per grid keyed by the grid's name (GUID), each named
// uniquely within its grid (NAME compares without case, as the database does).
class ReportStore
{
public:
    struct Stored
    {
        QString guid;
        QString pguid;
        QString name;
        QByteArray rep;
    };

    explicit ReportStore(Database &db) : m_db(db) {}

    // The names of a grid's templates in name order; nothing when they cannot be read.
    std::optional<QStringList> names(const QString &grid) const;
    // A template by its grid and name; nothing when there is none or it cannot be read (then
    // `error` holds the engine's text).
    std::optional<Stored> find(const QString &grid, const QString &name, QString *error = nullptr) const;
    // What the grid menu's "打印" entries read: the template created for that grid (PGUID).
    std::optional<Stored> findForPrint(const QString &grid, const QString &name, QString *error = nullptr) const;

    // The name a new template of the grid is given from what the operator typed (blanks around
    // it dropped), or why it cannot be: "报表名称不允许为空！", "此报表名称已经存在，请重新录入。",
    // or "错误原因：" when the names cannot be read.
    OpResult checkNewName(const QString &grid, const QString &typed, QString *name) const;

    // Stores a template under (grid, name) in one transaction: replaces the one of that grid
    // and name, or adds it (Type 1, Isdel 1, Pkgid copied from a template of `parentGrid` or
    // 33). A failure says "错误原因：" and leaves the table as it was.
    OpResult save(const QString &grid, const QString &name, const QString &parentGrid, const QByteArray &rep);
    // "删除失败" when it cannot be deleted.
    OpResult remove(const QString &grid, const QString &name);

    static constexpr int DefaultPkgid = 33;

private:
    std::optional<Stored> read(const QString &sql, const QString &grid, const QString &name, QString *error) const;

    Database &m_db;
};
