/*
 * Paints a rounded square filled with a top-to-bottom gradient of the color and the glyph centered
 * in bold white, once per pixmap size.
 */
#include "Icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Icons {

QIcon tile(const QString &glyph, const QColor &color, int size)
{
    QIcon icon;
    // Size 16 paints 16 and 32 pixel pixmaps, so high-density screens get a sharp one.
    for (int s : {size, size * 2}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, s);
        g.setColorAt(0, color.lighter(125));
        g.setColorAt(1, color.darker(110));
        QPainterPath path;
        // Inset one pixel; at 32 pixels corners round by about 7.
        path.addRoundedRect(QRectF(1, 1, s - 2, s - 2), s * 0.22, s * 0.22);
        p.fillPath(path, g);
        QFont f = p.font();
        // The glyph takes 55% of the side: 17 pixels on a 32 tile.
        f.setPixelSize(int(s * 0.55));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}
