/*
 * Runs handOver against both kinds of store and checks what a handover books and what a refused or
 * failing one leaves alone. A successful handover writes a record under an ID built from its
 * moment, snapshots every article's counters, resets those counters and puts the successor on
 * duty. Any refusal or failed statement must leave the shift, the records, the snapshots and the
 * counters as they were. The fixture adds two articles and two staff, and nothingWritten() checks
 * for that untouched state.
 */
#include "handover/handover.h"
#include "store/datetimetext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

class Handover : public ::testing::TestWithParam<test::StoreKind> {
protected:
    void SetUp() override
    {
        TAVRIN_REQUIRE_SHOP(f);
        ShopDatabase& db = *f.db;
        // 可乐 has 7 at the bar, 3 sold, 24 purchased and 30 in the warehouse; 薯片 is set so that its
        // snapshot shows 2 added.
        cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
        db.setBarAndSold(cola, 7, 3);
        db.setWarehousePurchase(cola, 24, 30, u"1.8"_s);
        chips = db.insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 0, {}, {}});
        db.setTransfer(chips, 4, 2, 6);
        db.insertStaff(u"小王"_s, u"1111"_s, {}, {}, {});
        db.insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
        // These are the flags handOver must hand back for the successor.
        db.setStaffFlags(u"小李"_s, u"假/真/真/真/假/真/真/真/真/真/真/真/真"_s);
    }
    HandoverInput input(const QString& successor, const QString& password) const
    {
        // Goods arrive as 7.50 and are stored as 7.5; the remark's quotes and emoji check that
        // text reaches the store unchanged.
        return {u"小王"_s, successor, password,  u"2024年3月1日8时"_s,
                u"100"_s,  u"20.5"_s, u"7.50"_s, u"收银机'抽屉' 坏了 😀"_s};
    }
    // The SetUp state must be intact: 小王 still on duty with no handover ID and no record at all.
    // There must be no snapshot under the ID a handover at the test moment would use, and 可乐 must
    // still show 3 sold.
    bool nothingWritten()
    {
        const auto shift = f.db->currentShift();
        return shift->onDuty == u"小王"_s && shift->handoverId.isEmpty() &&
               f.db->handoverRecords({at(2000, 1, 1), at(2100, 1, 1)}).isEmpty() &&
               f.db->snapshots(u"JB202403070905r03"_s).isEmpty() && f.db->article(cola)->sold == u"3"_s;
    }

    ShopFixture f{GetParam()};
    qint64 cola = 0;
    qint64 chips = 0;
};

TEST_P(Handover, RecordsTheShiftAndStartsTheNext)
{
    const HandoverResult result = handOver(*f.db, input(u"小李"_s, u"2222"_s), at(2024, 3, 7, 9, 5, 3));
    ASSERT_EQ(result.outcome, HandoverOutcome::HandedOver);
    // The ID is JB, then the zero-padded digits of the moment down to the minute, then r and the
    // two-digit seconds.
    EXPECT_EQ(result.id, u"JB202403070905r03"_s);
    EXPECT_EQ(result.successorFlags, u"假/真/真/真/假/真/真/真/真/真/真/真/真"_s);

    const auto shift = f.db->currentShift();
    EXPECT_EQ(shift->onDuty, u"小李"_s);
    EXPECT_EQ(shift->handoverId, u"JB202403070905r03"_s);
    EXPECT_EQ(shift->start, u"2024年3月7日9时5分3秒"_s);

    const auto record = f.db->handoverRecord(u"JB202403070905r03"_s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->timeText, u"2024-03-07 09:05:03"_s);
    // The period runs from the start given in the input to the handover moment.
    EXPECT_EQ(record->period, u"2024年3月1日8时 至 2024年3月7日9时5分3秒"_s);
    EXPECT_EQ(record->user, u"小王"_s);
    EXPECT_EQ(record->fees, u"100"_s);
    EXPECT_EQ(record->cards, u"20.5"_s);
    EXPECT_EQ(record->goods, u"7.5"_s);
    EXPECT_EQ(record->remark, u"收银机'抽屉' 坏了 😀"_s);

    const auto rows = f.db->snapshots(u"JB202403070905r03"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, u"可乐"_s);
    EXPECT_EQ(rows[0].sold, 3);
    EXPECT_EQ(rows[0].purchased, 24);
    EXPECT_EQ(rows[0].warehouse, 30);
    EXPECT_EQ(rows[0].bar, 7);
    // Subtotals are sold times price, so 可乐 gives 3 × 2.50 = 7.5 and 薯片, which sold nothing, gives
    // 0.
    EXPECT_EQ(rows[0].subtotal, u"7.5"_s);
    EXPECT_EQ(rows[1].added, 2);
    EXPECT_EQ(rows[1].subtotal, u"0"_s);

    // After the snapshot, sold, purchased and added are zero for every article, while the stock at
    // the bar stays.
    for (const Article& a : f.db->articles()) {
        EXPECT_EQ(a.sold, u"0"_s);
        EXPECT_EQ(a.purchased, u"0"_s);
        EXPECT_EQ(a.added, u"0"_s);
    }
    EXPECT_EQ(f.db->article(cola)->bar, u"7"_s);
}

TEST_P(Handover, RefusalsWriteNothing)
{
    // Each case is checked against the same untouched state, which also shows that the refusals
    // before it left nothing behind.
    const std::tuple<QString, QString, HandoverOutcome> cases[] = {
        {QString(), u"2222"_s, HandoverOutcome::NoSuccessor},   {u"小王"_s, u"1111"_s, HandoverOutcome::ToOneself},
        {u"小李"_s, u"1111"_s, HandoverOutcome::WrongPassword}, {u"小李"_s, QString(), HandoverOutcome::WrongPassword},
        {u"BOSS"_s, u"168"_s, HandoverOutcome::WrongPassword},
    };
    for (const auto& [successor, password, outcome] : cases) {
        EXPECT_EQ(handOver(*f.db, input(successor, password), at(2024, 3, 7, 9, 5, 3)).outcome, outcome)
            << successor.toStdString();
        EXPECT_TRUE(nothingWritten());
    }
}

TEST_P(Handover, AFailingStatementWritesNothing)
{
    // Reads count as much as writes: a handover whose article read failed would reset the counters
    // without a snapshot of them.
    for (const QString& failing : {u"setCurrentShift"_s, u"handoverRecord"_s, u"insertHandoverRecord"_s, u"articles"_s,
                                   u"insertSnapshot"_s, u"resetShiftCounters"_s}) {
        f.db->setFaultHook([&](QStringView op) { return op == failing; });
        EXPECT_EQ(handOver(*f.db, input(u"小李"_s, u"2222"_s), at(2024, 3, 7, 9, 5, 3)).outcome,
                  HandoverOutcome::Failed)
            << failing.toStdString();
        f.db->setFaultHook({});
        EXPECT_TRUE(nothingWritten()) << failing.toStdString();
    }
}

TEST_P(Handover, MomentsWithTheSameUnpaddedDigitsGetTheirOwnRecords)
{
    // Each pair gives the same digits when written without padding, so only padded IDs keep them
    // apart.
    const std::pair<QDateTime, QDateTime> pairs[] = {
        {at(2025, 1, 11, 10, 5, 3), at(2025, 11, 1, 10, 5, 3)},
        {at(2025, 3, 1, 11, 5, 3), at(2025, 3, 11, 1, 5, 3)},
        {at(2026, 3, 1, 1, 11, 7), at(2026, 3, 1, 11, 1, 7)},
    };
    for (const auto& [earlier, later] : pairs) {
        const auto first = handOver(*f.db, input(u"小李"_s, u"2222"_s), earlier);
        // Setting 可乐 to 6 at the bar and 1 sold lets the second snapshot be told apart from the
        // first.
        f.db->setBarAndSold(cola, 6, 1); // the later shift sells one
        const auto second = handOver(*f.db, input(u"小李"_s, u"2222"_s), later);
        ASSERT_EQ(first.outcome, HandoverOutcome::HandedOver);
        ASSERT_EQ(second.outcome, HandoverOutcome::HandedOver);
        EXPECT_NE(first.id, second.id);
        // The current shift names the later handover, and each has only its own snapshot.
        EXPECT_EQ(f.db->currentShift()->handoverId, second.id);
        EXPECT_EQ(f.db->handoverRecord(second.id)->time, later);
        EXPECT_EQ(f.db->snapshots(first.id).size(), 2);
        ASSERT_EQ(f.db->snapshots(second.id).size(), 2);
        EXPECT_EQ(f.db->snapshots(second.id)[0].sold, 1);
    }
}

TEST_P(Handover, ATakenIdIsRefused)
{
    const QDateTime moment = at(2025, 1, 11, 10, 5, 3);
    // A record is booked first under the ID that handOver would choose for this moment.
    ASSERT_TRUE(f.db->insertHandoverRecord({handoverId(moment), moment, {}, {}, u"小李"_s, {}, {}, {}, {}}));
    // The database itself refuses a second record of one ID…
    EXPECT_FALSE(f.db->insertHandoverRecord({handoverId(moment), moment, {}, {}, u"小王"_s, {}, {}, {}, {}}));
    // …and a handover at that moment books nothing.
    EXPECT_EQ(handOver(*f.db, input(u"小李"_s, u"2222"_s), moment).outcome, HandoverOutcome::Failed);
    EXPECT_EQ(f.db->currentShift()->onDuty, u"小王"_s);
    EXPECT_EQ(f.db->article(cola)->sold, u"3"_s);
}

INSTANTIATE_TEST_SUITE_P(BothStores, Handover, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
