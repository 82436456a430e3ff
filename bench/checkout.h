#pragma once

#include "store/rows.h"

#include <QDateTime>

#include <array>
#include <cstddef>
#include <random>

namespace tavrin {
class ShopDatabase;
}

namespace tavrin::bench {

class RawServer;
class RawShop;

// One checkout at the counter: ten different articles with their quantities.
constexpr std::size_t kCheckoutLines = 10;

struct CheckoutLine {
    qint64 id = 0;
    qint64 quantity = 0;
};
using Checkout = std::array<CheckoutLine, kCheckoutLines>;

// Hands out checkouts of ten different articles, one a minute. Both sides of a benchmark get the
// same sequence.
class Till {
public:
    explicit Till(int articles) : m_articles(articles) {}

    Checkout next();
    const QDateTime& at() const { return m_at; }

private:
    std::mt19937 m_random{7};
    qint64 m_articles;
    QDateTime m_at{QDate(2026, 1, 1), QTime(8, 0), Qt::UTC};
};

// The checkout booked through the store's operations in one transaction.
bool storeCheckout(ShopDatabase& db, const Checkout& lines, const QDateTime& at);
// The same statements straight through the SQLite C API.
bool rawCheckout(RawShop& db, const Checkout& lines, const QDateTime& at);
// The same statements straight through libpq, on a server database.
bool rawCheckout(RawServer& db, const Checkout& lines, const QDateTime& at);

} // namespace tavrin::bench
