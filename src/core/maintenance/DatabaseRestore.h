#pragma once

#include "SqliteFile.h"
#include "data/OpResult.h"

#include <QString>
#include <atomic>

// Putting a backup back into the live database.
namespace DatabaseRestore {

// Whether `chosen` may replace the live database: a file there, an SQLite file, ours (its
// application id), not of a newer version, whole (quick_check), and not the live file itself.
// "备份文件不存在" for a missing file or an empty path; "错误原因：" and why for the rest.
OpResult check(const QString &chosen, const QString &liveDatabase);

// Copies the pages of `chosen` over the live database, on a writing connection of its own, as
// one transaction: readers beside it see the old data until the commit and the new after it,
// and a failure or a cancellation leaves the old data whole. The live database stays in its
// write-ahead log mode, which needs pages of its size: a file of another page size is first
// rebuilt beside the live database under a name that is no backup's. The chosen file is only
// read. Progress reaches 90 with the last page and 100 once the log is in the file.
OpResult copyOver(const QString &liveDatabase, const QString &chosen, const SqliteFile::Progress &progress = {},
                  const std::atomic<bool> *cancel = nullptr);

}
