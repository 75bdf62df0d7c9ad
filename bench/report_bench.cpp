// Printing and exporting a long list: up to 100,000 members of the shop laid out in pages (the
// program's layout against the sqlite3 C API reading the same rows and summing the balances),
// and written to a workbook (the program's export against libxlsxwriter fed straight from the
// sqlite3 C API). The shop ($VIPPOS_BENCH_DIR, else /tmp/vippos-bench) is only read.
#include "OnceCases.h"
#include "data/Database.h"
#include "reports/GridExport.h"
#include "reports/ReportLayout.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

using OnceCases::fail;
using OnceCases::scratch;
using OnceCases::shopDb;

// Both sides read these rows. The upper-case aliases match the Dataset's field names, while the
// raw side reads by position: column 4 is KNAMT, and columns 1 to 7 are the texts.
const char *const RowsSql = "select vipid as VIPID, vipno as VIPNO, vipname as VIPNAME, hydj as HYDJ, knamt as KNAMT, "
                            "ljamt as LJAMT, hyjf as HYJF, rhday as RHDAY from basvip order by vipid limit 100000";

// The member list as the program's grid hands it to reports and export.
Dataset members()
{
    using K = CellFormat::Kind;
    using T = ReportTemplate::Total;
    Dataset d;
    d.name = QStringLiteral("frxcg_basvip");
    d.caption = QStringLiteral("会员管理");
    d.fields = {{QStringLiteral("VIPNO"), QStringLiteral("会员卡号"), {K::Text}, T::Count},
                {QStringLiteral("VIPNAME"), QStringLiteral("会员名称"), {K::Text}, T::None},
                {QStringLiteral("HYDJ"), QStringLiteral("会员等级"), {K::Text}, T::None},
                {QStringLiteral("KNAMT"), QStringLiteral("余额"), {K::Money, 2}, T::Sum},
                {QStringLiteral("LJAMT"), QStringLiteral("累计消费"), {K::Money, 2}, T::Sum},
                {QStringLiteral("HYJF"), QStringLiteral("积分"), {K::Number, -1}, T::Sum},
                {QStringLiteral("RHDAY"), QStringLiteral("入会日期"), {K::Date}, T::None}};
    // VIPID is selected but listed among no fields; it goes to PagedQuery as its third argument.
    d.rows = RowSource(PagedQuery(QString::fromLatin1(RowsSql), {}, QStringLiteral("VIPID")));
    return d;
}

ReportTemplate listTemplate(const Dataset &d)
{
    ReportTemplate t;
    t.titles = {QStringLiteral("[店铺]会员余额表")};
    ReportTemplate::Band band;
    band.dataset = d.name;
    // One column per field, each 25 wide: numeric formats align right, Money fields get the Money
    // format, and the field's total (count, sum or none) is carried over.
    for (const Dataset::Field &f : d.fields)
        band.columns.push_back({f.field, f.caption, 25, f.format.isNumeric() ? ReportTemplate::Align::Right : ReportTemplate::Align::Left,
                                f.format.kind == CellFormat::Kind::Money ? ReportTemplate::Format::Money : ReportTemplate::Format::Text,
                                f.footer});
    t.bands = {band};
    t.footers = {QStringLiteral("第[页码]页 共[总页数]页")};
    return t;
}

// The raw side: the same rows stepped through, the balances summed, each row's texts read.
bool rawRead(benchmark::State &state, qint64 *rows, qint64 *sum, const std::function<void(sqlite3_stmt *)> &each = {})
{
    sqlite3 *db = nullptr;
    // The shop is opened and closed on each call, so every raw iteration also pays for the open.
    if (sqlite3_open_v2(shopDb().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(state, QStringLiteral("cannot open the shop"));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, RowsSql, -1, &st, nullptr);
    *rows = 0;
    *sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++*rows;
        *sum += sqlite3_column_int64(st, 4);
        if (each)
            each(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

void layoutCase(benchmark::State &state, bool program)
{
    Database db;
    // Only the program side keeps a connection here; the raw side opens its own inside rawRead.
    if (program && !db.openReadOnly(shopDb(), nullptr)) {
        fail(state, QStringLiteral("cannot open the shop"));
        return;
    }
    const Dataset d = members();
    const ReportTemplate t = listTemplate(d);
    ReportPlaceholders::Values values;
    values.now = QDateTime::currentDateTime();
    values.shop = QStringLiteral("测试店");
    for (auto _ : state) {
        if (program) {
            QString error;
            // Lays out the whole document in each iteration and fails the case with the layout's
            // error.
            const std::optional<ReportDocument> doc = ReportLayout(t, {{d.name, d}}, values).run(db, nullptr, &error);
            if (!doc) {
                fail(state, error);
                return;
            }
            state.counters["pages"] = double(doc->pages.size());
            // The laid-out pages are held until they are printed or previewed.
            rusage usage{};
            // ru_maxrss is in kilobytes on Linux, so this gives megabytes; it is the process's
            // peak so far, so it never falls between iterations.
            getrusage(RUSAGE_SELF, &usage);
            state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
        } else {
            qint64 rows = 0, sum = 0;
            // Reads columns 1 to 7 as text so SQLite converts each value; DoNotOptimize keeps the
            // reads from being dropped.
            if (!rawRead(state, &rows, &sum, [](sqlite3_stmt *st) {
                    for (int c = 1; c < 8; ++c)
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                }))
                return;
            state.counters["rows"] = double(rows);
        }
    }
}

void exportCase(benchmark::State &state, bool program)
{
    Database db;
    if (program && !db.openReadOnly(shopDb(), nullptr)) {
        fail(state, QStringLiteral("cannot open the shop"));
        return;
    }
    // Each side writes, and overwrites on every iteration, its own file in the scratch folder.
    const QString path = scratch().filePath(program ? QStringLiteral("program.xlsx") : QStringLiteral("raw.xlsx"));
    for (auto _ : state) {
        if (program) {
            // On this side the Dataset is built afresh inside the timed loop.
            const OpResult r = GridExport::write(db, members(), GridExport::Format::Xlsx, path);
            if (!r.ok) {
                fail(state, r.message);
                return;
            }
        } else {
            lxw_workbook_options options{};
            // constant_memory makes libxlsxwriter flush each row as it goes, which requires rows
            // to be written in order; row only ever increases.
            options.constant_memory = LXW_TRUE;
            lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
            lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
            // Data starts at row 1; nothing is written to row 0 here.
            lxw_row_t row = 1;
            qint64 rows = 0, sum = 0;
            const bool read = rawRead(state, &rows, &sum, [&](sqlite3_stmt *st) {
                for (int c = 1; c < 4; ++c)
                    worksheet_write_string(sheet, row, lxw_col_t(c - 1), reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           nullptr);
                for (int c = 4; c < 7; ++c)
                    worksheet_write_number(sheet, row, lxw_col_t(c - 1), sqlite3_column_double(st, c) / 10000.0, nullptr);
                worksheet_write_string(sheet, row, 6, reinterpret_cast<const char *>(sqlite3_column_text(st, 7)), nullptr);
                ++row;
            });
            // The book is closed, and its file written, even when reading failed, before the case
            // returns.
            workbook_close(book);
            if (!read)
                return;
        }
        // The file's size after this iteration's write; the last iteration's value is the one
        // reported.
        state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    }
}

}

int main(int argc, char **argv)
{
    // The layout measures text in the fonts it prints with.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return OnceCases::run(&argc, argv, [] {
        for (const bool program : {true, false}) {
            OnceCases::add("report/layout_100k_members", layoutCase, program);
            OnceCases::add("export/xlsx_100k_members", exportCase, program);
        }
    });
}
