/*
 * Opens the program's database. The stored version decides whether an upgrade runs first. If it
 * does, a separate Database on a worker thread opens the file, while a local event loop keeps the
 * busy window painting; only when that succeeds is the program's own connection opened. Any other
 * version, including none, goes straight to db.open.
 */
#include "OpeningDatabase.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace OpeningDatabase {

bool open(Database &db, const QString &path, QString *error)
{
    const std::optional<int> version = Database::storedVersion(path);
    // For example, a stored version of 0, or no stored version, skips the upgrade and leaves
    // db.open to report any problem.
    if (version && *version >= 1 && *version < Schema::Version) {
        // A range of 0 to 0 makes the dialog a busy indicator with no percentage.
        QProgressDialog busy(QStringLiteral("正在升级数据库，请稍候……\n升级前的数据库副本保存在数据文件夹中。"), QString(), 0, 0);
        busy.setWindowTitle(QStringLiteral("数据库升级"));
        busy.setObjectName(QStringLiteral("frm_upgrade"));
        busy.setMinimumDuration(0);
        busy.setWindowModality(Qt::ApplicationModal);
        busy.show();
        bool upgraded = false;
        QString why;
        QThread *worker = QThread::create([&] {
            // The upgrade runs on a connection of this thread; the program's own connection
            // opens the upgraded file afterwards.
            Database upgrading;
            upgraded = upgrading.open(path, &why);
            upgrading.close();
        });
        // The local loop keeps the window responsive and ends when the thread signals finished.
        QEventLoop loop;
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        // Waiting makes sure the thread has fully stopped before it is deleted.
        worker->wait();
        delete worker;
        busy.close();
        // After a failed upgrade the program's connection is never opened, and the upgrade's
        // reason is passed back.
        if (!upgraded) {
            if (error)
                *error = why;
            return false;
        }
    }
    return db.open(path, error);
}

}
