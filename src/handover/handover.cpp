/*
 * Carries out a shift handover against the shop database. checkSuccessor screens the successor and
 * only then claims the counter. bookHandover writes the whole handover inside one transaction, and
 * handOver chains the two. The window calls checkSuccessor and bookHandover separately so that it
 * can fill its report between them.
 */
#include "handover.h"

#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QString shiftPeriod(const QString& start, const QDateTime& end)
{
    return start + u" 至 "_s + dateTimeText(end);
}

HandoverOutcome checkSuccessor(ShopDatabase& db, const HandoverInput& input, QString* flags)
{
    if (input.successor.isEmpty())
        return HandoverOutcome::NoSuccessor;
    if (input.successor == input.user)
        return HandoverOutcome::ToOneself;
    // The checks that change nothing come first; claimCounter, the only step that changes state,
    // comes last, so a refused name or password claims nothing.
    const auto successor = db.staffMember(input.successor);
    if (!successor || !db.verifyStaffPassword(input.successor, input.password))
        return HandoverOutcome::WrongPassword;
    if (!db.claimCounter())
        return HandoverOutcome::CounterElsewhere;
    if (flags)
        *flags = successor->flags;
    return HandoverOutcome::HandedOver;
}

HandoverResult handOver(ShopDatabase& db, const HandoverInput& input, const QDateTime& now)
{
    QString flags;
    const HandoverOutcome check = checkSuccessor(db, input, &flags);
    // A refused check still carries the ID for that moment, with no flags.
    if (check != HandoverOutcome::HandedOver)
        return {check, handoverId(now), {}};
    HandoverResult result = bookHandover(db, input, now);
    result.successorFlags = flags;
    return result;
}

HandoverResult bookHandover(ShopDatabase& db, const HandoverInput& input, const QDateTime& now)
{
    HandoverResult result;
    result.id = handoverId(now);
    auto tx = db.transaction();
    const QString nowText = dateTimeText(now);
    // The ID must be free: a second record under one ID would mix two handovers' snapshots.
    const bool idTaken = db.handoverRecord(result.id).has_value();
    // Each step runs only while the ones before it succeeded; the first failure leaves ok false,
    // the remaining steps are skipped and the transaction is never committed.
    bool ok = !idTaken && db.setCurrentShift(nowText, result.id, input.successor) &&
              db.insertHandoverRecord({result.id,
                                       now,
                                       {},
                                       shiftPeriod(input.shiftStart, now),
                                       input.user,
                                       input.fees,
                                       input.cards,
                                       input.goodsTakings,
                                       input.remark});
    if (ok && input.cash) {
        // The float and the cash takings as they stand inside the booking.
        const auto shift = readShiftCash(db, input.shiftStart, now);
        ok = shift.has_value();
        if (ok) {
            const CashCountEntry& c = *input.cash;
            const CashFigures f =
                cashFigures(shift->floatIn, shift->cashTakings(), c.cashIncome, c.counted, c.floatOut);
            ok = checkCash(f, c.tolerance, input.remark) == CashCheck::Accepted &&
                 db.insertCashCount({result.id, f.floatIn, f.expected, f.counted, f.difference, f.floatOut, f.handedIn,
                                     c.denominations});
            // Set even when the count is refused, in which case the outcome is Failed.
            result.cash = f;
        }
    }
    if (ok) {
        // One row per article, taken from its shift counters as whole numbers; the subtotal is
        // sold times price, so 3 sold at 4.5 gives 13.5.
        for (const Article& a : db.articles()) {
            const double sold = readNumber(a.sold);
            ok = db.insertSnapshot({result.id, a.type, a.name, wholeNumber(readNumber(a.purchased)),
                                    wholeNumber(readNumber(a.warehouse)), wholeNumber(readNumber(a.added)),
                                    wholeNumber(readNumber(a.bar)), wholeNumber(sold), a.price,
                                    numberText(sold * readNumber(a.price))});
            if (!ok)
                break;
        }
    }
    // The counters are reset only after the snapshots have read them, and the journal entry and
    // the commit come last, so a failure anywhere leaves the transaction uncommitted.
    ok = ok && db.resetShiftCounters() &&
         db.journalAs(input.user, journalkind::handover, result.id, input.user, input.successor) && tx.commit();
    result.outcome = ok ? HandoverOutcome::HandedOver : HandoverOutcome::Failed;
    return result;
}

} // namespace tavrin
