#pragma once

#include <QString>

class Database;

// Opens the shop's database for the program. A file of an older version is upgraded first on a
// thread of its own, behind a window that says so: on a shop of years that takes a while (the
// copy kept beforehand, new indexes over millions of rows), and a window that seems to hang
// invites a second start or a reset.
namespace OpeningDatabase {

bool open(Database &db, const QString &path, QString *error);

}
