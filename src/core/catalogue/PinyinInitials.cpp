/*
 * Builds a quick-search string of pinyin initials, one per character of a text. `PinyinInitials`
 * walks the text one character at a time, keeping a surrogate pair together. For each character,
 * `gbkCode` turns its GBK bytes into a 16-bit code, and `initialOf` finds the range of `Ranges`
 * that holds that code. The `ExchangeGoods` table starts Y later than the `Products` table;
 * otherwise the two behave alike.
 */
#include "PinyinInitials.h"

#include "data/Gbk.h"

namespace {

// One letter's inclusive bounds of codes.
struct Range
{
    char16_t letter;
    quint16 first;
    quint16 last;
};

// The GB2312 level-1 characters are ordered by pinyin, so each initial owns one run of codes.
constexpr Range Ranges[] = {
    {u'A', 0xB0A1, 0xB0C4}, {u'B', 0xB0C5, 0xB2C0}, {u'C', 0xB2C1, 0xB4ED}, {u'D', 0xB4EE, 0xB6E9},
    {u'E', 0xB6EA, 0xB7A1}, {u'F', 0xB7A2, 0xB8C0}, {u'G', 0xB8C1, 0xB9FD}, {u'H', 0xB9FE, 0xBBF6},
    {u'J', 0xBBF7, 0xBFA5}, {u'K', 0xBFA6, 0xC0AB}, {u'L', 0xC0AC, 0xC2E7}, {u'M', 0xC2E8, 0xC4C2},
    {u'N', 0xC4C3, 0xC5B5}, {u'O', 0xC5B6, 0xC5BD}, {u'P', 0xC5BE, 0xC6D9}, {u'Q', 0xC6DA, 0xC8BA},
    {u'R', 0xC8BB, 0xC8F5}, {u'S', 0xC8F6, 0xCBF9}, {u'T', 0xCBFA, 0xCDD9}, {u'W', 0xCDDA, 0xCEF3},
    {u'X', 0xCEF4, 0xD188}, {u'Y', 0xD189, 0xD4D0}, {u'Z', 0xD4D1, 0xD7F9},
};

// For the `ExchangeGoods` table, codes in the Y range below this give no letter.
constexpr quint16 ExchangeGoodsYStart = 0xD1B9;
constexpr char16_t NoInitial = 0x0001;

char16_t initialOf(quint16 code, PinyinTable table)
{
    // The ranges are ascending and do not overlap, so a linear scan finds at most one match. The
    // table has no ranges for I, U and V.
    for (const Range &r : Ranges) {
        if (code < r.first || code > r.last)
            continue;
        if (r.letter == u'Y' && table == PinyinTable::ExchangeGoods && code < ExchangeGoodsYStart)
            return NoInitial;
        return r.letter;
    }
    return NoInitial;
}

// A single byte counts as the high byte of the code, so ASCII never falls into a range.
quint16 gbkCode(QStringView ch)
{
    const auto bytes = Gbk::encodeChar(ch);
    if (!bytes || bytes->isEmpty())
        return 0;
    const auto b = [&](int i) { return quint16(quint8(bytes->at(i))); };
    // The first byte becomes the high byte. For example, the one-byte 'A' (0x41) becomes 0x4100,
    // below every range. A character that fails to encode becomes 0, also below every range.
    return quint16(b(0) << 8 | (bytes->size() > 1 ? b(1) : 0));
}

}

QString PinyinInitials(const QString &text, PinyinTable table)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A lone surrogate is its own one-unit step, so the output always gains exactly one
        // character per step.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        out += QChar(initialOf(gbkCode(QStringView(text).mid(i, n)), table));
        i += n;
    }
    return out;
}
