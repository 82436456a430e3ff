/*
 * Tests the staff-account rules against a fresh shop database that holds 小王, with phone, id card
 * and start date, and a bare 小李, added in that order. Each operation takes a StaffAccess that
 * names who is acting and whether boss mode, the rights-setting switch or the staff-adding switch
 * is on, and returns an enum that the tests step through case by case in the order the checks run.
 * Cases that should change nothing are followed by checks that the stored names, passwords or
 * flags stayed the same. setFaultHook makes a named database operation fail, and the tests check
 * that a failure leaves no partial change.
 */
#include "staff/staffaccounts.h"
#include "store/words.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// The fields after the name are boss mode, the rights-setting switch and the staff-adding switch,
// as the accesses further down show; kOwner has only boss mode.
const StaffAccess kOwner{u"BOSS"_s, true, false, false};
const StaffAccess kWang{u"小王"_s, false, false, false};

// Phone, id card and start date are left empty.
NewStaffMember entry(const QString& name, const QString& password, const QString& confirmation)
{
    return {name, password, confirmation, {}, {}, {}};
}

class StaffAccounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.db->insertStaff(u"小王"_s, u"1111"_s, u"138"_s, u"110"_s, u"2024年3月1日"_s);
        f.db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
    }
    // Names in the order staff() returns them; the tests expect the order in which accounts were
    // added.
    QStringList names()
    {
        QStringList n;
        for (const StaffMember& s : f.db->staff())
            n << s.name;
        return n;
    }
    ShopFixture f;
};

// ---------------------------------------------------------------- list and rights text

TEST_F(StaffAccounts, ListRowsCarryNoPassword)
{
    // The password column exists but is empty in every row, and no cell may hold a hash marker or
    // either plain password.
    const auto rows = staffListRows(f.db->staff());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), staffcolumn::count);
    EXPECT_EQ(rows[0][staffcolumn::name], u"小王"_s);
    EXPECT_EQ(rows[0][staffcolumn::phone], u"138"_s);
    EXPECT_EQ(rows[0][staffcolumn::idCard], u"110"_s);
    EXPECT_EQ(rows[0][staffcolumn::startDate], u"2024年3月1日"_s);
    // SetUp sets no flags, so an account inserted without them carries allDeniedFlags().
    EXPECT_EQ(rows[0][staffcolumn::flags], allDeniedFlags());
    EXPECT_EQ(rows[0][staffcolumn::id].toLongLong(), f.db->staffMember(u"小王"_s)->id);
    for (const QStringList& row : rows) {
        EXPECT_TRUE(row[staffcolumn::password].isEmpty());
        for (const QString& cell : row)
            EXPECT_FALSE(cell.contains(u"argon2"_s) || cell.contains(u"1111"_s) || cell.contains(u"2222"_s));
    }
}

// A box is checked exactly where its word is "假"; flagsText writes "假" for checked boxes and "真"
// for the others. For example "假/x//真/假" checks boxes 0 and 4, while "x", the empty word, "真" and
// the missing words 5 to 12 leave theirs cleared.
TEST(RightsText, BoxesAreCheckedExactlyWhereTheWordGrants)
{
    const std::pair<QString, QList<bool>> cases[] = {
        {allDeniedFlags(), QList<bool>(13, false)},
        {allGrantedFlags(), QList<bool>(13, true)},
        {u"真/真/真/假/真/真/真/真/真/真/真/真/真"_s,
         {false, false, false, true, false, false, false, false, false, false, false, false, false}},
        // Missing words leave their boxes cleared; a word other than "假" grants nothing here.
        {u"假/假"_s, {true, true, false, false, false, false, false, false, false, false, false, false, false}},
        {u"假/x//真/假"_s, {true, false, false, false, true, false, false, false, false, false, false, false, false}},
        {QString(), QList<bool>(13, false)},
    };
    for (const auto& [flags, boxes] : cases) {
        EXPECT_EQ(rightsBoxes(flags), boxes) << flags.toStdString();
        // Saved again, the boxes give 13 words, "假" where checked.
        const QString saved = flagsText(boxes);
        // Short, empty or odd input still gives thirteen words once saved.
        EXPECT_EQ(saved.split(u'/').size(), 13);
        EXPECT_EQ(rightsBoxes(saved), boxes) << flags.toStdString();
    }
    // A well-formed 13-word text comes back unchanged from the round trip.
    EXPECT_EQ(flagsText(rightsBoxes(u"真/假/真/真/假/真/真/真/真/真/假/真/假"_s)),
              u"真/假/真/真/假/真/真/真/真/真/假/真/假"_s);
}

TEST(StartDate, IsTheDateAloneUnpadded)
{
    // The time of day is dropped and month and day are not zero-padded, so March comes out as 3.
    EXPECT_EQ(startDateText(at(2024, 3, 8, 10, 5, 3)), u"2024年3月8日"_s);
    EXPECT_EQ(startDateText(at(2024, 12, 31)), u"2024年12月31日"_s);
}

// ---------------------------------------------------------------- adding

TEST_F(StaffAccounts, AddingChecksInOrder)
{
    struct Case {
        StaffAccess access;
        NewStaffMember member;
        StaffAdd expected;
    };
    // The order of checks: access, empty name, mismatch, empty password, taken name. "1" against
    // "1 " is a mismatch, so nothing is trimmed. The 小李 cases show a mismatch or empty password is
    // reported before the name is found taken, and BOSS counts as taken too.
    const Case cases[] = {
        {kWang, entry(u"小张"_s, u"1"_s, u"1"_s), StaffAdd::NotAllowed},
        {kOwner, entry({}, u"1"_s, u"2"_s), StaffAdd::NameEmpty},
        {kOwner, entry(u"小张"_s, u"1"_s, u"2"_s), StaffAdd::Mismatch},
        {kOwner, entry(u"小张"_s, u"1"_s, u"1 "_s), StaffAdd::Mismatch},
        {kOwner, entry(u"小李"_s, u"1"_s, u"2"_s), StaffAdd::Mismatch}, // the passwords are compared first
        {kOwner, entry(u"小张"_s, {}, {}), StaffAdd::PasswordEmpty},    // nobody could log in with it
        {kOwner, entry(u"小李"_s, {}, {}), StaffAdd::PasswordEmpty},
        {kOwner, entry(u"小李"_s, u"1"_s, u"1"_s), StaffAdd::NameTaken},
        {kOwner, entry(u"BOSS"_s, u"1"_s, u"1"_s), StaffAdd::NameTaken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addStaffMember(*f.db, c.access, c.member), c.expected) << c.member.name.toStdString();
    EXPECT_EQ(names(), (QStringList{u"小王"_s, u"小李"_s}));
}

TEST_F(StaffAccounts, NewAccountsGetEveryItemDeniedAndAHashedPassword)
{
    // Quotes, double quotes and an emoji in the name and password exercise storing and verifying
    // odd text.
    const QString odd = u"O'Brien \"老\" 😀"_s;
    const StaffAccess adder{u"小王"_s, false, false, true}; // the staff-adding switch
    ASSERT_EQ(addStaffMember(*f.db, adder, {odd, u"p'w😀"_s, u"p'w😀"_s, u"1'3"_s, u"\"x\""_s, u"今天"_s}),
              StaffAdd::Added);
    // Names differing in letter case are different names.
    ASSERT_EQ(addStaffMember(*f.db, kOwner, entry(u"tom"_s, u"a"_s, u"a"_s)), StaffAdd::Added);
    // Adding succeeds because the name check is case-sensitive.
    ASSERT_EQ(addStaffMember(*f.db, kOwner, entry(u"Tom"_s, u"b"_s, u"b"_s)), StaffAdd::Added);
    EXPECT_EQ(addStaffMember(*f.db, kOwner, entry(u"tom"_s, u"c"_s, u"c"_s)), StaffAdd::NameTaken);

    const auto member = f.db->staffMember(odd);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->phone, u"1'3"_s);
    EXPECT_EQ(member->idCard, u"\"x\""_s);
    EXPECT_EQ(member->startDate, u"今天"_s);
    // The new account gets allDeniedFlags() and a hash that does not hold the typed password.
    EXPECT_EQ(member->flags, allDeniedFlags());
    EXPECT_FALSE(member->passwordHash.contains(u"p'w"_s));
    EXPECT_TRUE(f.db->verifyStaffPassword(odd, u"p'w😀"_s));
    // tom's password "a" does not open Tom's account, so case-different names are kept apart.
    EXPECT_FALSE(f.db->verifyStaffPassword(u"Tom"_s, u"a"_s));
    EXPECT_EQ(names(), (QStringList{u"小王"_s, u"小李"_s, odd, u"tom"_s, u"Tom"_s}));
}

TEST_F(StaffAccounts, AnAccountWithoutAPasswordNeverLogsIn)
{
    // Such accounts come only from older shops: adding one is refused.
    ASSERT_EQ(addStaffMember(*f.db, kOwner, entry(u"小张"_s, {}, {})), StaffAdd::PasswordEmpty);
    EXPECT_EQ(staffAddMessage(StaffAdd::PasswordEmpty), u"密码不能为空！"_s);
    // insertStaff bypasses addStaffMember's check and stores an empty hash; verifying then fails
    // for an empty text, a space and "0" alike.
    ASSERT_TRUE(f.db->insertStaff(u"小张"_s, {}, {}, {}, {}));
    const auto member = f.db->staffMember(u"小张"_s);
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->passwordHash.isEmpty());
    for (const QString& typed : {QString(), u" "_s, u"0"_s})
        EXPECT_FALSE(f.db->verifyStaffPassword(u"小张"_s, typed));
}

TEST_F(StaffAccounts, AFailedStatementAddsNothing)
{
    // Each named operation fails in turn; every time the result is Failed and the list stays as it
    // was, even when only the commit fails.
    for (const QString& failing : {u"staffMember"_s, u"insertStaff"_s, u"commit"_s}) {
        f.db->setFaultHook([failing](QStringView op) { return op == failing; });
        EXPECT_EQ(addStaffMember(*f.db, kOwner, entry(u"小张"_s, u"1"_s, u"1"_s)), StaffAdd::Failed)
            << failing.toStdString();
        f.db->setFaultHook({});
        EXPECT_EQ(names(), (QStringList{u"小王"_s, u"小李"_s})) << failing.toStdString();
    }
}

// ---------------------------------------------------------------- deleting

TEST_F(StaffAccounts, Deleting)
{
    const qint64 li = f.db->staffMember(u"小李"_s)->id;
    EXPECT_EQ(deleteStaffMember(*f.db, kWang, li), StaffDelete::NotAllowed);
    // Id 0 stands for nothing chosen and gives NoSelection.
    EXPECT_EQ(deleteStaffMember(*f.db, kOwner, 0), StaffDelete::NoSelection);
    f.db->setFaultHook([](QStringView op) { return op == u"deleteStaff"; });
    EXPECT_EQ(deleteStaffMember(*f.db, kOwner, li), StaffDelete::Failed);
    f.db->setFaultHook({});
    EXPECT_EQ(names(), (QStringList{u"小王"_s, u"小李"_s}));
    // The staff-adding switch does not reach deleting: a deleted name could be taken over.
    const StaffAccess adder{u"小王"_s, false, false, true};
    EXPECT_EQ(deleteStaffMember(*f.db, adder, li), StaffDelete::NotAllowed);
    // The adding switch cannot delete even its holder's own account.
    EXPECT_EQ(deleteStaffMember(*f.db, adder, f.db->staffMember(u"小王"_s)->id), StaffDelete::NotAllowed);
    EXPECT_EQ(names(), (QStringList{u"小王"_s, u"小李"_s}));
    EXPECT_EQ(deleteStaffMember(*f.db, kOwner, li), StaffDelete::Deleted);
    EXPECT_EQ(names(), QStringList{u"小王"_s});
}

// A name that records carry goes to a new account only in boss mode: whoever took it would be
// credited with the records and could take a shift over under it.
TEST_F(StaffAccounts, ANameRecordsCarryNeedsBossMode)
{
    const StaffAccess adder{u"小王"_s, false, false, true};
    // The sale, purchase, transfer, handover and current shift each name a different person. Each
    // name is refused to the staff-adding switch, with no account made, and then accepted in boss
    // mode.
    const QDateTime when = at(2024, 3, 5, 12);
    ASSERT_TRUE(f.db->insertSale({when, {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小赵"_s}));
    ASSERT_TRUE(f.db->insertPurchase({when, {}, u"饮料"_s, u"可乐"_s, u"1"_s, 1, u"1"_s, u"小钱"_s, u"仓库"_s}));
    ASSERT_TRUE(f.db->insertTransfer({when, {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, 0, 1, u"小孙"_s}));
    ASSERT_TRUE(f.db->insertHandoverRecord({u"JB2024354r1"_s, when, {}, {}, u"小周"_s, u"0"_s, u"0"_s, u"0"_s, {}}));
    ASSERT_TRUE(f.db->setCurrentShift(u"2024年3月5日12时"_s, u"JB2024354r1"_s, u"小吴"_s));
    for (const QString& name : {u"小赵"_s, u"小钱"_s, u"小孙"_s, u"小周"_s, u"小吴"_s}) {
        EXPECT_EQ(addStaffMember(*f.db, adder, entry(name, u"9"_s, u"9"_s)), StaffAdd::NameInRecords)
            << name.toStdString();
        EXPECT_FALSE(f.db->staffMember(name)) << name.toStdString();
        EXPECT_EQ(addStaffMember(*f.db, kOwner, entry(name, u"9"_s, u"9"_s)), StaffAdd::Added) << name.toStdString();
    }
    EXPECT_EQ(addStaffMember(*f.db, adder, entry(u"小郑"_s, u"9"_s, u"9"_s)), StaffAdd::Added); // a new name
    EXPECT_FALSE(staffAddMessage(StaffAdd::NameInRecords).isEmpty());

    // When the records check itself fails, the add fails, rather than being treated as finding no
    // records.
    f.db->setFaultHook([](QStringView op) { return op == u"staffNameInRecords"; });
    EXPECT_EQ(addStaffMember(*f.db, adder, entry(u"小冯"_s, u"9"_s, u"9"_s)), StaffAdd::Failed);
    f.db->setFaultHook({});
    EXPECT_FALSE(f.db->staffMember(u"小冯"_s));
}

// ---------------------------------------------------------------- a member's password, by the owner

TEST_F(StaffAccounts, TheOwnerSetsAMembersPassword)
{
    struct Case {
        StaffAccess access;
        QString name, fresh, confirmation;
        PasswordReset expected;
    };
    // Both switches on but no boss mode: resetting a member's password is still refused.
    const StaffAccess allSwitches{u"小王"_s, false, true, true};
    // The checks run as access, no member, mismatch, empty password; a name without an account
    // gets past them and fails only at the store. After every case 小李 still has 2222.
    const Case cases[] = {
        {allSwitches, u"小李"_s, u"9"_s, u"9"_s, PasswordReset::NotAllowed},
        {kOwner, {}, u"9"_s, u"9"_s, PasswordReset::NoMember},
        {kOwner, u"小李"_s, u"9"_s, u"8"_s, PasswordReset::Mismatch},
        {kOwner, u"小李"_s, {}, {}, PasswordReset::NewEmpty},
        {kOwner, u"小赵"_s, u"9"_s, u"9"_s, PasswordReset::Failed}, // no such account
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resetMemberPassword(*f.db, c.access, c.name, c.fresh, c.confirmation), c.expected)
            << c.name.toStdString();
        EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"2222"_s));
    }
    EXPECT_FALSE(f.db->staffMember(u"小赵"_s));
    ASSERT_EQ(resetMemberPassword(*f.db, kOwner, u"小李"_s, u"新的"_s, u"新的"_s), PasswordReset::Changed);
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"新的"_s));
    EXPECT_FALSE(f.db->verifyStaffPassword(u"小李"_s, u"2222"_s));
    // The new password is stored as an argon2id hash string.
    EXPECT_TRUE(f.db->staffMember(u"小李"_s)->passwordHash.startsWith(u"$argon2id$"_s));
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s));
}

// ---------------------------------------------------------------- own password

TEST_F(StaffAccounts, OwnPasswordChecksInOrder)
{
    struct Case {
        QString name, old, fresh, confirmation;
        OwnPasswordChange expected;
    };
    // 小王 acts as kWang, so changing 小李 gives OthersPassword even with 小李's right password.
    // Mismatch and empty new password come before the old password is checked, and a wrong or
    // empty old one gives WrongOldPassword.
    const Case cases[] = {
        {{}, u"1111"_s, u"9"_s, u"9"_s, OwnPasswordChange::NoMember},
        {u"小李"_s, u"2222"_s, u"9"_s, u"9"_s, OwnPasswordChange::OthersPassword},
        {u"小王"_s, u"1111"_s, u"9"_s, u"8"_s, OwnPasswordChange::Mismatch},
        {u"小王"_s, u"1111"_s, {}, {}, OwnPasswordChange::NewEmpty},
        {u"小王"_s, u"2222"_s, u"9"_s, u"9"_s, OwnPasswordChange::WrongOldPassword},
        {u"小王"_s, {}, u"9"_s, u"9"_s, OwnPasswordChange::WrongOldPassword},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changeOwnPassword(*f.db, kWang, c.name, c.old, c.fresh, c.confirmation), c.expected)
            << c.name.toStdString() << '/' << c.old.toStdString();
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s));

    ASSERT_EQ(changeOwnPassword(*f.db, kWang, u"小王"_s, u"1111"_s, u"新'密😀"_s, u"新'密😀"_s),
              OwnPasswordChange::Changed);
    EXPECT_FALSE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s));
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"新'密😀"_s));
    // The stored hash does not hold any of the typed text.
    EXPECT_FALSE(f.db->staffMember(u"小王"_s)->passwordHash.contains(u"新"_s));
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"2222"_s));
}

TEST_F(StaffAccounts, AFailedPasswordChangeKeepsTheOldPassword)
{
    // Each named operation fails in turn, and 小王 keeps 1111 every time.
    for (const QString& failing : {u"staffMember"_s, u"setStaffPassword"_s, u"commit"_s}) {
        f.db->setFaultHook([failing](QStringView op) { return op == failing; });
        EXPECT_EQ(changeOwnPassword(*f.db, kWang, u"小王"_s, u"1111"_s, u"9"_s, u"9"_s), OwnPasswordChange::Failed)
            << failing.toStdString();
        f.db->setFaultHook({});
        EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s)) << failing.toStdString();
    }
}

// ---------------------------------------------------------------- rights

TEST_F(StaffAccounts, SavingRights)
{
    // Only box 3 is checked, which is saved as "真/真/真/假/真/真/真/真/真/真/真/真/真".
    QList<bool> salesQueryOnly(13, false);
    salesQueryOnly[3] = true;
    const StaffAccess setter{u"小王"_s, false, true, false}; // the rights-setting switch
    const StaffAccess wangInBossMode{u"小王"_s, true, false, false};
    struct Case {
        StaffAccess access;
        QString member;
        RightsSave expected;
    };
    // An empty name, kNoMemberChosen and an unknown name all give NoMember. Without boss mode or
    // the switch the answer is NotAllowed, and with the switch alone one's own rights are refused
    // with OwnRights.
    const Case cases[] = {
        {kOwner, {}, RightsSave::NoMember},         {kOwner, kNoMemberChosen, RightsSave::NoMember},
        {kOwner, u"小赵"_s, RightsSave::NoMember}, // no such account (any more)
        {kWang, u"小李"_s, RightsSave::NotAllowed}, {setter, u"小王"_s, RightsSave::OwnRights},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveRights(*f.db, c.access, c.member, salesQueryOnly), c.expected) << c.member.toStdString();
    // None of the refused cases changed any flags.
    EXPECT_EQ(f.db->staffMember(u"小王"_s)->flags, allDeniedFlags());
    EXPECT_EQ(f.db->staffMember(u"小李"_s)->flags, allDeniedFlags());

    EXPECT_EQ(saveRights(*f.db, setter, u"小李"_s, salesQueryOnly), RightsSave::Saved);
    EXPECT_EQ(f.db->staffMember(u"小李"_s)->flags, u"真/真/真/假/真/真/真/真/真/真/真/真/真"_s);
    // In boss mode the rights of one's own account are open too.
    EXPECT_EQ(saveRights(*f.db, wangInBossMode, u"小王"_s, QList<bool>(13, true)), RightsSave::Saved);
    EXPECT_EQ(f.db->staffMember(u"小王"_s)->flags, allGrantedFlags());

    // When storing the flags fails, 小李 keeps the flags saved just before.
    f.db->setFaultHook([](QStringView op) { return op == u"setStaffFlags"; });
    EXPECT_EQ(saveRights(*f.db, kOwner, u"小李"_s, QList<bool>(13, true)), RightsSave::Failed);
    f.db->setFaultHook({});
    EXPECT_EQ(f.db->staffMember(u"小李"_s)->flags, u"真/真/真/假/真/真/真/真/真/真/真/真/真"_s);
}

} // namespace
} // namespace tavrin
