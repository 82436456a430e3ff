// The owner's journal: every kind of change writes its row in the booking of the change, and a
// change whose row cannot be written is not booked at all.
#include "counter/booking.h"
#include "handover/handover.h"
#include "maintenance/bookcheck.h"
#include "maintenance/initialisation.h"
#include "staff/ownerpassword.h"
#include "staff/staffaccounts.h"
#include "stock/catalogue.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Wide enough that every dated row in these tests falls inside it.
const Period kAllTime{at(2000, 1, 1), at(2100, 1, 1)};
// Passed as the acting person to the staff and rights functions that take one.
const StaffAccess kOwner{u"BOSS"_s, true, false, false};

// Everything a change may touch, except the journal, as one text.
QString books(ShopDatabase& db)
{
    // Puts every article field, each staff member's name, hash and flags, the row counts of four
    // dated tables, the current shift, and whether the owner password is still 168 into one text.
    // Comparing that text before and after a change shows whether anything outside the journal
    // moved.
    QStringList parts;
    for (const Article& a : db.articles())
        parts << QStringList{QString::number(a.id), a.type, a.name, a.price,     a.warning, a.spec,
                             a.warehouse,           a.bar,  a.sold, a.purchased, a.added}
                     .join(u'|');
    for (const StaffMember& m : db.staff())
        parts << QStringList{m.name, m.passwordHash, m.flags}.join(u'|');
    parts << QString::number(db.sales(kAllTime).size()) << QString::number(db.purchases(kAllTime).size())
          << QString::number(db.transfers(kAllTime).size()) << QString::number(db.handoverRecords(kAllTime).size());
    const auto shift = db.currentShift();
    // Writes "-" when there is no current shift, so a missing shift still compares equal to
    // itself.
    parts << (shift ? shift->onDuty + shift->handoverId : u"-"_s);
    parts << (db.verifyOwnerPassword(u"168"_s) ? u"168"_s : u"other"_s);
    return parts.join(u'\n');
}

struct Fixture {
    ShopFixture f;
    ShopFolder folder{f.dir.path()};
    // Filled in by the constructor with the ids insertArticle returns; deleteArticle and
    // editArticle take them.
    qint64 cola = 0;
    qint64 tea = 0;
    ShopDatabase& db() { return *f.db; }

    Fixture()
    {
        // Cola gets stock in both the warehouse and the bar, so moves and counts have something to
        // work on.
        cola = db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, u"罐"_s, {}});
        db().setWarehousePurchase(cola, 20, 20, u"2"_s);
        db().setBarPurchase(cola, 10, 10, u"2"_s);
        tea = db().insertArticle({u"饮料"_s, u"红茶"_s, u"3"_s, 5, u"瓶"_s, {}}); // no stock: may be deleted
        db().insertStaff(u"小王"_s, u"1111"_s, {}, {}, {});
        db().insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
        db().insertSale({at(2024, 3, 7, 9), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s});
        // Journal rows are written for this user, and WritesItsRow expects 小王 on each of them.
        db().setJournalUser(u"小王"_s);
    }
    // Looks a staff member up by name and returns 0 when there is no such name.
    qint64 staffId(const QString& name)
    {
        for (const StaffMember& m : db().staff())
            if (m.name == name)
                return m.id;
        return 0;
    }
};

struct KindCase {
    const char* label;
    QString kind;
    QString object;                       // the 对象 the row names
    // Each lambda returns true only when the function it calls reports success.
    std::function<bool(Fixture&)> change; // true when the change was booked
};

class EveryKindOfChange : public ::testing::TestWithParam<KindCase> {};

TEST_P(EveryKindOfChange, WritesItsRowAndIsNotBookedWithoutIt)
{
    const KindCase& c = GetParam();
    // The clock stays fixed for the whole test. Its time, 2024-03-08 10:00:00, has to appear in
    // timeText, and the handover case builds its object from the same instant.
    FixedClock clock(at(2024, 3, 8, 10));

    // The journal insert fails: the change fails as a whole.
    {
        Fixture x;
        ASSERT_TRUE(x.f.db);
        const QString before = books(x.db());
        // Only the journal insert fails. The change must then report failure and leave the books
        // and the journal exactly as they were.
        x.db().setFaultHook([](QStringView op) { return op == u"insertJournal"_s; });
        EXPECT_FALSE(c.change(x)) << "a change whose journal row fails is not booked";
        x.db().setFaultHook({});
        EXPECT_EQ(books(x.db()), before);
        EXPECT_TRUE(x.db().wholeJournal()->isEmpty());
    }
    // It works: one row of its kind, by the journal's user, at the clock's time.
    Fixture x;
    ASSERT_TRUE(x.f.db);
    const QString before = books(x.db());
    ASSERT_TRUE(c.change(x));
    // Makes sure the change really touched the books and did not just write a journal row.
    EXPECT_NE(books(x.db()), before);
    const auto rows = x.db().wholeJournal();
    ASSERT_TRUE(rows);
    // A change writes exactly one row, no more.
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().action, c.kind);
    EXPECT_EQ(rows->first().object, c.object);
    EXPECT_EQ(rows->first().user, u"小王"_s);
    EXPECT_EQ(rows->first().timeText, u"2024-03-08 10:00:00"_s);
}

// The object is type and name for articles, the person's name for the staff kinds, and the
// handover id for a handover.
const KindCase kKinds[] = {
    {"ArticleAdded", journalkind::articleAdded, u"饮料 雪碧"_s,
     [](Fixture& x) {
         return addArticle(x.db(), {u"饮料"_s, u"雪碧"_s, u"3"_s, u"5"_s, u"罐"_s, {}}) == CatalogueResult::Done;
     }},
    {"ArticleEdited", journalkind::articleEdited, u"饮料 可乐"_s,
     [](Fixture& x) {
         return editArticle(x.db(), x.cola, {u"饮料"_s, u"可乐"_s, u"3.5"_s, u"6"_s, u"瓶"_s, {}}) ==
                CatalogueResult::Done;
     }},
    {"ArticleDeleted", journalkind::articleDeleted, u"饮料 红茶"_s,
     [](Fixture& x) { return deleteArticle(x.db(), x.tea) == Deletion::Deleted; }},
    {"StockIn", journalkind::stockIn, u"仓库"_s,
     [](Fixture& x) {
         const QList<QStringList> lines = {
             pendingLine(QString::number(x.cola), u"可乐"_s, u"饮料"_s, u"1"_s, u"24"_s, u"48"_s)};
         // Booked by 小王, who is also the journal user.
         return bookPurchases(x.db(), lines, u"小王"_s, false) == PurchaseBooking::Booked;
     }},
    {"MoveToBar", journalkind::moveToBar, u"饮料 可乐"_s,
     [](Fixture& x) { return moveToBar(x.db(), x.cola, 5, u"小王"_s).result == Transfer::Moved; }},
    {"Count", journalkind::count, u"1 种商品"_s,
     [](Fixture& x) {
         // One counted line, which is why the object names one kind of goods.
         return bookCount(x.db(), {{x.cola, u"8"_s, u"10"_s, u"可乐"_s}}, u"小王"_s) == Booking::Booked;
     }},
    {"Handover", journalkind::handover, handoverId(at(2024, 3, 8, 10)),
     [](Fixture& x) {
         HandoverInput input;
         input.user = u"小王"_s;
         input.successor = u"小李"_s;
         input.shiftStart = u"2024-03-01 08:00:00"_s;
         // Clock::now() returns the fixed test time, the same instant the expected object is built
         // from.
         return bookHandover(x.db(), input, Clock::now()).outcome == HandoverOutcome::HandedOver;
     }},
    {"Initialisation", journalkind::initialisation, u"销售明细表"_s,
     [](Fixture& x) {
         InitialisationChoice choice;
         choice.sales = true;
         // With only the sales box ticked, the row names the sales table.
         return initialiseData(x.db(), x.folder, choice).done;
     }},
    {"StaffAdded", journalkind::staffAdded, u"小赵"_s,
     [](Fixture& x) {
         return addStaffMember(x.db(), kOwner, {u"小赵"_s, u"3333"_s, u"3333"_s, {}, {}, {}}) == StaffAdd::Added;
     }},
    {"StaffDeleted", journalkind::staffDeleted, u"小李"_s,
     [](Fixture& x) { return deleteStaffMember(x.db(), kOwner, x.staffId(u"小李"_s)) == StaffDelete::Deleted; }},
    {"RightsChanged", journalkind::rightsChanged, u"小李"_s,
     [](Fixture& x) { return saveRights(x.db(), kOwner, u"小李"_s, QList<bool>(13, true)) == RightsSave::Saved; }},
    {"OwnPassword", journalkind::passwordChanged, u"小王"_s,
     [](Fixture& x) {
         // 小王 changes his own password, giving the old one, 1111, and the new one twice.
         return changeOwnPassword(x.db(), {u"小王"_s, false, false, false}, u"小王"_s, u"1111"_s, u"9999"_s,
                                  u"9999"_s) == OwnPasswordChange::Changed;
     }},
    {"PasswordReset", journalkind::passwordReset, u"小李"_s,
     [](Fixture& x) {
         return resetMemberPassword(x.db(), kOwner, u"小李"_s, u"8888"_s, u"8888"_s) == PasswordReset::Changed;
     }},
    {"OwnerPassword", journalkind::ownerPasswordChanged, u"BOSS"_s,
     [](Fixture& x) {
         // The owner password moves away from 168, which books() reports as "other".
         return changeOwnerPassword(x.db(), u"168"_s, u"secret"_s, u"secret"_s) == OwnerPasswordChange::Changed;
     }},
};

INSTANTIATE_TEST_SUITE_P(Journal, EveryKindOfChange, ::testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(JournalText, ABookingThatNamesWhoHandledItNamesHimInTheJournal)
{
    Fixture x;
    ASSERT_TRUE(x.f.db);
    // The journal user is BOSS, yet the row must carry the person the move names.
    x.db().setJournalUser(u"BOSS"_s);
    ASSERT_EQ(moveToBar(x.db(), x.cola, 2, u"小李"_s).result, Transfer::Moved);
    const auto rows = x.db().wholeJournal();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().user, u"小李"_s);
    EXPECT_EQ(rows->first().oldValue, u"10"_s) << "the bar stock before";
    // The bar started at 10 and 2 are moved: 10 + 2 = 12.
    EXPECT_EQ(rows->first().newValue, u"12"_s) << "and after";
}

TEST(JournalText, TheInitialOwnerPasswordReplacedAtTheLoginIsTheOwnersChange)
{
    Fixture x;
    ASSERT_TRUE(x.f.db);
    // An empty journal user, as at the login. The row is still expected to be credited to BOSS.
    x.db().setJournalUser({}); // the login: nobody is logged in yet
    ASSERT_EQ(replaceInitialOwnerPassword(x.db(), u"168"_s, u"Boss-9"_s, u"Boss-9"_s), OwnerPasswordChange::Changed);
    const auto rows = x.db().wholeJournal();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().user, u"BOSS"_s);
    EXPECT_EQ(rows->first().action, journalkind::ownerPasswordChanged);
}

TEST(JournalText, KeepsOldAndNewDetailsButNeverAPassword)
{
    FixedClock clock(at(2024, 3, 8, 10));
    Fixture x;
    ASSERT_TRUE(x.f.db);
    // The edit changes price 3 to 3.5, warning 5 to 6 and spec 罐 to 瓶. The old and new texts below
    // list exactly these three fields.
    ASSERT_EQ(editArticle(x.db(), x.cola, {u"饮料"_s, u"可乐"_s, u"3.5"_s, u"6"_s, u"瓶"_s, {}}),
              CatalogueResult::Done);
    ASSERT_EQ(resetMemberPassword(x.db(), kOwner, u"小李"_s, u"8888"_s, u"8888"_s), PasswordReset::Changed);
    const auto rows = x.db().wholeJournal();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).oldValue, u"售价 3 警告 5 规格 罐"_s);
    EXPECT_EQ(rows->at(0).newValue, u"售价 3.5 警告 6 规格 瓶"_s);
    for (const JournalEntry& e : *rows)
        EXPECT_FALSE(QString(e.object + e.oldValue + e.newValue).contains(u"8888"_s));
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The check of the books reads the journal too: a row out of time order or without a kind shows.
TEST(JournalCheck, FindsRowsOutOfOrderOrWithoutTimeAndKind)
{
    // Builds an entry with only an id, a time and a kind, the three fields journalBreaks is tested
    // on.
    auto row = [](qint64 id, const QString& time, const QString& action) {
        JournalEntry e;
        e.id = id;
        e.timeText = time;
        e.action = action;
        return e;
    };
    // Two rows with the same time are in order, so equal times are allowed.
    EXPECT_TRUE(journalBreaks({row(1, u"2024-03-07 09:00:00"_s, journalkind::login),
                               row(2, u"2024-03-07 09:00:00"_s, journalkind::articleEdited)})
                    .isEmpty());
    // Row 2 is earlier than row 1, row 3 has no time and row 4 has no kind, which makes three
    // findings. The first two must name ids 2 and 3 in that order.
    const QStringList found = journalBreaks({row(1, u"2024-03-07 09:00:00"_s, journalkind::login),
                                             row(2, u"2024-03-06 18:00:00"_s, journalkind::staffDeleted),
                                             row(3, {}, journalkind::login), row(4, u"2024-03-07 10:00:00"_s, {})});
    ASSERT_EQ(found.size(), 3);
    EXPECT_TRUE(found[0].startsWith(u"ID 2："_s));
    EXPECT_TRUE(found[1].startsWith(u"ID 3："_s));

    Fixture x;
    ASSERT_TRUE(x.f.db);
    {
        // The clock goes back an hour between the two writes, so the second row is earlier than
        // the first. The clock is scoped to this block.
        FixedClock clock(at(2024, 3, 8, 10));
        ASSERT_TRUE(x.db().journal(journalkind::login, u"小王"_s));
        clock.set(at(2024, 3, 8, 9));
        ASSERT_TRUE(x.db().journal(journalkind::articleEdited, u"饮料 可乐"_s));
    }
    // checkBooks then finds exactly that one break, and the report counts it under item 6.
    const BookCheck check = checkBooks(x.db(), at(2024, 3, 8, 11));
    EXPECT_FALSE(check.addsUp());
    ASSERT_EQ(check.journalBreaks.size(), 1);
    EXPECT_TRUE(bookCheckReport(check).contains(u"6 管理日志按时间先后记录：不符 1 处"_s));
}

} // namespace
} // namespace tavrin
