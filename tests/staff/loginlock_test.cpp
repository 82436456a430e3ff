// Logins that cannot be guessed: five wrong passwords in a row lock an account for five minutes.
#include "app/session.h"
#include "staff/loginlock.h"
#include "staff/ownerpassword.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Every test starts on a fresh shop with the clock at 10:00 on 2024-03-08; the clock moves only
// through advance and set.
class LoginLock : public ::testing::Test {
protected:
    ShopDatabase& db() { return *f.db; }
    // Five wrong passwords at the login, a second apart; what the last one answered.
    std::optional<QDateTime> fiveWrong(const QString& account)
    {
        std::optional<QDateTime> until;
        for (int i = 0; i < kLoginAttempts; ++i) {
            EXPECT_FALSE(until) << "locked after " << i << " wrong passwords";
            until = noteWrongPassword(db(), account, PasswordAttempt::Login);
            clock.advance(1);
        }
        return until;
    }
    // An empty list comes back if the journal cannot be read.
    QStringList actions()
    {
        QStringList found;
        for (const JournalEntry& e : db().wholeJournal().value_or(QList<JournalEntry>{}))
            found << e.action;
        return found;
    }

    ShopFixture f;
    FixedClock clock{at(2024, 3, 8, 10)};
};

TEST_F(LoginLock, TheFifthWrongPasswordInARowLocksTheAccountForFiveMinutes)
{
    ASSERT_TRUE(f.db);
    const auto until = fiveWrong(u"小王"_s);
    ASSERT_TRUE(until);
    // The fifth attempt was at 10:00:04, and five minutes later is 10:05:04.
    EXPECT_EQ(*until, at(2024, 3, 8, 10, 5, 4)) << "five minutes after the fifth";
    EXPECT_EQ(loginLockedUntil(db(), u"小王"_s), until);
    EXPECT_FALSE(loginLockedUntil(db(), u"小李"_s)) << "only that account";
    EXPECT_TRUE(loginLockedMessage(*until).contains(dateTimeText(*until)));
    EXPECT_EQ(actions().count(journalkind::loginFailed), 5);
    EXPECT_EQ(actions().last(), journalkind::loginLocked);

    // One second before the end the lock holds; at the end time itself it is released, so the end
    // is exclusive.
    clock.set(at(2024, 3, 8, 10, 5, 3));
    EXPECT_TRUE(loginLockedUntil(db(), u"小王"_s));
    clock.set(at(2024, 3, 8, 10, 5, 4));
    EXPECT_FALSE(loginLockedUntil(db(), u"小王"_s)) << "released after five minutes";
    // After the release the count starts afresh: one more wrong password does not lock again.
    EXPECT_FALSE(noteWrongPassword(db(), u"小王"_s, PasswordAttempt::Login));
}

TEST_F(LoginLock, ARightPasswordStartsTheCountAfresh)
{
    ASSERT_TRUE(f.db);
    // Four wrong, then one right, resets the count: four more wrong stay unlocked, and only the
    // fifth since the right one locks.
    for (int i = 0; i < kLoginAttempts - 1; ++i)
        EXPECT_FALSE(noteWrongPassword(db(), u"小王"_s, PasswordAttempt::Login));
    ASSERT_TRUE(noteRightPassword(db(), u"小王"_s, PasswordAttempt::Login));
    for (int i = 0; i < kLoginAttempts - 1; ++i)
        EXPECT_FALSE(noteWrongPassword(db(), u"小王"_s, PasswordAttempt::Login));
    EXPECT_FALSE(loginLockedUntil(db(), u"小王"_s));
    EXPECT_TRUE(noteWrongPassword(db(), u"小王"_s, PasswordAttempt::Login));
}

TEST_F(LoginLock, TheOwnersPasswordLocksAlikeInBossModeAndAtTheLogin)
{
    ASSERT_TRUE(f.db);
    // Set so that the boss-mode journal entry is credited to 小王.
    db().setJournalUser(u"小王"_s);
    QDateTime until;
    // Three wrong at the login and two in boss mode: one account, five in a row.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(noteWrongPassword(db(), u"BOSS"_s, PasswordAttempt::Login));
    // This is the fourth wrong attempt on BOSS, so only Wrong; the next one is the fifth and
    // locks. The clock never moved, so the lock ends at 10:05:00.
    EXPECT_EQ(checkOwnerPassword(db(), u"wrong"_s, &until), OwnerPasswordCheck::Wrong);
    EXPECT_EQ(checkOwnerPassword(db(), u"wrong"_s, &until), OwnerPasswordCheck::Locked);
    EXPECT_EQ(until, at(2024, 3, 8, 10, 5));
    EXPECT_EQ(checkOwnerPassword(db(), u"168"_s, &until), OwnerPasswordCheck::Locked)
        << "while locked even the right password is refused";
    EXPECT_TRUE(loginLockedUntil(db(), u"BOSS"_s));

    // Advancing by kLockSeconds lands exactly on the end time, where the lock is already released.
    clock.advance(kLockSeconds);
    EXPECT_EQ(checkOwnerPassword(db(), u"168"_s, &until), OwnerPasswordCheck::Right);
    const auto rows = db().wholeJournal();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->last().action, journalkind::bossModeOn);
    EXPECT_EQ(rows->last().user, u"小王"_s) << "boss mode is asked for in the session of the person logged in";
    EXPECT_EQ(rows->first().user, u"BOSS"_s) << "a login attempt is named by the account tried";
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The login itself: a locked account is refused even with the right password, until the lock ends.
TEST(SessionLogin, IsRefusedWhileTheAccountIsLocked)
{
    // Four wrong logins answer WrongStaffPassword and the fifth answers Locked; the clock stays
    // put, so lockedUntil is 10:05:00.
    ShopFixture f;
    ASSERT_TRUE(f.db);
    ASSERT_TRUE(f.db->insertStaff(u"小王"_s, u"1111"_s, {}, {}, {}));
    FixedClock clock(at(2024, 3, 8, 10));
    Session session;
    for (int i = 0; i < kLoginAttempts - 1; ++i)
        EXPECT_EQ(session.login(*f.db, u"小王"_s, u"9999"_s), LoginResult::WrongStaffPassword);
    EXPECT_EQ(session.login(*f.db, u"小王"_s, u"9999"_s), LoginResult::Locked);
    EXPECT_EQ(session.lockedUntil, at(2024, 3, 8, 10, 5));
    EXPECT_EQ(session.login(*f.db, u"小王"_s, u"1111"_s), LoginResult::Locked);
    EXPECT_FALSE(session.loggedIn());
    // The same session object then logs in as BOSS with 168, showing the lock is per account.
    EXPECT_EQ(session.login(*f.db, u"BOSS"_s, u"168"_s), LoginResult::LoggedIn) << "other accounts log in";

    // Set exactly to the lock's end, which already releases it.
    clock.set(at(2024, 3, 8, 10, 5));
    EXPECT_EQ(session.login(*f.db, u"小王"_s, u"1111"_s), LoginResult::LoggedIn);
    const auto rows = f.db->wholeJournal();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->last().action, journalkind::login);
    EXPECT_EQ(rows->last().user, u"小王"_s);
    EXPECT_EQ(f.db->journalUser(), u"小王"_s) << "the changes that follow are his";
}

} // namespace
} // namespace tavrin
