// An update of a row picked by its key (an article's ID, a member's name, an info row) that finds
// no row has not done what it was asked: it fails, and inside a booking the booking fails.

#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::EitherStore;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

class UpdateByKey : public EitherStore {
protected:
    void SetUp() override
    {
        EitherStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cola = db().insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"24"_s, {}});
        ASSERT_TRUE(db().insertStaff(u"小王"_s, u"1111"_s, {}, {}, {}));
    }
    // Every update by key, each aimed at the key given.
    QList<std::pair<const char*, std::function<bool()>>> updates(qint64 id, const QString& member)
    {
        ShopDatabase& d = db();
        return {
            {"updateArticleDetails", [&d, id] { return d.updateArticleDetails(id, u"3"_s, 5, u"24"_s, {}); }},
            {"setBarAndSold", [&d, id] { return d.setBarAndSold(id, 1, 1); }},
            {"setWarehousePurchase", [&d, id] { return d.setWarehousePurchase(id, 1, 1, u"1"_s); }},
            {"setBarPurchase", [&d, id] { return d.setBarPurchase(id, 1, 1, u"1"_s); }},
            {"setTransfer", [&d, id] { return d.setTransfer(id, 1, 1, 1); }},
            {"addWarehousePurchase", [&d, id] { return d.addWarehousePurchase(id, 1, u"1"_s); }},
            {"addBarPurchase", [&d, id] { return d.addBarPurchase(id, 1, u"1"_s); }},
            {"moveToBar", [&d, id] { return d.moveToBar(id, 1); }},
            {"setStaffPassword", [&d, member] { return d.setStaffPassword(member, u"9"_s); }},
            {"setStaffFlags", [&d, member] { return d.setStaffFlags(member, u"假"_s); }},
        };
    }
    qint64 cola = 0;
};

TEST_P(UpdateByKey, FindingNoRowFailsAndFailsTheBooking)
{
    ASSERT_TRUE(db().deleteArticle(cola + 1)); // a delete of nothing is no failure
    for (const auto& [what, update] : updates(cola + 1, u"小李"_s)) {
        EXPECT_FALSE(update()) << what;
        {
            auto booking = db().transaction();
            ASSERT_TRUE(db().setTransfer(cola, 7, 0, 7));
            EXPECT_FALSE(update()) << what;
            EXPECT_FALSE(booking.commit()) << what;
        }
        EXPECT_EQ(db().article(cola)->warehouse, u"0"_s) << what;
    }
    EXPECT_TRUE(db().verifyStaffPassword(u"小王"_s, u"1111"_s));
    EXPECT_FALSE(db().staffMember(u"小李"_s));
}

TEST_P(UpdateByKey, AnUpdateOfARowThatIsThereSucceedsAlsoWhenNothingChanges)
{
    for (int round = 0; round < 2; ++round)
        for (const auto& [what, update] : updates(cola, u"小王"_s))
            EXPECT_TRUE(update()) << what << " round " << round;
    EXPECT_TRUE(db().verifyStaffPassword(u"小王"_s, u"9"_s));
}

INSTANTIATE_TEST_SUITE_P(BothStores, UpdateByKey, ::testing::Values(StoreKind::File, StoreKind::Server),
                         test::storeKindName);

// The info rows are always there in a shop the program made; in a file whose rows are gone, the
// notes, the current shift and the owner's password cannot be written.
TEST(UpdateByKeyInfoRows, AnInfoRowThatIsGoneIsNotWritten)
{
    ShopFixture f;
    ASSERT_TRUE(f.db->setNotes(u"记事"_s));
    ASSERT_TRUE(f.db->setCurrentShift(u"2024年3月1日8时"_s, u"JB2024318r0"_s, u"小王"_s));
    ASSERT_TRUE(f.db->setOwnerPassword(u"7"_s));
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"spoil"_s);
        raw.setDatabaseName(f.path());
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(u"DELETE FROM 信息表"_s));
    }
    QSqlDatabase::removeDatabase(u"spoil"_s);
    EXPECT_FALSE(f.db->setNotes(u"记事"_s));
    EXPECT_FALSE(f.db->setCurrentShift(u"2024年3月1日8时"_s, u"JB2024318r0"_s, u"小王"_s));
    EXPECT_FALSE(f.db->setOwnerPassword(u"7"_s));
}

} // namespace
} // namespace tavrin
