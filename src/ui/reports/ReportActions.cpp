/*
 * Serves print, preview, export and template-design requests for every grid attached to a window.
 * Grids are held through QPointer, so a destroyed grid is skipped rather than dereferenced. Print
 * and preview read a stored template, lay it out over the datasets of all attached grids and hand
 * the document to an output; export writes one grid's current view to a file. Layout and export
 * both go through run(), which submits the work to the context's background runner and spins a
 * local event loop with a progress dialog until the job finishes or is cancelled.
 */
#include "ReportActions.h"

#include "GridData.h"
#include "ReportListDialog.h"
#include "ReportOutput.h"
#include "common/AppInfo.h"
#include "common/DataGrid.h"
#include "common/UiContext.h"
#include "data/Query.h"
#include "reports/GridExport.h"
#include "reports/ReportStore.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

ReportActions::ReportActions(UiContext &ctx, QWidget *window) : QObject(window), m_ctx(ctx), m_window(window) {}

ReportActions::~ReportActions() = default;

void ReportActions::attach(DataGrid *grid)
{
    m_grids << grid;
    // Each lambda captures its own grid pointer, so the request is served for the grid that
    // emitted it; the connections end when this object is destroyed.
    connect(grid, &DataGrid::printRequested, this, [this, grid](const QString &name) { print(grid, name); });
    connect(grid, &DataGrid::previewRequested, this, [this, grid](const QString &name) { preview(grid, name); });
    connect(grid, &DataGrid::exportRequested, this, [this, grid] { exportGrid(grid); });
    connect(grid, &DataGrid::designerRequested, this, [this, grid] { openTemplates(grid); });
}

DataGrid *ReportActions::grid(const QString &name) const
{
    // Matching is on objectName, exact and case-sensitive. The first live grid with that name
    // wins, and nullptr is returned when none matches.
    for (const QPointer<DataGrid> &g : m_grids)
        if (g && g->objectName() == name)
            return g;
    return nullptr;
}

QVector<Dataset> ReportActions::datasets(const DataGrid *first) const
{
    QVector<Dataset> out;
    const auto add = [&out](const DataGrid *g) {
        for (int v = 0; v < g->viewCount(); ++v)
            out << GridData::dataset(*g, *g->gridView(v));
    };
    // The given grid's views come first so its datasets lead the list; the loop below skips it so
    // none of them appears twice.
    if (first)
        add(first);
    for (const QPointer<DataGrid> &g : m_grids)
        if (g && g != first)
            add(g);
    return out;
}

QString ReportActions::documentsPath(const QString &name)
{
    // The documents folder where there is one, else the home folder (never the program's own).
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // If the documents location is empty or missing, the home folder is used instead.
    if (!folder.exists())
        folder = QDir::home();
    return folder.filePath(name);
}

ReportOutput &ReportActions::output()
{
    // An output supplied by the context takes precedence; otherwise a PrinterOutput is made on
    // first use and owned by this object.
    if (m_ctx.reportOutput)
        return *m_ctx.reportOutput;
    if (!m_printer)
        m_printer = std::make_unique<PrinterOutput>();
    return *m_printer;
}

bool ReportActions::run(QWidget *parent, const QString &label, Job job, QString *error)
{
    auto shared = std::make_shared<RowProgress>();
    // Each job gets its own channel name from an increasing counter, so a cancel names only that
    // job.
    const QString channel = QStringLiteral("report%1").arg(++m_jobs);
    bool finished = false;
    QEventLoop loop;
    m_ctx.background()->submit(
        this, channel,
        [shared, job](Database &db, QString *err) {
            *err = job(db, *shared);
            // The job's result is its error text; the empty record set only fills the runner's
            // callback shape.
            return RecordSet();
        },
        [&](const RecordSet &, const QString &err) {
            *error = err;
            finished = true;
            loop.quit();
        });

    // A short job ends before the window would show; a long one shows its rows as they pass.
    QProgressDialog progress(label, QStringLiteral("取消"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("report_progress"));
    progress.setWindowTitle(appTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumWidth(360);
    // With a minimum duration of zero the dialog may show itself at once; reset and hide keep it
    // hidden until the timer's first tick, so a job that ends within 400 ms never shows it.
    progress.reset();
    progress.hide();
    // Cancelling flags the shared progress for the job to see, asks the runner to drop the
    // channel, and leaves the loop at once without waiting for the job.
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        shared->cancelled = true;
        m_ctx.background()->cancel(channel);
        loop.quit();
    });
    QTimer tick;
    connect(&tick, &QTimer::timeout, &progress, [&] {
        // The row count is an atomic written by the worker; the label is refreshed every 400 ms,
        // and the dialog is shown on the first tick.
        progress.setLabelText(label + QStringLiteral("\n已处理 %1 行").arg(shared->rows.load()));
        if (!progress.isVisible())
            progress.show();
    });
    tick.start(400);
    if (!finished)
        loop.exec();
    tick.stop();
    // A job that ended on its own returns true even when it reported an error; the caller reads
    // that from error.
    return finished && !shared->cancelled;
}

std::optional<ReportDocument> ReportActions::layout(QWidget *parent, const ReportTemplate &t)
{
    // Datasets are keyed by name; when two share a name, the later one replaces the earlier in the
    // hash.
    QHash<QString, Dataset> sets;
    for (const Dataset &d : datasets())
        sets.insert(d.name, d);
    ReportPlaceholders::Values values;
    values.now = QDateTime::currentDateTime();
    values.operatorName = m_ctx.session.CurUserName;
    values.shop = m_ctx.settings.shopHeading;
    // The document lives behind a shared pointer so that the job's copy and this function fill and
    // read the same slot.
    auto doc = std::make_shared<std::optional<ReportDocument>>();
    QString error;
    const bool done = run(parent, QStringLiteral("正在生成报表…"),
                          [t, sets, values, doc](Database &db, RowProgress &progress) {
                              QString err;
                              *doc = ReportLayout(t, sets, values).run(db, &progress, &err);
                              return err;
                          },
                          &error);
    // A cancelled layout returns nothing without a message; a failed one shows the reason first.
    if (!done)
        return std::nullopt;
    if (!error.isEmpty()) {
        m_ctx.prompter.information(parent, Sql::reason(error));
        return std::nullopt;
    }
    return std::move(*doc);
}

std::optional<ReportTemplate> ReportActions::readTemplate(QWidget *parent, const QByteArray &rep)
{
    QString why;
    // fromJson fills why on failure, and it is shown here so callers only need to check the
    // optional.
    std::optional<ReportTemplate> t = ReportTemplate::fromJson(rep, &why);
    if (!t)
        m_ctx.prompter.information(parent, why);
    return t;
}

bool ReportActions::previewTemplate(QWidget *parent, const ReportTemplate &t)
{
    const std::optional<ReportDocument> doc = layout(parent, t);
    if (!doc)
        return false;
    output().preview(parent, *doc);
    return true;
}

void ReportActions::printStored(DataGrid *grid, const QString &name, bool toPrinter)
{
    // Print finds the template made for the grid, preview the one kept under it; a template
    // that is not there (deleted since the menu was built) does nothing.
    ReportStore store(m_ctx.db);
    const std::optional<ReportStore::Stored> row =
        toPrinter ? store.findForPrint(grid->objectName(), name) : store.find(grid->objectName(), name);
    if (!row)
        return;
    const std::optional<ReportTemplate> t = readTemplate(grid, row->rep);
    if (!t)
        return;
    const std::optional<ReportDocument> doc = layout(grid, *t);
    if (!doc)
        return;
    if (toPrinter)
        output().print(grid, *doc);
    else
        output().preview(grid, *doc);
}

void ReportActions::print(DataGrid *grid, const QString &templateName)
{
    printStored(grid, templateName, true);
}

void ReportActions::preview(DataGrid *grid, const QString &templateName)
{
    printStored(grid, templateName, false);
}

void ReportActions::exportGrid(DataGrid *grid)
{
    const Dataset data = GridData::dataset(*grid, *grid->currentView());
    // The suggested file is the dataset caption, or else the grid's name, in the documents folder
    // with an .xlsx extension.
    const QString start = documentsPath(data.caption.isEmpty() ? grid->objectName() : data.caption);
    const std::optional<QString> path =
        m_ctx.prompter.saveFile(grid, QStringLiteral("数据导出为："), start + QStringLiteral(".xlsx"),
                                QStringLiteral("Excel文件 (*.xlsx);;XML文件 (*.xml);;文本文件 (*.txt);;网页文件 (*.html)"));
    if (!path)
        return;
    // The format comes from the path the user picked, so an extension outside the supported ones
    // is refused with a message.
    const std::optional<GridExport::Format> format = GridExport::formatFor(*path);
    if (!format) {
        m_ctx.prompter.information(grid, GridExport::unsupportedMessage());
        return;
    }
    QString error;
    // The job takes copies of the data, format and target by value, so it does not depend on this
    // stack frame.
    const QString target = *path;
    const bool done = run(grid, QStringLiteral("正在导出“%1”…").arg(QFileInfo(target).fileName()),
                          [data, format, target](Database &db, RowProgress &progress) {
                              return GridExport::write(db, data, *format, target, &progress).message;
                          },
                          &error);
    // A cancelled export shows nothing; an error text is shown only when the job ran to its end.
    if (done && !error.isEmpty())
        m_ctx.prompter.information(grid, error);
}

void ReportActions::openTemplates(DataGrid *grid)
{
    // Made once; later calls show the same dialog with the grid as its key.
    if (!m_list)
        m_list = new ReportListDialog(m_ctx, *this, m_window);
    m_list->setKey(grid->objectName());
    m_list->exec();
}
