#pragma once

#include "Dataset.h"

#include <QString>
#include <QVector>
#include <memory>

// One file format of the export: the captions, the rows as they come, then the footer.
class ExportWriter
{
public:
    virtual ~ExportWriter() = default;
    virtual bool begin(const QString &path, const Dataset &data) = 0;
    virtual bool row(const QVector<QVariant> &values) = 0;
    virtual bool footer(const QVector<ColumnTotal> &totals) = 0;
    // Closes the file; false when anything could not be written.
    virtual bool finish() = 0;
    QString error() const { return m_error; }

    static std::unique_ptr<ExportWriter> xlsx(qint64 rowsPerSheet);
    static std::unique_ptr<ExportWriter> xml();
    static std::unique_ptr<ExportWriter> text();
    static std::unique_ptr<ExportWriter> html();

protected:
    QString m_error;
};
