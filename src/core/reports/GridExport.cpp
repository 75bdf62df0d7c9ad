/*
 * Writes a Dataset to a file in one of four formats, chosen by the file's extension. write builds
 * the format's writer and streams every row from the dataset's RowSource into it, keeping one
 * ColumnTotal per field. It writes the footer only when some field has a total, then finishes the
 * writer. Output goes to a temporary file that is renamed over the target only after every step
 * succeeded. A Progress, when given, counts rows and can cancel between rows.
 */
#include "GridExport.h"

#include "ExportWriters.h"
#include "data/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace GridExport {

std::optional<Format> formatFor(const QString &path)
{
    // The suffix is what follows the last dot, upper-cased, so .xlsx and .Xlsx both match; a path
    // without a suffix gives nothing.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == u"XLSX" || ext == u"XLS")
        return Format::Xlsx;
    if (ext == u"XML")
        return Format::Xml;
    if (ext == u"TXT")
        return Format::Text;
    if (ext == u"HTML")
        return Format::Html;
    return std::nullopt;
}

QString unsupportedMessage()
{
    return QStringLiteral("不支持的导出格式");
}

OpResult write(const Database &db, const Dataset &data, Format format, const QString &path, Progress *progress,
               qint64 rowsPerSheet)
{
    const QFileInfo target(path);
    // The temporary file sits beside the target, so that putting it in place is a rename.
    QTemporaryFile temp(target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        return OpResult::failure(Sql::reason(temp.errorString()));
    temp.close();

    std::unique_ptr<ExportWriter> writer;
    switch (format) {
    case Format::Xlsx: writer = ExportWriter::xlsx(rowsPerSheet); break;
    case Format::Xml: writer = ExportWriter::xml(); break;
    case Format::Text: writer = ExportWriter::text(); break;
    case Format::Html: writer = ExportWriter::html(); break;
    }
    if (!writer->begin(temp.fileName(), data))
        return OpResult::failure(Sql::reason(writer->error()));

    QVector<ColumnTotal> totals;
    bool anyTotal = false;
    for (const Dataset::Field &f : data.fields) {
        totals << ColumnTotal(f.format, f.footer);
        anyTotal = anyTotal || f.footer != ReportTemplate::Total::None;
    }
    bool written = true;
    QString readError;
    const bool read = data.rows.forEach(
        db, data.fieldNames(),
        [&](const QVector<QVariant> &values) {
            // Tested before each row is written, so a cancel stops the walk at the next row.
            if (progress && progress->cancelled)
                return false;
            for (int i = 0; i < values.size(); ++i)
                totals[i].add(values[i]);
            written = writer->row(values);
            if (progress)
                ++progress->rows;
            return written;
        },
        &readError);
    // Cancel is tested before the read result, so a cancelled walk gives the failure without a
    // message whatever forEach returned.
    if (progress && progress->cancelled)
        return OpResult::failure({});
    if (!read)
        return OpResult::failure(Sql::reason(readError));
    // A failed row write stops forEach through its false return and is caught here, before any
    // footer or finish.
    if (!written || (anyTotal && !writer->footer(totals)) || !writer->finish())
        return OpResult::failure(Sql::reason(writer->error()));
    if (progress && progress->cancelled)
        return OpResult::failure({});

    // Owner read and write, group and others read; set before the rename, so the file arrives with
    // them.
    QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an older file in one step; the temporary one is then gone.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return OpResult::failure(Sql::reason(QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name no longer exists, so auto-removal is turned off.
    temp.setAutoRemove(false);
    return OpResult::success();
}

}
