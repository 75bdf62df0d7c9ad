#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's pictures are drawn, not shipped: a rounded tile with one character on it.
namespace Icons {

QIcon tile(const QString &glyph, const QColor &color, int size = 48);

}
