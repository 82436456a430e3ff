// Two programs on one server database: the counter is worked by one of them at a time.

#include "app/loginwindow.h"
#include "app/session.h"
#include "handover/handover.h"
#include "store/shopdatabase.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

class CounterOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ServerDatabase::available())
            GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
        f = std::make_unique<test::ShopFixture>(test::StoreKind::Server);
        ASSERT_TRUE(f->db);
        ASSERT_TRUE(f->db->insertStaff(u"小王"_s, u"1111"_s, {}, {}, {}));
        ASSERT_TRUE(f->db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {}));
        office = ShopDatabase::open(f->location());
        ASSERT_TRUE(office);
    }
    std::unique_ptr<test::ShopFixture> f;
    std::unique_ptr<ShopDatabase> office;
};

TEST_F(CounterOnServer, TheSecondProgramCannotWorkTheShiftButTheOwnerMayLogIn)
{
    Session counter;
    Session other;
    ASSERT_EQ(counter.login(*f->db, u"小王"_s, u"1111"_s), LoginResult::LoggedIn);
    EXPECT_EQ(other.login(*office, u"小王"_s, u"1111"_s), LoginResult::CounterElsewhere);
    EXPECT_FALSE(other.loggedIn());
    EXPECT_EQ(other.login(*office, u"小王"_s, u"1112"_s), LoginResult::WrongStaffPassword);
    EXPECT_EQ(other.login(*office, u"BOSS"_s, u"168"_s), LoginResult::LoggedIn);

    // The owner in the office cannot hand the counter's shift over; once the counter program has
    // ended, he can.
    const HandoverInput input{u"BOSS"_s, u"小李"_s, u"2222"_s, u"2024年3月1日8时"_s, u"0"_s, u"0"_s, u"0"_s, {}};
    EXPECT_EQ(checkSuccessor(*office, input, nullptr), HandoverOutcome::CounterElsewhere);
    f->db.reset();
    EXPECT_TRUE(
        test::eventually([&] { return checkSuccessor(*office, input, nullptr) == HandoverOutcome::HandedOver; }));
}

TEST_F(CounterOnServer, TheLoginWindowSaysWhoIsOnDuty)
{
    Session counter;
    ASSERT_EQ(counter.login(*f->db, u"小王"_s, u"1111"_s), LoginResult::LoggedIn);
    Session other;
    MessageRecorder messages;
    LoginWindow login(*office, other, u"168"_s);
    login.findChild<QComboBox*>(u"用户名框"_s)->setCurrentText(u"小王"_s);
    login.findChild<QLineEdit*>(u"密码框"_s)->setText(u"1111"_s);
    login.findChild<QPushButton*>(u"登陆按钮"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"[ 小王 ]正在另一台电脑上值班！请在那台电脑上交班或退出后再登陆。"_s});
    EXPECT_NE(login.result(), QDialog::Accepted);
}

} // namespace
} // namespace tavrin
