/*
 * Converts between text and GBK bytes through iconv, opening a fresh descriptor for each
 * conversion and closing it when the wrapper leaves scope. encode goes one character at a time and
 * keeps a surrogate pair together, so a character GBK lacks costs one "?" instead of the whole
 * text. decode converts all bytes at once and gives nothing on any invalid sequence.
 */
#include "Gbk.h"

#include <cerrno>
#include <iconv.h>

namespace {

// iconv descriptors are not thread-safe; each conversion opens its own. They are cheap enough
// for receipts and names.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts all input; false when any byte sequence cannot be converted.
    bool convert(const QByteArray &in, QByteArray &out)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        // Four bytes out per byte in, plus slack: iconv is called once and input left over counts
        // as failure, so the buffer has to hold the whole result.
        out.resize(in.size() * 4 + 8);
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        if (r == size_t(-1) || srcLeft != 0)
            return false;
        // Cuts the buffer back to the bytes iconv actually wrote.
        out.resize(out.size() - qsizetype(dstLeft));
        return true;
    }

private:
    iconv_t m_cd;
};

}

namespace Gbk {

std::optional<QByteArray> encodeChar(QStringView ch)
{
    QByteArray out;
    Iconv cv("GBK", "UTF-8");
    if (!cv.convert(ch.toUtf8(), out) || out.isEmpty())
        return std::nullopt;
    return out;
}

QByteArray encode(const QString &text)
{
    QByteArray result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        // A lone high surrogate at the end goes alone and comes back as "?".
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (const auto bytes = encodeChar(QStringView(text).mid(i, n)))
            result += *bytes;
        else
            result += '?';
        i += n;
    }
    return result;
}

std::optional<QString> decode(const QByteArray &bytes)
{
    QByteArray out;
    Iconv cv("UTF-8", "GBK");
    if (!cv.convert(bytes, out))
        return std::nullopt;
    return QString::fromUtf8(out);
}

}
