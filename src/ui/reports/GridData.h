#pragma once

#include "reports/Dataset.h"
#include "reports/ReportTemplate.h"

class DataGrid;
class GridView;
class QWidget;

// What a grid gives reports and export: each view a dataset named "frx" + its data source (the
// grid's name where the view has none), with the view's shown columns and the rows of its
// statement with the conditions and order on show. Hidden columns and passwords stay out.
namespace GridData {

QString datasetName(const DataGrid &grid, const GridView &view);
Dataset dataset(const DataGrid &grid, const GridView &view);
// The caption of the workspace tab (or else the window) that holds a widget.
QString tabCaption(const QWidget *w);
// A template column over a field, with its format, a width its values need and, in a table, the
// list's footer.
ReportTemplate::Column column(const Dataset::Field &f, ReportTemplate::Band::Kind kind);
// A new template for a grid's view on show: its shown columns with their formats and sums, the
// tab's caption as title, and the page number at the foot.
ReportTemplate defaultTemplate(const DataGrid &grid);

}
