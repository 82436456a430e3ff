// Two programs on one server database: the counter is worked by one of them at a time.

#include "app/loginwindow.h"
#include "app/session.h"
#include "counter/booking.h"
#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "handover/handover.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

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

// Runs the event loop (which hears the server's notices) until the condition holds, for at most
// two seconds.
bool withinTwoSeconds(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
    }
    return condition();
}

TEST_F(CounterOnServer, EachProgramHearsWhichArticlesTheOtherBooked)
{
    const qint64 cola = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
    ASSERT_GT(cola, 0);
    QList<ShopDatabase::ArticleChange> heard;
    office->setArticleListener([&](const ShopDatabase::ArticleChange& change) { heard.append(change); });
    withinTwoSeconds([] { return false; }); // the notice of the insert, sent before listening began
    heard.clear();

    {
        auto tx = f->db->transaction();
        ASSERT_TRUE(f->db->addBarPurchase(cola, 10, u"1"_s));
        // Rolled back: nothing is told.
    }
    {
        auto tx = f->db->transaction();
        ASSERT_TRUE(f->db->setBarAndSold(cola, 9, 1));
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(withinTwoSeconds([&] { return !heard.isEmpty(); }));
    withinTwoSeconds([&] { return heard.size() > 1; });
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].ids, QList<qint64>{cola});
    EXPECT_TRUE(heard[0].elsewhere);
    EXPECT_FALSE(heard[0].all);

    // The handover's reset of every article's counters is told as "every article".
    heard.clear();
    ASSERT_TRUE(f->db->resetShiftCounters());
    ASSERT_TRUE(withinTwoSeconds([&] { return !heard.isEmpty(); }));
    EXPECT_TRUE(heard[0].all);
}

TEST_F(CounterOnServer, TheOtherProgramsGoodsListShowsASaleByItself)
{
    const qint64 cola = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
    const qint64 chips = f->db->insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 0, {}, {}});
    ASSERT_TRUE(f->db->setBarAndSold(cola, 10, 0));
    ASSERT_TRUE(f->db->setBarAndSold(chips, 4, 0));

    // The office program's counter, with 3 薯片 in its cart.
    QTemporaryDir folder;
    Settings settings(folder.filePath(u"sinfo.ini"_s));
    QWidget client;
    auto* goodsList = new TextList(goodsListColumns(), &client);
    auto* sale = new SalePanel(&client);
    auto* count = new CountPanel(&client);
    auto* sold = new QLabel(&client);
    auto* takings = new QLabel(&client);
    CounterHost host;
    host.user = [] { return u"BOSS"_s; };
    host.clockCheck = [] { return true; };
    host.appendLog = [](const QList<LogEntry>&) {};
    host.setModeText = [](const QString&) {};
    host.restoreModeText = [] {};
    host.clientWidth = [] { return 1024; };
    host.setCountButtonPressed = [](bool) {};
    CounterDesk desk(*office, settings, goodsList, sale, count, sold, takings, std::move(host));
    desk.refill();
    auto rowOf = [&](qint64 id) {
        for (int r = 0; r < goodsList->rows()->rowCount(); ++r)
            if (goodsList->rows()->cell(r, goods::id) == QString::number(id))
                return r;
        return -1;
    };
    goodsList->selectRow(rowOf(chips));
    sale->quantity->setEditText(u"3"_s);
    desk.addToCart();
    ASSERT_EQ(goodsList->rows()->cell(rowOf(chips), goods::bar), u"1"_s);

    // The counter program sells 2 可乐 and 1 薯片.
    ASSERT_EQ(bookSales(*f->db,
                        {saleLine(QString::number(cola), u"可乐"_s, u"2"_s, u"2.50"_s, u"饮料"_s),
                         saleLine(QString::number(chips), u"薯片"_s, u"1"_s, u"6.00"_s, u"零食"_s)},
                        u"小王"_s),
              Booking::Booked);
    EXPECT_TRUE(withinTwoSeconds([&] { return goodsList->rows()->cell(rowOf(cola), goods::bar) == u"8"_s; }));
    EXPECT_EQ(goodsList->rows()->cell(rowOf(chips), goods::bar), u"0"_s) << "stored 3 less the cart's 3";
    EXPECT_EQ(takings->text(), u"11.00"_s);
    EXPECT_TRUE(sale->methodTakings->text().startsWith(u"现金 11.00"_s))
        << "the other program's cash joins the shift's";
    EXPECT_EQ(desk.cart().size(), 1);
}

} // namespace
} // namespace tavrin
