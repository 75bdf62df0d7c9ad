#pragma once

#include "data/AppSettings.h"
#include "data/OpResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The text of a receipt as the printer gets it: GBK bytes with ESC/POS codes, each line ended
// with LF alone or CR LF as the layout says.
class ReceiptText
{
public:
    ReceiptText &lf(const QString &line);     // the line and LF
    ReceiptText &crlf(const QString &line);   // the line and CR LF
    ReceiptText &text(const QString &part);   // no line end
    ReceiptText &raw(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }

    // Blanks before a line so that it stands centred on the 28-column paper; none for a line
    // longer than that.
    static QString centred(const QString &line, qsizetype length);
    // The value's text right-aligned in a field of printer columns; a longer value is written
    // whole. Columns are counted in the printer's encoding: a Chinese character takes two.
    static QString field(const QString &value, int width);
    static int columns(const QString &text);

private:
    QByteArray m_bytes;
};

// Every receipt in the same frame: reset, heading, titles, cashier, date, the body, footers,
// feed, drawer; then the copies to the printer port. The file is written in the data folder and
// deleted after printing; with printing off it stays there.
class ReceiptPrinter
{
public:
    ReceiptPrinter(const AppSettings &settings, const QString &dataDir);

    // The whole receipt: frame and body.
    QByteArray compose(const QString &cashier, const QString &dateLabel, const QDateTime &when,
                       const QByteArray &body) const;
    // Writes the file and prints it. A failure is the text to show the operator; the file then
    // stays in the data folder.
    OpResult print(const QString &fileName, const QString &cashier, const QString &dateLabel,
                   const QByteArray &body, const QDateTime &when = QDateTime::currentDateTime()) const;
    // Printing is on and the port names a device under /dev that is not there: a machine
    // without the printer, not a printer fault.
    bool printerMissing() const;
    // What print() says then: the device and how to set it or switch printing off.
    QString printerMissingText() const;

    QString filePath(const QString &fileName) const;
    static QString dateTimeText(const QDateTime &when);

private:
    // A copy: a printer made for one receipt from adjusted settings never outlives them.
    AppSettings m_settings;
    QString m_dataDir;
};

// Copies a text file line by line to a printer device (or any file or FIFO), each line ended
// with CR LF. A device under /dev that is not there is an error; any other path that does not
// exist yet is created as a file.
OpResult PrintTextFile(const QString &filePath, const QString &devicePath);
// A path under /dev: a device, never created by the program.
bool isDevicePath(const QString &path);
