/*
 * Books a move of whole pieces of one article between the warehouse and the bar. moveToBar checks
 * the pieces, re-reads the article inside a transaction, updates stock, writes a transfer detail
 * row and a journal entry, and commits. transferMessage and transferLogEntry turn the outcome into
 * the window's message and log entry.
 */
#include "replenish.h"

#include "pieces.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr double kTolerance = 0.0000001;
}

double transferPieces(double packs, double packSize)
{
    return packs * packSize;
}

bool transferAllowed(double pieces, double warehouse)
{
    // Only an excess beyond the tolerance refuses: with 10 in the warehouse, 10 and any negative
    // number of pieces pass but 11 does not; moves back are checked against the bar in moveToBar.
    return !(pieces - warehouse > kTolerance);
}

TransferResult moveToBar(ShopDatabase& db, qint64 id, double pieces, const QString& user)
{
    TransferResult done;
    // This check runs before the transaction opens, and the rounded pieces are what every later
    // figure and row uses.
    if (checkPieces(pieces) != PiecesCheck::Whole) {
        done.result = Transfer::BadQuantity;
        return done;
    }
    pieces = wholePieces(pieces);
    auto tx = db.transaction();
    const auto article = db.article(id);
    // An article that is gone leaves done at its default result, Failed.
    if (!article)
        return done;
    // The stock as it is now, not as the window showed it: a purchase booked meanwhile stays.
    const double warehouse = readNumber(article->warehouse);
    if (!transferAllowed(pieces, warehouse)) {
        done.result = Transfer::TooMany;
        return done;
    }
    if (pieces < 0 && readNumber(article->bar) + pieces < -kTolerance) {
        done.result = Transfer::TooFewAtBar;
        return done;
    }
    // The figures after the move are filled in before the writes, so they are set even when a
    // later write fails; only result tells whether they were booked.
    done.name = article->name;
    done.warehouseAfter = warehouse - pieces;
    done.barAfter = readNumber(article->bar) + pieces;
    if (!db.moveToBar(id, pieces))
        return done;
    if (!db.insertTransfer({Clock::now(),
                            {},
                            article->type,
                            article->name,
                            wholeNumber(pieces),
                            article->price,
                            wholeNumber(done.warehouseAfter),
                            wholeNumber(done.barAfter),
                            user}))
        return done;
    // The journal records the bar stock text as read before the move and the bar stock after it.
    if (!db.journalAs(user, journalkind::moveToBar, article->type + u" "_s + article->name, article->bar,
                      numberText(done.barAfter)))
        return done;
    done.result = tx.commit() ? Transfer::Moved : Transfer::Failed;
    return done;
}

QString transferMessage(Transfer result, double pieces)
{
    switch (result) {
    case Transfer::TooMany:
        return u"仓库存量不足，不能加货！"_s;
    case Transfer::TooFewAtBar:
        return u"吧台存量不足，不能退回仓库！"_s;
    case Transfer::BadQuantity:
        // checkPieces runs again on the same pieces to pick either the fraction message or the
        // range message.
        return piecesMessage(checkPieces(pieces));
    case Transfer::Failed:
        return u"加货失败！！"_s;
    case Transfer::Moved:
        break;
    }
    return {};
}

LogEntry transferLogEntry(const QString& name, double pieces)
{
    return {QString(), u"吧台加货"_s, name, QString(), numberText(pieces), QString()};
}

} // namespace tavrin
