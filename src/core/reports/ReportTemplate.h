#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A report template as this program stores it in S00101.REP and in .json files: UTF-8 JSON
// {"format":"vippos-report","version":1,…}. The page, title lines, bands in print order and
// page-footer lines. Lines and texts may hold placeholders (see ReportPlaceholders).
struct ReportTemplate
{
    static constexpr int Version = 1;
    static constexpr qsizetype MaxBytes = 1024 * 1024;

    enum class Paper { A4, A5, B5, Roll80 };
    enum class Orientation { Portrait, Landscape };
    enum class Align { Left, Centre, Right };
    // How a column prints its values; Text prints them as the grid shows them.
    enum class Format { Text, Money, Fixed2, Integer, Date, DateTime, YesNo };
    enum class Total { None, Sum, Count };

    struct Column
    {
        QString field;
        QString caption;
        double width = 25;   // millimetres
        Align align = Align::Left;
        Format format = Format::Text;
        Total total = Total::None;
        bool shown = true;

        bool operator==(const Column &) const = default;
    };

    struct Band
    {
        // A table of every row; a card of the first row as caption and value lines; a text.
        enum class Kind { Table, Card, Text };
        Kind kind = Kind::Table;
        QString dataset;   // "frx" + the data source's name
        QString caption;   // printed above the band when not empty
        QVector<Column> columns;
        QString text;      // of a text band

        bool operator==(const Band &) const = default;
    };

    struct Margins
    {
        double top = 15, bottom = 15, left = 15, right = 15;   // millimetres
        bool operator==(const Margins &) const = default;
    };

    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    QString fontFamily = QStringLiteral("Noto Sans CJK SC");
    double fontSize = 10;   // points
    QStringList titles;
    QVector<Band> bands;
    QStringList footers;

    bool operator==(const ReportTemplate &) const = default;

    QByteArray toJson() const;
    // Reads a stored template or file. Refuses, saying why, what is not such a template: not
    // JSON, another format, a newer version, more than MaxBytes. Missing values take their
    // defaults; a value of an unknown name takes the default too.
    static std::optional<ReportTemplate> fromJson(const QByteArray &json, QString *why);

    // The paper in millimetres, orientation applied; a roll is cut in lengths of an A4 sheet.
    QSizeF pageSize() const;
    double bodyWidth() const { return pageSize().width() - margins.left - margins.right; }

    // Names as the file writes them, for the designer's choices too.
    static QString paperName(Paper p);
    static QString formatName(Format f);
};
