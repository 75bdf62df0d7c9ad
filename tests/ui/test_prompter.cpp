#include "UiTestKit.h"
#include "common/AppInfo.h"
#include "common/Prompter.h"

#include <QFontMetrics>
#include <QMessageBox>

// A short message still makes a box wide enough for its whole caption and the title bar's
// buttons: the window manager would otherwise cut the caption ("会员消… 系统").
TEST(MessageBoxes, AreWideEnoughForTheirCaption)
{
    UiFixture f;
    MessageBoxPrompter boxes;
    struct C { const char *name; std::function<void()> show; QString caption; };
    const C cases[] = {
        {"information", [&] { boxes.information(nullptr, QStringLiteral("好")); }, appTitle()},
        {"notice", [&] { boxes.notice(nullptr, QStringLiteral("好")); }, SystemPromptCaption()},
        {"question", [&] { boxes.question(nullptr, QStringLiteral("好？")); }, SystemPromptCaption()},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        QString title;
        ui::onModal([&](QWidget *box) {
            width = box->width();
            title = box->windowTitle();
            static_cast<QMessageBox *>(box)->reject();
        });
        c.show();
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_EQ(title, c.caption);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(c.caption) + 100);
    }
}
