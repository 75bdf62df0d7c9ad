/*
 * Runs DemoShop::create against a folder in three states. In the first, the folder is new and a
 * password is chosen; in the second, it is new and the password dialog is cancelled; in the third,
 * it already holds VIP.mdb. Each case scripts the modal first-start dialog through ui::onModal,
 * calls create with a ScriptedPrompter, and checks the exit code, the prompts and the file left on
 * disk. A created shop is then opened with Database, and LoginProcess proves that the chosen
 * password is the administrator's.
 */
#include "ScriptedPrompter.h"
#include "UiTestKit.h"
#include "data/Database.h"
#include "security/LoginProcess.h"
#include "shell/DemoShop.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct DemoCase
{
    const char *name;
    bool folderHasDatabase;
    bool typePassword;            // else the password dialog is cancelled
    std::optional<int> exitCode;  // nothing: go on to the login
    const char *message;          // "" for none
};

void PrintTo(const DemoCase &c, std::ostream *os)
{
    *os << c.name;
}

// Only the folder in use gets a message. It exits with 1, cancelling exits with 0, and a created
// shop returns no code.
const DemoCase Cases[] = {
    {"created", false, true, std::nullopt, ""},
    {"cancelled", false, false, 0, ""},
    {"folderInUse", true, false, 1, "演示店铺只能建在新的数据文件夹中"},
};

class DemoShopFlow : public ::testing::TestWithParam<DemoCase> {};

}

TEST_P(DemoShopFlow, AsksForThePasswordAndNeverTouchesAShopInUse)
{
    const DemoCase &c = GetParam();
    QTemporaryDir dir;
    // The folder name is not ASCII and is only made beforehand in the folder-in-use case, so
    // create has to make it itself.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("新店"));
    const QString path = QDir(folder).filePath(QStringLiteral("VIP.mdb"));
    // Compared byte for byte afterwards to show the existing file was not rewritten.
    const QByteArray existing("a shop's data");
    if (c.folderHasDatabase) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(existing);
    }
    // A blank and Chinese characters in the password check that it reaches the login unchanged.
    const QString password = QStringLiteral("店长 密码");
    bool asked = false;
    // A folder in use is refused before anything is asked.
    if (!c.folderHasDatabase)
        ui::onModal([&](QWidget *m) {
            asked = true;
            ASSERT_EQ(m->objectName(), QStringLiteral("frm_firststart"));
            if (!c.typePassword) {
                ui::find<QPushButton>(m, QStringLiteral("btn_cancel"))->click();
                return;
            }
            ui::find<QLineEdit>(m, QStringLiteral("ed_pwd1"))->setText(password);
            ui::find<QLineEdit>(m, QStringLiteral("ed_pwd2"))->setText(password);
            ui::find<QPushButton>(m, QStringLiteral("btn_ok"))->click();
        });
    ScriptedPrompter prompter;
    EXPECT_EQ(DemoShop::create(folder, prompter), c.exitCode);
    EXPECT_EQ(asked, !c.folderHasDatabase);
    // A non-empty C string means exactly one prompt containing that text is expected.
    if (*c.message) {
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_TRUE(prompter.last().contains(QString::fromUtf8(c.message))) << qPrintable(prompter.last());
    } else {
        EXPECT_TRUE(prompter.shown().empty()) << qPrintable(prompter.texts().join(u'\n'));
    }

    if (c.folderHasDatabase) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), existing);
    } else if (!c.exitCode) {
        // The administrator logs in with the password just chosen.
        Database db;
        QString error;
        ASSERT_TRUE(db.open(path, &error)) << qPrintable(error);
        LoginProcess login(db);
        EXPECT_EQ(login.confirm(QStringLiteral("administrator"), password).outcome, LoginProcess::Outcome::Accepted);
        // A wrong password is not accepted; the login only continues.
        EXPECT_EQ(LoginProcess(db).confirm(QStringLiteral("administrator"), QStringLiteral("x")).outcome,
                  LoginProcess::Outcome::Continue);
    } else {
        // Cancelling leaves no database file behind.
        EXPECT_FALSE(QFile::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(DemoShop, DemoShopFlow, ::testing::ValuesIn(Cases));
