#pragma once

#include <QString>

namespace tavrin {

class ShopFolder;

// A skin is a Qt style sheet kept as a ".she" file in the skin folder of the program folder.

// The style sheet of the skin file name (e.g. "QQ2009.she"); empty when the name is empty or the
// file is missing or unreadable.
QString readSkin(const ShopFolder& folder, const QString& fileName);

// Gives every window of the program the look of the skin file name; a missing or unreadable file
// gives the desktop's own look. Silent. Returns whether the skin was applied.
bool applySkin(const ShopFolder& folder, const QString& fileName);

} // namespace tavrin
