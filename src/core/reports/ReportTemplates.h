#pragma once

#include <QString>
#include <QVector>

class Database;

// Report templates stored for a grid (S00101), as the grid menus list them.
namespace ReportTemplates {

struct Entry
{
    QString guid;   // the grid's name
    QString name;   // the template's name, the menu entry's caption
};

// The templates of one grid in stored order; empty when there are none or the query fails.
QVector<Entry> forGrid(const Database &db, const QString &gridName);

}
