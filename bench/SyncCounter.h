#pragma once

#include <QtGlobal>

// Counts the disk flushes SQLite asks for, through a file layer laid over the default one, so
// that it sees the program's connection as well as the raw one.
namespace SyncCounter {

// Before any connection opens.
bool install();
quint64 syncs();

}
