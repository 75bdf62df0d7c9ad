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
    // A missing file reads as empty; a file that exists but cannot be read gives nothing.
    static std::optional<IniFile> read(const QString &path, QString *error = nullptr);
    // As read(), with an unreadable file taken as empty (for reading settings: defaults apply).
    static IniFile load(const QString &path);
    static IniFile fromText(const QString &text);

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QString toText() const;
    enum class Flush { ToDisk, Lazily };
    // Atomic: written to a temporary file and renamed over the old one. Lazily leaves the moment
    // the bytes reach the disk to the system: for a value that can be worked out again after a
    // crash, such as the trade counter, whose sale's commit is the one flush that matters.
    bool save(const QString &path, QString *error = nullptr, Flush flush = Flush::ToDisk) const;

    // Reads the file, changes one key and writes it back atomically. A file that exists but
    // cannot be read is left as it is (rewriting it would lose every other setting).
    static bool updateValue(const QString &path, const QString &section, const QString &key,
                            const QString &value, QString *error = nullptr, Flush flush = Flush::ToDisk);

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
