/*
 * Opens three files through OpeningDatabase::open: a first-version file that must be upgraded
 * behind a progress window, the same file once it is current, and a plain text file. While open()
 * runs, a zero-interval timer polls the top-level widgets for the upgrade window. Queries then
 * check that the member row and the stored version are right after the upgrade.
 */
#include "UiTestKit.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "shell/OpeningDatabase.h"

#include <QProgressDialog>
#include <QTimer>

// An older file is upgraded behind a window that says so; the program's connection then opens it.
TEST(OpeningDatabase, AnOlderFileIsUpgradedBehindAWindowThatSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
    makeFirstVersionFile(path, {QStringLiteral("insert into basvip(vipno,vipname) values('8001','李四')")});
    bool shown = false;
    QTimer watch;
    // A zero-interval timer fires on each pass of the event loop, so it can see the window only
    // while open() lets events run; once shown is true it stays true.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frm_upgrade" && w->isVisible())
                shown = shown || static_cast<QProgressDialog *>(w)->labelText().startsWith(QStringLiteral("正在升级数据库"));
    });
    watch.start(0);
    Database db;
    QString error;
    ASSERT_TRUE(OpeningDatabase::open(db, path, &error)) << qPrintable(error);
    watch.stop();
    EXPECT_TRUE(shown);
    Query q(db, QStringLiteral("select count(*) from basvip where vipno='8001'"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The upgrade also leaves the file marked with the current schema version.
    EXPECT_EQ(Database::storedVersion(path), Schema::Version);

    // A current file opens without that window; a file that is no database says why.
    db.close();
    shown = false;
    watch.start(0);
    ASSERT_TRUE(OpeningDatabase::open(db, path, &error));
    // Gives the timer at least one pass before it stops, so a false result cannot come from a
    // timer that never fired.
    QApplication::processEvents();
    watch.stop();
    EXPECT_FALSE(shown);
    db.close();
    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    EXPECT_FALSE(OpeningDatabase::open(db, text, &error));
    EXPECT_EQ(error, QStringLiteral("该文件不是本系统的数据库"));
}
