/*
 * Reads, edits and writes an initialisation file while keeping every line it does not change.
 * fromText tags each line as a section header, an entry or other text. value and setValue search
 * case-insensitively from the first header with the name up to the next header, and toText
 * rebuilds entries from name and value while copying other lines. read decodes UTF-8, falling back
 * to GBK, and notes whether the file used CRLF; save writes UTF-8 with that ending through a
 * temporary file.
 */
#include "IniFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The reader trims values and takes a value in double quotes as the text between them: blanks at
// either end (a centred receipt title) or quotes of its own survive only inside quotes.
QString quotedIfNeeded(const QString &value)
{
    // A value with a blank at either end, or one already wrapped in quotes, gets an extra pair:
    // reading trims, then strips exactly one pair, giving the value back unchanged.
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    return value != value.trimmed() || quoted ? u'"' + value + u'"' : value;
}

}

IniFile IniFile::load(const QString &path)
{
    return read(path).value_or(IniFile());
}

std::optional<IniFile> IniFile::read(const QString &path, QString *error)
{
    QFile f(path);
    // A missing file is an empty, valid file, so updateValue can create it; only a file that
    // exists but cannot be opened or read gives nothing.
    if (!f.exists())
        return IniFile();
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取设置文件 %1：%2").arg(path, f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("无法读取设置文件 %1：%2").arg(path, f.errorString());
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Text that is not valid UTF-8 is taken as GBK; if it is not valid GBK either, the UTF-8
    // decoding with replacement characters is kept.
    if (utf8.hasError()) {
        if (const auto gbk = Gbk::decode(bytes))
            text = *gbk;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    IniFile ini = fromText(text);
    // One CRLF anywhere makes toText end every line with CRLF.
    ini.m_crlf = bytes.contains("\r\n");
    return ini;
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One trailing newline is dropped because toText adds a line ending after every line; without
    // this each round trip would add an empty line.
    if (all.endsWith(u'\n'))
        all.chop(1);
    if (all.isEmpty())
        return ini;
    const QStringList lines = all.split(u'\n');
    for (const QString &raw : lines) {
        Line line;
        line.text = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            line.kind = Line::Section;
            line.name = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.startsWith(u';') && !t.startsWith(u'#') && t.contains(u'=')) {
            // Splits at the first "=": "a = b=c" gives key "a" and value "b=c". Lines starting
            // with ";" or "#", or without "=", stay Other and are copied as they are.
            const qsizetype eq = t.indexOf(u'=');
            line.kind = Line::Entry;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
            // A value in double quotes means the text between them.
            if (line.value.size() >= 2 && line.value.startsWith(u'"') && line.value.endsWith(u'"'))
                line.value = line.value.mid(1, line.value.size() - 2);
        }
        ini.m_lines.push_back(line);
    }
    return ini;
}

qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i)
        if (m_lines[i].kind == Line::Section && m_lines[i].name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const qsizetype s = findSection(section);
    if (s < 0)
        return std::nullopt;
    // Searches only the first section with that name, up to the next header; the first matching
    // key wins.
    for (qsizetype i = s + 1; i < qsizetype(m_lines.size()) && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry && m_lines[i].name.compare(key, Qt::CaseInsensitive) == 0)
            return m_lines[i].value;
    return std::nullopt;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Line entry;
    entry.kind = Line::Entry;
    entry.name = key;
    entry.value = value;
    qsizetype s = findSection(section);
    // A new section goes at the end of the file with its header text, which toText copies.
    if (s < 0) {
        Line header;
        header.kind = Line::Section;
        header.name = section;
        header.text = u'[' + section + u']';
        m_lines.push_back(header);
        m_lines.push_back(entry);
        return;
    }
    // Starting at the header, lastEntry ends on the section's last entry, so a new key goes right
    // after it and blank or comment lines before the next header stay below: setting y in "[A] /
    // x=1 / blank / [B]" gives "[A] / x=1 / y=… / blank / [B]".
    qsizetype lastEntry = s;
    qsizetype i = s + 1;
    for (; i < qsizetype(m_lines.size()) && m_lines[i].kind != Line::Section; ++i) {
        if (m_lines[i].kind != Line::Entry)
            continue;
        if (m_lines[i].name.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i].value = value;
            return;
        }
        lastEntry = i;
    }
    m_lines.insert(m_lines.begin() + lastEntry + 1, entry);
}

QString IniFile::toText() const
{
    QString out;
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    for (const Line &l : m_lines) {
        // Entries are rebuilt from name and value, so spacing around "=" is not kept; other lines
        // are copied from their text.
        if (l.kind == Line::Entry)
            out += l.name + u'=' + quotedIfNeeded(l.value);
        else if (l.kind == Line::Section && l.text.isEmpty())
            out += u'[' + l.name + u']';
        else
            out += l.text;
        out += eol;
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error, Flush flush) const
{
    if (flush == Flush::Lazily) {
        const QString temporary = path + QStringLiteral(".tmp");
        QFile f(temporary);
        const QByteArray bytes = toText().toUtf8();
        // flush hands the bytes to the system without forcing them to disk; the rename below then
        // replaces the target in one step.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
            if (error)
                *error = f.errorString();
            f.close();
            QFile::remove(temporary);
            return false;
        }
        f.close();
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            if (error)
                *error = QString::fromLocal8Bit(strerror(errno));
            QFile::remove(temporary);
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, which fails if
    // any write failed, so the unchecked write is caught there.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(toText().toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool IniFile::updateValue(const QString &path, const QString &section, const QString &key,
                          const QString &value, QString *error, Flush flush)
{
    std::optional<IniFile> ini = read(path, error);
    if (!ini)
        return false;
    ini->setValue(section, key, value);
    return ini->save(path, error, flush);
}
