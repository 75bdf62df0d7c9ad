/*
 * Creates a sample shop in an empty data folder. A folder that already holds VIP.mdb is refused
 * with a message. Otherwise the administrator's password is asked for with FirstStartDialog, and
 * ShopGenerator fills the folder while a progress window shows the percentages it reports. The
 * caller gets an exit code when the program should stop, or nothing when the login can follow.
 */
#include "DemoShop.h"

#include "FirstStartDialog.h"
#include "common/Prompter.h"
#include "data/Query.h"
#include "demo/ShopGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace DemoShop {

std::optional<int> create(const QString &dataDir, Prompter &prompter)
{
    // Only VIP.mdb is checked for, so a folder holding other files is still accepted.
    if (QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("VIP.mdb")))) {
        prompter.information(nullptr, QStringLiteral("文件夹“%1”中已有数据库，演示店铺只能建在新的数据文件夹中。")
                                          .arg(QDir::toNativeSeparators(QDir(dataDir).absolutePath())));
        return 1;
    }
    FirstStartDialog first(prompter);
    // Cancelling the password dialog ends the program with exit code 0. A refused folder or a
    // failed generation gives 1.
    if (first.exec() != QDialog::Accepted)
        return 0;
    QProgressDialog progress(QStringLiteral("正在生成演示店铺，请稍候……"), QString(), 0, 100);
    progress.setWindowTitle(QStringLiteral("演示店铺"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Without a cancel button the generation cannot be interrupted. Because of the 400 ms minimum
    // duration, a fast run never shows the window.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(400);
    QString error;
    // Always the same shop, with its history ending now.
    const bool ok = ShopGenerator::generate(dataDir, ShopSize::demo(), 20240601, first.password(), &error,
                                            [&](int percent) { progress.setValue(percent); });
    // The progress window is hidden before any error message, so the message is not covered by it.
    progress.reset();
    if (!ok) {
        prompter.information(nullptr, Sql::reason(error));
        return 1;
    }
    return std::nullopt;
}

}
