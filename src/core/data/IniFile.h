#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// An initialisation file that keeps what it does not know: sections, key order, comments and
// unknown keys survive a rewrite. Section and key names match case-insensitively. Stored as
// UTF-8 so the Chinese keys read in any editor; an old GBK file is still read.
class IniFile
{
public:
    static IniFile load(const QString &path);
    static IniFile fromText(const QString &text);

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QString toText() const;
    // Atomic: written to a temporary file and renamed over the old one.
    bool save(const QString &path, QString *error = nullptr) const;

    // Reads the file, changes one key and writes it back atomically.
    static bool updateValue(const QString &path, const QString &section, const QString &key,
                            const QString &value, QString *error = nullptr);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString text;     // the whole line for Other and Section
        QString name;     // section or key name
        QString value;
    };
    std::vector<Line> m_lines;
    bool m_crlf = false;

    qsizetype findSection(const QString &section) const;
};
