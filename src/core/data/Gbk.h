#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Conversions to and from the GBK code page (receipt printers, pinyin initials, old files).
namespace Gbk {

// The GBK bytes of one character (one or two UTF-16 units); nothing when GBK has no such
// character.
std::optional<QByteArray> encodeChar(QStringView ch);
// The whole text; characters GBK lacks become "?".
QByteArray encode(const QString &text);
// Decodes GBK bytes; nothing when they are not valid GBK.
std::optional<QString> decode(const QByteArray &bytes);

}
