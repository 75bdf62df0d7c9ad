#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The placeholders of titles, texts and page footers: [日期] [时间] [页码] [总页数] [操作员]
// [店铺] and [数据集.字段], the field of a dataset's first row. One that names nothing known
// prints as it was typed.
namespace ReportPlaceholders {

struct Values
{
    QDateTime now;
    QString operatorName;
    QString shop;
    // The first row's text of a dataset's field: nothing for an unknown dataset (printed as
    // typed), an empty text for a field the dataset lacks.
    std::function<std::optional<QString>(const QString &dataset, const QString &field)> field;
};

// Everything but the page numbers, which only the finished layout knows.
QString expand(const QString &text, const Values &values);
// The page numbers.
QString expandPages(const QString &text, int page, int pages);
bool hasPageNumbers(const QString &text);

// What the designer's placeholder menu offers.
QStringList fixedNames();

}
