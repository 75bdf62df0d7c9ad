#pragma once

#include "data/Database.h"
#include "data/Query.h"

#include <QStringList>
#include <functional>
#include <sqlite3.h>

// Records the statements a piece of code runs on the connection, with their values, and their
// plans as the engine would run them.
class PlanRecorder
{
public:
    explicit PlanRecorder(Database &db) : m_db(db)
    {
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &PlanRecorder::trace, this);
    }
    ~PlanRecorder() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }

    // "statement => plan lines" for every select recorded.
    QStringList plans()
    {
        sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr);
        QStringList out;
        for (const QString &sql : std::as_const(m_statements)) {
            if (!sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
                continue;
            Query q(m_db, QStringLiteral("explain query plan ") + sql);
            QStringList lines;
            if (q.exec())
                while (q.next())
                    lines << q.value(3).toString();
            out << sql + QStringLiteral(" => ") + lines.join(QStringLiteral(" | "));
        }
        return out;
    }

    // The plans of the selects `run` makes, shown when SHOW_PLANS is set.
    static QStringList of(Database &db, const char *name, const std::function<void()> &run)
    {
        PlanRecorder recorder(db);
        run();
        const QStringList out = recorder.plans();
        if (qEnvironmentVariableIsSet("SHOW_PLANS"))
            qInfo("%s: %s", name, qPrintable(out.join(u'\n')));
        return out;
    }

    // The plan lines among `plans` that read one of the tables whole (a scan without an index).
    static QStringList scans(const QStringList &plans, const QStringList &tables)
    {
        QStringList out;
        for (const QString &plan : plans) {
            for (const QString &line : plan.section(QStringLiteral(" => "), 1).split(QStringLiteral(" | "))) {
                for (const QString &table : tables) {
                    const QString scan = QStringLiteral("SCAN ") + table;
                    if (line.compare(scan, Qt::CaseInsensitive) == 0
                        || (line.startsWith(scan + u' ', Qt::CaseInsensitive) && !line.contains(QStringLiteral("INDEX"))))
                        out << plan;
                }
            }
        }
        return out;
    }

private:
    static int trace(unsigned, void *self, void *stmt, void *)
    {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        if (sql) {
            static_cast<PlanRecorder *>(self)->m_statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
        return 0;
    }
    Database &m_db;
    QStringList m_statements;
};
