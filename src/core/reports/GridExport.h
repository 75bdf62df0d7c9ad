#pragma once

#include "Dataset.h"
#include "RowProgress.h"
#include "data/OpResult.h"

#include <QString>
#include <optional>

class Database;

// "数据导出": every row of a list written to a file, its shown columns under their captions,
// then the footer row. The rows are streamed from the list's statement, never held.
namespace GridExport {

enum class Format { Xlsx, Xml, Text, Html };

// By the file's extension in upper case: .XLSX and .XLS (which gets a workbook that Excel and
// LibreOffice open), .XML, .TXT, .HTML; nothing for any other.
std::optional<Format> formatFor(const QString &path);
QString unsupportedMessage();   // "不支持的导出格式"

using Progress = RowProgress;

// Writes a temporary file beside `path` and puts it in its place only when it is whole: a
// failure or a cancel leaves no half-written file and an older file as it was. A failure says
// "错误原因：" and why; a cancel gives a failure without a message.
// A worksheet holds `rowsPerSheet` rows with its caption row; past it the rows go on in a next
// sheet.
inline constexpr qint64 RowsPerSheet = 1048576;
OpResult write(const Database &db, const Dataset &data, Format format, const QString &path,
               Progress *progress = nullptr, qint64 rowsPerSheet = RowsPerSheet);

}
