/*
 * Converts a ReportTemplate to and from indented JSON text and works out its page size. toJson
 * writes each enum by its name from a table. fromJson refuses input that is too large, is not a
 * JSON object, has another format marker or has a version outside 1..Version. Otherwise it starts
 * from a default-built template and overwrites each field it finds, keeping the default where a
 * value is missing, out of range or an unknown name. Both directions use the same name tables, so
 * every enum value written reads back as itself.
 */
#include "ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSizeF>
#include <array>
#include <utility>

namespace {

// Written under "format"; fromJson refuses any document whose marker differs.
const QString FormatName = QStringLiteral("vippos-report");

// Linear search of the table; a value that is not listed gets the first entry's name, e.g. "A4"
// for papers.
template <class E, std::size_t N>
QString nameOf(const std::array<std::pair<E, const char *>, N> &names, E value)
{
    for (const auto &[v, n] : names)
        if (v == value)
            return QString::fromLatin1(n);
    return QString::fromLatin1(names[0].second);
}

// Matching is exact and case-sensitive: "Landscape" or a number does not match "landscape", so the
// fallback is returned.
template <class E, std::size_t N>
E valueOf(const std::array<std::pair<E, const char *>, N> &names, const QJsonValue &json, E fallback)
{
    const QString text = json.toString();
    for (const auto &[v, n] : names)
        if (text == QLatin1String(n))
            return v;
    return fallback;
}

using T = ReportTemplate;
// Each table is the one source of the written names for both reading and writing; Format::Fixed2
// is written as "0.00".
constexpr std::array papers{std::pair{T::Paper::A4, "A4"}, std::pair{T::Paper::A5, "A5"}, std::pair{T::Paper::B5, "B5"},
                            std::pair{T::Paper::Roll80, "roll80"}};
constexpr std::array orientations{std::pair{T::Orientation::Portrait, "portrait"},
                                  std::pair{T::Orientation::Landscape, "landscape"}};
constexpr std::array aligns{std::pair{T::Align::Left, "left"}, std::pair{T::Align::Centre, "centre"},
                            std::pair{T::Align::Right, "right"}};
constexpr std::array formats{std::pair{T::Format::Text, "text"},       std::pair{T::Format::Money, "money"},
                             std::pair{T::Format::Fixed2, "0.00"},     std::pair{T::Format::Integer, "integer"},
                             std::pair{T::Format::Date, "date"},       std::pair{T::Format::DateTime, "date-time"},
                             std::pair{T::Format::YesNo, "yes-no"}};
constexpr std::array totals{std::pair{T::Total::None, "none"}, std::pair{T::Total::Sum, "sum"},
                            std::pair{T::Total::Count, "count"}};
constexpr std::array kinds{std::pair{T::Band::Kind::Table, "table"}, std::pair{T::Band::Kind::Card, "card"},
                           std::pair{T::Band::Kind::Text, "text"}};

QJsonArray lines(const QStringList &l)
{
    return QJsonArray::fromStringList(l);
}

QStringList linesOf(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &line : v.toArray())
        out << line.toString();
    return out;
}

// Accepts only the range (0, most]: a column width of 0 or 1500 with most 1000 falls back to 25; a
// non-number also gives the fallback.
double positive(const QJsonValue &v, double fallback, double most)
{
    const double d = v.toDouble(fallback);
    return d > 0 && d <= most ? d : fallback;
}

// Unlike positive, zero is allowed: margins may be 0 to 100 mm.
double margin(const QJsonValue &v, double fallback)
{
    const double d = v.toDouble(fallback);
    return d >= 0 && d <= 100 ? d : fallback;
}

}

QString ReportTemplate::paperName(Paper p)
{
    return nameOf(papers, p);
}

QString ReportTemplate::formatName(Format f)
{
    return nameOf(formats, f);
}

QByteArray ReportTemplate::toJson() const
{
    QJsonObject page{{QStringLiteral("paper"), nameOf(papers, paper)},
                     {QStringLiteral("orientation"), nameOf(orientations, orientation)},
                     {QStringLiteral("margins"), QJsonObject{{QStringLiteral("top"), margins.top},
                                                             {QStringLiteral("bottom"), margins.bottom},
                                                             {QStringLiteral("left"), margins.left},
                                                             {QStringLiteral("right"), margins.right}}},
                     {QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), fontFamily},
                                                          {QStringLiteral("size"), fontSize}}}};
    QJsonArray bandList;
    for (const Band &b : bands) {
        QJsonObject band{{QStringLiteral("kind"), nameOf(kinds, b.kind)}};
        // A text band stores only its text; table and card bands store the dataset and columns
        // instead; every band stores its caption.
        if (b.kind == Band::Kind::Text) {
            band.insert(QStringLiteral("text"), b.text);
        } else {
            band.insert(QStringLiteral("dataset"), b.dataset);
            QJsonArray columns;
            // The column's Total goes under the key "footer", which fromJson reads back into
            // total.
            for (const Column &c : b.columns)
                columns.append(QJsonObject{{QStringLiteral("field"), c.field},
                                           {QStringLiteral("caption"), c.caption},
                                           {QStringLiteral("width"), c.width},
                                           {QStringLiteral("align"), nameOf(aligns, c.align)},
                                           {QStringLiteral("format"), nameOf(formats, c.format)},
                                           {QStringLiteral("footer"), nameOf(totals, c.total)},
                                           {QStringLiteral("shown"), c.shown}});
            band.insert(QStringLiteral("columns"), columns);
        }
        band.insert(QStringLiteral("caption"), b.caption);
        bandList.append(band);
    }
    // Always stamped with the current Version, so a file this build writes is never refused as
    // newer.
    const QJsonObject root{{QStringLiteral("format"), FormatName},
                           {QStringLiteral("version"), Version},
                           {QStringLiteral("page"), page},
                           {QStringLiteral("titles"), lines(titles)},
                           {QStringLiteral("bands"), bandList},
                           {QStringLiteral("footers"), lines(footers)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> ReportTemplate::fromJson(const QByteArray &json, QString *why)
{
    // The reason is stored only when the caller passed a place for it.
    const auto refuse = [why](const QString &reason) -> std::optional<ReportTemplate> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Checked before parsing, so nothing over MaxBytes (1 MiB) is handed to the parser.
    if (json.size() > MaxBytes)
        return refuse(QStringLiteral("报表模板超过1MB，不能读取"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(QStringLiteral("不是本系统的报表模板（内容无法识别）"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != FormatName)
        return refuse(QStringLiteral("不是本系统的报表模板"));
    // A missing or non-integer version reads as 0 and is refused below as having no version.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version > Version)
        return refuse(QStringLiteral("报表模板的版本（%1）比本程序新，请先升级程序").arg(version));
    if (version < 1)
        return refuse(QStringLiteral("不是本系统的报表模板（没有版本号）"));

    // Every field starts at the struct's default, which is what a missing or rejected value leaves
    // in place.
    ReportTemplate t;
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    t.paper = valueOf(papers, page.value(QStringLiteral("paper")), t.paper);
    t.orientation = valueOf(orientations, page.value(QStringLiteral("orientation")), t.orientation);
    const QJsonObject m = page.value(QStringLiteral("margins")).toObject();
    t.margins = {margin(m.value(QStringLiteral("top")), t.margins.top), margin(m.value(QStringLiteral("bottom")), t.margins.bottom),
                 margin(m.value(QStringLiteral("left")), t.margins.left), margin(m.value(QStringLiteral("right")), t.margins.right)};
    const QJsonObject font = page.value(QStringLiteral("font")).toObject();
    // An empty or missing family keeps the default font.
    if (const QString family = font.value(QStringLiteral("family")).toString(); !family.isEmpty())
        t.fontFamily = family;
    // The font size must lie in (0, 72] points; 0 or 100 keeps 10.
    t.fontSize = positive(font.value(QStringLiteral("size")), t.fontSize, 72);
    // A non-array gives no lines; a non-string entry becomes an empty line.
    t.titles = linesOf(root.value(QStringLiteral("titles")));
    t.footers = linesOf(root.value(QStringLiteral("footers")));
    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = bv.toObject();
        Band band;
        // An unknown or missing kind becomes Table. Columns are read for every kind, text bands
        // included.
        band.kind = valueOf(kinds, b.value(QStringLiteral("kind")), Band::Kind::Table);
        band.dataset = b.value(QStringLiteral("dataset")).toString();
        band.caption = b.value(QStringLiteral("caption")).toString();
        band.text = b.value(QStringLiteral("text")).toString();
        for (const QJsonValue &cv : b.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject c = cv.toObject();
            Column col;
            col.field = c.value(QStringLiteral("field")).toString();
            col.caption = c.value(QStringLiteral("caption")).toString();
            col.width = positive(c.value(QStringLiteral("width")), col.width, 1000);
            col.align = valueOf(aligns, c.value(QStringLiteral("align")), col.align);
            col.format = valueOf(formats, c.value(QStringLiteral("format")), col.format);
            col.total = valueOf(totals, c.value(QStringLiteral("footer")), col.total);
            // A missing or non-boolean "shown" counts as shown.
            col.shown = c.value(QStringLiteral("shown")).toBool(true);
            band.columns << col;
        }
        t.bands << band;
    }
    return t;
}

namespace {

// Width and height upright; a roll of 80 mm is cut in lengths of an A4 sheet.
QSizeF upright(ReportTemplate::Paper p)
{
    switch (p) {
    case ReportTemplate::Paper::A4: return {210, 297};
    case ReportTemplate::Paper::A5: return {148, 210};
    case ReportTemplate::Paper::B5: return {176, 250};
    case ReportTemplate::Paper::Roll80: return {80, 297};
    }
    // Reached only for a value outside the enum; it is treated as A4.
    return {210, 297};
}

}

// Example: A5 landscape gives 210 × 148; Roll80 landscape stays 80 × 297.
QSizeF ReportTemplate::pageSize() const
{
    const QSizeF s = upright(paper);
    // A roll is never turned.
    return orientation == Orientation::Landscape && paper != Paper::Roll80 ? s.transposed() : s;
}
