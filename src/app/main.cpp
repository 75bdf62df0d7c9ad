/*
 * Starts the shop program as a Qt application with a Chinese locale, translations and font. It
 * reads two command-line options, `--data-dir` and `--demo`, which both name the data folder, and
 * creates that folder. It locks the folder so only one program uses it at a time. It can build a
 * demo shop in the folder. Then it either creates the database through a first-start dialog or
 * opens the existing one. The main window starts only after a login dialog is accepted, and it
 * receives the login's session inside a `UiContext`.
 */
#include "common/AppInfo.h"
#include "common/Prompter.h"
#include "common/UiContext.h"
#include "data/DataFolder.h"
#include "data/DataModule.h"
#include "data/Query.h"
#include "security/FirstStart.h"
#include "shell/DemoShop.h"
#include "shell/FirstStartDialog.h"
#include "shell/KeyboardFilter.h"
#include "shell/LoginDialog.h"
#include "shell/MainWindow.h"
#include "shell/OpeningDatabase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Installs each of the two Qt translation catalogues only if it loads from Qt's translations path;
// a catalogue that fails to load is deleted at once. Parenting the translators to `app` keeps them
// alive for the whole run. The first of the three families that is installed becomes the 11-point
// application font; if none is installed, the default font stays.
void loadChinese(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const char *name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto *t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(t);
        else
            delete t;
    }
    const QStringList families = QFontDatabase::families();
    for (const char *family : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Sans SC"}) {
        if (families.contains(QString::fromLatin1(family))) {
            QFont f(QString::fromLatin1(family));
            f.setPointSize(11);
            app.setFont(f);
            break;
        }
    }
}

// One program per data folder: a second start on the same folder says so and ends. False when
// this run must end.
bool lockDataFolder(DataFolderLock &lock, Prompter &prompter)
{
    switch (lock.lock()) {
    case DataFolderLock::Outcome::Locked:
        return true;
    case DataFolderLock::Outcome::InUse:
        prompter.information(nullptr, DataFolderLock::inUseMessage());
        return false;
    case DataFolderLock::Outcome::Failed:
        prompter.information(nullptr, Sql::reason(lock.error()));
        return false;
    }
    // Reached only if `lock()` returns a value outside the three cases above.
    return false;
}

}

int main(int argc, char *argv[])
{
    // The application object must exist before the font database, translators and dialogs are
    // used.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vippos"));
    loadChinese(app);

    QCommandLineParser args;
    args.setApplicationDescription(appTitle());
    args.addHelpOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("数据文件夹（默认为 ~/vippos-data）"), QStringLiteral("DIR"));
    args.addOption(dataDirOption);
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("在新的数据文件夹 DIR 中创建演示店铺并打开"),
                                        QStringLiteral("DIR"));
    args.addOption(demoOption);
    args.process(app);

    MessageBoxPrompter prompter;
    // `--demo` takes precedence over `--data-dir`: with `--data-dir A --demo B` the folder is B.
    const QString dataDir = args.isSet(demoOption)      ? args.value(demoOption)
                            : args.isSet(dataDirOption) ? args.value(dataDirOption)
                                                        : DataFolder::defaultPath();
    // `mkpath` also succeeds when the folder already exists, so only a folder that cannot be
    // created ends the run.
    if (!QDir().mkpath(dataDir)) {
        prompter.information(nullptr, Sql::reason(QStringLiteral("无法创建数据文件夹 ") + dataDir));
        return 1;
    }
    // The lock object stays in scope until `main` returns, through the dialogs and the event loop.
    // It is taken before any database file in the folder is touched.
    DataFolderLock folderLock(dataDir);
    if (!lockDataFolder(folderLock, prompter))
        return 1;

    // The keys behave the same in every window from the login on.
    KeyboardFilter keys;
    // Filtering on the application object lets the filter see events for every object, including
    // the demo and first-start dialogs created after this.
    app.installEventFilter(&keys);

    // An empty optional means the demo shop was built and the run continues to open it like any
    // other folder. A value is the exit code to end with.
    if (args.isSet(demoOption))
        if (const std::optional<int> exitCode = DemoShop::create(dataDir, prompter))
            return *exitCode;

    DataModule dm(dataDir);
    QString error;
    // A folder without a database goes through the first-start dialog. Cancelling it ends the run
    // with code 0, because it is not an error.
    if (!dm.databaseExists()) {
        FirstStartDialog first(prompter);
        if (first.exec() != QDialog::Accepted)
            return 0;
        if (!FirstStart::createDatabase(dm.db(), dm.databasePath(), first.password(), &error)) {
            prompter.information(nullptr, Sql::reason(error));
            return 1;
        }
        // A settings file with every key, so that the printer's device can be set in it.
        if (!QFileInfo::exists(dm.iniPath()))
            dm.settings().save(dm.iniPath());
    } else if (!OpeningDatabase::open(dm.db(), dm.databasePath(), &error)) {
        prompter.information(nullptr, Sql::reason(error));
        return 1;
    }

    // The dialog lives in its own block so it is destroyed before the main window opens. Only its
    // session is copied out.
    Session session;
    {
        LoginDialog login(dm.db(), prompter);
        if (login.exec() != QDialog::Accepted)
            return 0;
        session = login.session();
    }

    UiContext ctx{dm.db(), dm.settings(), dm.dataDir(), session, prompter};
    MainWindow window(ctx, &keys);
    window.showMaximized();
    // The event loop's return value becomes the process exit code.
    return app.exec();
}
