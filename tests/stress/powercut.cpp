// The power-cut test. Bookings run through the program's own logic on a shop whose files go through
// a recording SQLite VFS (recordingvfs.h). At a random write, truncation or sync the VFS writes out
// what a power cut at that moment could leave: each file as last synced, with every later write
// dropped, whole or torn. Once the booking in progress has returned, that image is opened as the
// next start would open it and checked: it must be sound, its books must add up, every booking must
// be entirely there or entirely absent, none reported done may be missing, and info row 1 must name
// the last handover that is there.
//
//   tavrin_powercut [--cuts N] [--seed S] [--keep DIR]      (default 100 cuts)
//
// Ends with "N cuts: W whole, A absent, P partial, L lost" (the booking in progress at each cut is
// whole or absent; partial and lost count every booking of every image) and exits 1 when any booking
// was partial or lost or an image failed a check.

#include "recordingvfs.h"

#include "counter/booking.h"
#include "handover/handover.h"
#include "maintenance/bookcheck.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::RecordingVfs;

namespace tavrin {
namespace {

enum class Kind { Checkout, Count, StockIn, Move, Handover, Count_ };
constexpr int kKinds = static_cast<int>(Kind::Count_);
const char* const kKindNames[kKinds] = {"checkout", "count", "stock-in", "move-to-bar", "handover"};

const QString kType = u"饮料"_s;
constexpr int kArticles = 6;
constexpr int kCutsPerShop = 20; // then a fresh shop, so the images stay small
const QDateTime kEpoch(QDate(2030, 1, 1), QTime(8, 0));
const Period kAllTime{kEpoch.addYears(-1), kEpoch.addYears(50)};

struct Booked {
    Kind kind = Kind::Checkout;
    QString tag; // in the 经手 / 用户名 field of its rows
    int rows = 0;
    bool done = false; // the call returned success
};

struct Tally {
    qint64 whole = 0, absent = 0, partial = 0, lost = 0, faults = 0;
};

class PowerCuts {
public:
    PowerCuts(QString dir, quint32 seed, bool keep) : m_dir(std::move(dir)), m_random(seed), m_keep(keep) {}

    int run(int cuts)
    {
        QElapsedTimer timer;
        timer.start();
        for (int shop = 0; m_cuts < cuts; ++shop)
            if (!runShop(shop, std::min(kCutsPerShop, cuts - m_cuts)))
                break;
        std::printf("(%lld writes were pending at the cuts: %lld dropped, %lld torn, the rest whole; %.1f s)\n",
                    static_cast<long long>(m_pending), static_cast<long long>(m_dropped),
                    static_cast<long long>(m_torn), static_cast<double>(timer.elapsed()) / 1000.0);
        std::printf("%d cuts: %lld whole, %lld absent, %lld partial, %lld lost\n", m_cuts,
                    static_cast<long long>(m_tally.whole), static_cast<long long>(m_tally.absent),
                    static_cast<long long>(m_tally.partial), static_cast<long long>(m_tally.lost));
        std::fflush(stdout);
        return m_tally.partial > 0 || m_tally.lost > 0 || m_tally.faults > 0 || m_cuts < cuts ? 1 : 0;
    }

private:
    int randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void fault(const QString& what)
    {
        ++m_tally.faults;
        std::fprintf(stderr, "cut %d: %s\n", m_cuts, qPrintable(what));
    }

    // A shop with six articles in stock, made before the recording starts.
    bool createShop(const QString& folder)
    {
        FixedClock clock(kEpoch.addSecs(-3600));
        const QString file = QDir(folder).filePath(u"bat.mdb"_s);
        if (!ShopDatabase::create(file, {u"断电测试"_s, u"小王"_s, clock.current(), u"168"_s}))
            return false;
        auto db = ShopDatabase::open(file);
        if (!db)
            return false;
        QList<QStringList> purchases;
        for (int i = 0; i < kArticles; ++i) {
            const QString name = u"商品"_s + QString::number(i + 1);
            const qint64 id = db->insertArticle({kType, name, u"3.5"_s, 5, u"12"_s, {}});
            if (id == 0)
                return false;
            purchases.append(pendingLine(QString::number(id), name, kType, u"10"_s, u"12"_s, u"240"_s));
        }
        if (bookPurchases(*db, purchases, u"开店"_s, false) != PurchaseBooking::Booked)
            return false;
        for (const Article& a : db->articles())
            if (moveToBar(*db, a.id, 60, u"开店"_s).result != Transfer::Moved)
                return false;
        return true;
    }

    bool runShop(int shop, int cuts)
    {
        const QString folder = QDir(m_dir).filePath(u"shop"_s + QString::number(shop));
        QDir().mkpath(folder);
        if (!createShop(folder)) {
            fault(u"cannot create a shop in "_s + folder);
            return false;
        }
        RecordingVfs& vfs = RecordingVfs::instance();
        vfs.record(QDir(folder).absolutePath().toStdString());
        FixedClock clock(kEpoch.addSecs(qint64(shop) * 100000));
        auto db = ShopDatabase::open(QDir(folder).filePath(u"bat.mdb"_s));
        if (!db) {
            fault(u"cannot open the shop in "_s + folder);
            return false;
        }
        {
            // What the connection really runs with; and checkpoints often, so that cuts fall into them
            // too (by default one comes every 1,000 pages).
            const QSqlDatabase connection = connectionTo(QDir(folder).filePath(u"bat.mdb"_s));
            if (m_cuts == 0)
                std::printf("journal_mode %s, synchronous %s\n",
                            qPrintable(pragma(connection, u"PRAGMA journal_mode"_s)),
                            qPrintable(pragma(connection, u"PRAGMA synchronous"_s)));
            if (pragma(connection, u"PRAGMA wal_autocheckpoint = 8"_s) != u"8"_s)
                fault(u"cannot set the checkpoint interval"_s);
        }
        m_booked.clear();
        for (int i = 0; i < cuts; ++i) {
            const QString image = QDir(m_dir).filePath(u"image"_s + QString::number(m_cuts));
            bool cut = false;
            qsizetype bookedAtCut = 0;
            vfs.cutBefore(randomInt(1, 60), [&] {
                cut = true;
                bookedAtCut = m_booked.size();
                const RecordingVfs::Counts before = vfs.counts();
                if (!vfs.writeImage(image.toStdString(), m_random))
                    fault(u"cannot write the image "_s + image);
                const RecordingVfs::Counts after = vfs.counts();
                m_pending += before.writes;
                m_dropped += after.dropped;
                m_torn += after.torn;
            });
            for (int attempt = 0; !cut && attempt < 1000; ++attempt) {
                clock.advance(1);
                book(*db);
            }
            if (!cut) {
                fault(u"no write reached the cut"_s);
                return false;
            }
            check(image, bookedAtCut);
            ++m_cuts;
            if (!m_keep)
                QDir(image).removeRecursively();
        }
        db.reset();
        vfs.stop();
        if (!m_keep)
            QDir(folder).removeRecursively();
        return true;
    }

    // The store's own connection to the file (none other has it open).
    static QSqlDatabase connectionTo(const QString& file)
    {
        for (const QString& name : QSqlDatabase::connectionNames()) {
            QSqlDatabase c = QSqlDatabase::database(name, false);
            if (c.isOpen() && QFileInfo(c.databaseName()) == QFileInfo(file))
                return c;
        }
        return {};
    }
    static QString pragma(const QSqlDatabase& connection, const QString& statement)
    {
        QSqlQuery q(connection);
        return q.exec(statement) && q.next() ? q.value(0).toString() : QString();
    }

    // One booking, as the stress test's child books (backups and restores aside: they create and
    // rename files, which this test does not model).
    void book(ShopDatabase& db)
    {
        const QList<Article> articles = db.articles();
        const int pick = randomInt(0, 99);
        const Kind kind = pick < 40   ? Kind::Checkout
                          : pick < 55 ? Kind::Count
                          : pick < 75 ? Kind::StockIn
                          : pick < 92 ? Kind::Move
                                      : Kind::Handover;
        Booked b;
        b.kind = kind;
        b.tag = u"T"_s + QString::number(++m_seq);
        switch (kind) {
        case Kind::Checkout:
        case Kind::Count: {
            QList<QStringList> lines;
            for (const Article& a : articles) {
                const double bar = readNumber(a.bar);
                const double sold = readNumber(a.sold);
                double quantity = 0;
                if (kind == Kind::Count)
                    quantity = randomInt(0, 2) == 0 ? std::min(bar, 1.0) : 0;
                else if (randomInt(0, 2) == 0)
                    quantity = randomInt(0, 9) == 0 ? -1 : randomInt(1, 3);
                if (quantity != 0 && stockAllows(quantity, bar, sold))
                    lines.append(saleLine(QString::number(a.id), a.name, numberText(quantity), a.price, a.type));
            }
            if (lines.isEmpty())
                return;
            b.rows = static_cast<int>(lines.size());
            m_booked.append(b);
            m_booked.last().done = bookSales(db, lines, b.tag) == Booking::Booked;
            break;
        }
        case Kind::StockIn: {
            QList<QStringList> lines;
            for (const Article& a : articles)
                if (randomInt(0, 1) == 0)
                    lines.append(pendingLine(QString::number(a.id), a.name, a.type, QString::number(randomInt(1, 3)),
                                             u"12"_s, QString::number(randomInt(20, 60))));
            if (lines.isEmpty())
                return;
            b.rows = static_cast<int>(lines.size());
            m_booked.append(b);
            m_booked.last().done = bookPurchases(db, lines, b.tag, false) == PurchaseBooking::Booked;
            break;
        }
        case Kind::Move: {
            const Article& a = articles[randomInt(0, static_cast<int>(articles.size()) - 1)];
            const double pieces = std::min<double>(randomInt(1, 12), readNumber(a.warehouse));
            if (pieces <= 0)
                return;
            b.rows = 1;
            m_booked.append(b);
            m_booked.last().done = moveToBar(db, a.id, pieces, b.tag).result == Transfer::Moved;
            break;
        }
        case Kind::Handover: {
            const auto shift = db.currentShift();
            if (!shift)
                return;
            b.rows = kArticles;
            m_booked.append(b);
            HandoverInput input;
            input.user = b.tag;
            input.successor = u"小王"_s;
            input.shiftStart = shift->start;
            input.fees = u"100"_s;
            input.cards = u"0"_s;
            input.goodsTakings = u"0"_s;
            m_booked.last().done = bookHandover(db, input, Clock::now()).outcome == HandoverOutcome::HandedOver;
            break;
        }
        case Kind::Count_:
            break;
        }
        if (!m_booked.last().done)
            fault(u"booking %1 (%2) failed"_s.arg(b.tag, QString::fromUtf8(kKindNames[static_cast<int>(kind)])));
    }

    // The image of a cut that came while the booking at index bookedAtCut - 1 was under way.
    void check(const QString& image, qsizetype bookedAtCut)
    {
        const QString file = QDir(image).filePath(u"bat.mdb"_s);
        auto db = ShopDatabase::open(file);
        if (!db) {
            fault(u"the shop does not open"_s);
            return;
        }
        QString why;
        if (db->damaged() || !ShopDatabase::checkFile(file, true, &why)) {
            fault(u"integrity: "_s + why);
            return;
        }
        const BookCheck books = checkBooks(*db, kEpoch.addYears(100));
        if (!books.addsUp())
            for (const QString& line : bookCheckReport(books))
                fault(u"books: "_s + line);

        QHash<QString, int> rows;
        for (const SaleLine& s : db->sales(kAllTime))
            ++rows[s.user];
        for (const PurchaseLine& p : db->purchases(kAllTime))
            ++rows[p.user];
        for (const TransferLine& t : db->transfers(kAllTime))
            ++rows[t.user];
        QHash<QString, QString> handovers; // tag → handover ID
        for (const HandoverRecord& r : db->handoverRecords(kAllTime))
            handovers[r.user] = r.id;

        QString lastHandover;
        for (qsizetype i = 0; i < m_booked.size(); ++i) {
            const Booked& b = m_booked[i];
            int present = 0;
            if (b.kind == Kind::Handover) {
                if (handovers.contains(b.tag)) {
                    present = static_cast<int>(db->snapshots(handovers[b.tag]).size());
                    present = present == 0 ? -1 : present; // a record without its snapshots is partial
                }
            } else {
                present = rows.value(b.tag);
            }
            const bool whole = present == b.rows;
            const char* kind = kKindNames[static_cast<int>(b.kind)];
            if (i >= bookedAtCut) {
                if (present != 0)
                    fault(u"%1 %2, begun after the cut, is in the image"_s.arg(QString::fromUtf8(kind), b.tag));
                continue;
            }
            const bool underWay = i == bookedAtCut - 1;
            if (present != 0 && !whole) {
                ++m_tally.partial;
                std::fprintf(stderr, "cut %d: %s %s partial: %d of %d rows\n", m_cuts, kind, qPrintable(b.tag), present,
                             b.rows);
            } else if (!underWay && b.done && !whole) {
                ++m_tally.lost;
                std::fprintf(stderr, "cut %d: %s %s reported done but missing\n", m_cuts, kind, qPrintable(b.tag));
            } else if (underWay) {
                ++(whole ? m_tally.whole : m_tally.absent);
            }
            if (b.kind == Kind::Handover && whole)
                lastHandover = handovers[b.tag];
        }
        const auto shift = db->currentShift();
        if (!shift || shift->handoverId != lastHandover)
            fault(u"info row 1 names handover "_s + (shift ? shift->handoverId : QString()) +
                  u", the last one there is "_s + lastHandover);
    }

    QString m_dir;
    std::mt19937 m_random;
    bool m_keep;
    QList<Booked> m_booked;
    Tally m_tally;
    qint64 m_seq = 0;
    qint64 m_pending = 0, m_dropped = 0, m_torn = 0;
    int m_cuts = 0;
};

} // namespace
} // namespace tavrin

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int cuts = 100;
    quint32 seed = std::random_device{}();
    QString keep;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--cuts"_s)
            cuts = args[i + 1].toInt();
        else if (args[i] == u"--seed"_s)
            seed = args[i + 1].toUInt();
        else if (args[i] == u"--keep"_s)
            keep = args[i + 1];
    }
    if (cuts <= 0) {
        std::fprintf(stderr, "usage: tavrin_powercut [--cuts N] [--seed S] [--keep DIR]\n");
        return 2;
    }
    tavrin::test::RecordingVfs::instance();
    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(dir);
    std::printf("seed %u, shops in %s\n", seed, qPrintable(dir));
    std::fflush(stdout);
    return tavrin::PowerCuts(dir, seed, !keep.isEmpty()).run(cuts);
}
