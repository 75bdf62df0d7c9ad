#pragma once

#include "common/Prompter.h"

#include <QStringList>
#include <deque>

// Records every message the program shows and answers questions and input boxes from a script.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        QString kind;   // "information", "notice", "question", "input", "openFile", "folder", "saveFile"
        QString text;   // for the file and folder dialogs: the folder they start in (a save: its caption)
    };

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

    void answerQuestion(bool yes) { m_answers.push_back(yes); }
    // An answer to the next input box; a null text cancels it.
    void answerInput(const QString &text) { m_inputs.push_back(text); }
    // An answer to the next file or folder dialog; a null text cancels it.
    void answerPath(const QString &path) { m_paths.push_back(path); }
    // The filter the last file dialog offered.
    QString lastFilter() const { return m_filter; }

    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    void clear() { m_shown.clear(); }
    // Fails the test for every scripted answer no question or input box took.
    void expectAllUsed();

private:
    std::vector<Shown> m_shown;
    std::deque<bool> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QString> m_paths;
    QString m_filter;

    std::optional<QString> answer(std::deque<QString> &script, const QString &kind, const QString &text);
};
