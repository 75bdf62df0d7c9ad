#pragma once

#include <QLockFile>
#include <QString>

// The folder of one shop's data, and the rule that one program at a time works in it: two
// programs on one database would hand out the same trade numbers and share one cart.
namespace DataFolder {

// Where the data lives when no folder is given: ~/vippos-data, writable by the user who runs
// the program wherever it is installed (an installed program's own folder is not).
QString defaultPath();

}

// The lock on a data folder, held from start to end of a run. A lock left by a program that no
// longer runs (a crash, a power cut) is taken over.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString &dataDir);

    enum class Outcome { Locked, InUse, Failed };
    Outcome lock();
    // Why the lock file could not be made (for Failed).
    QString error() const { return m_error; }

    static QString fileName() { return QStringLiteral("vippos.lock"); }
    static QString inUseMessage() { return QStringLiteral("该数据目录已被另一个程序使用"); }

private:
    QLockFile m_file;
    QString m_error;
};
