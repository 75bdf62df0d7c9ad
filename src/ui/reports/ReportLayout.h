#pragma once

#include "reports/Dataset.h"
#include "reports/RowProgress.h"
#include "reports/ReportPlaceholders.h"
#include "reports/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <QVector>

class Database;

// A report laid out in pages: what each page shows and where, in millimetres from the paper's
// top left corner. The same pages feed the preview, the printer and a PDF.
struct ReportItem
{
    enum class Kind : quint8 { Text, Rule };
    // Each style is a font of the template's family (see ReportDocument::font).
    enum class Style : quint8 { Title, Subtitle, BandCaption, Header, Cell, Total, Text, CardLabel, PageFooter };

    Kind kind = Kind::Text;
    Style style = Style::Cell;
    ReportTemplate::Align align = ReportTemplate::Align::Left;
    float x = 0, y = 0, w = 0, h = 0;
    QString text;   // lines of a wrapped text are separated by '\n'
};

struct ReportPage
{
    QVector<ReportItem> items;
    // The texts of one style in order of placement (what tests and the designer look at).
    QStringList texts(ReportItem::Style style) const;
};

struct ReportDocument
{
    QString title;
    QSizeF paper;   // millimetres, orientation applied
    bool landscape = false;
    QString fontFamily;
    double fontSize = 10;
    QVector<ReportPage> pages;

    QFont font(ReportItem::Style style) const;
};

// Lays a template out over the datasets it names, in one pass: page breaks, a table's header
// repeated on each page, exact column totals, the page numbers filled in last. Rows are read
// as they are placed, never gathered first.
class ReportLayout
{
public:
    using Progress = RowProgress;

    ReportLayout(const ReportTemplate &t, QHash<QString, Dataset> datasets, ReportPlaceholders::Values values);

    // Nothing when a dataset cannot be read (then `error` is the engine's text) or the layout
    // was cancelled (`error` empty).
    std::optional<ReportDocument> run(const Database &db, Progress *progress, QString *error);

    // The wrapped lines of a text in a width, and the height of one line, in millimetres.
    static QStringList wrap(const QString &text, const QFont &font, double width);
    static double lineHeight(const QFont &font);

private:
    struct State;
    void place(State &s, ReportItem item);
    void rule(State &s, double y);
    bool table(State &s, const ReportTemplate::Band &band, QString *error);
    bool card(State &s, const ReportTemplate::Band &band, QString *error);
    void text(State &s, const QString &text, ReportItem::Style style, ReportTemplate::Align align);
    void newPage(State &s);
    bool room(State &s, double height);
    std::optional<QString> firstRowText(const Database &db, const QString &dataset, const QString &field);

    ReportTemplate m_template;
    QHash<QString, Dataset> m_datasets;
    ReportPlaceholders::Values m_values;
    ReportDocument m_doc;
    QHash<QString, QHash<QString, QString>> m_firstRows;
};
