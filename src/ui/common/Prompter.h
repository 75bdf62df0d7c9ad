#pragma once

#include "data/OpResult.h"

#include <QString>
#include <optional>

class QWidget;

// Every message box, question and input box of the program goes through one Prompter, so that
// tests can answer them and read their exact texts.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A plain message with an OK button, captioned with the application's title.
    virtual void information(QWidget *parent, const QString &text) = 0;
    // A message box captioned "系统提示" with an OK button.
    virtual void notice(QWidget *parent, const QString &text) = 0;
    // A question captioned "系统提示"; true for 是.
    virtual bool question(QWidget *parent, const QString &text) = 0;
    // A line of text; nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                                         const QString &initial = {}) = 0;
    // A file to open, the dialog starting in `folder` and listing what `filter` names
    // ("Access文件 (*.mdb)"); nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const QString &caption, const QString &folder,
                                            const QString &filter) = 0;
    // A folder, the dialog starting in `folder`; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &caption, const QString &folder) = 0;
    // A file to write, the dialog starting at `path` and offering the kinds `filter` names
    // ("Excel文件 (*.xlsx);;文本文件 (*.txt)"): a name typed without an extension gets the chosen
    // kind's, and an existing file is replaced only after the dialog asked. Nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget *parent, const QString &caption, const QString &path,
                                            const QString &filter) = 0;

    // An operation's result as its kind says: nothing, a plain message or a "系统提示" box.
    void show(QWidget *parent, const OpResult &result)
    {
        if (result.message.isEmpty())
            return;
        if (result.notice)
            notice(parent, result.message);
        else
            information(parent, result.message);
    }
};

class MessageBoxPrompter : public Prompter
{
public:
    void information(QWidget *parent, const QString &text) override;
    void notice(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                                 const QString &initial) override;
    std::optional<QString> openFile(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &caption, const QString &folder) override;
    std::optional<QString> saveFile(QWidget *parent, const QString &caption, const QString &path,
                                    const QString &filter) override;
};

inline QString SystemPromptCaption()
{
    return QStringLiteral("系统提示");
}
