/*
 * Paints the program's own pictures with QPainter rather than loading image files. tileIcon builds
 * one QIcon from tiles drawn at 16, 24 and 32 pixels, and bannerPicture draws a gradient strip
 * with the program's name and a line from the caller.
 */
#include "icons.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QIcon tileIcon(QChar glyph, const QColor& colour)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, colour.lighter(130));
        fill.setColorAt(1, colour.darker(115));
        p.setBrush(fill);
        p.setPen(colour.darker(140));
        // The half-pixel inset puts the one-pixel border on pixel centres so it stays sharp; the
        // corner radius is a fifth of the size, which is 6.4 at 32.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = p.font();
        font.setPixelSize(size * 2 / 3);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(glyph));
        // The painter is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap bannerPicture(int width, int height, const QString& line)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width, height);
    fill.setColorAt(0, QColor(0x1d, 0x3f, 0x6e));
    fill.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(pixmap.rect(), fill);
    QFont font = p.font();
    font.setPixelSize(height * 11 / 20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xff, 0xd0, 0x60));
    p.drawText(QRect(12, 0, width / 2, height), Qt::AlignVCenter | Qt::AlignLeft, u"Tavrin"_s);
    font.setPixelSize(height / 4);
    font.setBold(false);
    p.setFont(font);
    p.setPen(Qt::white);
    // The line's box runs from width / 2 - 20 to width - 10, so it overlaps the name's half by 20
    // pixels; at width 400 that is 180 to 390.
    p.drawText(QRect(width / 2 - 20, 0, width / 2 + 10, height), Qt::AlignVCenter | Qt::AlignRight, line);
    return pixmap;
}

} // namespace tavrin
