#pragma once

#include <QString>

namespace tavrin {

// The pieces a purchase or a move to the bar books: packs × pack size. Stock figures count whole
// pieces (a shop file keeps them in whole-number columns, and the detail rows write whole
// numbers), and they stay within what every kind of column and a double hold exactly.
constexpr double kMostPieces = 1'000'000'000;

enum class PiecesCheck {
    Whole,
    NotWhole, // packs × pack size leaves a fraction of a piece
    TooMany,  // more than kMostPieces pieces, either way
};

PiecesCheck checkPieces(double pieces);
// The whole number of pieces a product stands for: 0.1 × 30 comes out a hair above 3 and is 3.
double wholePieces(double pieces);
// What the purchase entry and the replenishment window say to pieces they refuse.
QString piecesMessage(PiecesCheck check);

} // namespace tavrin
