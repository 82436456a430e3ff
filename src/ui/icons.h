#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tavrin {

// A toolbar icon drawn by the program: a rounded tile in a colour with one character on it.
QIcon tileIcon(QChar glyph, const QColor& colour);

// A banner picture of the given size with the program's name and a line of text.
QPixmap bannerPicture(int width, int height, const QString& line);

} // namespace tavrin
