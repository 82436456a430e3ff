#pragma once

#include "store/operationlog.h"

#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// Pieces of a move to the bar: packs × pack size.
double transferPieces(double packs, double packSize);

// Whether the pieces fit into the warehouse stock (pieces above it are refused).
bool transferAllowed(double pieces, double warehouse);

enum class Transfer {
    Moved,
    TooMany,     // the warehouse holds fewer pieces now than the move takes
    TooFewAtBar, // a move back to the warehouse takes more pieces than the bar holds now
    BadQuantity, // the pieces are not whole, or beyond the most a booking takes (pieces.h)
    Failed,      // "加货失败！！"
};

// What a booked move left behind, for the operation log and the screen.
struct TransferResult {
    Transfer result = Transfer::Failed;
    QString name;
    double warehouseAfter = 0;
    double barAfter = 0;
};

// Moves pieces of one article from the warehouse to the bar in one transaction: the article is
// read afresh, its warehouse stock goes down and its bar stock and transfer counter up by the
// pieces, and a transfer detail row is written with the selling price, the stock after the move,
// the current time and the user. Neither place may go below 0 by the move: the pieces may not
// exceed the warehouse stock, nor, moved back (fewer than 0), the bar stock, as stored now.
// Nothing is kept when any statement fails.
TransferResult moveToBar(ShopDatabase& db, qint64 id, double pieces, const QString& user);

// What the replenishment window says to a move of pieces that was not booked.
QString transferMessage(Transfer result, double pieces);

// The "吧台加货" entry of the operation log.
LogEntry transferLogEntry(const QString& name, double pieces);

} // namespace tavrin
