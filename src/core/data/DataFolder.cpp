#include "DataFolder.h"

#include <QDir>

namespace DataFolder {

QString defaultPath()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral("vippos-data"));
}

}

DataFolderLock::DataFolderLock(const QString &dataDir) : m_file(QDir(dataDir).filePath(fileName()))
{
    // Only a lock whose program is gone is stale, however long the shop has been open.
    m_file.setStaleLockTime(0);
}

DataFolderLock::Outcome DataFolderLock::lock()
{
    if (m_file.tryLock())
        return Outcome::Locked;
    switch (m_file.error()) {
    case QLockFile::LockFailedError:
        return Outcome::InUse;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("没有在数据目录中建立锁文件的权限");
        return Outcome::Failed;
    default:
        m_error = QStringLiteral("无法在数据目录中建立锁文件");
        return Outcome::Failed;
    }
}
