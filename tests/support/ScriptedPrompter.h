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
        QString kind;   // "information", "notice", "question", "input"
        QString text;
    };

    void information(QWidget *parent, const QString &text) override;
    void notice(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                                 const QString &initial) override;

    void answerQuestion(bool yes) { m_answers.push_back(yes); }
    // An answer to the next input box; a null text cancels it.
    void answerInput(const QString &text) { m_inputs.push_back(text); }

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
};
