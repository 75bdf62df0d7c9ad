/*
 * Implements the text-based export formats behind the ExportWriter factories. TextFileWriter owns
 * the output file and the call order: begin, then a row call per row, then an optional footer,
 * then finish. It formats each cell by its column's CellFormat and passes whole lines to a
 * subclass's start, writeRow, writeFooter and end hooks. TextWriter and HtmlWriter emit through
 * put, which buffers UTF-8 and writes in 64 KiB steps. XmlWriter streams through a
 * QXmlStreamWriter straight onto the same file. A false return leaves the reason in m_error where
 * the code sets it.
 */
#include "ExportWriters.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace {

// The texts of the formats made of text: written to the file as they come, a buffer at a time.
class TextFileWriter : public ExportWriter
{
public:
    bool begin(const QString &path, const Dataset &data) override
    {
        // Formats are kept per column so row can format value i with column i's format; a row must
        // not carry more values than the fields given to begin.
        m_formats.clear();
        for (const Dataset::Field &f : data.fields)
            m_formats << f.format;
        m_file.setFileName(path);
        // Truncate makes a reused path start empty; when opening fails, start is never called.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = m_file.errorString();
            return false;
        }
        return start(data);
    }

    bool row(const QVector<QVariant> &values) override
    {
        QStringList cells;
        cells.reserve(values.size());
        for (int i = 0; i < values.size(); ++i)
            cells << m_formats[i].text(values[i]);
        return writeRow(cells);
    }

    // Each cell is that total's footer text in column order; a column without a total gives an
    // empty cell.
    bool footer(const QVector<ColumnTotal> &totals) override
    {
        QStringList cells;
        for (const ColumnTotal &t : totals)
            cells << t.text();
        return writeFooter(cells);
    }

    bool finish() override
    {
        // end may still put closing text, so it runs before the last flush. Close comes after
        // both, and its error is checked afterwards because closing can surface a failed write.
        if (!end() || !flush())
            return false;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }

protected:
    virtual bool start(const Dataset &data) = 0;
    virtual bool writeRow(const QStringList &cells) = 0;
    virtual bool writeFooter(const QStringList &cells) = 0;
    virtual bool end() = 0;

    bool put(const QString &text)
    {
        m_buffer += text.toUtf8();
        // Writes to the file only once the buffer reaches 65536 bytes, batching small lines; false
        // only when that flush fails.
        return m_buffer.size() < (1 << 16) || flush();
    }

    bool flush()
    {
        if (m_buffer.isEmpty())
            return true;
        // A short write is a failure; the buffer is cleared only after a full write.
        if (m_file.write(m_buffer) != m_buffer.size()) {
            m_error = m_file.errorString();
            return false;
        }
        m_buffer.clear();
        return true;
    }

    QVector<CellFormat> m_formats;
    QFile m_file;
    QByteArray m_buffer;
};

// Tab-separated lines, captions first: a tab or line break inside a value becomes a blank.
class TextWriter : public TextFileWriter
{
    // Turning tabs and line breaks into blanks keeps each value in its column and each row on one
    // line, e.g. "a\tb" becomes "a b".
    static QString cell(QString s)
    {
        for (QChar &c : s)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return s;
    }
    bool line(const QStringList &cells)
    {
        QStringList clean;
        for (const QString &c : cells)
            clean << cell(c);
        return put(clean.join(u'\t') + u'\n');
    }
    bool start(const Dataset &data) override
    {
        QStringList captions;
        for (const Dataset::Field &f : data.fields)
            captions << f.caption;
        return line(captions);
    }
    bool writeRow(const QStringList &cells) override { return line(cells); }
    bool writeFooter(const QStringList &cells) override { return line(cells); }
    bool end() override { return true; }
};

// A page with one table; every text escaped, numbers right-aligned.
class HtmlWriter : public TextFileWriter
{
    bool cells(const QStringList &texts, const char *tag)
    {
        QString out = QStringLiteral("<tr>");
        for (int i = 0; i < texts.size(); ++i) {
            // Alignment follows the format at the same position; a cell past the known formats
            // stays left-aligned.
            const bool right = i < m_formats.size() && m_formats[i].isNumeric();
            out += QStringLiteral("<%1%2>%3</%1>")
                       .arg(QLatin1String(tag), right ? QStringLiteral(" class=\"n\"") : QString(), texts[i].toHtmlEscaped());
        }
        return put(out + QStringLiteral("</tr>\n"));
    }
    bool start(const Dataset &data) override
    {
        const QString title = data.caption.toHtmlEscaped();
        QStringList captions;
        for (const Dataset::Field &f : data.fields)
            captions << f.caption;
        // The escaped caption fills both the page title and the table caption through %1. The
        // header row and the opening tbody follow, and the && chain stops at the first failed put.
        return put(QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>table{border-collapse:collapse;font-size:10pt}th,td{border:1px solid #999;"
                                  "padding:2px 6px}th{background:#eee}.n{text-align:right}tfoot td{font-weight:bold}</style>\n"
                                  "</head>\n<body>\n<table>\n<caption>%1</caption>\n<thead>\n")
                       .arg(title))
               && cells(captions, "th") && put(QStringLiteral("</thead>\n<tbody>\n"));
    }
    bool writeRow(const QStringList &texts) override { return cells(texts, "td"); }
    bool writeFooter(const QStringList &texts) override
    {
        // Records that tbody is already closed, so end does not close it again.
        m_footerWritten = true;
        return put(QStringLiteral("</tbody>\n<tfoot>\n")) && cells(texts, "td") && put(QStringLiteral("</tfoot>\n"));
    }
    bool end() override
    {
        // Without a footer, tbody is still open and must be closed before the table.
        if (!m_footerWritten && !put(QStringLiteral("</tbody>\n")))
            return false;
        return put(QStringLiteral("</table>\n</body>\n</html>\n"));
    }
    bool m_footerWritten = false;
};

// One <row> per row, one element per field named as the field; the footer as <footer>.
class XmlWriter : public TextFileWriter
{
    // Characters XML 1.0 cannot hold at all are left out.
    static QString clean(const QString &s)
    {
        QString out;
        out.reserve(s.size());
        // Keeps tab, LF, CR and everything from U+0020 up; other control characters are dropped.
        for (QChar c : s)
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                out += c;
        return out;
    }
    static QString elementName(const QString &field)
    {
        QString name;
        for (QChar c : field)
            name += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' ? c : QChar(u'_');
        if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
            name.prepend(u'_');
        return name;
    }
    bool element(const QString &tag, const QStringList &texts)
    {
        m_xml.writeStartElement(tag);
        // Texts pair with element names by position, stopping at the shorter list.
        for (int i = 0; i < texts.size() && i < m_names.size(); ++i)
            m_xml.writeTextElement(m_names[i], clean(texts[i]));
        m_xml.writeEndElement();
        return !m_xml.hasError();
    }
    bool start(const Dataset &data) override
    {
        m_names.clear();
        // The stream writes straight to the file opened in begin, bypassing put, so the flush in
        // finish finds the buffer empty.
        m_xml.setDevice(&m_file);
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("export"));
        m_xml.writeAttribute(QStringLiteral("dataset"), clean(data.name));
        m_xml.writeAttribute(QStringLiteral("caption"), clean(data.caption));
        m_xml.writeStartElement(QStringLiteral("columns"));
        for (const Dataset::Field &f : data.fields) {
            m_names << elementName(f.field);
            m_xml.writeEmptyElement(QStringLiteral("column"));
            // The column entry records the sanitized name, which is the element name every row
            // uses for that field.
            m_xml.writeAttribute(QStringLiteral("field"), m_names.last());
            m_xml.writeAttribute(QStringLiteral("caption"), clean(f.caption));
        }
        m_xml.writeEndElement();
        return !m_xml.hasError();
    }
    bool writeRow(const QStringList &texts) override { return element(QStringLiteral("row"), texts); }
    bool writeFooter(const QStringList &texts) override { return element(QStringLiteral("footer"), texts); }
    bool end() override
    {
        // Closes the export element opened in start; writeEndDocument then closes anything still
        // open.
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        // A stream error here comes from the device, so the file's error text is what gets
        // reported.
        if (m_xml.hasError())
            m_error = m_file.errorString();
        return !m_xml.hasError();
    }

    QXmlStreamWriter m_xml;
    QStringList m_names;
};

}

std::unique_ptr<ExportWriter> ExportWriter::xml()
{
    return std::make_unique<XmlWriter>();
}

std::unique_ptr<ExportWriter> ExportWriter::text()
{
    return std::make_unique<TextWriter>();
}

std::unique_ptr<ExportWriter> ExportWriter::html()
{
    return std::make_unique<HtmlWriter>();
}
