// Payments (收款记录) and the cash counts of handovers (交班现金表): tables of our own with money in
// whole fen, on both kinds of database.
#include "store/moneytext.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::EitherStore;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

TEST(MoneyText, ReadsTypedAmountsExactlyAndRefusesTheRest)
{
    // Examples: "0.125" gives 13 and "0.124" gives 12, so the third decimal rounds half up.
    // Full-width "１２。５" reads like "12.5", giving 1250. Surrounding spaces and 元 are ignored.
    // Twenty nines do not fit and are refused.
    const std::pair<const char16_t*, std::optional<qint64>> cases[] = {
        {u"0", 0},
        {u"12.5", 1250},
        {u"0.10", 10},
        {u"0.1", 10},
        {u" 3元 ", 300},
        {u"-2", -200},
        {u"１２。５", 1250},
        {u".5", 50},
        {u"0.125", 13},
        {u"0.124", 12},
        {u"1234567.89", 123456789},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"3x", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u".", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, fen] : cases)
        EXPECT_EQ(readFen(QString::fromUtf16(text)), fen) << QString::fromUtf16(text).toStdString();
    // Writing a fen amount and reading it back must return the same number, including negative
    // amounts under one yuan.
    for (const qint64 fen : {qint64(0), qint64(5), qint64(1250), qint64(-200), qint64(-5), qint64(123456789)})
        EXPECT_EQ(readFen(fenText(fen)), fen) << fenText(fen).toStdString();
    EXPECT_EQ(fenText(-5), u"-0.05"_s);
    EXPECT_EQ(fenText(1250), u"12.50"_s);
}

class CashStore : public EitherStore {
protected:
    // Adds a handover record with zero amounts. The cash counts take their user and handover time
    // from it.
    bool handover(const QString& id, const QDateTime& time, const QString& user)
    {
        return db().insertHandoverRecord({id, time, {}, {}, user, u"0"_s, u"0"_s, u"0"_s, {}});
    }
};

TEST_P(CashStore, PaymentsAddUpPerMethodInWholeFen)
{
    // The fields after time are user, amount, method, tendered and change, with money in fen.
    const PaymentRecord rows[] = {
        {at(2024, 3, 7, 9, 0, 0), {}, u"小王"_s, 1250, u"现金"_s, 2000, 750},
        {at(2024, 3, 7, 9, 1, 0), {}, u"小王"_s, 10, u"微信"_s, 0, 0},
        {at(2024, 3, 7, 9, 2, 0), {}, u"小王"_s, 20, u"微信"_s, 0, 0},
        {at(2024, 3, 7, 9, 3, 0), {}, u"小王"_s, -350, u"现金"_s, 0, 0},
        {at(2024, 3, 8, 9, 0, 0), {}, u"小李"_s, 999, u"支付宝"_s, 0, 0},
    };
    for (const PaymentRecord& r : rows)
        ASSERT_TRUE(db().insertPayment(r));
    // On 7 March, cash is 1250 − 350 = 900 and 微信 is 10 + 20 = 30. The 支付宝 payment falls on 8
    // March, so only two methods come back.
    const auto takings = db().takingsByMethod({at(2024, 3, 7), at(2024, 3, 7, 23, 59, 59)});
    ASSERT_TRUE(takings);
    ASSERT_EQ(takings->size(), 2);
    // 0.10 + 0.20 is exactly 0.30: no binary fraction comes between.
    for (const MethodTakings& t : *takings)
        EXPECT_EQ(t.amount, t.method == u"现金"_s ? 900 : 30) << t.method.toStdString();
    // Payments come back in time order, so the first and last rows are the earliest and the 小李
    // one.
    const auto read = db().payments({at(2024, 3, 7), at(2024, 3, 9)});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 5);
    EXPECT_EQ(read->first().tendered, 2000);
    EXPECT_EQ(read->first().change, 750);
    EXPECT_EQ(read->at(3).amount, -350);
    EXPECT_EQ(read->last().user, u"小李"_s);
    ASSERT_TRUE(db().deleteAllPayments());
    EXPECT_TRUE(db().payments({at(2024, 3, 7), at(2024, 3, 9)})->isEmpty());
}

TEST_P(CashStore, CountsAreReadWithTheirHandoverAndTheLatestCarriesTheFloat)
{
    // The outer optional reports a successful read and the inner value the count itself. value()
    // would throw if the read failed.
    EXPECT_FALSE(db().latestCashCount().value()) << "no count before the first";
    ASSERT_TRUE(handover(u"JB20240307090000r00"_s, at(2024, 3, 7, 9), u"小王"_s));
    ASSERT_TRUE(handover(u"JB20240307210000r00"_s, at(2024, 3, 7, 21), u"小李"_s));
    ASSERT_TRUE(handover(u"JB20240308090000r00"_s, at(2024, 3, 8, 9), u"小王"_s));
    ASSERT_TRUE(db().insertCashCount({u"JB20240307090000r00"_s, 0, 10000, 9800, -200, 5000, 4800, u"100:98"_s}));
    ASSERT_TRUE(db().insertCashCount({u"JB20240307210000r00"_s, 5000, 8000, 8000, 0, 3000, 5000, {}}));
    // A second count for the same handover id is refused.
    EXPECT_FALSE(db().insertCashCount({u"JB20240307210000r00"_s, 0, 0, 0, 0, 0, 0, {}})) << "one count per handover";

    // The latest count is the 21:00 one, because the later handover on 8 March has no count.
    const auto latest = db().latestCashCount();
    ASSERT_TRUE(latest && *latest);
    EXPECT_EQ((*latest)->id, u"JB20240307210000r00"_s);
    EXPECT_EQ((*latest)->floatOut, 3000);
    const auto first = db().cashCount(u"JB20240307090000r00"_s);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->difference, -200);
    EXPECT_EQ((*first)->denominations, u"100:98"_s);
    EXPECT_EQ((*first)->user, u"小王"_s);
    EXPECT_FALSE(db().cashCount(u"JB20240308090000r00"_s).value()) << "a handover without a count";

    // 小王 has two handovers in March, but only the 7 March one has a count, so one row is expected.
    const auto ofWang = db().cashCounts({at(2024, 3, 1), at(2024, 3, 31)}, u"小王"_s);
    ASSERT_TRUE(ofWang);
    ASSERT_EQ(ofWang->size(), 1);
    EXPECT_EQ(ofWang->first().handoverTime, u"2024-03-07 09:00:00"_s);
    EXPECT_EQ(db().allCashCounts()->size(), 2);
    ASSERT_TRUE(db().deleteAllCashCounts());
    EXPECT_TRUE(db().allCashCounts()->isEmpty());
}

TEST_P(CashStore, PaymentsAndCountsGoIntoBackupsAndComeBackWithTheirRestore)
{
    ASSERT_TRUE(handover(u"JB20240307090000r00"_s, at(2024, 3, 7, 9), u"小王"_s));
    ASSERT_TRUE(db().insertCashCount({u"JB20240307090000r00"_s, 0, 10000, 9800, -200, 5000, 4800, u"100:98"_s}));
    // The three payments share one timestamp, so the check in the restored store relies on write
    // order being kept.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db().insertPayment({at(2024, 3, 7, 10), {}, u"小王"_s, 100 + i, u"微信"_s, 0, 0}));
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"copy.mdb"_s);
    ASSERT_TRUE(db().copyTo(copy));
    EXPECT_TRUE(db().foreignObjects(copy).isEmpty()) << db().foreignObjects(copy).join(u", "_s).toStdString();
    ASSERT_TRUE(db().deleteAllCashCounts());
    ASSERT_TRUE(db().deleteAllPayments());

    auto check = [](ShopDatabase& restored) {
        const auto count = restored.cashCount(u"JB20240307090000r00"_s);
        ASSERT_TRUE(count && *count);
        EXPECT_EQ((*count)->counted, 9800);
        const auto paid = restored.payments({at(2024, 3, 7), at(2024, 3, 8)});
        ASSERT_TRUE(paid);
        ASSERT_EQ(paid->size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(paid->at(i).amount, 100 + i) << "in the order they were written";
    };
    if (f->server) {
        ASSERT_TRUE(db().replaceRowsFrom(copy));
        check(db());
    } else {
        const QString rebuilt = dir.filePath(u"rebuilt.mdb"_s);
        ASSERT_TRUE(ShopDatabase::rebuildFile(copy, rebuilt));
        const auto restored = ShopDatabase::open(rebuilt);
        ASSERT_TRUE(restored);
        check(*restored);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, CashStore, ::testing::Values(StoreKind::File, StoreKind::Server),
                         tavrin::test::storeKindName);

// A shop file made before payments and counts were kept: read as it is, and given both tables
// when it is opened for writing.
TEST(OlderShopFile, GetsThePaymentAndCashTablesWhenOpened)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    // The store's connection is released so the raw connection can drop both tables.
    f.db.reset();
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        raw.setDatabaseName(f.path());
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(u"DROP TABLE 收款记录"_s));
        ASSERT_TRUE(q.exec(u"DROP TABLE 交班现金表"_s));
        raw.close();
    }
    QSqlDatabase::removeDatabase(connection);

    QTemporaryDir dir;
    // Rebuilding a copy that lacks both tables still succeeds.
    ASSERT_TRUE(ShopDatabase::rebuildFile(f.path(), dir.filePath(u"rebuilt.mdb"_s))) << "a restore of an older copy";
    {
        // A read-only open reads no counts without adding the tables.
        const auto reading = ShopDatabase::open(f.path(), nullptr, ShopDatabase::Access::ReadOnly);
        ASSERT_TRUE(reading);
        const auto counts = reading->allCashCounts();
        ASSERT_TRUE(counts) << "the check of the books reads an older file as it is";
        EXPECT_TRUE(counts->isEmpty());
    }
    // A writable open adds both tables, so a payment, a handover and its count can all be written.
    const auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->insertPayment({at(2024, 3, 7, 10), {}, u"小王"_s, 300, u"现金"_s, 500, 200}));
    EXPECT_TRUE(db->insertHandoverRecord({u"JB1"_s, at(2024, 3, 7, 11), {}, {}, u"小王"_s, {}, {}, {}, {}}));
    EXPECT_TRUE(db->insertCashCount({u"JB1"_s, 0, 300, 300, 0, 0, 300, {}}));
    EXPECT_TRUE(db->foreignObjects().isEmpty());
}

} // namespace
} // namespace tavrin
