/*
 * Writes a report to an .xlsx workbook through libxlsxwriter, behind the ExportWriter interface.
 * The caller calls begin once, then row for each data row, then footer, then finish; the
 * destructor closes a workbook that finish never reached. A worksheet is opened with the captions,
 * and a new one starts whenever the current one holds the row limit. Each value goes through cell,
 * which picks number, date or text by the field's CellFormat and falls back to text when a value
 * does not parse. Per-field formats are made once in begin and reused on every sheet.
 */
#include "ExportWriters.h"

#include "data/DbTime.h"
#include "data/Money.h"

#include <QFile>
#include <optional>
#include <xlsxwriter.h>

namespace {

// The parts of a date-time in its stored form ("yyyy-MM-dd HH:mm:ss.zzz", or the date alone),
// read straight from the text: through QDateTime every cell would ask the time zone.
std::optional<lxw_datetime> storedParts(const QVariant &v)
{
    // Only text values take this path; other QVariant types go through DbTime in cell.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    const auto digits = [&s](qsizetype at, qsizetype n, int *out) {
        int x = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (i >= s.size() || !s[i].isDigit())
                return false;
            x = x * 10 + s[i].digitValue();
        }
        *out = x;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    // Accepts three lengths only: 10 ("yyyy-MM-dd"), 19 (with " HH:mm:ss") and 23 (with ".zzz");
    // any other length or stray character returns nullopt so the caller can try DbTime instead.
    if (s.size() < 10 || !digits(0, 4, &y) || s[4] != u'-' || !digits(5, 2, &mo) || s[7] != u'-' || !digits(8, 2, &d))
        return std::nullopt;
    if (s.size() > 10
        && (s.size() < 19 || s[10] != u' ' || !digits(11, 2, &h) || s[13] != u':' || !digits(14, 2, &mi) || s[16] != u':'
            || !digits(17, 2, &sec)))
        return std::nullopt;
    if (s.size() > 19 && (s.size() != 23 || s[19] != u'.' || !digits(20, 3, &ms)))
        return std::nullopt;
    // Catches digit runs that are well formed but impossible, such as month 13 or minute 60. The
    // hour, minute and second of a date alone stay 0, which is midnight.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec))
        return std::nullopt;
    // Milliseconds become a fraction of the second: 250 ms is written as sec + 0.25.
    return lxw_datetime{y, mo, d, h, mi, sec + ms / 1000.0};
}

// A workbook in libxlsxwriter's constant-memory mode: each row goes to disk as it comes, so a
// million rows cost what a hundred do. Numbers are numbers in the list's format, dates are
// dates, and every text is a text: "007" keeps its zeros and "=1+1" is never a formula.
class XlsxWriter : public ExportWriter
{
public:
    explicit XlsxWriter(qint64 rowsPerSheet) : m_rowsPerSheet(rowsPerSheet) {}
    ~XlsxWriter() override
    {
        if (m_book)
            workbook_close(m_book);
    }

    bool begin(const QString &path, const Dataset &data) override
    {
        m_fields = data.fields;
        m_baseName = sheetName(data.caption);
        // In constant-memory mode libxlsxwriter keeps only the current row, so cells have to be
        // written row by row in ascending order. That is why captions go in first and the footer
        // comes last. zip64 lets the file grow past the plain zip size limits.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book) {
            m_error = QStringLiteral("无法创建文件");
            return false;
        }
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        // Each field gets two formats. The plain one may be null (no number pattern), which writes
        // with the default format. The footer one is always a separate format object, because it
        // gets bold added and must not change the plain one.
        for (const Dataset::Field &f : m_fields) {
            lxw_format *plain = numberFormat(f.format);
            m_formats << plain;
            lxw_format *bold = numberFormat(f.format);
            if (!bold)
                bold = workbook_add_format(m_book);
            format_set_bold(bold);
            m_footerFormats << bold;
        }
        return newSheet();
    }

    bool row(const QVector<QVariant> &values) override
    {
        if (!roomForRow())
            return false;
        // Values are matched to fields by position; m_formats and m_fields are indexed by the same
        // column number.
        for (int c = 0; c < values.size(); ++c)
            if (!cell(m_row, c, values[c], m_formats[c]))
                return false;
        ++m_row;
        return true;
    }

    bool footer(const QVector<ColumnTotal> &totals) override
    {
        if (!roomForRow())
            return false;
        for (int c = 0; c < totals.size(); ++c) {
            const QVariant v = totals[c].value();
            // A column with no total is left empty. The value is read before this check but is
            // unused for such a column.
            if (totals[c].isNone())
                continue;
            lxw_error e = LXW_NO_ERROR;
            // A total that overflowed is written as its text, in bold. A Count total is a plain
            // bold number with no field pattern, since the field's own format (for example money
            // decimals) does not describe a count.
            if (totals[c].overflowed())
                e = worksheet_write_string(m_sheet, m_row, lxw_col_t(c), totals[c].text().toUtf8().constData(), m_bold);
            else if (m_fields[c].footer == ReportTemplate::Total::Count)
                e = worksheet_write_number(m_sheet, m_row, lxw_col_t(c), v.toDouble(), m_bold);
            else
                e = worksheet_write_number(m_sheet, m_row, lxw_col_t(c), number(v, m_fields[c].format), m_footerFormats[c]);
            if (!check(e))
                return false;
        }
        ++m_row;
        return true;
    }

    bool finish() override
    {
        // Clearing m_book keeps the destructor from closing the workbook a second time.
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        return check(e);
    }

private:
    static QString sheetName(const QString &caption)
    {
        QString name;
        for (QChar c : caption)
            name += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u'_') : c;
        name = name.trimmed();
        while (name.startsWith(u'\''))
            name.remove(0, 1);
        if (name.isEmpty())
            name = QStringLiteral("Sheet");
        return name.left(31);
    }

    lxw_format *numberFormat(const CellFormat &f)
    {
        QString pattern;
        switch (f.kind) {
        case CellFormat::Kind::Money:
        case CellFormat::Kind::Number:
            // A negative decimals count means no fixed pattern; for example, 2 gives "0.00" and 0
            // gives "0".
            if (f.decimals >= 0)
                pattern = f.decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(f.decimals, u'0');
            break;
        case CellFormat::Kind::Integer: pattern = QStringLiteral("0"); break;
        case CellFormat::Kind::Date: pattern = QStringLiteral("yyyy-mm-dd"); break;
        case CellFormat::Kind::DateTime: pattern = QStringLiteral("yyyy-mm-dd hh:mm:ss"); break;
        case CellFormat::Kind::Time: pattern = QStringLiteral("hh:mm"); break;
        default: break;
        }
        if (pattern.isEmpty())
            return nullptr;
        lxw_format *fmt = workbook_add_format(m_book);
        format_set_num_format(fmt, pattern.toLatin1().constData());
        return fmt;
    }

    static double number(const QVariant &v, const CellFormat &f)
    {
        // Money values are converted from their stored form by Money; other numbers go through
        // QVariant directly.
        return f.kind == CellFormat::Kind::Money ? Money::fromStored(v).toDouble() : v.toDouble();
    }

    bool check(lxw_error e)
    {
        if (e == LXW_NO_ERROR)
            return true;
        m_error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }

    bool text(lxw_row_t r, int c, const QString &s, lxw_format *fmt)
    {
        // A cell holds at most 32767 characters.
        return check(worksheet_write_string(m_sheet, r, lxw_col_t(c), s.left(32767).toUtf8().constData(), fmt));
    }

    bool cell(lxw_row_t r, int c, const QVariant &v, lxw_format *fmt)
    {
        // A null value leaves the cell empty but still takes its column position.
        if (v.isNull())
            return true;
        const CellFormat &f = m_fields[c].format;
        switch (f.kind) {
        case CellFormat::Kind::Money:
        case CellFormat::Kind::Number:
        case CellFormat::Kind::Integer: {
            bool ok = true;
            // Text that does not read as a number, for example "n/a" in a money column, is written
            // as text. This keeps it from becoming 0.
            if (v.typeId() == QMetaType::QString)
                v.toString().toDouble(&ok);
            if (!ok)
                return text(r, c, v.toString(), nullptr);
            // Integer columns are rounded: 2.5 is written as 3.
            const double d = f.kind == CellFormat::Kind::Integer ? double(qRound64(v.toDouble())) : number(v, f);
            return check(worksheet_write_number(m_sheet, r, lxw_col_t(c), d, fmt));
        }
        case CellFormat::Kind::Date:
        case CellFormat::Kind::DateTime:
        case CellFormat::Kind::Time: {
            std::optional<lxw_datetime> x = storedParts(v);
            if (!x) {
                // Values that are not stored text (or not in the stored layout) are read by
                // DbTime. If it cannot make a valid date-time, the raw text is written instead.
                const QDateTime dt = DbTime::fromStored(v);
                if (!dt.isValid())
                    return text(r, c, v.toString(), nullptr);
                const QDate d = dt.date();
                const QTime t = dt.time();
                x = lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            }
            return check(worksheet_write_datetime(m_sheet, r, lxw_col_t(c), &*x, fmt));
        }
        case CellFormat::Kind::YesNo: return text(r, c, f.text(v), nullptr);
        case CellFormat::Kind::Text: break;
        }
        return text(r, c, v.toString(), nullptr);
    }

    bool roomForRow()
    {
        // m_row counts the caption row. With rowsPerSheet 3, a sheet holds the captions and two
        // rows, and the third row opens sheet 2. The footer follows the same rule, so it can end
        // up alone on a new sheet.
        return m_row < m_rowsPerSheet || newSheet();
    }

    // A sheet with the captions in its first row, kept in view while scrolling.
    bool newSheet()
    {
        ++m_sheets;
        // The base is cut to 24 characters so that " (N)" still fits in 31 characters for up to
        // 9999 sheets.
        const QString name = m_sheets == 1 ? m_baseName
                                           : m_baseName.left(24) + QStringLiteral(" (%1)").arg(m_sheets);
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!m_sheet) {
            m_error = QStringLiteral("无法添加工作表");
            return false;
        }
        for (int c = 0; c < m_fields.size(); ++c) {
            if (!check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), width(m_fields[c]), nullptr)))
                return false;
            if (!text(0, c, m_fields[c].caption, m_bold))
                return false;
        }
        // Freezing one row keeps the captions in view. Data starts at row 1 because row 0 holds
        // the captions.
        worksheet_freeze_panes(m_sheet, 1, 0);
        m_row = 1;
        return true;
    }

    // Room for the caption (a Chinese character takes two) or the values of its kind.
    static double width(const Dataset::Field &f)
    {
        double caption = 2;
        for (QChar c : f.caption)
            caption += c.unicode() > 0x2E80 ? 2.1 : 1.1;
        double values = 10;
        switch (f.format.kind) {
        case CellFormat::Kind::DateTime: values = 19; break;
        case CellFormat::Kind::Date: values = 11; break;
        case CellFormat::Kind::Money: values = 12; break;
        case CellFormat::Kind::Text: values = 14; break;
        default: break;
        }
        return qMax(caption, values);
    }

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    QVector<lxw_format *> m_formats;
    QVector<lxw_format *> m_footerFormats;
    QVector<Dataset::Field> m_fields;
    QString m_baseName;
    int m_sheets = 0;
    qint64 m_row = 0;
    qint64 m_rowsPerSheet;
};

}

// Builds a writer whose sheets hold rowsPerSheet rows each, the caption row included.
std::unique_ptr<ExportWriter> ExportWriter::xlsx(qint64 rowsPerSheet)
{
    return std::make_unique<XlsxWriter>(rowsPerSheet);
}
