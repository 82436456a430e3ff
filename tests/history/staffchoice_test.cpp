/*
 * Tests the staff choice of the handover history window and the per-person sales summary. The
 * fixture adds two March handovers and builds the window, and choose() picks a name the way a user
 * would. users() reads the user column of whatever rows the list holds after each query. The tests
 * check that a choice filters the rows while the shown period stays, and that dates typed into the
 * date box before a choice are the ones queried. The last two tests check staffSalesSummary on its
 * own and inside the sales query window.
 */
#include "history/historywindow.h"
#include "history/salesquery.h"
#include "history/salesquerywindow.h"
#include "shellfixture.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "ui/textlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// An empty string stands for a missing label, so a renamed label fails the comparison rather than
// crashing.
QString periodShown(QWidget* window)
{
    const auto* label = window->findChild<QLabel*>(u"透明标签10"_s);
    return label ? label->text() : QString();
}

// The shell's shop (a handover by 小李 on 2024-03-07 09:05:03, now 2024-03-08 10:00) with a
// handover by the owner and one by 小王 earlier in March.
class StaffChoice : public ::testing::Test {
protected:
    // The fixture comment's shop already has 小李's handover on 7 March; these add BOSS on 2 March
    // and 小王 on 3 March, giving three people in the month.
    void SetUp() override
    {
        ShopDatabase& db = *f.context->db;
        db.insertHandoverRecord({u"JB202403021800r00"_s,
                                 at(2024, 3, 2, 18),
                                 {},
                                 u"2024年3月2日9时 至 2024年3月2日18时"_s,
                                 u"BOSS"_s,
                                 u"0"_s,
                                 u"0"_s,
                                 u"30"_s,
                                 {}});
        db.insertHandoverRecord({u"JB202403031800r00"_s,
                                 at(2024, 3, 3, 18),
                                 {},
                                 u"2024年3月3日9时 至 2024年3月3日18时"_s,
                                 u"小王"_s,
                                 u"0"_s,
                                 u"0"_s,
                                 u"20"_s,
                                 {}});
        window = std::make_unique<HandoverHistoryWindow>(db, false, HistoryList::Handovers, HistoryHost{});
        staff = window->findChild<QComboBox*>(u"组合框1"_s);
        // A fatal failure in SetUp skips the test body, so the tests can use staff without
        // checking it.
        ASSERT_NE(staff, nullptr);
    }
    void choose(const QString& name)
    {
        // findText gives -1 for a name not in the list; the assertion stops there and prints the
        // name.
        const int index = staff->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        staff->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so it
        // is emitted by hand to run the window's query.
        emit staff->activated(index);
    }
    QStringList users() const
    {
        QStringList found;
        // Collects the user column of every row, in list order; value() gives an empty string for
        // a row that lacks the column.
        for (const QStringList& row : window->handoverList()->rows()->rows())
            found << row.value(handovercol::user);
        return found;
    }

    ShellFixture f;
    // Owns the window; staff points into it and lives only as long as it does.
    std::unique_ptr<HandoverHistoryWindow> window;
    QComboBox* staff = nullptr;
};

TEST_F(StaffChoice, ChoosingAPersonKeepsTheMonthShown)
{
    // With now on 8 March, the default period is the whole month from the 1st to the 31st.
    const QString month = u"2024-3-1 00:00:00  >>  2024-3-31 23:59:59"_s;
    EXPECT_EQ(periodShown(window.get()), month);
    choose(u"小王"_s);
    EXPECT_EQ(periodShown(window.get()), month);
    // Only 小王's 3 March handover is left, not 小李's or BOSS's.
    EXPECT_EQ(users(), QStringList{u"小王"_s});
    // The owner hands over under BOSS, which has no staff account, and can be chosen too.
    choose(u"BOSS"_s);
    EXPECT_EQ(periodShown(window.get()), month);
    EXPECT_EQ(users(), QStringList{u"BOSS"_s});
    // The list is refilled when it drops down; the choice stays.
    staff->showPopup();
    staff->hidePopup();
    EXPECT_EQ(staff->currentText(), u"BOSS"_s);
    EXPECT_EQ(staff->findText(u"BOSS"_s), staff->count() - 1);
}

TEST_F(StaffChoice, DatesChosenSinceAreTheOnesQueried)
{
    // Only the start date changes and nothing is queried yet; the end stays at today, 8 March.
    window->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 3, 3));
    choose(u"小王"_s);
    // The query takes 3 March from the date box, not the month shown before.
    EXPECT_EQ(periodShown(window.get()), u"2024-3-3 00:00:00  >>  2024-3-8 23:59:59"_s);
    EXPECT_EQ(users(), QStringList{u"小王"_s});
    // Once queried they are the period shown, kept for the next person.
    choose(u"全部"_s);
    EXPECT_EQ(periodShown(window.get()), u"2024-3-3 00:00:00  >>  2024-3-8 23:59:59"_s);
    // From 3 to 8 March this is 小王 on the 3rd and 小李 on the 7th; BOSS on the 2nd falls outside.
    EXPECT_EQ(users().size(), 2);
}

TEST(StaffSalesSummary, OnePersonARowWithHisLinesPiecesAndTakings)
{
    // Each detail row has seven columns: time, category, article, pieces, price, total and, last,
    // the person.
    auto row = [](const QString& time, qint64 pieces, const QString& total, const QString& user) {
        return QStringList{time, u"饮料"_s, u"可乐"_s, QString::number(pieces), u"2.50"_s, total, user};
    };
    const QList<QStringList> detail = {
        row(u"2024-03-07 09:00:00"_s, 2, u"5.00"_s, u"小李"_s),
        row(u"2024-03-07 10:00:00"_s, 3, u"0.10"_s, u"小王"_s),
        row(u"2024-03-07 11:00:00"_s, 1, u"0.20"_s, u"小王"_s),
        row(u"2024-03-07 12:00:00"_s, -1, u"-2.50"_s, u"小李"_s),
    };
    // 小李: two lines, 2 + (−1) = 1 piece, 5.00 − 2.50 = 2.50. 小王: two lines, 3 + 1 = 4 pieces, 0.10
    // + 0.20 = 0.30. People appear in the order they first occur here and in the next test.
    EXPECT_EQ(staffSalesSummary(detail),
              (QList<QStringList>{{u"小李"_s, u"2"_s, u"1"_s, u"2.50"_s}, {u"小王"_s, u"2"_s, u"4"_s, u"0.30"_s}}));
    EXPECT_TRUE(staffSalesSummary({}).isEmpty());
}

TEST(StaffSalesSummary, TheSalesQueryShowsItUnderTheSummaryByArticle)
{
    ShellFixture f;
    ShopDatabase& db = *f.context->db;
    // Three sales of 2.5 each: 小王 at 9 (2 pieces) and 11 (3 pieces), 小李 at 10 (1 piece).
    for (const auto& [hour, user, pieces] : {std::tuple{9, u"小王"_s, 2}, {10, u"小李"_s, 1}, {11, u"小王"_s, 3}})
        db.insertSale(
            {at(2024, 3, 7, hour), {}, u"饮料"_s, u"可乐"_s, pieces, u"2.5"_s, numberText(2.5 * pieces), user});
    SalesQueryWindow w(db, f.context->settings, f.context->folder, {});
    w.setDates(QDate(2024, 3, 7), QDate(2024, 3, 7));
    w.query();
    // isVisibleTo is used because the window is never shown; the staff list stays hidden until the
    // summary box is ticked.
    EXPECT_FALSE(w.staffSummaryList()->isVisibleTo(&w));
    w.findChild<QCheckBox*>(u"汇总显示"_s)->click();
    EXPECT_TRUE(w.staffSummaryList()->isVisibleTo(&w));
    EXPECT_TRUE(w.summaryList()->isVisibleTo(&w));
    // 小王: 2 lines, 2 + 3 = 5 pieces, 5.00 + 7.50 = 12.50; 小李: 1 line, 1 piece, 2.50.
    EXPECT_EQ(w.staffSummaryList()->rows()->rows(),
              (QList<QStringList>{{u"小王"_s, u"2"_s, u"5"_s, u"12.50"_s}, {u"小李"_s, u"1"_s, u"1"_s, u"2.50"_s}}));
}

} // namespace
} // namespace tavrin
