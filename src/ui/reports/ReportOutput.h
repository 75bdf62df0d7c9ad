#pragma once

#include "ReportLayout.h"

class QPainter;
class QPagedPaintDevice;
class QWidget;

// Where laid-out pages go: the printer after its dialog, or Qt's print preview. Tests put their
// own in place to take the pages as they are.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    virtual void print(QWidget *parent, const ReportDocument &doc) = 0;
    virtual void preview(QWidget *parent, const ReportDocument &doc) = 0;
};

class PrinterOutput : public ReportOutput
{
public:
    void print(QWidget *parent, const ReportDocument &doc) override;
    void preview(QWidget *parent, const ReportDocument &doc) override;
};

namespace ReportPainter {
// Sets the device's paper to the document's.
void preparePaper(QPagedPaintDevice &device, const ReportDocument &doc);
// Draws the pages from `from` to `to` (counted from 0; -1: the last) on a device whose paper
// preparePaper set, one after another.
void paint(QPagedPaintDevice &device, const ReportDocument &doc, int from = 0, int to = -1);
// One page on a painter whose device is `dpi` dots per inch, from the paper's corner.
void paintPage(QPainter &painter, const ReportDocument &doc, int page, double dpi);
}
