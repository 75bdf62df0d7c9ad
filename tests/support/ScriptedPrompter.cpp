/*
 * Each prompt the code under test raises is appended to a log of kind and text, and questions,
 * input boxes and file or folder dialogs take their replies from queues the test filled
 * beforehand, first in, first out. Input boxes draw from one queue, and all three file and folder
 * dialogs share another, so a test must queue paths in the order the dialogs open. An empty queue
 * fails the current test and the prompt behaves as cancelled; expectAllUsed then reports any
 * replies left over.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

void ScriptedPrompter::information(QWidget *, const QString &text)
{
    m_shown.push_back({QStringLiteral("information"), text});
}

void ScriptedPrompter::notice(QWidget *, const QString &text)
{
    m_shown.push_back({QStringLiteral("notice"), text});
}

bool ScriptedPrompter::question(QWidget *, const QString &text)
{
    m_shown.push_back({QStringLiteral("question"), text});
    // With no answer queued the test is marked failed but keeps running, and the question reads as
    // "no", so the code under test takes its refusal path.
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedPrompter::input(QWidget *, const QString &, const QString &label, const QString &)
{
    return answer(m_inputs, QStringLiteral("input"), label);
}

// Logs the prompt before taking the answer, so even an unscripted prompt shows in shown() and
// texts(). A null QString stands for Cancel and gives nullopt, while an empty but non-null text is
// returned as a real answer.
std::optional<QString> ScriptedPrompter::answer(std::deque<QString> &script, const QString &kind, const QString &text)
{
    m_shown.push_back({kind, text});
    if (script.empty()) {
        ADD_FAILURE() << "unexpected " << kind.toStdString() << ": " << text.toStdString();
        return std::nullopt;
    }
    const QString v = script.front();
    script.pop_front();
    if (v.isNull())
        return std::nullopt;
    return v;
}

std::optional<QString> ScriptedPrompter::openFile(QWidget *, const QString &, const QString &folder, const QString &filter)
{
    // The filter is recorded before the script is consulted, so lastFilter reports it even when
    // the dialog had no scripted path.
    m_filter = filter;
    return answer(m_paths, QStringLiteral("openFile"), folder);
}

std::optional<QString> ScriptedPrompter::chooseFolder(QWidget *, const QString &, const QString &folder)
{
    return answer(m_paths, QStringLiteral("folder"), folder);
}

std::optional<QString> ScriptedPrompter::saveFile(QWidget *, const QString &caption, const QString &, const QString &filter)
{
    m_filter = filter;
    return answer(m_paths, QStringLiteral("saveFile"), caption);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

// The queues are emptied after the checks, so a second call in the same test does not report the
// same leftovers again.
void ScriptedPrompter::expectAllUsed()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answer(s) to questions never asked";
    EXPECT_TRUE(m_inputs.empty()) << m_inputs.size() << " scripted input(s) never asked for";
    EXPECT_TRUE(m_paths.empty()) << m_paths.size() << " scripted file or folder(s) never asked for";
    m_answers.clear();
    m_inputs.clear();
    m_paths.clear();
}
