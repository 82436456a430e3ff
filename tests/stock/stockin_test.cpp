/*
 * Checks the purchase (stock-in) logic without any window: splitting an article's spec into pack
 * sizes, the price and total arithmetic of a pending line, the validation of an entry, and
 * bookPurchases, which books a list of pending lines into the store. The Purchases suite runs on
 * both store kinds through its parameter. It drives failures with the database's fault hook, which
 * makes a named operation fail. Pending lines are built with pendingLine and read through the
 * pending:: column indexes, and bookPurchases reads the quantity column itself, so these tests
 * also pin that layout.
 */
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Each spec is split at every backslash, and a final "1" is added so a single piece can always be
// chosen; an empty spec gives only that "1".
TEST(PackSizes, PiecesBetweenBackslashesThenSinglePieces)
{
    const std::pair<QString, QStringList> cases[] = {
        {u"24\\12"_s, {u"24"_s, u"12"_s, u"1"_s}},
        {u""_s, {u"1"_s}},
        {u"\\24"_s, {u""_s, u"24"_s, u"1"_s}}, // a leading backslash leaves an empty first piece
        {u"24\\"_s, {u"24"_s, u"1"_s}},        // a trailing empty piece is dropped
        {u"6"_s, {u"6"_s, u"1"_s}},
        {u"24\\\\12"_s, {u"24"_s, u""_s, u"12"_s, u"1"_s}},
    };
    for (const auto& [spec, sizes] : cases)
        EXPECT_EQ(packSizes(spec), sizes) << spec.toStdString();
}

// Fills a list through StockGoodsSource and compares each shown row with stockGoodsRows for the
// same articles, so both paths must agree even on an empty price, a price of "abc", a fractional
// warehouse and a negative bar.
TEST(StockGoods, TheSourceShowsTheRowsTheTextsShow)
{
    QList<Article> articles;
    for (const auto& [price, warehouse, bar] :
         {std::tuple{u"1.5"_s, u"10"_s, u"2"_s}, std::tuple{QString(), u"0.5"_s, u"1.75"_s},
          std::tuple{u"abc"_s, QString(), u"-3"_s}}) {
        Article a;
        // Ids come out as 7, 8 and 9; the name and remark carry the id so that no two rows are
        // alike.
        a.id = articles.size() + 7;
        a.type = u"饮料"_s;
        a.name = u"可乐"_s + QString::number(a.id);
        a.purchasePrice = price;
        a.warehouse = warehouse;
        a.bar = bar;
        a.spec = u"24\\"_s;
        a.remark = QString::number(a.id);
        articles.append(a);
    }
    const QList<QStringList> texts = stockGoodsRows(articles);
    // Seven columns, one for each text of a stock-goods row.
    TextListModel list(QList<ListColumn>(7));
    list.setRows(std::make_unique<StockGoodsSource>(articles));
    ASSERT_EQ(list.rowCount(), texts.size());
    for (int r = 0; r < list.rowCount(); ++r)
        EXPECT_EQ(rowTexts(list, r), texts[r]) << r;
}

// purchaseTotal multiplies the price of a piece, the packs and the pack size: 1.5 x 2 x 24 = 72.
TEST(PurchaseEntry, TotalPiecesAndPriceOfAPiece)
{
    EXPECT_EQ(purchaseTotal(1.5, 2, 24), u"72"_s);
    // The line holds id, name, price of a piece, pieces, total to three decimals and type: 2 x 24
    // = 48 pieces, and 72 / 48 = 1.5 a piece.
    const QStringList line = pendingLine(u"7"_s, u"可乐"_s, u"饮料"_s, u"2"_s, u"24"_s, u"72"_s);
    EXPECT_EQ(line, (QStringList{u"7"_s, u"可乐"_s, u"1.5"_s, u"48"_s, u"72.000"_s, u"饮料"_s}));
    // The price of a piece keeps twelve decimals: 80 / 48 = 1.666666666667.
    EXPECT_EQ(pieceCost(80, 48), u"1.666666666667"_s);
    EXPECT_EQ(pendingLine(u"7"_s, u"可乐"_s, u"饮料"_s, u"2"_s, u"24"_s, u"80"_s).value(pending::unitPrice),
              u"1.666666666667"_s);
    // The change is the difference from the reference price, 1.666666666667 - 1.5, also to twelve
    // decimals.
    EXPECT_EQ(pieceCostChange(u"1.666666666667"_s, 1.5), u"0.166666666667"_s);
    EXPECT_EQ(pieceCost(80, 0), QString()); // no division by zero
    // Without a new price there is no change either.
    EXPECT_EQ(pieceCostChange(QString(), 1.5), QString());
}

// Pieces are packs times pack size. Surrounding spaces are tolerated, and zero or negative totals
// pass. The pieces must come out whole and within the limit: 1000000000 is accepted, and so is -1
// x 24, but -100000000 x 24 is refused.
TEST(PurchaseEntry, ChecksOfTheEntry)
{
    struct Case {
        QString packs, size, total;
        PurchaseEntryCheck expected;
    };
    const Case cases[] = {
        {u""_s, u"24"_s, u"72"_s, PurchaseEntryCheck::QuantityEmpty},
        {u"2"_s, u"24"_s, u""_s, PurchaseEntryCheck::TotalEmpty},
        {u"两箱"_s, u"24"_s, u"72"_s, PurchaseEntryCheck::QuantityNotANumber},
        {u"2x"_s, u"24"_s, u"72"_s, PurchaseEntryCheck::QuantityNotANumber},
        {u"2"_s, u""_s, u"72"_s, PurchaseEntryCheck::PackSizeNotANumber},
        {u"2"_s, u"箱"_s, u"72"_s, PurchaseEntryCheck::PackSizeNotANumber},
        {u"2"_s, u"24"_s, u"72元"_s, PurchaseEntryCheck::TotalNotANumber},
        {u"0"_s, u"24"_s, u"72"_s, PurchaseEntryCheck::NoPieces},
        {u"2"_s, u"0"_s, u"72"_s, PurchaseEntryCheck::NoPieces},
        {u"2"_s, u"24"_s, u"72"_s, PurchaseEntryCheck::Accepted},
        {u" 2 "_s, u"24"_s, u"0"_s, PurchaseEntryCheck::Accepted},  // a gift: nothing paid
        {u"-1"_s, u"24"_s, u"-36"_s, PurchaseEntryCheck::Accepted}, // goods sent back
        {u"1.5"_s, u"12"_s, u".5"_s, PurchaseEntryCheck::Accepted},
        {u"0.1"_s, u"30"_s, u"3"_s, PurchaseEntryCheck::Accepted}, // 3.0000000000000004 pieces are 3
        // A fraction of a piece would be booked as one figure in the stock and another in the rows.
        {u"1.5"_s, u"1"_s, u"3"_s, PurchaseEntryCheck::NotWholePieces},
        {u"-0.5"_s, u"3"_s, u"3"_s, PurchaseEntryCheck::NotWholePieces},
        // Beyond what a stock figure holds exactly.
        {u"1000000000"_s, u"1"_s, u"1"_s, PurchaseEntryCheck::Accepted},
        {u"1000000001"_s, u"1"_s, u"1"_s, PurchaseEntryCheck::TooManyPieces},
        {u"-100000000"_s, u"24"_s, u"1"_s, PurchaseEntryCheck::TooManyPieces},
        {u"99999999999999999999"_s, u"24"_s, u"1"_s, PurchaseEntryCheck::TooManyPieces},
    };
    // The streamed text names the failing case as packs x size = total.
    for (const Case& c : cases) {
        EXPECT_EQ(checkPurchaseEntry(c.packs, c.size, c.total), c.expected)
            << c.packs.toStdString() << " x " << c.size.toStdString() << " = " << c.total.toStdString();
    }
    // Only these two texts are pinned; the other checks need just some message.
    EXPECT_EQ(checkMessage(PurchaseEntryCheck::QuantityEmpty), u"请输入入库数量"_s);
    EXPECT_EQ(checkMessage(PurchaseEntryCheck::TotalEmpty), u"请输入总价"_s);
    EXPECT_FALSE(checkMessage(PurchaseEntryCheck::NotWholePieces).isEmpty());
    EXPECT_FALSE(checkMessage(PurchaseEntryCheck::TooManyPieces).isEmpty());
    // In floating point 0.1 x 30 is 3.0000000000000004, yet the line books 3 pieces.
    EXPECT_EQ(pendingLine(u"7"_s, u"可乐"_s, u"饮料"_s, u"0.1"_s, u"30"_s, u"3"_s).value(pending::quantity), u"3"_s);
}

// The total sums the lines' total column: 1000 + 234.5 shows as "1,234.500", with separators and
// three decimals; no lines give "0.000".
TEST(PurchaseEntry, PendingTotalWithThousandsSeparators)
{
    const QList<QStringList> lines = {pendingLine(u"1"_s, u"a"_s, u"t"_s, u"1"_s, u"1"_s, u"1000"_s),
                                      pendingLine(u"2"_s, u"b"_s, u"t"_s, u"1"_s, u"1"_s, u"234.5"_s)};
    EXPECT_EQ(pendingTotalText(lines), u"1,234.500"_s);
    EXPECT_EQ(pendingTotalText({}), u"0.000"_s);
}

// A shop with 可乐 (warehouse 10, bar 4) and 薯片, the clock at 2024-03-08 10:00.
class Purchases : public ::testing::TestWithParam<test::StoreKind> {
protected:
    void SetUp() override
    {
        TAVRIN_REQUIRE_SHOP(f);
        // insertArticle returns the new id, which is kept in cola and chips for building lines and
        // reading the article back.
        cola = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"24\\12"_s, {}});
        chips = f.db->insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 5, {}, {}});
        // Every figure below starts from this stock; 薯片 holds none.
        ASSERT_TRUE(f.db->setTransfer(cola, 10, 0, 4));
    }
    // Takes the type from the name so each line matches its article: 可乐 is 饮料, any other name 零食.
    QStringList line(qint64 id, const QString& name, const QString& packs, const QString& size,
                     const QString& total) const
    {
        return pendingLine(QString::number(id), name, name == u"可乐"_s ? u"饮料"_s : u"零食"_s, packs, size, total);
    }
    Article article(qint64 id) const { return f.db->article(id).value(); }
    // Reads back every booked purchase row over a range that covers the fixed clock.
    QList<PurchaseLine> booked() const { return f.db->purchases({at(2024, 1, 1), at(2024, 12, 31)}); }

    ShopFixture f{GetParam()};
    // Fixes the time stamped on each booked row, which is checked as timeText.
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    qint64 cola = 0;
    qint64 chips = 0;
};

// 2 packs of 24 make 48 pieces. The warehouse goes from 10 to 58, purchased counts the 48, the bar
// and added stay as they were, and the price of a piece becomes 80 / 48.
TEST_P(Purchases, TwoLocationsBookIntoTheWarehouse)
{
    ASSERT_EQ(bookPurchases(*f.db, {line(cola, u"可乐"_s, u"2"_s, u"24"_s, u"80"_s)}, u"小王"_s, false),
              PurchaseBooking::Booked);
    const Article a = article(cola);
    EXPECT_EQ(a.warehouse, u"58"_s);
    EXPECT_EQ(a.purchased, u"48"_s);
    EXPECT_EQ(a.bar, u"4"_s);
    EXPECT_EQ(a.added, u"0"_s);
    EXPECT_EQ(a.purchasePrice, u"1.666666666667"_s);
    const auto rows = booked();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].timeText, u"2024-03-08 10:00:00"_s);
    EXPECT_EQ(rows[0].type, u"饮料"_s);
    EXPECT_EQ(rows[0].name, u"可乐"_s);
    EXPECT_EQ(rows[0].unitPrice, u"1.666666666667"_s);
    EXPECT_EQ(rows[0].quantity, 48);
    EXPECT_EQ(rows[0].total, u"80"_s);
    EXPECT_EQ(rows[0].user, u"小王"_s);
    EXPECT_EQ(rows[0].location, u"仓库"_s);
}

// In bar-only mode the 1 x 12 pieces go to the bar (4 + 12 = 16) and count as added. The warehouse
// and purchased stay as they were, and the price becomes 18 / 12 = 1.5.
TEST_P(Purchases, BarOnlyBooksIntoTheBar)
{
    ASSERT_EQ(bookPurchases(*f.db, {line(cola, u"可乐"_s, u"1"_s, u"12"_s, u"18"_s)}, u"BOSS"_s, true),
              PurchaseBooking::Booked);
    const Article a = article(cola);
    EXPECT_EQ(a.warehouse, u"10"_s);
    EXPECT_EQ(a.purchased, u"0"_s);
    EXPECT_EQ(a.bar, u"16"_s);
    EXPECT_EQ(a.added, u"12"_s);
    EXPECT_EQ(a.purchasePrice, u"1.5"_s);
    ASSERT_EQ(booked().size(), 1);
    EXPECT_EQ(booked()[0].location, u"吧台"_s);
    // purchaseLogEntries makes one entry per line: its event depends on the location, its quantity
    // is the pieces, and it carries no price or amount.
    const QList<LogEntry> log = purchaseLogEntries({line(cola, u"可乐"_s, u"1"_s, u"12"_s, u"18"_s)}, true);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].event, u"吧台进货"_s);
    EXPECT_EQ(log[0].article, u"可乐"_s);
    EXPECT_EQ(log[0].quantity, u"12"_s);
    EXPECT_TRUE(log[0].price.isEmpty() && log[0].amount.isEmpty());
    EXPECT_EQ(purchaseLogEntries({line(cola, u"可乐"_s, u"1"_s, u"12"_s, u"18"_s)}, false)[0].event, u"仓库进货"_s);
}

// 12 + 24 pieces bring the warehouse to 46. The price 1.5 is 36 / 24 from the lower line, not 24 /
// 12 = 2 from the upper one, so the line booked last sets the article's price.
TEST_P(Purchases, SameArticleTwiceIsBookedTwiceTheLowerLineLast)
{
    // The list shows the newest line at the top; booking runs from the top down.
    const QList<QStringList> lines = {line(cola, u"可乐"_s, u"1"_s, u"12"_s, u"24"_s),
                                      line(cola, u"可乐"_s, u"1"_s, u"24"_s, u"36"_s)};
    ASSERT_EQ(bookPurchases(*f.db, lines, u"小王"_s, false), PurchaseBooking::Booked);
    const Article a = article(cola);
    EXPECT_EQ(a.warehouse, u"46"_s);
    EXPECT_EQ(a.purchased, u"36"_s);
    EXPECT_EQ(a.purchasePrice, u"1.5"_s);
    EXPECT_EQ(booked().size(), 2);
}

TEST_P(Purchases, AFailureBooksNothingAndASecondSaveBooksEachLineOnce)
{
    QList<QStringList> lines;
    for (int i = 0; i < 5; ++i)
        lines.append(line(i % 2 ? chips : cola, i % 2 ? u"薯片"_s : u"可乐"_s, u"1"_s, u"1"_s, u"2"_s));
    for (const QString& operation : {u"addWarehousePurchase"_s, u"insertPurchase"_s, u"article"_s}) {
        int calls = 0;
        // The hook fails only the third call of the named operation, and its count starts afresh
        // for each operation, so the failure comes after earlier calls have gone through.
        f.db->setFaultHook([&](QStringView op) { return op == operation && ++calls == 3; });
        const PurchaseBooking result = bookPurchases(*f.db, lines, u"小王"_s, false);
        // Only a failed insertPurchase counts as a detail failure; a failed stock update or
        // article read counts as a stock failure.
        EXPECT_EQ(result,
                  operation == u"insertPurchase"_s ? PurchaseBooking::DetailFailed : PurchaseBooking::StockFailed)
            << operation.toStdString();
        // Nothing from the earlier lines remains: the stock and the rows are as they were.
        EXPECT_EQ(article(cola).warehouse, u"10"_s);
        EXPECT_EQ(article(chips).warehouse, u"0"_s);
        EXPECT_TRUE(booked().isEmpty());
    }
    f.db->setFaultHook({});
    // With no hook the same lines are booked once each: 可乐 10 + 3, 薯片 0 + 2, and five rows, none
    // left over from the failed tries.
    ASSERT_EQ(bookPurchases(*f.db, lines, u"小王"_s, false), PurchaseBooking::Booked);
    EXPECT_EQ(article(cola).warehouse, u"13"_s);
    EXPECT_EQ(article(chips).warehouse, u"2"_s);
    EXPECT_EQ(booked().size(), 5);
    EXPECT_EQ(failureMessage(PurchaseBooking::StockFailed), u"入库失败！"_s);
    EXPECT_EQ(failureMessage(PurchaseBooking::DetailFailed), u"明细入库失败！"_s);
}

// Even when every step before it succeeds, a failed commit leaves the stock and the rows
// untouched.
TEST_P(Purchases, AFailedCommitBooksNothing)
{
    f.db->setFaultHook([](QStringView op) { return op == u"commit"; });
    EXPECT_EQ(bookPurchases(*f.db, {line(cola, u"可乐"_s, u"1"_s, u"1"_s, u"2"_s)}, u"小王"_s, false),
              PurchaseBooking::StockFailed);
    f.db->setFaultHook({});
    EXPECT_EQ(article(cola).warehouse, u"10"_s);
    EXPECT_TRUE(booked().isEmpty());
}

TEST_P(Purchases, AnArticleDeletedMeanwhileIsNotBookedAndItsLineIsNamed)
{
    ASSERT_TRUE(f.db->setTransfer(chips, 0, 0, 0));
    const QList<QStringList> lines = {line(cola, u"可乐"_s, u"1"_s, u"1"_s, u"2"_s),
                                      line(chips, u"薯片"_s, u"1"_s, u"1"_s, u"2"_s)};
    ASSERT_TRUE(f.db->deleteArticle(chips));
    // failed receives the index of the line that stopped the booking; it starts at -1 and must
    // become 1 here.
    int failed = -1;
    EXPECT_EQ(bookPurchases(*f.db, lines, u"小王"_s, false, &failed), PurchaseBooking::ArticleGone);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(failureMessage(PurchaseBooking::ArticleGone, u"薯片"_s).startsWith(u"入库失败！\n"_s));
    EXPECT_TRUE(failureMessage(PurchaseBooking::ArticleGone, u"薯片"_s).contains(u"[ 薯片 ]"_s));
    EXPECT_EQ(article(cola).warehouse, u"10"_s);
    EXPECT_TRUE(booked().isEmpty());
    // Without the line the rest is booked.
    EXPECT_EQ(bookPurchases(*f.db, lines.mid(0, 1), u"小王"_s, false, &failed), PurchaseBooking::Booked);
    // A successful booking writes -1 back.
    EXPECT_EQ(failed, -1);
}

// Goods sent back (a negative purchase) may take no more than the stock holds as stored when the
// line is booked: the warehouse, in bar-only mode the bar (可乐: warehouse 10, bar 4).
TEST_P(Purchases, GoodsSentBackMayNotExceedTheStock)
{
    struct Case {
        bool barOnly;
        QList<int> pieces; // one line each, 可乐
        PurchaseBooking expected;
        int failedLine;
    };
    // Each case books one line per figure, at pack size 1 with a total equal to the pieces. The
    // check uses the stock left after the earlier lines, so {12, -23} fails against 22 while {12,
    // -22} empties the warehouse.
    const Case cases[] = {
        {false, {-11}, PurchaseBooking::StockTooLow, 0},
        {false, {-6, -5}, PurchaseBooking::StockTooLow, 1}, // the second line finds 4 left
        {false, {12, -23}, PurchaseBooking::StockTooLow, 1},
        {true, {-5}, PurchaseBooking::StockTooLow, 0},
        {false, {12, -22}, PurchaseBooking::Booked, -1}, // the lines before count
        {true, {-4}, PurchaseBooking::Booked, -1},
        {false, {-10}, PurchaseBooking::Booked, -1},
    };
    for (const Case& c : cases) {
        // The stock is reset before each case because a booked case moves it.
        ASSERT_TRUE(f.db->setTransfer(cola, 10, 0, 4));
        QList<QStringList> lines;
        for (const int n : c.pieces)
            lines.append(line(cola, u"可乐"_s, QString::number(n), u"1"_s, QString::number(n)));
        const auto before = booked().size();
        // -2 is neither a line index nor -1, so the check proves that failed was written.
        int failed = -2;
        EXPECT_EQ(bookPurchases(*f.db, lines, u"小王"_s, c.barOnly, &failed), c.expected) << lines.size();
        EXPECT_EQ(failed, c.failedLine) << lines.size();
        int sum = 0;
        for (const int n : c.pieces)
            sum += n;
        const bool done = c.expected == PurchaseBooking::Booked;
        // A booked case moves the warehouse by the sum in warehouse mode and the bar in bar-only
        // mode; a refused case moves neither.
        EXPECT_EQ(article(cola).warehouse, QString::number(10 + (done && !c.barOnly ? sum : 0)));
        EXPECT_EQ(article(cola).bar, QString::number(4 + (done && c.barOnly ? sum : 0)));
        EXPECT_EQ(booked().size(), before + (done ? c.pieces.size() : 0));
    }
    EXPECT_TRUE(failureMessage(PurchaseBooking::StockTooLow, u"可乐"_s, false).contains(u"仓库"_s));
    EXPECT_TRUE(failureMessage(PurchaseBooking::StockTooLow, u"可乐"_s, true).contains(u"吧台"_s));
}

TEST_P(Purchases, ALineOfAFractionOrTooManyPiecesIsNotBooked)
{
    for (const QString& pieces : {u"1.5"_s, u"1000000001"_s, u"-1000000001"_s}) {
        QStringList bad = line(cola, u"可乐"_s, u"1"_s, u"1"_s, u"2"_s);
        bad[pending::quantity] = pieces;
        int failed = -1;
        EXPECT_EQ(
            bookPurchases(*f.db, {line(chips, u"薯片"_s, u"1"_s, u"1"_s, u"2"_s), bad}, u"小王"_s, false, &failed),
            PurchaseBooking::BadQuantity)
            << pieces.toStdString();
        EXPECT_EQ(failed, 1);
    }
    EXPECT_EQ(article(cola).warehouse, u"10"_s);
    EXPECT_EQ(article(chips).warehouse, u"0"_s);
    EXPECT_TRUE(booked().isEmpty());
}

// Rows come out with the last article first. The stock column shows "12" for warehouse "10" and
// bar "2.7", and the price "1.50" loses its trailing zero.
TEST(StockGoodsRows, ReversedWithTotalStockAndPlainPrice)
{
    Article a;
    a.id = 3;
    a.type = u"饮料"_s;
    a.name = u"可乐"_s;
    a.purchasePrice = u"1.50"_s;
    a.warehouse = u"10"_s;
    a.bar = u"2.7"_s;
    a.spec = u"24"_s;
    a.remark = u"1"_s;
    Article b = a;
    b.id = 4;
    b.type = u"零食"_s;
    const auto rows = stockGoodsRows({a, b});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(stockgoods::id), u"4"_s);
    EXPECT_EQ(rows[1], (QStringList{u"3"_s, u"饮料"_s, u"可乐"_s, u"1.5"_s, u"12"_s, u"24"_s, u"1"_s}));
    // articleTypes keeps each type once, in the order in which it first appears.
    EXPECT_EQ(articleTypes({a, b, a}), (QStringList{u"饮料"_s, u"零食"_s}));
}

// Every Purchases test runs once for each store kind, named by storeKindName.
INSTANTIATE_TEST_SUITE_P(BothStores, Purchases, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
