#include "UiTestKit.h"
#include "common/LookupCombo.h"
#include "members/MemberDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Registers one member through the dialog, as the operator does.
void registerMember(MemberDialog &d, const QString &card)
{
    d.codeEdit()->setFocus();
    ui::type(card);
    ui::key(Qt::Key_Return);
    ui::type(QStringLiteral("会员") + card);
    ui::find<LookupCombo>(&d, QStringLiteral("cx_yhfs"))->setValue(QStringLiteral("普通"));
    ui::find<LookupCombo>(&d, QStringLiteral("cx_hydj"))->setValue(QStringLiteral("普通会员"));
    d.saveButton()->click();
}

}

// A registration is saved whatever the printer does; the operator learns that the receipt did
// not print. A machine without the printer device hears it once per run.
TEST(ReceiptOutput, AMissingDeviceIsToldOnceAPrinterFaultEachTime)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.lpt1 = QStringLiteral("/dev/usb/vippos-no-such-printer");
    const QString told = QStringLiteral("已保存，但小票打印失败：未找到打印机设备 /dev/usb/vippos-no-such-printer，"
                                        "可在 Default.ini 的 [PRINT] 中设置 LPT1 或关闭打印（是否启用小票打印=0）。"
                                        "本次运行中不再提示。");
    {
        MemberDialog d(f.ctx);
        d.prepareNewMember();
        ui::activate(&d);
        registerMember(d, QStringLiteral("8001"));
        EXPECT_EQ(f.prompter.texts(), QStringList{told});
        registerMember(d, QStringLiteral("8002"));
        EXPECT_EQ(f.prompter.texts(), QStringList{told});
    }
    {
        // The next dialog of the same run stays quiet too.
        MemberDialog d(f.ctx);
        d.prepareNewMember();
        ui::activate(&d);
        registerMember(d, QStringLiteral("8003"));
        EXPECT_EQ(f.prompter.texts(), QStringList{told});
    }
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 3);
    EXPECT_EQ(f.t.count(QStringLiteral("basvipadup")), 3);
    // The last receipt is kept in its file.
    EXPECT_TRUE(QFile::exists(QDir(f.t.dir()).filePath(QStringLiteral("kkcz.txt"))));

    // A device that is there but cannot take the receipt is told every time.
    f.prompter.clear();
    f.settings.lpt1 = f.t.dir();
    MemberDialog d(f.ctx);
    d.prepareNewMember();
    ui::activate(&d);
    registerMember(d, QStringLiteral("8004"));
    registerMember(d, QStringLiteral("8005"));
    const QString fault = QStringLiteral("已保存，但小票打印失败：打印机端口 %1 无法使用：这是一个文件夹，不是打印设备").arg(f.t.dir());
    EXPECT_EQ(f.prompter.texts(), (QStringList{fault, fault}));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 5);
}
