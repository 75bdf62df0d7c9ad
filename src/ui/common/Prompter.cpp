/*
 * Puts the Prompter calls on screen with Qt's standard dialogs: QMessageBox for messages and
 * questions, QInputDialog for text, and QFileDialog for files and folders. Each message box is
 * first widened by fitCaption so its caption fits. Every file dialog opens at 820 by 500. It
 * returns the first selected path, or nothing when cancelled or nothing was selected. The save
 * dialog also keeps its default suffix in step with the chosen file kind.
 */
#include "Prompter.h"

#include "AppInfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// A short message makes a narrow box, and the window manager then cuts its caption
// ("会员消… 系统"): the box is made at least as wide as the caption needs, with room for the
// title bar's buttons.
void fitCaption(QMessageBox &mb)
{
    // QMessageBox lays itself out on a QGridLayout; any other layout leaves the box as it is.
    auto *grid = qobject_cast<QGridLayout *>(mb.layout());
    if (!grid)
        return;
    QFont titleFont = mb.font();
    titleFont.setBold(true);
    // Bold title text plus 160 pixels for the title bar buttons: a caption 100 pixels wide asks
    // for 260.
    const int width = QFontMetrics(titleFont).horizontalAdvance(mb.windowTitle()) + 160;
    // A zero-height spacer in a new row spanning every column forces only the width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void box(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox mb(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    fitCaption(mb);
    mb.exec();
}

}

void MessageBoxPrompter::information(QWidget *parent, const QString &text)
{
    // information uses the application's title; notice uses the fixed system caption.
    box(parent, appTitle(), text);
}

void MessageBoxPrompter::notice(QWidget *parent, const QString &text)
{
    box(parent, SystemPromptCaption(), text);
}

bool MessageBoxPrompter::question(QWidget *parent, const QString &text)
{
    QMessageBox mb(QMessageBox::Question, SystemPromptCaption(), text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so Enter alone never answers yes.
    mb.setDefaultButton(QMessageBox::No);
    fitCaption(mb);
    return mb.exec() == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompter::input(QWidget *parent, const QString &caption, const QString &label,
                                                 const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    // Only cancelling gives nothing; an accepted empty line comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

namespace {

// Qt's own dialog at a size where names, sizes and dates all show.
std::optional<QString> fileDialog(QWidget *parent, const QString &caption, const QString &folder,
                                  QFileDialog::FileMode mode, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(mode);
    // Folders only when a folder is being picked.
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.resize(820, 500);
    // An accepted dialog with nothing selected is treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

}

std::optional<QString> MessageBoxPrompter::openFile(QWidget *parent, const QString &caption, const QString &folder,
                                                    const QString &filter)
{
    return fileDialog(parent, caption, folder, QFileDialog::ExistingFile, filter);
}

std::optional<QString> MessageBoxPrompter::chooseFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    return fileDialog(parent, caption, folder, QFileDialog::Directory, {});
}

std::optional<QString> MessageBoxPrompter::saveFile(QWidget *parent, const QString &caption, const QString &path,
                                                    const QString &filter)
{
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension of the kind on show ("*.xlsx" gives "xlsx") is added to a bare name.
    const auto suffixOf = [](const QString &kind) {
        const qsizetype at = kind.indexOf(QStringLiteral("*."));
        // "Excel文件 (*.xlsx)" gives "xlsx". The part after "*." is cut at ")", then at a space, so
        // "(*.txt *.csv)" gives "txt". A kind without "*." gives an empty suffix, and then nothing
        // is added.
        return at < 0 ? QString() : kind.mid(at + 2).section(u')', 0, 0).section(u' ', 0, 0);
    };
    // Set for the kind shown at first and updated whenever another kind is chosen.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    // The dialog itself is the context, so the connection ends with the dialog.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString &kind) { dialog.setDefaultSuffix(suffixOf(kind)); });
    dialog.resize(820, 500);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
