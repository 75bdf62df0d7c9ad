/*
 * Lays a report template out over its datasets as pages of positioned text and rule items,
 * measured in millimetres. run() builds one Measure per style, fixes the body area from margins
 * and footer height, and opens the first page. It then places the titles, then each band through
 * table(), card() or text(). Every placement goes through room()/newPage(), which move the shared
 * cursor in State to a fresh page; a running table re-places its header there through
 * State::pageHeader. Page footers and page numbers are added last, once the page count is known.
 */
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <array>
#include <functional>

namespace {

using Style = ReportItem::Style;
using Align = ReportTemplate::Align;

// Split half above and half below the text: items sit at y + RowPadding / 2.
constexpr double RowPadding = 1.2;    // above and below a row's text together
// Applied on each side, so a cell's text gets its column width minus twice this.
constexpr double CellPadding = 1.0;   // left and right of a cell's text
// Millimetres left after the titles and after every band.
constexpr double BandGap = 4.0;
// Fonts are sized in tenths of a millimetre, so that what is measured is what prints.
constexpr double UnitsPerMm = 10.0;

// Measures in one style's font, kept for the whole layout.
struct Measure
{
    QFont font;
    QFontMetricsF metrics;
    // Line spacing converted from font units to millimetres.
    double line;

    explicit Measure(const QFont &f) : font(f), metrics(f), line(metrics.lineSpacing() / UnitsPerMm) {}

    // Width is in millimetres. Each newline-separated paragraph is kept whole if it fits.
    // Otherwise QTextLayout breaks it at word boundaries, or anywhere if a word alone is too wide,
    // and each line is trimmed. An empty paragraph still yields one empty line. The qMax keeps a
    // zero or negative width from stopping the layout; e.g. a 30 mm width is measured as 300
    // units.
    QStringList wrap(const QString &text, double width) const
    {
        const double units = qMax(1.0, width * UnitsPerMm);
        QStringList lines;
        for (const QString &paragraph : text.split(u'\n')) {
            if (metrics.horizontalAdvance(paragraph) <= units) {
                lines << paragraph;
                continue;
            }
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(units);
                lines << paragraph.mid(l.textStart(), l.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return lines;
    }
};

}

QStringList ReportPage::texts(ReportItem::Style style) const
{
    // Collects, in placement order, the text of every Text item of that style.
    QStringList out;
    for (const ReportItem &i : items)
        if (i.kind == ReportItem::Kind::Text && i.style == style)
            out << i.text;
    return out;
}

// Scales the document's point size by style, then converts points to tenths of a millimetre. E.g.
// 10 pt body text gives 10 × 25.4 / 72 × 10 ≈ 35.3, so 35; a 10 pt title is 16 pt, so 56. The size
// is never below 1.
QFont ReportDocument::font(ReportItem::Style style) const
{
    QFont f(fontFamily);
    double pt = fontSize;
    switch (style) {
    case Style::Title: pt *= 1.6; f.setBold(true); break;
    case Style::Subtitle: pt *= 1.1; break;
    case Style::BandCaption: pt *= 1.1; f.setBold(true); break;
    case Style::Header:
    case Style::Total: f.setBold(true); break;
    case Style::PageFooter: pt *= 0.85; break;
    default: break;
    }
    f.setPixelSize(qMax(1, qRound(pt * 25.4 / 72.0 * UnitsPerMm)));
    return f;
}

QStringList ReportLayout::wrap(const QString &text, const QFont &font, double width)
{
    // Builds a fresh Measure on each call, so nothing is cached between calls.
    return Measure(font).wrap(text, width);
}

double ReportLayout::lineHeight(const QFont &font)
{
    return Measure(font).line;
}

struct ReportLayout::State
{
    // y is the cursor on the current page, running from top down to bottom. pageUsed tells whether
    // anything has been placed there since the page began.
    const Database &db;
    Progress *progress;
    std::array<std::optional<Measure>, 9> measures;
    double top = 0, bottom = 0, left = 0, width = 0;
    double y = 0;
    bool pageUsed = false;
    // What a page starts with while a table runs over pages: its header again.
    std::function<void()> pageHeader;

    // The optional must already be filled; run() fills every slot before any band is laid out.
    const Measure &m(Style s) const { return *measures[size_t(s)]; }
};

ReportLayout::ReportLayout(const ReportTemplate &t, QHash<QString, Dataset> datasets, ReportPlaceholders::Values values)
    : m_template(t), m_datasets(std::move(datasets)), m_values(std::move(values))
{
}

void ReportLayout::place(State &s, ReportItem item)
{
    // Only place() marks the page used; rule() does not, so a page holding only rules still counts
    // as empty to room().
    s.pageUsed = true;
    m_doc.pages.last().items.push_back(std::move(item));
}

void ReportLayout::rule(State &s, double y)
{
    ReportItem r;
    r.kind = ReportItem::Kind::Rule;
    r.x = float(s.left);
    r.y = float(y);
    r.w = float(s.width);
    m_doc.pages.last().items.push_back(r);
}

void ReportLayout::newPage(State &s)
{
    m_doc.pages.push_back({});
    s.y = s.top;
    s.pageUsed = false;
    // Runs after the cursor reset, so a table's repeated header lands at the top of the new page.
    if (s.pageHeader)
        s.pageHeader();
}

bool ReportLayout::room(State &s, double height)
{
    // A break happens only once the page holds something. An item taller than the whole body then
    // stays on the current page instead of opening empty pages without end. The result is always
    // true.
    if (s.y + height > s.bottom && s.pageUsed)
        newPage(s);
    return true;
}

void ReportLayout::text(State &s, const QString &raw, Style style, Align align)
{
    // Placeholders are expanded before wrapping, and each wrapped line is checked for room on its
    // own, so a long text can run over pages.
    const QString expanded = ReportPlaceholders::expand(raw, m_values);
    const Measure &m = s.m(style);
    for (const QString &line : m.wrap(expanded, s.width)) {
        room(s, m.line);
        ReportItem item;
        item.style = style;
        item.align = align;
        item.x = float(s.left);
        item.y = float(s.y);
        item.w = float(s.width);
        item.h = float(m.line);
        item.text = line;
        place(s, std::move(item));
        s.y += m.line;
    }
}

std::optional<QString> ReportLayout::firstRowText(const Database &db, const QString &dataset, const QString &field)
{
    // Placeholders may name a dataset the report lacks; those give nullopt.
    const auto ds = m_datasets.constFind(dataset);
    if (ds == m_datasets.constEnd())
        return std::nullopt;
    // The first request for a dataset reads only its first row, since the callback returns false.
    // That row's formatted texts are cached under upper-case field names, so later lookups ignore
    // case. A dataset with no rows caches an empty row, and an unknown field gives an empty
    // string.
    if (!m_firstRows.contains(dataset)) {
        QHash<QString, QString> row;
        ds->rows.forEach(db, ds->fieldNames(), [&](const QVector<QVariant> &values) {
            for (int i = 0; i < values.size(); ++i)
                row.insert(ds->fields[i].field.toUpper(), ds->fields[i].format.text(values[i]));
            return false;
        });
        m_firstRows.insert(dataset, row);
    }
    return m_firstRows[dataset].value(field.toUpper());
}

namespace {

// A template column over a dataset: its field's format, or a text when the dataset lacks it.
struct PlacedColumn
{
    ReportTemplate::Column column;
    CellFormat source;
    double x = 0, width = 0;

    // A figure is never broken over lines: one too wide for its column runs past its edge.
    bool isFigure() const
    {
        using F = ReportTemplate::Format;
        const F f = column.format;
        return f == F::Money || f == F::Fixed2 || f == F::Integer || (f == F::Text && source.isNumeric());
    }
};

QVector<PlacedColumn> placeColumns(const ReportTemplate::Band &band, const Dataset *data, double left, double width)
{
    // Hidden columns are left out. A field the dataset lacks gets a default CellFormat.
    QVector<PlacedColumn> out;
    double total = 0;
    for (const ReportTemplate::Column &c : band.columns) {
        if (!c.shown)
            continue;
        const Dataset::Field *f = data ? data->field(c.field) : nullptr;
        out.push_back({c, f ? f->format : CellFormat{}});
        total += c.width;
    }
    // Columns wider than the paper are narrowed alike.
    const double scale = total > width ? width / total : 1.0;
    double x = left;
    for (PlacedColumn &p : out) {
        p.x = x;
        p.width = p.column.width * scale;
        x += p.width;
    }
    return out;
}

}

bool ReportLayout::table(State &s, const ReportTemplate::Band &band, QString *error)
{
    const Dataset *data = m_datasets.contains(band.dataset) ? &m_datasets[band.dataset] : nullptr;
    const QVector<PlacedColumn> columns = placeColumns(band, data, s.left, s.width);
    const Measure &header = s.m(Style::Header);
    const Measure &cell = s.m(Style::Cell);
    const Measure &totalFont = s.m(Style::Total);

    // A row of cells, each wrapped in its column; its height is its tallest cell's.
    const auto row = [&](const QStringList &texts, Style style, const Measure &m) {
        QVector<QStringList> lines(columns.size());
        int most = 1;
        for (int i = 0; i < columns.size(); ++i) {
            lines[i] = columns[i].isFigure() ? QStringList{texts[i]} : m.wrap(texts[i], columns[i].width - 2 * CellPadding);
            most = qMax(most, int(lines[i].size()));
        }
        const double height = most * m.line + RowPadding;
        if (s.y + height > s.bottom && s.pageUsed)
            newPage(s);
        for (int i = 0; i < columns.size(); ++i) {
            // An empty cell places no item but still counts toward the row height.
            if (texts[i].isEmpty())
                continue;
            ReportItem item;
            item.style = style;
            item.align = columns[i].column.align;
            item.x = float(columns[i].x + CellPadding);
            item.y = float(s.y + RowPadding / 2);
            item.w = float(columns[i].width - 2 * CellPadding);
            item.h = float(lines[i].size() * m.line);
            item.text = lines[i].join(u'\n');
            place(s, std::move(item));
        }
        s.y += height;
    };

    QStringList captions;
    for (const PlacedColumn &c : columns)
        captions << c.column.caption;
    const auto placeHeader = [&] {
        rule(s, s.y);
        row(captions, Style::Header, header);
        rule(s, s.y);
    };
    // The header never stands alone at the foot of a page.
    room(s, 2 * (header.line + RowPadding));
    if (!band.caption.isEmpty())
        text(s, band.caption, Style::BandCaption, Align::Left);
    placeHeader();
    // From here every newPage() repeats the rules and captions. It is cleared after the rows so
    // later bands do not repeat it.
    s.pageHeader = placeHeader;

    QVector<ColumnTotal> totals;
    bool anyTotal = false;
    for (const PlacedColumn &c : columns) {
        totals << ColumnTotal(c.source, c.column.total);
        anyTotal = anyTotal || c.column.total != ReportTemplate::Total::None;
    }
    QStringList fields;
    for (const PlacedColumn &c : columns)
        fields << c.column.field;
    bool ok = true;
    if (data) {
        QStringList texts(columns.size());
        ok = data->rows.forEach(
            s.db, fields,
            [&](const QVector<QVariant> &values) {
                // Returning false stops the row scan. The cancelled flag is checked again after
                // the scan, so a stop by cancelling is told apart from a failed read.
                if (s.progress && s.progress->cancelled)
                    return false;
                for (int i = 0; i < columns.size(); ++i) {
                    texts[i] = ReportValue::text(values[i], columns[i].source, columns[i].column.format);
                    totals[i].add(values[i]);
                }
                row(texts, Style::Cell, cell);
                if (s.progress)
                    ++s.progress->rows;
                return true;
            },
            error);
    }
    s.pageHeader = nullptr;
    if (!ok || (s.progress && s.progress->cancelled))
        return false;
    if (anyTotal) {
        QStringList texts;
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnTotal &t = totals[i];
            // Overflowed totals and counts show ColumnTotal's own text; sums and the like are
            // formatted like the column's cells.
            if (t.isNone())
                texts << QString();
            else if (t.overflowed() || columns[i].column.total == ReportTemplate::Total::Count)
                texts << t.text();
            else
                texts << ReportValue::text(t.value(), columns[i].source, columns[i].column.format);
        }
        // Keeps the rule above the totals on the same page as the totals row.
        room(s, totalFont.line + RowPadding);
        rule(s, s.y);
        row(texts, Style::Total, totalFont);
    }
    rule(s, s.y);
    return true;
}

bool ReportLayout::card(State &s, const ReportTemplate::Band &band, QString *error)
{
    const Dataset *data = m_datasets.contains(band.dataset) ? &m_datasets[band.dataset] : nullptr;
    if (!band.caption.isEmpty()) {
        // Asks for three caption lines so the caption does not sit alone at the foot of a page.
        room(s, 3 * s.m(Style::BandCaption).line);
        text(s, band.caption, Style::BandCaption, Align::Left);
    }
    QVector<ReportTemplate::Column> shown;
    QStringList fields;
    for (const ReportTemplate::Column &c : band.columns)
        if (c.shown) {
            shown << c;
            fields << c.field;
        }
    QVector<QVariant> first(fields.size());
    // Only the first row is read. Without a dataset, every value stays an empty QVariant.
    if (data && !data->rows.forEach(s.db, fields, [&](const QVector<QVariant> &v) { first = v; return false; }, error))
        return false;
    const Measure &label = s.m(Style::CardLabel);
    const Measure &value = s.m(Style::Cell);
    double labelWidth = 0;
    for (const ReportTemplate::Column &c : shown)
        labelWidth = qMax(labelWidth, label.metrics.horizontalAdvance(c.caption + QStringLiteral("：")) / UnitsPerMm);
    // Labels take the widest caption with its colon plus 2 mm, capped at 45% of the body. E.g. on
    // a 180 mm body, a 20 mm label gives 22 mm, and the value gets min(158, max(40, 33)) = 40 mm.
    labelWidth = qMin(labelWidth + 2, s.width * 0.45);
    const double valueWidth = qMin(s.width - labelWidth, qMax(40.0, labelWidth * 1.5));
    for (int i = 0; i < shown.size(); ++i) {
        const Dataset::Field *f = data ? data->field(shown[i].field) : nullptr;
        const QString v = ReportValue::text(first[i], f ? f->format : CellFormat{}, shown[i].format);
        const QStringList labelLines = label.wrap(shown[i].caption + QStringLiteral("："), labelWidth);
        const QStringList valueLines = value.wrap(v, valueWidth);
        // Both label and value lines are counted at the value font's line height.
        const double height = qMax(labelLines.size(), valueLines.size()) * value.line + RowPadding;
        room(s, height);
        ReportItem l;
        l.style = Style::CardLabel;
        l.x = float(s.left);
        l.y = float(s.y + RowPadding / 2);
        l.w = float(labelWidth);
        l.h = float(labelLines.size() * label.line);
        l.text = labelLines.join(u'\n');
        place(s, std::move(l));
        if (!v.isEmpty()) {
            ReportItem r;
            r.style = Style::Cell;
            r.align = shown[i].align;
            r.x = float(s.left + labelWidth);
            r.y = float(s.y + RowPadding / 2);
            r.w = float(valueWidth);
            r.h = float(valueLines.size() * value.line);
            r.text = valueLines.join(u'\n');
            place(s, std::move(r));
        }
        s.y += height;
    }
    return true;
}

std::optional<ReportDocument> ReportLayout::run(const Database &db, Progress *progress, QString *error)
{
    const ReportTemplate &t = m_template;
    m_doc = {};
    m_doc.title = t.titles.value(0);
    m_doc.paper = t.pageSize();
    // Roll80 paper is always laid out upright.
    m_doc.landscape = t.orientation == ReportTemplate::Orientation::Landscape && t.paper != ReportTemplate::Paper::Roll80;
    m_doc.fontFamily = t.fontFamily;
    m_doc.fontSize = t.fontSize;
    // Captures db by reference, so placeholder lookups are only valid during this run.
    m_values.field = [this, &db](const QString &dataset, const QString &field) { return firstRowText(db, dataset, field); };

    State s{db, progress};
    // Style i selects the i-th font, so the Style values must index the array's slots.
    for (size_t i = 0; i < s.measures.size(); ++i)
        s.measures[i].emplace(m_doc.font(Style(i)));
    const Measure &footer = s.m(Style::PageFooter);
    // The footer lines plus a 2 mm gap above them; with no footers, the body runs down to the
    // bottom margin.
    const double footerHeight = t.footers.isEmpty() ? 0 : t.footers.size() * footer.line + 2;
    s.left = t.margins.left;
    s.width = qMax(10.0, t.bodyWidth());
    s.top = t.margins.top;
    // Whatever the margins and footers, the body keeps at least 20 mm of height, and its width at
    // least 10 mm.
    s.bottom = qMax(s.top + 20, m_doc.paper.height() - t.margins.bottom - footerHeight);
    newPage(s);

    for (int i = 0; i < t.titles.size(); ++i)
        text(s, t.titles[i], i == 0 ? Style::Title : Style::Subtitle, Align::Centre);
    if (!t.titles.isEmpty())
        s.y += BandGap;
    for (const ReportTemplate::Band &band : t.bands) {
        bool ok = true;
        switch (band.kind) {
        case ReportTemplate::Band::Kind::Table: ok = table(s, band, error); break;
        case ReportTemplate::Band::Kind::Card: ok = card(s, band, error); break;
        case ReportTemplate::Band::Kind::Text:
            if (!band.caption.isEmpty())
                text(s, band.caption, Style::BandCaption, Align::Left);
            text(s, band.text, Style::Text, Align::Left);
            break;
        }
        // A cancel takes precedence over any band error, and clears the error text so the caller
        // sees no message.
        if (progress && progress->cancelled) {
            if (error)
                error->clear();
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
        s.y += BandGap;
    }

    // The page footers, and the page numbers now that the count is known.
    const int pages = int(m_doc.pages.size());
    for (int p = 0; p < pages; ++p) {
        ReportPage &page = m_doc.pages[p];
        // Footers start 2 mm below the body's bottom edge, inside the space reserved by
        // footerHeight.
        double y = m_doc.paper.height() - t.margins.bottom - footerHeight + 2;
        for (const QString &line : t.footers) {
            ReportItem item;
            item.style = Style::PageFooter;
            item.align = Align::Centre;
            item.x = float(s.left);
            item.y = float(y);
            item.w = float(s.width);
            item.h = float(footer.line);
            item.text = ReportPlaceholders::expand(line, m_values);
            page.items.push_back(std::move(item));
            y += footer.line;
        }
        // Page numbers are expanded in every text item except cells and totals, so data values are
        // never rewritten. E.g. page 2 of 5 is expanded with 2 and 5.
        for (ReportItem &item : page.items)
            if (item.style != Style::Cell && item.style != Style::Total && item.kind == ReportItem::Kind::Text && ReportPlaceholders::hasPageNumbers(item.text))
                item.text = ReportPlaceholders::expandPages(item.text, p + 1, pages);
    }
    // Leaves m_doc moved-from; the next run() resets it first.
    return std::move(m_doc);
}
