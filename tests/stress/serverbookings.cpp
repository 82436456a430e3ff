// One of the programs of the two-program test on a server shop (serverbookings_test.cpp). It opens
// the shop at the address given and books through the program's own logic, as a counter and an
// office would, on the same few articles as the other program: checkouts of a few cart lines,
// stock-in to the warehouse or straight to the bar, and moves to the bar, chosen by a seeded
// random generator. Stock is judged on the figures read just before, as the windows show it, so the
// other program may change them in between.
//
//   tavrin_server_bookings ADDRESS TAG SEED COUNT CLOCK_START
//
// Every booking carries TAG and its number in its 经手 field (A1, A2, …). The clock starts at
// CLOCK_START (seconds since the epoch) and steps one second per booking. One line per booking on
// the standard output:
//   done TAG+SEQ ROWS      the booking returned success and wrote ROWS detail rows
//   refused TAG+SEQ WHY    it returned a failure (failed, or short: too few pieces in the warehouse)
// and at the end: bookings COUNT done D refused R short S (the short ones are among the refused).

#include "counter/booking.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

class Bookings {
public:
    Bookings(QString tag, quint32 seed, qint64 clockStart)
        : m_tag(std::move(tag)), m_random(seed), m_clock(QDateTime::fromSecsSinceEpoch(clockStart))
    {
    }

    int run(ShopDatabase& db, int count)
    {
        for (int seq = 1; seq <= count; ++seq) {
            m_clock.advance(1);
            // As the goods list shows them after the last refill.
            const QList<Article> shown = db.articles();
            if (shown.isEmpty()) {
                std::fprintf(stderr, "server bookings: cannot read the articles\n");
                return 3;
            }
            const QString tag = m_tag + QString::number(seq);
            const int pick = randomInt(0, 99);
            if (pick < 50)
                checkout(db, shown, tag);
            else if (pick < 75)
                stockIn(db, shown, tag);
            else
                move(db, shown, tag);
        }
        std::printf("bookings %d done %d refused %d short %d\n", count, m_done, m_refused, m_short);
        return 0;
    }

private:
    int randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // One to three different articles in a random order, as a cart or a pending list fills up.
    QList<Article> someOf(QList<Article> articles)
    {
        std::shuffle(articles.begin(), articles.end(), m_random);
        return articles.mid(0, randomInt(1, std::min<int>(3, static_cast<int>(articles.size()))));
    }

    void report(const QString& tag, bool ok, qsizetype rows, const char* why = "failed")
    {
        if (ok) {
            ++m_done;
            std::printf("done %s %lld\n", qPrintable(tag), static_cast<long long>(rows));
        } else {
            ++m_refused;
            std::printf("refused %s %s\n", qPrintable(tag), why);
        }
        // Said at once: a program killed in its next booking has told all before it.
        std::fflush(stdout);
    }

    void checkout(ShopDatabase& db, const QList<Article>& shown, const QString& tag)
    {
        QList<QStringList> cart;
        for (const Article& a : someOf(shown)) {
            // Now and then a return of one piece; else one to three pieces sold.
            double quantity = randomInt(0, 9) == 0 ? -1 : randomInt(1, 3);
            if (!stockAllows(quantity, readNumber(a.bar), readNumber(a.sold)))
                quantity = 1;
            cart.append(saleLine(QString::number(a.id), a.name, numberText(quantity), a.price, a.type));
        }
        report(tag, bookSales(db, cart, tag) == Booking::Booked, cart.size());
    }

    void stockIn(ShopDatabase& db, const QList<Article>& shown, const QString& tag)
    {
        const bool barOnly = randomInt(0, 4) == 0;
        QList<QStringList> lines;
        for (const Article& a : someOf(shown))
            lines.append(pendingLine(QString::number(a.id), a.name, a.type, QString::number(randomInt(1, 2)), u"12"_s,
                                     QString::number(randomInt(20, 60))));
        report(tag, bookPurchases(db, lines, tag, barOnly) == PurchaseBooking::Booked, lines.size());
    }

    void move(ShopDatabase& db, const QList<Article>& shown, const QString& tag)
    {
        const Article& a = shown[randomInt(0, static_cast<int>(shown.size()) - 1)];
        // What the window allows by the warehouse stock it shows; the booking reads it afresh.
        const double pieces = std::max(1.0, std::min<double>(randomInt(1, 12), readNumber(a.warehouse)));
        const Transfer result = moveToBar(db, a.id, pieces, tag).result;
        if (result == Transfer::TooMany)
            ++m_short;
        report(tag, result == Transfer::Moved, 1, result == Transfer::TooMany ? "short" : "failed");
    }

    QString m_tag;
    std::mt19937 m_random;
    FixedClock m_clock;
    int m_done = 0;
    int m_refused = 0;
    int m_short = 0;
};

} // namespace
} // namespace tavrin

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // what was booked stays readable if the program dies
    const QStringList args = app.arguments();
    if (args.size() != 6 || args[4].toInt() <= 0) {
        std::fprintf(stderr, "usage: tavrin_server_bookings ADDRESS TAG SEED COUNT CLOCK_START\n");
        return 2;
    }
    QString why;
    const auto db = tavrin::ShopDatabase::open(args[1], nullptr, tavrin::ShopDatabase::Access::ReadWrite, &why);
    if (!db) {
        std::fprintf(stderr, "server bookings: cannot open %s: %s\n", qPrintable(args[1]), qPrintable(why));
        return 2;
    }
    return tavrin::Bookings(args[2], args[3].toUInt(), args[5].toLongLong()).run(*db, args[4].toInt());
}
