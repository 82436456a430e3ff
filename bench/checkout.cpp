/*
 * Books one checkout of ten lines in three ways: through ShopDatabase inside a Transaction, and
 * through RawShop or RawServer via the shared bookRaw template, which issues the same statements
 * in the same order. Each line reads its article and writes the new bar stock and shift sales and
 * one sale line. A single payment row follows once all lines are booked. Till::next draws the
 * lines from a seeded generator and moves the till's clock on by a minute per checkout.
 */
#include "checkout.h"

#include "rawpg.h"
#include "rawshop.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// What one line books: the article's new bar stock and shift sales, and its sale line.
struct Booking {
    qint64 bar = 0;
    qint64 sold = 0;
    SaleLine sale;
};

Booking bookingFor(const Article& a, qint64 quantity, const QDateTime& at)
{
    // The line total is price times quantity as a double, for example a price of 2.50 and a
    // quantity of 3 give 7.5, which numberText turns into the sale line's text.
    const double total = readNumber(a.price) * static_cast<double>(quantity);
    return {a.bar.toLongLong() - quantity,
            a.sold.toLongLong() + quantity,
            {at, {}, a.type, a.name, quantity, a.price, numberText(total), u"小王"_s}};
}

// The payment row of a checkout: the sum of its lines in whole fen, taken in cash.
PaymentRecord paymentFor(const QList<Booking>& booked, const QDateTime& at)
{
    qint64 fen = 0;
    for (const Booking& b : booked)
        fen += b.sale.quantity * std::llround(readNumber(b.sale.price) * 100);
    return {at, {}, u"小王"_s, fen, u"现金"_s, 0, 0};
}

// The checkout through either raw connection: the statements of storeCheckout() in the same order.
template <typename Raw> bool bookRaw(Raw& db, const Checkout& lines, const QDateTime& at)
{
    // When begin fails, there is nothing to roll back, so the function returns at once.
    if (!db.begin())
        return false;
    QList<Booking> booked;
    for (const CheckoutLine& line : lines) {
        const std::optional<Article> a = db.article(line.id);
        bool ok = a.has_value();
        if (ok) {
            const Booking b = bookingFor(*a, line.quantity, at);
            ok = db.setBarAndSold(line.id, b.bar, b.sold) && db.insertSale(b.sale);
            booked.append(b);
        }
        if (!ok) {
            // Undoes the updates and sale lines of the earlier lines of this checkout, so a failed
            // checkout books nothing.
            db.rollback();
            return false;
        }
    }
    if (!db.insertPayment(paymentFor(booked, at)) || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

Checkout Till::next()
{
    Checkout lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        qint64 id = 0;
        // Redraws until the id is not among the lines already chosen; this only ends if there are
        // at least ten articles.
        do
            id = std::uniform_int_distribution<qint64>(1, m_articles)(m_random);
        while (std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i),
                           [id](const CheckoutLine& l) { return l.id == id; }));
        lines[i] = {id, std::uniform_int_distribution<qint64>(1, 3)(m_random)};
    }
    // The clock moves on after the draw, so at() read after next() is one minute later than
    // before.
    m_at = m_at.addSecs(60);
    return lines;
}

bool storeCheckout(ShopDatabase& db, const Checkout& lines, const QDateTime& at)
{
    // Every early return below skips tx.commit(), so the checkout is not committed.
    ShopDatabase::Transaction tx(db);
    QList<Booking> booked;
    for (const CheckoutLine& line : lines) {
        const std::optional<Article> a = db.article(line.id);
        if (!a)
            return false;
        const Booking b = bookingFor(*a, line.quantity, at);
        if (!db.setBarAndSold(line.id, b.bar, b.sold) || !db.insertSale(b.sale))
            return false;
        booked.append(b);
    }
    // The payment is inserted inside the same transaction, before the commit.
    return db.insertPayment(paymentFor(booked, at)) && tx.commit();
}

bool rawCheckout(RawShop& db, const Checkout& lines, const QDateTime& at)
{
    return bookRaw(db, lines, at);
}

bool rawCheckout(RawServer& db, const Checkout& lines, const QDateTime& at)
{
    return bookRaw(db, lines, at);
}

} // namespace tavrin::bench
