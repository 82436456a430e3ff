/*
 * Tests initialiseData, which empties the tables picked in an InitialisationChoice only after
 * writing a copy of the whole shop into the safety-copy folder. Every test starts from the
 * Initialisation fixture: its SetUp puts one row into each table that counts() reads, plus notes
 * and a staff member, so the counts begin at all ones. The parameterised cases compare the counts
 * left after one box or all boxes, check that the info rows survive, and reopen the copy to find
 * every row still in it. The remaining tests cover an empty choice, a failing delete and a failing
 * copy, and expect nothing to be deleted in each.
 */
#include "maintenance/backup.h"
#include "maintenance/initialisation.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// The period runs from 2000 to 2100, so every row SetUp dates in 2024 falls inside it for the
// queries that take a period.
const Period kAllTime{at(2000, 1, 1), at(2100, 1, 1)};

// Rows left in each table the window may empty, in the order of its boxes.
struct Counts {
    // The field order matches the positional brace lists in `full` and `kBoxes`, so each number
    // there lands in the table named here.
    qsizetype transfers, snapshots, handovers, purchases, staff, articles, sales;
    qsizetype cashCounts, payments; // 交班现金表 goes with the handovers, 收款记录 with the sales
    bool operator==(const Counts&) const = default;
};

// Googletest finds this PrintTo through argument-dependent lookup, so a failed EXPECT_EQ on Counts
// prints the nine numbers joined by slashes, for example 1/0/0/1/1/1/1/0/1.
void PrintTo(const Counts& c, std::ostream* os)
{
    *os << c.transfers << '/' << c.snapshots << '/' << c.handovers << '/' << c.purchases << '/' << c.staff << '/'
        << c.articles << '/' << c.sales << '/' << c.cashCounts << '/' << c.payments;
}

Counts counts(ShopDatabase& db)
{
    // Snapshots are read for handover id JB1 only, the id that SetUp's snapshot and cash count
    // use. The cash counts and payments come back as optionals, and value_or turns a failed read
    // into zero rows.
    return {db.transfers(kAllTime).size(),
            db.snapshots(u"JB1"_s).size(),
            db.handoverRecords(kAllTime).size(),
            db.purchases(kAllTime).size(),
            db.staff().size(),
            db.articles().size(),
            db.sales(kAllTime).size(),
            db.allCashCounts().value_or(QList<CashCountRow>{}).size(),
            db.payments(kAllTime).value_or(QList<PaymentRecord>{}).size()};
}

class Initialisation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All rows share the time 2024-03-07 12:00, one day before the fixture clock.
        const QDateTime t = at(2024, 3, 7, 12);
        db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
        db().insertSale({t, {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s});
        db().insertPurchase({t, {}, u"饮料"_s, u"可乐"_s, u"2"_s, 10, u"20"_s, u"小王"_s, u"仓库"_s});
        db().insertTransfer({t, {}, u"饮料"_s, u"可乐"_s, 5, u"3"_s, 5, 5, u"小王"_s});
        db().insertHandoverRecord({u"JB1"_s, t, {}, {}, u"小王"_s, u"1"_s, u"2"_s, u"3"_s, {}});
        db().insertSnapshot({u"JB1"_s, u"饮料"_s, u"可乐"_s, 10, 5, 5, 4, 1, u"3"_s, u"3"_s});
        db().insertCashCount({u"JB1"_s, 0, 300, 300, 0, 0, 300, {}});
        db().insertPayment({t, {}, u"小王"_s, 300, u"现金"_s, 0, 0});
        db().insertStaff(u"小王"_s, u"1111"_s, {}, {}, {});
        // The notes go to the current shift; the box tests expect them to survive every choice.
        db().setNotes(u"下午进货"_s);
        // The assertion stops the test unless every insert took, so any later zero comes from
        // initialiseData and not from a missing row.
        ASSERT_EQ(counts(db()), full);
    }
    ShopDatabase& db() { return *f.db; }
    // Only files in the safety-copy folder are counted; a folder that does not exist yet lists
    // nothing.
    QStringList backups() const { return QDir(safetyCopyFolder(folder)).entryList(QDir::Files); }

    ShopFixture f;
    // The folder is built from f.dir, so f has to stay declared above it.
    ShopFolder folder{f.dir.path()};
    // The clock fixes the name of the copy: 2024-03-08 09:00 gives 2024年3月8日9时.mdb.
    FixedClock clock{at(2024, 3, 8, 9)};
    const Counts full{1, 1, 1, 1, 1, 1, 1, 1, 1};
};

struct BoxCase {
    const char* label;
    InitialisationChoice choice;
    Counts left;
};

class InitialisationBoxes : public Initialisation, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(InitialisationBoxes, EmptyTheirTablesAndKeepACopyOfTheShop)
{
    // The test asserts done, so a failure stops here and prints outcome.why.
    const InitialisationOutcome outcome = initialiseData(db(), folder, GetParam().choice);
    ASSERT_TRUE(outcome.done) << outcome.why.toStdString();
    EXPECT_EQ(counts(db()), GetParam().left);
    // The info rows are never touched.
    EXPECT_EQ(db().shopName(), u"测试网吧"_s);
    EXPECT_EQ(db().currentShift()->notes, u"下午进货"_s);
    EXPECT_TRUE(db().verifyOwnerPassword(u"168"_s));

    // Exactly one copy is expected, and outcome.backup has to give its full path.
    EXPECT_EQ(backups(), QStringList{u"2024年3月8日9时.mdb"_s});
    EXPECT_EQ(outcome.backup, QDir(safetyCopyFolder(folder)).filePath(u"2024年3月8日9时.mdb"_s));
    auto copy = ShopDatabase::open(outcome.backup);
    ASSERT_TRUE(copy);
    // The copy was written before the deletes, so it still holds all ones.
    EXPECT_EQ(counts(*copy), full);
}

// The handovers box also clears snapshots and cash counts, and the sales box also clears payments.
// The "all" case sets the six choice flags positionally, in declaration order.
const BoxCase kBoxes[] = {
    {"transfers", {.transfers = true}, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"handovers", {.handovers = true}, {1, 0, 0, 1, 1, 1, 1, 0, 1}},
    {"purchases", {.purchases = true}, {1, 1, 1, 0, 1, 1, 1, 1, 1}},
    {"staff", {.staff = true}, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
    {"articles", {.articles = true}, {1, 1, 1, 1, 1, 0, 1, 1, 1}},
    {"sales", {.sales = true}, {1, 1, 1, 1, 1, 1, 0, 1, 0}},
    {"all", {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, InitialisationBoxes, ::testing::ValuesIn(kBoxes));

TEST_F(Initialisation, NoBoxDeletesNothingAndCopiesNothing)
{
    // An empty choice still reports done, but there is no backup path and no file in the folder.
    const InitialisationOutcome outcome = initialiseData(db(), folder, {});
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.backup.isEmpty());
    EXPECT_EQ(counts(db()), full);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(Initialisation, AFailureInTheMiddleDeletesNothing)
{
    // The hook fails only the staff delete, while all six boxes are ticked. The test then expects
    // every count to be full, so none of the deletes may be kept.
    db().setFaultHook([](QStringView op) { return op == u"deleteAllStaff"; });
    const InitialisationOutcome outcome = initialiseData(db(), folder, {true, true, true, true, true, true});
    // The hook is cleared so that the counts read afterwards run without faults.
    db().setFaultHook({});
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.why.isEmpty());
    EXPECT_EQ(counts(db()), full);
}

TEST_F(Initialisation, WithoutTheCopyNothingIsDeleted)
{
    // When the copy step fails, initialiseData must report not done and leave every table full.
    db().setFaultHook([](QStringView op) { return op == u"copyTo"; });
    const InitialisationOutcome outcome = initialiseData(db(), folder, {true, true, true, true, true, true});
    db().setFaultHook({});
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(counts(db()), full);
}

} // namespace
} // namespace tavrin
