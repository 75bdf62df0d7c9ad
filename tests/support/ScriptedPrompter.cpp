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
    m_shown.push_back({QStringLiteral("input"), label});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << label.toStdString();
        return std::nullopt;
    }
    const QString v = m_inputs.front();
    m_inputs.pop_front();
    if (v.isNull())
        return std::nullopt;
    return v;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedPrompter::expectAllUsed()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answer(s) to questions never asked";
    EXPECT_TRUE(m_inputs.empty()) << m_inputs.size() << " scripted input(s) never asked for";
    m_answers.clear();
    m_inputs.clear();
}
