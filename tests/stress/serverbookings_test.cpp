// Two programs booking at once on one server shop. Each is a tavrin_server_bookings process that
// books a thousand checkouts, stock-ins and moves to the bar on the same five articles as the
// other. Afterwards every figure of every article must be its figure before plus what the detail
// rows of the bookings add up to, every booking a program saw succeed must have all its detail
// rows, and every booking it saw refused none. A third program, killed in the middle of its
// bookings, leaves each of them whole or absent.

#include "counter/booking.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ServerDatabase;

namespace tavrin {
namespace {

constexpr int kBookings = 1000;
const QDateTime kOpening(QDate(2030, 1, 1), QTime(8, 0));
const QDateTime kStart(QDate(2030, 1, 2), QTime(8, 0)); // the programs' clocks start here
const Period kBookingDays{kStart, kStart.addDays(1)};   // a second per booking: both fit

// The five figures of an article that bookings change.
struct Figures {
    qint64 warehouse = 0; // 库存
    qint64 bar = 0;       // 吧台
    qint64 sold = 0;      // 销售数量
    qint64 purchased = 0; // 进货
    qint64 added = 0;     // 加货

    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os)
{
    *os << "库存 " << f.warehouse << ", 吧台 " << f.bar << ", 销售数量 " << f.sold << ", 进货 " << f.purchased
        << ", 加货 " << f.added;
}

Figures figuresOf(const Article& a)
{
    return {wholeNumber(readNumber(a.warehouse)), wholeNumber(readNumber(a.bar)), wholeNumber(readNumber(a.sold)),
            wholeNumber(readNumber(a.purchased)), wholeNumber(readNumber(a.added))};
}

// What one program said it booked.
struct Report {
    int bookings = -1, done = 0, refused = 0, shortOfStock = 0;
    QHash<QString, qint64> rowsOfDone; // tag → detail rows written
    QStringList refusedTags;
};

Report readReport(const QString& path)
{
    Report r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    while (!file.atEnd()) {
        const QStringList words = QString::fromUtf8(file.readLine()).trimmed().split(u' ');
        if (words.value(0) == u"done"_s && words.size() == 3)
            r.rowsOfDone.insert(words[1], words[2].toLongLong());
        else if (words.value(0) == u"refused"_s && words.size() == 3)
            r.refusedTags.append(words[1]);
        else if (words.value(0) == u"bookings"_s && words.size() == 8) {
            r.bookings = words[1].toInt();
            r.done = words[3].toInt();
            r.refused = words[5].toInt();
            r.shortOfStock = words[7].toInt();
        }
    }
    return r;
}

// One booking program, its output kept in dir.
class Program {
public:
    Program(const QTemporaryDir& dir, const QString& address, const QString& tag, quint32 seed) : m_tag(tag)
    {
        m_out = dir.filePath(tag + u".out"_s);
        m_err = dir.filePath(tag + u".err"_s);
        m_process.setStandardOutputFile(m_out);
        m_process.setStandardErrorFile(m_err);
        m_process.start(QStringLiteral(TAVRIN_SERVER_BOOKINGS),
                        {address, tag, QString::number(seed), QString::number(kBookings),
                         QString::number(kStart.toSecsSinceEpoch())});
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for the end, at most until deadline; true when the program ran to its end.
    bool finish(const QDeadlineTimer& deadline)
    {
        m_process.waitForFinished(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    QString errors() const
    {
        QFile file(m_err);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).right(4000) : QString();
    }
    Report report() const { return readReport(m_out); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString& tag() const { return m_tag; }

private:
    QString m_tag;
    QString m_out;
    QString m_err;
    QProcess m_process;
};

class TwoPrograms : public ::testing::Test {
public:
    Report killed;

protected:
    void SetUp() override
    {
        if (!ServerDatabase::available())
            GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
        server = std::make_unique<ServerDatabase>();
        ASSERT_FALSE(server->address().isEmpty());
        ASSERT_TRUE(ShopDatabase::create(server->address(), {u"测试网吧"_s, u"小王"_s, kOpening, u"168"_s}));
        db = ShopDatabase::open(server->address());
        ASSERT_TRUE(db);
        // Five articles of two types, opened with stock in the warehouse and at the bar, and a few
        // sold, so that every figure starts above zero.
        FixedClock clock(kOpening);
        const char16_t* const names[][2] = {
            {u"饮料", u"可乐"}, {u"饮料", u"红牛"}, {u"饮料", u"冰红茶"}, {u"零食", u"薯片"}, {u"零食", u"泡面"}};
        QList<QStringList> purchases;
        for (const auto& [type, name] : names) {
            const ArticleDetails details{QString::fromUtf16(type), QString::fromUtf16(name), u"3.5"_s, 5, u"12"_s, {}};
            const qint64 id = db->insertArticle(details);
            ASSERT_NE(id, 0);
            purchases.append(pendingLine(QString::number(id), details.name, details.type, u"50"_s, u"12"_s, u"900"_s));
        }
        ASSERT_EQ(bookPurchases(*db, purchases, u"开店"_s, false), PurchaseBooking::Booked);
        QList<QStringList> sales;
        for (const Article& a : db->articles()) {
            ASSERT_EQ(moveToBar(*db, a.id, 400, u"开店"_s).result, Transfer::Moved);
            sales.append(saleLine(QString::number(a.id), a.name, u"20"_s, a.price, a.type));
        }
        ASSERT_EQ(bookSales(*db, sales, u"开店"_s), Booking::Booked);
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<ShopDatabase> db;
};

TEST_F(TwoPrograms, BookingAtOnceEveryFigureAddsUpToTheDetailRows)
{
    const QList<Article> before = db->articles();
    ASSERT_EQ(before.size(), 5);
    for (const Article& a : before)
        ASSERT_EQ(figuresOf(a), (Figures{200, 380, 20, 600, 400})) << a.name.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program first(dir, server->address(), u"A"_s, 1);
    Program second(dir, server->address(), u"B"_s, 2);
    // A third program is killed in the middle of its bookings, whatever it is doing then.
    {
        Program third(dir, server->address(), u"C"_s, 3);
        for (int wait = 0; wait < 400 && third.report().rowsOfDone.size() < 20; ++wait)
            QThread::msleep(25);
        third.kill();
        killed = third.report();
    }
    // A guard against a program that hangs, far beyond what a run takes and within the ctest limit.
    const QDeadlineTimer deadline(250000);
    const bool firstRan = first.finish(deadline);
    const bool secondRan = second.finish(deadline);
    ASSERT_TRUE(firstRan) << first.errors().toStdString();
    ASSERT_TRUE(secondRan) << second.errors().toStdString();

    // Each booking is whole or absent: as many detail rows as it has lines when its program saw it
    // succeed, none when it was refused, and no rows of any other booking.
    QHash<QString, qint64> rows; // tag → detail rows present
    const QList<SaleLine> sales = db->sales(kBookingDays);
    const QList<PurchaseLine> purchases = db->purchases(kBookingDays);
    const QList<TransferLine> transfers = db->transfers(kBookingDays);
    for (const SaleLine& s : sales)
        ++rows[s.user];
    for (const PurchaseLine& p : purchases)
        ++rows[p.user];
    for (const TransferLine& t : transfers)
        ++rows[t.user];
    qint64 reportedRows = 0;
    for (const Program* program : {&first, &second}) {
        const Report r = program->report();
        const std::string tag = program->tag().toStdString();
        EXPECT_EQ(r.bookings, kBookings) << tag;
        EXPECT_EQ(r.done + r.refused, kBookings) << tag;
        EXPECT_EQ(r.rowsOfDone.size(), r.done) << tag;
        EXPECT_EQ(r.refusedTags.size(), r.refused) << tag;
        // Refusals come from deadlocks between the two programs' row locks (a cart or a pending
        // list locks its articles in the order of its lines) and from moves the warehouse no longer
        // holds: a few in a hundred, never a good part of the bookings.
        EXPECT_LE(r.refused, kBookings / 10) << tag;
        for (auto it = r.rowsOfDone.cbegin(); it != r.rowsOfDone.cend(); ++it) {
            EXPECT_EQ(rows.value(it.key()), it.value()) << "booking " << it.key().toStdString() << " is not whole";
            reportedRows += it.value();
        }
        for (const QString& refused : r.refusedTags)
            EXPECT_EQ(rows.value(refused), 0) << "refused booking " << refused.toStdString() << " wrote rows";
        std::printf("program %s: %d done, %d refused (%d short of stock)\n", tag.c_str(), r.done, r.refused,
                    r.shortOfStock);
    }
    // Of the killed program, what it saw booked is whole; the booking it was in when killed is whole
    // or absent.
    const qsizetype killedDone = killed.rowsOfDone.size();
    const qsizetype killedRefused = killed.refusedTags.size();
    EXPECT_GT(killedDone, 0);
    EXPECT_LT(killedDone + killedRefused, kBookings);
    for (auto it = killed.rowsOfDone.cbegin(); it != killed.rowsOfDone.cend(); ++it) {
        EXPECT_EQ(rows.value(it.key()), it.value()) << "booking " << it.key().toStdString() << " is not whole";
        reportedRows += it.value();
    }
    for (const QString& refused : killed.refusedTags)
        EXPECT_EQ(rows.value(refused), 0) << "refused booking " << refused.toStdString() << " wrote rows";
    const QString inFlight = u"C"_s + QString::number(killedDone + killedRefused + 1);
    EXPECT_EQ(sales.size() + purchases.size() + transfers.size(), reportedRows + rows.value(inFlight));
    std::printf("program C killed after %lld done, %lld refused; its booking then left %lld rows\n",
                static_cast<long long>(killedDone), static_cast<long long>(killedRefused),
                static_cast<long long>(rows.value(inFlight)));

    // Every figure is the figure before plus what the detail rows of the bookings add up to.
    for (const Article& a : before) {
        const std::string article = QString(a.type + u' ' + a.name).toStdString();
        qint64 sold = 0, toWarehouse = 0, toBar = 0, moved = 0;
        for (const SaleLine& s : db->sales(kBookingDays, a.type, a.name))
            sold += s.quantity;
        for (const PurchaseLine& p : db->purchases(kBookingDays, a.type, a.name))
            (p.location == u"吧台"_s ? toBar : toWarehouse) += p.quantity;
        for (const TransferLine& t : transfers)
            moved += t.type == a.type && t.name == a.name ? t.quantity : 0;
        EXPECT_GT(sold, 0) << article;
        EXPECT_GT(toWarehouse, 0) << article;
        EXPECT_GT(toBar, 0) << article;
        EXPECT_GT(moved, 0) << article;

        const Figures start = figuresOf(a);
        const Figures expected{start.warehouse + toWarehouse - moved, start.bar - sold + moved + toBar,
                               start.sold + sold, start.purchased + toWarehouse, start.added + moved + toBar};
        const auto now = db->article(a.id);
        ASSERT_TRUE(now) << article;
        EXPECT_EQ(figuresOf(*now), expected) << article;
    }
}

} // namespace
} // namespace tavrin
