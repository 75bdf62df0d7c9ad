/*
 * Lists the stored report templates whose guid equals the given grid name, in stored order; a
 * failed query gives an empty list.
 */
#include "ReportTemplates.h"

#include "data/Query.h"

namespace ReportTemplates {

QVector<Entry> forGrid(const Database &db, const QString &gridName)
{
    QVector<Entry> out;
    Query q(db, QStringLiteral("select guid,name from s00101 where guid=:A order by rowid"));
    q.bind(QStringLiteral(":A"), gridName);
    if (!q.exec())
        return out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

}
