#pragma once

#include "SqliteFile.h"
#include "data/OpResult.h"

#include <QString>
#include <atomic>

// A copy of the live database as one consistent moment: a read connection of its own holds one
// read transaction for the whole copy while the counter goes on selling (sales committed after
// the start are not in it), and the pages go through the engine's online backup, never the
// file's bytes, which would miss what still sits in the write-ahead log.
struct DatabaseCopy
{
    QString source;                     // the live database
    QString folder;                     // made when missing
    QString name;                       // yyyyMMddHHmmss.mdb
    bool replace = true;                // false: a file of that name already there refuses the copy
    SqliteFile::Progress progress = {}; // 0..100, on the copying thread
    const std::atomic<bool> *cancel = nullptr;

    QString target() const;
    // "源文件不存在" when the live database is missing, "错误原因：" and why for any other
    // failure; nothing is left behind then. On success the message is empty.
    OpResult run() const;
};
