#pragma once

#include <QtGlobal>

struct sqlite3;

// Counts what makes a write durable: the disk flushes SQLite asks for (through a file layer laid
// over the default one, so it sees the program's connection as well as the raw one) and the
// commits of the connections it is told about.
namespace SyncCounter {

// Before any connection opens.
bool install();
quint64 syncs();
void countCommits(sqlite3 *db);
quint64 commits();

}
