/*
 * Paints a laid-out ReportDocument onto any paged device and connects that painting to Qt's print
 * and print preview dialogs. preparePaper must set the device's paper before paint runs; prepare
 * adds the document name and full-page mode for printers. paint walks the requested pages,
 * starting a new device page between them, and paintPage draws one page's items with the painter
 * scaled to tenths of a millimetre.
 */
#include "ReportOutput.h"

#include "common/AppInfo.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QGuiApplication>

namespace ReportPainter {

void preparePaper(QPagedPaintDevice &device, const ReportDocument &doc)
{
    // The size upright, turned by the orientation, with no margins of its own: the layout has them.
    const QSizeF upright = doc.landscape ? doc.paper.transposed() : doc.paper;
    device.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter), doc.landscape ? QPageLayout::Landscape
                                                                                                : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void paintPage(QPainter &painter, const ReportDocument &doc, int page, double dpi)
{
    painter.save();
    // Layout units are millimetres and fonts are sized in tenths of one.
    painter.scale(dpi / 254.0, dpi / 254.0);
    QPen rule(Qt::black);
    // Two units, so rules are 0.2 mm thick on every device.
    rule.setWidthF(2.0);
    painter.setPen(rule);
    ReportItem::Style lastStyle = ReportItem::Style::Cell;
    bool fontSet = false;
    for (const ReportItem &i : doc.pages[page].items) {
        // Millimetres times ten give painter units; the height is held to at least one unit so an
        // item of zero height still has a rectangle.
        const QRectF r(i.x * 10.0, i.y * 10.0, i.w * 10.0, qMax(i.h * 10.0, 1.0));
        if (i.kind == ReportItem::Kind::Rule) {
            // A rule runs along the top edge of its rectangle, over its full width.
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            continue;
        }
        // The font changes only when the style differs from the previous item's; fontSet makes the
        // first text item set one whatever its style.
        if (!fontSet || i.style != lastStyle) {
            painter.setFont(doc.font(i.style));
            lastStyle = i.style;
            fontSet = true;
        }
        Qt::Alignment a = Qt::AlignTop;
        switch (i.align) {
        case ReportTemplate::Align::Left: a |= Qt::AlignLeft; break;
        case ReportTemplate::Align::Centre: a |= Qt::AlignHCenter; break;
        case ReportTemplate::Align::Right: a |= Qt::AlignRight; break;
        }
        // The lines are already wrapped; nothing is wrapped again or clipped.
        painter.drawText(r.adjusted(0, 0, 0, 100), int(a) | Qt::TextDontClip, i.text);
    }
    painter.restore();
}

void paint(QPagedPaintDevice &device, const ReportDocument &doc, int from, int to)
{
    QPainter painter(&device);
    // The horizontal resolution is used for both axes, since paintPage takes a single scale.
    const double dpi = device.logicalDpiX();
    from = qMax(0, from);
    // A negative `to` means the last page and a larger one is cut to it; for five pages, to = -1
    // or to = 9 both give 4. If `from` ends up above `to`, no page is drawn.
    to = to < 0 ? int(doc.pages.size()) - 1 : qMin(to, int(doc.pages.size()) - 1);
    for (int p = from; p <= to; ++p) {
        // The first page is already open once the painter begins, so a new page is started only
        // before the second and later ones.
        if (p > from)
            device.newPage();
        paintPage(painter, doc, p, dpi);
    }
}

}

namespace {

// A printer on the document's paper whose page is the whole sheet: the layout has the margins.
void prepare(QPrinter &printer, const ReportDocument &doc)
{
    printer.setDocName(doc.title.isEmpty() ? appTitle() : doc.title);
    // Full-page mode puts the painter's origin at the paper corner, which is where paintPage
    // measures from.
    printer.setFullPage(true);
    ReportPainter::preparePaper(printer, doc);
}

}

void PrinterOutput::print(QWidget *parent, const ReportDocument &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, doc);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Limits the dialog's page range to the pages that exist, counted from 1.
    dialog.setMinMax(1, int(doc.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A range chosen in the dialog counts pages from 1; none is every page.
    ReportPainter::paint(printer, doc, printer.fromPage() - 1, printer.toPage() > 0 ? printer.toPage() - 1 : -1);
}

void PrinterOutput::preview(QWidget *parent, const ReportDocument &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, doc);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *p) { ReportPainter::paint(*p, doc); });
    // The dialog takes 90% of the available area of the parent's screen, or of the primary screen
    // without a parent.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableSize() * 0.9);
    dialog.exec();
}
