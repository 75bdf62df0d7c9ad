#include "Prompter.h"

#include "AppInfo.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

void box(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox mb(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    mb.exec();
}

}

void MessageBoxPrompter::information(QWidget *parent, const QString &text)
{
    box(parent, appTitle(), text);
}

void MessageBoxPrompter::notice(QWidget *parent, const QString &text)
{
    box(parent, SystemPromptCaption(), text);
}

bool MessageBoxPrompter::question(QWidget *parent, const QString &text)
{
    QMessageBox mb(QMessageBox::Question, SystemPromptCaption(), text, QMessageBox::Yes | QMessageBox::No, parent);
    mb.setDefaultButton(QMessageBox::No);
    return mb.exec() == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompter::input(QWidget *parent, const QString &caption, const QString &label,
                                                 const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}
