/*
 * Turns a DataGrid view into the shapes reports use: datasetName and dataset describe a view's
 * printable columns and where its rows come from, and column and defaultTemplate build a
 * ReportTemplate from them. tabCaption climbs the widget tree to find the tab a grid sits in, and
 * its result serves both as dataset caption and as template title. defaultTemplate works on the
 * grid's current view and switches to landscape, unticking trailing columns, when a table is wider
 * than the page body.
 */
#include "GridData.h"

#include "common/DataGrid.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace GridData {

QString datasetName(const DataGrid &grid, const GridView &view)
{
    // Example: a view with data source "sales" gives "frxsales"; a view with none on a grid named
    // "grid1" gives "frxgrid1".
    return QStringLiteral("frx") + (view.dataSource().isEmpty() ? grid.objectName() : view.dataSource());
}

QString tabCaption(const QWidget *w)
{
    // Walks up from the widget through its ancestors. A QTabWidget keeps its pages in an internal
    // QStackedWidget, so a page is recognised as an ancestor whose parent is a stack whose own
    // parent is a tab widget.
    for (const QWidget *page = w; page; page = page->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
        const auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs)
            return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(page)));
    }
    // With no enclosing tab, the top-level window's title is used; a null widget gives an empty
    // string.
    return w ? w->window()->windowTitle() : QString();
}

Dataset dataset(const DataGrid &grid, const GridView &view)
{
    Dataset d;
    d.name = datasetName(grid, view);
    // With a single view the tab caption is used even if the view has its own caption; with
    // several views, an empty view caption also falls back to the tab.
    d.caption = grid.viewCount() > 1 && !view.caption().isEmpty() ? view.caption() : tabCaption(&grid);
    for (const GridColumn &c : view.columns()) {
        // Hidden columns and fields that RowSource reports as secret are left out of the dataset,
        // so they reach neither reports nor export.
        if (c.hidden || RowSource::isSecret(c.field))
            continue;
        const auto total = c.footer == GridColumn::Footer::Sum     ? ReportTemplate::Total::Sum
                           : c.footer == GridColumn::Footer::Count ? ReportTemplate::Total::Count
                                                                   : ReportTemplate::Total::None;
        // A column without a caption is labelled with its field name.
        d.fields.push_back({c.field, c.caption.isEmpty() ? c.field : c.caption, c.cellFormat(), total});
    }
    const PagedQuery statement = view.query();
    // A view with a valid statement is read through that statement; otherwise its in-memory record
    // set is used.
    d.rows = statement.isValid() ? RowSource(statement) : RowSource(view.recordSet());
    return d;
}

namespace {

ReportTemplate::Format formatOf(const CellFormat &f)
{
    using K = CellFormat::Kind;
    using F = ReportTemplate::Format;
    switch (f.kind) {
    case K::Money: return F::Fixed2;
    // A Number prints with two decimals only when it is set to exactly two; any other decimal
    // count falls back to text.
    case K::Number: return f.decimals == 2 ? F::Fixed2 : F::Text;
    case K::Integer: return F::Integer;
    case K::Date: return F::Date;
    case K::DateTime: return F::DateTime;
    case K::YesNo: return F::YesNo;
    default: return F::Text;
    }
}

// A width in millimetres that the values of a kind need, and never less than the caption.
double widthOf(const Dataset::Field &f)
{
    using K = CellFormat::Kind;
    double values = 22;
    switch (f.format.kind) {
    case K::DateTime: values = 34; break;
    case K::Date: values = 20; break;
    case K::Money: values = 24; break;   // a total of a long list runs to ten figures
    case K::Number: values = 20; break;
    case K::Integer: values = 16; break;
    case K::YesNo: values = 10; break;
    default: break;
    }
    // The caption bound allows about 4 mm per character plus 3 mm. Example: a Date column whose
    // caption has 6 characters needs max(20, 27) = 27 mm.
    return qMax(values, 4.0 * f.caption.size() + 3);
}

}

ReportTemplate::Column column(const Dataset::Field &f, ReportTemplate::Band::Kind kind)
{
    ReportTemplate::Column c;
    c.field = f.field;
    c.caption = f.caption;
    c.width = widthOf(f);
    c.format = formatOf(f.format);
    // Numeric formats align right, yes/no centres, and everything else aligns left.
    c.align = f.format.isNumeric()                    ? ReportTemplate::Align::Right
              : f.format.kind == CellFormat::Kind::YesNo ? ReportTemplate::Align::Centre
                                                         : ReportTemplate::Align::Left;
    // A card shows one row: a sum of it says nothing.
    c.total = kind == ReportTemplate::Band::Kind::Table ? f.footer : ReportTemplate::Total::None;
    return c;
}

ReportTemplate defaultTemplate(const DataGrid &grid)
{
    // The current view is dereferenced unchecked, so the grid must have one.
    const GridView *view = grid.currentView();
    const Dataset d = dataset(grid, *view);
    ReportTemplate t;
    t.titles = {tabCaption(&grid)};
    ReportTemplate::Band band;
    band.kind = view->presentation() == GridView::Presentation::Card ? ReportTemplate::Band::Kind::Card
                                                                      : ReportTemplate::Band::Kind::Table;
    band.dataset = d.name;
    // The band caption is set only when the grid has several views, matching how dataset()
    // captions them.
    if (grid.viewCount() > 1)
        band.caption = view->caption();
    double width = 0;
    for (const Dataset::Field &f : d.fields) {
        band.columns << column(f, band.kind);
        width += band.columns.last().width;
    }
    // A wide list goes across the paper; the columns past its width start unticked, for the
    // owner to choose from, rather than squeezing every figure until it breaks over lines.
    if (band.kind == ReportTemplate::Band::Kind::Table && width > t.bodyWidth()) {
        t.orientation = ReportTemplate::Orientation::Landscape;
        double used = 0;
        for (ReportTemplate::Column &c : band.columns) {
            used += c.width;
            // Columns stay ticked while the running total of widths fits. Example: widths 30, 40
            // and 50 against a body of 100 give shown, shown, hidden. bodyWidth() is read again
            // here, after the orientation has changed.
            c.shown = used <= t.bodyWidth();
        }
    }
    t.bands = {band};
    // The footer text uses bracketed placeholders for the page number and the page count.
    t.footers = {QStringLiteral("第[页码]页 共[总页数]页")};
    return t;
}

}
