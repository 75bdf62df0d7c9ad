#pragma once

#include "ReportLayout.h"
#include "reports/RowProgress.h"
#include "reports/ReportTemplate.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>

class DataGrid;
class ReportListDialog;
class ReportOutput;
class QWidget;
struct UiContext;

// What the grids' pop-up menus do: print and preview a stored template over the rows the
// grids show, export a grid to a file, and open the template list "报表设计器". One object
// serves every grid of a window; long layouts and exports run on the background connection
// with a progress window that can cancel them.
class ReportActions : public QObject
{
    Q_OBJECT
public:
    ReportActions(UiContext &ctx, QWidget *window);
    ~ReportActions() override;

    // Connects a grid's menu to these actions and offers its views' rows to every template.
    void attach(DataGrid *grid);

    void print(DataGrid *grid, const QString &templateName);
    void preview(DataGrid *grid, const QString &templateName);
    void exportGrid(DataGrid *grid);
    void openTemplates(DataGrid *grid);

    // Lays a template out over the rows on show and previews it; false (having said why) when
    // it cannot.
    bool previewTemplate(QWidget *parent, const ReportTemplate &t);
    // Reads a stored template; nothing, having said why, when it is no template of ours.
    std::optional<ReportTemplate> readTemplate(QWidget *parent, const QByteArray &rep);

    // The datasets a template may name: the given grid's first, then every other grid's.
    QVector<Dataset> datasets(const DataGrid *first = nullptr) const;
    DataGrid *grid(const QString &name) const;
    ReportOutput &output();
    // Where the file dialogs start: `name` in the operator's documents folder.
    static QString documentsPath(const QString &name);

private:
    // Runs a job on the background connection while a progress window counts its rows; the job
    // returns an error text (empty when it worked). False when cancelled.
    using Job = std::function<QString(Database &db, RowProgress &progress)>;
    bool run(QWidget *parent, const QString &label, Job job, QString *error);
    std::optional<ReportDocument> layout(QWidget *parent, const ReportTemplate &t);
    void printStored(DataGrid *grid, const QString &name, bool toPrinter);

    UiContext &m_ctx;
    QWidget *m_window;
    QVector<QPointer<DataGrid>> m_grids;
    ReportListDialog *m_list = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
    int m_jobs = 0;
};
