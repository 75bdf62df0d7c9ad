/*
 * Builds receipt bytes and sends them to a printer device. ReceiptText accumulates text encoded by
 * Gbk::encode. ReceiptPrinter::compose wraps a body with control bytes, the shop heading, titles,
 * cashier and time, footers, feed lines and optional drawer bytes taken from AppSettings. print
 * writes the result to a file in the data directory and, when receipts are enabled, passes that
 * file to PrintTextFile once per copy. PrintTextFile rewrites line ends as CRLF and writes the
 * buffer to the device with POSIX calls.
 */
#include "Receipt.h"

#include "data/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ReceiptText &ReceiptText::lf(const QString &line)
{
    m_bytes += Gbk::encode(line);
    m_bytes += '\n';
    return *this;
}

ReceiptText &ReceiptText::crlf(const QString &line)
{
    m_bytes += Gbk::encode(line);
    m_bytes += "\r\n";
    return *this;
}

ReceiptText &ReceiptText::text(const QString &part)
{
    m_bytes += Gbk::encode(part);
    return *this;
}

ReceiptText &ReceiptText::raw(const QByteArray &bytes)
{
    m_bytes += bytes;
    return *this;
}

// Example: length 10 gives (28 − 10) / 2 = 9 leading spaces. A length of 28 or more gives none.
// Callers pass the length they want counted, and compose passes the character count.
QString ReceiptText::centred(const QString &line, qsizetype length)
{
    return QString(qMax<qsizetype>(0, (28 - length) / 2), u' ') + line;
}

int ReceiptText::columns(const QString &text)
{
    // Counts the bytes Gbk::encode produces, so a character that encodes to two bytes takes two
    // columns.
    return int(Gbk::encode(text).size());
}

QString ReceiptText::field(const QString &value, int width)
{
    const QString v = value.trimmed();
    const int used = columns(v);
    // Right-aligns the trimmed value: "12" in width 5 becomes "   12". A value already at or past
    // the width is returned trimmed but unpadded.
    return used >= width ? v : QString(width - used, u' ') + v;
}

ReceiptPrinter::ReceiptPrinter(const AppSettings &settings, const QString &dataDir)
    : m_settings(settings), m_dataDir(dataDir)
{
}

QString ReceiptPrinter::filePath(const QString &fileName) const
{
    return QDir(m_dataDir).filePath(fileName);
}

QString ReceiptPrinter::dateTimeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray ReceiptPrinter::compose(const QString &cashier, const QString &dateLabel, const QDateTime &when,
                                   const QByteArray &body) const
{
    ReceiptText r;
    r.raw(QByteArray("\x1B\x40", 2));
    r.raw(QByteArray("\x1C\x21\x0C", 3));
    // A negative titleIndent is clamped to no indent.
    r.lf(QString(qMax(0, m_settings.titleIndent), u' ') + m_settings.shopHeading);
    r.raw(QByteArray("\x1C\x21\x00", 3));
    for (const QString &title : {m_settings.title1, m_settings.title2}) {
        const QString t = title.trimmed();
        if (!t.isEmpty())
            r.lf(ReceiptText::centred(t, t.size()));
    }
    const QString name = cashier.trimmed();
    // The cashier's name is left-padded to five characters: a two-character name gets three
    // spaces.
    r.lf(QStringLiteral("收银员 :") + QString(qMax<qsizetype>(0, 5 - name.size()), u' ') + name);
    r.lf(dateLabel + dateTimeText(when));
    r.raw(body);
    // Footers are centred by their length as typed, blanks included.
    if (!m_settings.footer1.trimmed().isEmpty())
        r.lf(ReceiptText::centred(m_settings.footer1, m_settings.footer1.size()));
    if (!m_settings.footer2.trimmed().isEmpty())
        r.text(ReceiptText::centred(m_settings.footer2, m_settings.footer2.size()));
    for (int i = 0; i < m_settings.feedLines; ++i)
        r.raw("\n\r\n");
    if (m_settings.openDrawer == 1)
        r.raw(QByteArray("\x1B\x70\x00\x19\xFF\r\n", 7));
    return r.bytes();
}

OpResult ReceiptPrinter::print(const QString &fileName, const QString &cashier, const QString &dateLabel,
                               const QByteArray &body, const QDateTime &when) const
{
    const QString path = filePath(fileName);
    {
        QFile f(path);
        const QString cannotWrite = QStringLiteral("无法写入小票文件 %1：").arg(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return OpResult::failure(cannotWrite + f.errorString());
        const QByteArray bytes = compose(cashier, dateLabel, when, body);
        if (f.write(bytes) != bytes.size() || !f.flush())
            return OpResult::failure(cannotWrite + f.errorString());
    }
    // With receipts disabled, the composed file stays on disk and nothing is printed. It is
    // removed only after every copy prints, so a failed copy leaves it in place. With zero copies
    // the loop does not run and the file is removed.
    if (m_settings.receiptsEnabled != 1)
        return OpResult::success();
    if (printerMissing())
        return OpResult::failure(printerMissingText());
    const QString device = m_settings.printerDevice();
    for (int copy = 0; copy < m_settings.receiptCopies; ++copy) {
        const OpResult r = PrintTextFile(path, device);
        if (!r.ok)
            return r;
    }
    QFile::remove(path);
    return OpResult::success();
}

bool ReceiptPrinter::printerMissing() const
{
    // Only paths under /dev can be missing in this sense. Other paths are created by PrintTextFile
    // when opened.
    const QString device = m_settings.printerDevice();
    return m_settings.receiptsEnabled == 1 && m_settings.receiptCopies > 0 && isDevicePath(device)
           && !QFileInfo::exists(device);
}

QString ReceiptPrinter::printerMissingText() const
{
    return QStringLiteral("未找到打印机设备 %1，可在 Default.ini 的 [PRINT] 中设置 LPT%2 或关闭打印（是否启用小票打印=0）")
        .arg(m_settings.printerDevice())
        .arg(m_settings.printerPort + 1);
}

bool isDevicePath(const QString &path)
{
    // The path is made absolute and cleaned first, so "/tmp/../dev/lp0" counts as a device and a
    // relative path is judged from the working directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(QStringLiteral("/dev/"));
}

namespace {

// The operator reads Chinese; the system's own texts are English here.
QString errnoText(int e)
{
    switch (e) {
    case ENOENT: return QStringLiteral("设备不存在，请检查打印机是否已连接");
    case ENXIO: return QStringLiteral("打印机未连接或未开机");
    case EACCES:
    case EPERM: return QStringLiteral("没有使用该设备的权限");
    case EBUSY: return QStringLiteral("设备正忙");
    case EIO: return QStringLiteral("输入输出错误");
    case ENOSPC: return QStringLiteral("设备空间不足");
    case EPIPE: return QStringLiteral("打印机已断开");
    case EAGAIN: return QStringLiteral("打印机无响应");
    case EISDIR: return QStringLiteral("这是一个文件夹，不是打印设备");
    default: return QString::fromLocal8Bit(std::strerror(e));
    }
}

}

OpResult PrintTextFile(const QString &filePath, const QString &devicePath)
{
    QFile in(filePath);
    if (!in.open(QIODevice::ReadOnly))
        return OpResult::failure(QStringLiteral("无法读取小票文件 %1：%2").arg(filePath, in.errorString()));
    QByteArray content = in.readAll();
    QByteArray out;
    out.reserve(content.size() + 64);
    qsizetype start = 0;
    // Each segment up to '\n', or up to the end, loses a trailing '\r' and gets "\r\n". Example:
    // "a\r\nb\n" becomes "a\r\nb\r\n". A final '\n' adds no empty line, because the loop ends at
    // the content's end.
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = content.size();
        QByteArray line = content.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        out += line;
        out += "\r\n";
        start = end + 1;
    }
    if (devicePath.isEmpty())
        return OpResult::failure(QStringLiteral("未设置打印机端口"));
    // Non-blocking open: a printer that is off (or a pipe nobody reads) is an error at once
    // instead of a program that hangs. A receipt file is made when it is not there yet.
    const QByteArray dev = QFile::encodeName(devicePath);
    // Ordinary file paths get O_CREAT, so a plain file can act as the printer. Device nodes are
    // never created.
    const int create = isDevicePath(devicePath) ? 0 : O_CREAT;
    const int fd = ::open(dev.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | create, 0644);
    if (fd < 0)
        return OpResult::failure(QStringLiteral("打印机端口 %1 无法使用：%2").arg(devicePath, errnoText(errno)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const char *p = out.constData();
    qsizetype left = out.size();
    // write may accept only part of the buffer, so the loop advances by what was written. EINTR
    // retries the same bytes.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is turned into text before close, which could change it.
            const QString why = errnoText(errno);
            ::close(fd);
            return OpResult::failure(QStringLiteral("打印机端口 %1 写入失败：%2").arg(devicePath, why));
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0)
        return OpResult::failure(QStringLiteral("打印机端口 %1 写入失败").arg(devicePath));
    return OpResult::success();
}
