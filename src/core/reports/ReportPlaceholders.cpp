/*
 * Replaces bracketed placeholders in report texts in two passes. expand fills date, time,
 * operator, shop and dataset.field values, and leaves page placeholders and unknown names as
 * typed. expandPages later fills the page number and page count.
 */
#include "ReportPlaceholders.h"

#include <QRegularExpression>
#include <QStringList>

namespace ReportPlaceholders {

namespace {

const QString Page = QStringLiteral("[页码]");
const QString Pages = QStringLiteral("[总页数]");

}

QStringList fixedNames()
{
    return {QStringLiteral("[日期]"), QStringLiteral("[时间]"), Page, Pages, QStringLiteral("[操作员]"),
            QStringLiteral("[店铺]")};
}

QString expand(const QString &text, const Values &values)
{
    // Text without a bracket cannot hold a placeholder, so it skips the regex pass.
    if (!text.contains(u'['))
        return text;
    // A token is a bracket pair with no bracket inside, so in "[[日期]" only the inner pair matches
    // and the first bracket is copied as text.
    static const QRegularExpression token(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    QString out;
    qsizetype done = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        const QString name = m.captured(1);
        QString replaced = m.captured(0);
        if (name == u"日期")
            replaced = values.now.toString(QStringLiteral("yyyy-MM-dd"));
        else if (name == u"时间")
            replaced = values.now.toString(QStringLiteral("HH:mm:ss"));
        else if (name == u"操作员")
            replaced = values.operatorName;
        else if (name == u"店铺")
            replaced = values.shop;
        else if (const qsizetype dot = name.indexOf(u'.'); dot > 0 && values.field) {
            if (const std::optional<QString> v = values.field(name.left(dot), name.mid(dot + 1)))
                replaced = *v;
        }
        out += replaced;
    }
    out += QStringView(text).mid(done);
    return out;
}

bool hasPageNumbers(const QString &text)
{
    return text.contains(Page) || text.contains(Pages);
}

QString expandPages(const QString &text, int page, int pages)
{
    QString out = text;
    out.replace(Page, QString::number(page));
    out.replace(Pages, QString::number(pages));
    return out;
}

}
