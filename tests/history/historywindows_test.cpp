/*
 * Drives the handover history window and the sales query window through their widgets, as a user
 * would, against the shop of ShellFixture. HandoverHistory adds two handover records before each
 * test and builds the window with a host whose openShiftQuery only records "query|period" in
 * asked, so a test can check which per-shift query a click asks for without one opening.
 * SalesQuery seeds three articles, four sales and the print template, then builds SalesQueryWindow
 * directly. Modal windows block in exec(), so each test queues a callback with onNextDialog or
 * onDialogTitled before the action that opens one. Read failures are forced through the database's
 * fault hook, and MessageRecorder catches the message boxes they cause.
 */
#include "dialogs.h"
#include "history/historywindow.h"
#include "history/salesquerywindow.h"
#include "reports/reportgrid.h"
#include "shellfixture.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// Returns "(missing)" for an absent or renamed label, so the comparison fails with a readable
// value instead of dereferencing null.
QString labelText(QWidget* window, const QString& name)
{
    const auto* label = window->findChild<QLabel*>(name);
    return label ? label->text() : u"(missing)"_s;
}

// Acts on the dialog of that title once it is the modal window on top.
void onDialogTitled(const QString& title, std::function<void(QDialog*)> act, int attempts = 100)
{
    // Checks every 20 ms: one check plus up to 100 retries, so with the default it waits about 101
    // × 20 ms, roughly two seconds. A dialog with another title on top, such as the handover
    // window whose link was clicked, is passed over. If no dialog ever matches, act is dropped
    // without running, and the caller sees its flag or text unchanged.
    QTimer::singleShot(20, [title, act = std::move(act), attempts]() mutable {
        // The timer fires inside the running dialog's exec(), so act can close the dialog and let
        // the blocked call in the test return.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->windowTitle() == title)
            act(dialog);
        else if (attempts > 0)
            onDialogTitled(title, std::move(act), attempts - 1);
    });
}

// Matches objectName, not the shown text; returns nullptr when no action has that name.
QAction* menuAction(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The shop of the shell fixture (a handover by 小李 on 2024-03-07 09:05:03, now 2024-03-08 10:00)
// with two more handovers: one by 小王 that evening, one by 小李 in February.
class HandoverHistory : public ::testing::Test {
protected:
    // The evening record falls in the current month, and the February one only in a range reaching
    // back into February. Its amounts go in as 50, 5 and 1234.5, and its remark holds a comma and
    // quotes for the CSV check.
    void SetUp() override
    {
        db().insertHandoverRecord(
            {u"JB202403071800r00"_s, at(2024, 3, 7, 18), {}, evening, u"小王"_s, u"50"_s, u"5"_s, u"1234.5"_s, remark});
        db().insertHandoverRecord(
            {u"JB202402281800r00"_s, at(2024, 2, 28, 18), {}, february, u"小李"_s, u"10"_s, u"0"_s, u"8"_s, {}});
    }
    ShopDatabase& db() { return *f.context->db; }
    // Builds a new window on each call. The callback captures this, so the fixture and asked must
    // outlive the window. list picks the list and radio button the window opens on, and barOnly
    // hides the transfer entries.
    std::unique_ptr<HandoverHistoryWindow> window(HistoryList list = HistoryList::Handovers, bool barOnly = false)
    {
        HistoryHost host;
        host.openShiftQuery = [this](const QString& query, const QString& period) { asked << query + u'|' + period; };
        return std::make_unique<HandoverHistoryWindow>(db(), barOnly, list, host);
    }
    // Collects the ID column in shown order; tests name rows by it because the window sets the
    // order.
    QStringList ids(const HandoverHistoryWindow& w) const
    {
        QStringList found;
        for (const QStringList& row : w.handoverList()->rows()->rows())
            found << row.value(handovercol::id);
        return found;
    }

    ShellFixture f;
    // One entry per openShiftQuery call: the query name, '|', then the period text of the chosen
    // shift.
    QStringList asked;
    // Period texts as stored in the records; the list shows them, and per-shift queries receive
    // them unchanged.
    const QString evening = u"2024年3月7日9时5分3秒 至 2024年3月7日18时"_s;
    const QString february = u"2024年2月28日9时 至 2024年2月28日18时"_s;
    const QString remark = u"冰柜坏了, \"已报修\""_s;
};

TEST_F(HandoverHistory, OpensOnTheCurrentMonthWithItsTotals)
{
    const auto w = window();
    EXPECT_EQ(w->windowTitle(), u"交班情况查询"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签10"_s), u"2024-3-1 00:00:00  >>  2024-3-31 23:59:59"_s);
    EXPECT_EQ(ids(*w), (QStringList{u"JB202403071800r00"_s, u"JB20243795r3"_s}));
    // The amounts come out reordered and formatted to two places. 1234.50 + 50.00 + 5.00 gives the
    // 1289.50 in the fifth column. Three empty columns follow, then staff, the ID and the remark
    // last.
    EXPECT_EQ(w->handoverList()->rows()->rows()[0], (QStringList{evening,
                                                                 u"1234.50"_s,
                                                                 u"50.00"_s,
                                                                 u"5.00"_s,
                                                                 u"1289.50"_s,
                                                                 {},
                                                                 {},
                                                                 {},
                                                                 u"小王"_s,
                                                                 u"JB202403071800r00"_s,
                                                                 remark}));
    EXPECT_EQ(w->handoverList()->rows()->columns().last().header, u"备注"_s);
    // The month totals add both rows. 1234.50 plus the fixture record's 7.50 gives 1,242.00; 50 +
    // 100 gives 150.00; 5 + 20 gives 25.00; 1289.50 + 127.50 gives 1,417.00. Figures of 1,000 or
    // more get a thousands separator.
    EXPECT_EQ(labelText(w.get(), u"透明标签4"_s), u"1,242.00"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签5"_s), u"150.00"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签6"_s), u"25.00"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签7"_s), u"1,417.00"_s);
    EXPECT_TRUE(w->handoverList()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->shiftList()->isVisibleTo(w.get()));
}

TEST_F(HandoverHistory, StaffFilterQueriesTheDatesOfTheDateBoxes)
{
    const auto w = window();
    // Only the start date moves back. The other date box still holds the clock's day, so the
    // period runs to 23:59:59 of that day.
    w->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 2, 1));
    auto* staff = w->findChild<QComboBox*>(u"组合框1"_s);
    ASSERT_EQ(staff->itemText(0), u"全部"_s);
    const int li = staff->findText(u"小李"_s);
    ASSERT_GT(li, 0);
    staff->setCurrentIndex(li);
    // setCurrentIndex does not emit activated, the signal the window reacts to, so the test emits
    // it by hand.
    emit staff->activated(li);
    EXPECT_EQ(labelText(w.get(), u"透明标签10"_s), u"2024-2-1 00:00:00  >>  2024-3-8 23:59:59"_s);
    // Of the three records in the range, only the two by the chosen staff member remain, newest
    // first.
    EXPECT_EQ(ids(*w), (QStringList{u"JB20243795r3"_s, u"JB202402281800r00"_s}));

    // "{本月查询}" keeps the staff filter.
    clickButton(w.get(), u"超级按钮2"_s);
    // The month query restarts at the first of the month, so the February record drops out, and
    // the staff filter still leaves out the evening record.
    EXPECT_EQ(ids(*w), (QStringList{u"JB20243795r3"_s}));

    // A reversed period is refused and changes nothing.
    MessageRecorder messages;
    // A start date after the end date is refused before any read.
    w->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 3, 9));
    clickButton(w.get(), u"超级按钮1"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"请注意开始日期和结束日期！"_s});
    EXPECT_EQ(ids(*w), (QStringList{u"JB20243795r3"_s}));
}

TEST_F(HandoverHistory, AMonthWithoutHandoversGivesEmptyListsAndZeroTotals)
{
    // With the clock moved to a month without records, every total shows its zero form: '0.00' for
    // money and '0' for the quantity label 透明标签14.
    f.clock.set(at(2024, 5, 10, 12));
    const auto w = window(HistoryList::Purchases);
    EXPECT_TRUE(w->handoverList()->rows()->rows().isEmpty());
    EXPECT_TRUE(w->shiftList()->rows()->rows().isEmpty());
    EXPECT_EQ(labelText(w.get(), u"透明标签7"_s), u"0.00"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签14"_s), u"0"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签13"_s), u"0.00"_s);
}

TEST_F(HandoverHistory, PerShiftListsFollowTheRadioButtons)
{
    // A purchase inside the evening record's shift, so the purchase list has a figure to show.
    PurchaseLine bought;
    bought.time = at(2024, 3, 7, 12);
    bought.quantity = 24;
    bought.total = u"36"_s;
    db().insertPurchase(bought);
    const auto w = window(HistoryList::Purchases);
    EXPECT_TRUE(w->findChild<QRadioButton*>(u"单选框2"_s)->isChecked());
    EXPECT_TRUE(w->shiftList()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->handoverList()->isVisibleTo(w.get()));
    // The shift of the fixture's record has no 时段 it could be bounded by: filling ends there.
    ASSERT_EQ(w->shiftList()->rows()->rows().size(), 1);
    // The single row holds the period, quantity 24, total 36 shown as 36.00, the staff member and
    // an empty last column.
    EXPECT_EQ(w->shiftList()->rows()->rows()[0], (QStringList{evening, u"24"_s, u"36.00"_s, u"小王"_s, QString()}));
    EXPECT_EQ(w->shiftList()->rows()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"商品进货总数量"_s);
    EXPECT_EQ(labelText(w.get(), u"透明标签13"_s), u"36.00"_s);

    // 单选框3 switches the shift list to transfers. The header of column 2 changes, and with no
    // transfer booked the list has no rows.
    w->findChild<QRadioButton*>(u"单选框3"_s)->click();
    EXPECT_EQ(w->shiftList()->rows()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"商品加货总金额"_s);
    EXPECT_TRUE(w->shiftList()->rows()->rows().isEmpty());

    // A double click asks for that shift's transfers (purchases when the purchase list is shown).
    w->findChild<QRadioButton*>(u"单选框2"_s)->click();
    // Emitting rowDoubleClicked directly hands the purchase query name and the row's period to the
    // host. Nothing opens, because the host only records the call.
    emit w->shiftList()->rowDoubleClicked(0);
    EXPECT_EQ(asked, QStringList{u"本班进货详细|"_s + evening});

    // Returning to the handover list also hides group box 分组框3.
    w->findChild<QRadioButton*>(u"单选框1"_s)->click();
    EXPECT_TRUE(w->handoverList()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->findChild<QGroupBox*>(u"分组框3"_s)->isVisibleTo(w.get()));
}

TEST_F(HandoverHistory, PopupEntriesActOnTheSelectedShiftOnly)
{
    const auto w = window();
    // Parented to the window, so Qt deletes the menu with it.
    QMenu* menu = w->popupMenu();
    EXPECT_EQ(menu->parentWidget(), w.get());
    EXPECT_EQ(menu->accessibleName(), u"交班记录操作"_s);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{u"请选择操作"_s, u"交班商品详细"_s, u"本班进货详细"_s, u"本班加货详细"_s,
                                  u"本班销售详细"_s, u"导出CSV…"_s}));
    // With no row selected, the per-shift entries do nothing and the host is not called.
    menuAction(menu, u"本班销售详细"_s)->trigger();
    EXPECT_TRUE(asked.isEmpty());

    w->handoverList()->selectRow(0);
    // Each entry passes its own query name with the selected row's period, in trigger order.
    for (const QString& entry : {u"本班进货详细"_s, u"本班加货详细"_s, u"本班销售详细"_s})
        menuAction(menu, entry)->trigger();
    EXPECT_EQ(asked,
              (QStringList{u"本班进货详细|"_s + evening, u"本班加货详细|"_s + evening, u"本班销售详细|"_s + evening}));

    // CSV export of the handover list.
    const QString csv = f.dir.filePath(u"交班.csv"_s);
    // Replaces the save-path question so the export writes into f.dir without a dialog. It is
    // reset right after the trigger, so later code asks as usual.
    setCsvPathQuestion([csv](const QString&) { return csv; });
    menuAction(menu, u"导出CSV…"_s)->trigger();
    setCsvPathQuestion({});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(u"当班时间"_s));
    EXPECT_TRUE(written.contains(u"1289.50"_s));
    // The remark closes each line, quoted as CSV quotes a text with a comma and quotes.
    const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].trimmed().endsWith(u"备注"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].trimmed().endsWith(u"\"冰柜坏了, \"\"已报修\"\"\""_s)) << lines[1].toStdString();
    EXPECT_FALSE(written.contains(u"JB202403071800r00"_s)) << "the hidden ID is not exported";
}

TEST_F(HandoverHistory, BarOnlyHidesTheTransferEntries)
{
    // With barOnly set, the transfer radio button and the 本班加货详细 entry are hidden but still
    // present, so the lookup by name still finds them.
    const auto w = window(HistoryList::Handovers, true);
    EXPECT_FALSE(w->findChild<QRadioButton*>(u"单选框3"_s)->isVisibleTo(w.get()));
    EXPECT_FALSE(menuAction(w->popupMenu(), u"本班加货详细"_s)->isVisible());
}

TEST_F(HandoverHistory, DetailReadsTheSnapshotOfExactlyThatHandover)
{
    // Unpadded IDs of older shops where one begins like another, and a new padded one.
    db().insertHandoverRecord({u"JB20243795r31"_s, at(2024, 3, 7, 9, 5, 31), {}, evening, u"小王"_s, {}, {}, {}, {}});
    // Two snapshots for the fixture's ID and one each for the look-alike and the padded ID. All
    // rows carry the same counts, so each detail figure is twice one row's.
    for (const auto& [id, name] : {std::pair{u"JB20243795r3"_s, u"可乐"_s},
                                   {u"JB20243795r31"_s, u"红牛"_s},
                                   {u"JB202403070905r03"_s, u"雪碧"_s},
                                   {u"JB20243795r3"_s, u"矿泉水"_s}})
        db().insertSnapshot({id, u"饮料"_s, name, 24, 20, 10, 7, 3, u"2.5"_s, u"7.5"_s});
    const auto w = window();
    // Located by ID, since the window orders the list.
    const int row = static_cast<int>(ids(*w).indexOf(u"JB20243795r3"_s));
    ASSERT_GE(row, 0);
    w->handoverList()->selectRow(row);

    bool seen = false;
    onNextDialog([&seen](QDialog* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), u"交班详情"_s);
        auto* detail = static_cast<HandoverDetailWindow*>(d);
        QStringList names;
        for (const QStringList& r : detail->list()->rows()->rows())
            names << r.value(snapshotcol::name);
        // Only the two snapshots of the selected ID appear, the later-inserted one first.
        EXPECT_EQ(names, (QStringList{u"矿泉水"_s, u"可乐"_s}));
        EXPECT_EQ(labelText(d, u"透明标签2"_s), u"小李"_s);
        // Each snapshot has 3 sold worth 7.5, so two give 6件 and 15元.
        EXPECT_EQ(labelText(d, u"透明标签3"_s), u"销售数量(总额)：6件(15元)"_s);
        // Each figure is twice one snapshot's count priced at 2.5: 24 bought gives 48 and 120元, 20
        // in stock 40 and 100元, 10 added 20 and 50元, and 7 at the bar 14 and 35元.
        EXPECT_EQ(labelText(d, u"透明标签4"_s),
                  u"进货：48(120元)|| 库存：40(100元)|| 加货：20(50元)|| 吧台：14(35元)"_s);
        d->reject();
    });
    // trigger returns only after the callback rejects the modal detail window, so seen is settled
    // when the check runs.
    menuAction(w->popupMenu(), u"交班商品详细"_s)->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(HandoverHistory, DetailShowsTheRemarkOfTheHandover)
{
    const auto w = window();
    // The evening record has a remark and the fixture's has none. The 备注 label shows the stored
    // text, or an empty one.
    for (const auto& [id, shown] : {std::pair{u"JB202403071800r00"_s, remark}, {u"JB20243795r3"_s, QString()}}) {
        const int row = static_cast<int>(ids(*w).indexOf(id));
        ASSERT_GE(row, 0);
        w->handoverList()->selectRow(row);
        QString seen = u"(not opened)"_s;
        onNextDialog([&seen](QDialog* d) {
            seen = labelText(d, u"备注"_s);
            d->reject();
        });
        // openDetail acts on the selected row, the same call the 交班商品详细 entry makes.
        w->openDetail();
        EXPECT_EQ(seen, shown) << id.toStdString();
    }
}

// The detail shows the cash count of its handover with the denominations, or that there was none.
TEST_F(HandoverHistory, DetailShowsTheCashCountWithItsDenominations)
{
    // Amounts are in hundredths: 5000 shows as 50.00, 30000 as 300.00 and 29800 as 298.00. -200 is
    // the -2.00 difference, 298.00 − 300.00, and 24800 is the 298.00 counted less the 50.00 kept
    // back.
    ASSERT_TRUE(f.context->db->insertCashCount(
        {u"JB202403071800r00"_s, 5000, 30000, 29800, -200, 5000, 24800, u"100:2 50:1 20:2 5:1 1:3"_s}));
    const auto w = window();
    // Each 'value:count' pair shows as value元×count, separated by two spaces. A handover without a
    // count shows 未清点 and an empty denomination label.
    const std::pair<QString, QStringList> cases[] = {
        {u"JB202403071800r00"_s,
         {u"现金清点：上班留存 50.00  应有现金 300.00  实点现金 298.00  差额 -2.00"_s,
          u"留存备用金 50.00  上交 248.00  面额：100元×2  50元×1  20元×2  5元×1  1元×3"_s}},
        {u"JB20243795r3"_s, {u"现金清点：未清点"_s, QString()}},
    };
    for (const auto& [id, shown] : cases) {
        w->handoverList()->selectRow(static_cast<int>(ids(*w).indexOf(id)));
        QStringList seen;
        onNextDialog([&seen](QDialog* d) {
            seen = {labelText(d, u"现金清点"_s), labelText(d, u"面额明细"_s)};
            d->reject();
        });
        w->openDetail();
        EXPECT_EQ(seen, shown) << id.toStdString();
    }
}

// A read that fails says so and leaves the lists as they were; no window opens on it.
TEST_F(HandoverHistory, AFailedReadSaysSoAndKeepsTheLists)
{
    // A purchase, so the purchase figures have content that must survive the failed read.
    PurchaseLine bought;
    bought.time = at(2024, 3, 7, 12);
    bought.quantity = 24;
    bought.total = u"36"_s;
    db().insertPurchase(bought);
    struct Case {
        const char* operation;
        HistoryList list;
        std::function<void(HandoverHistoryWindow&)> act;
    };
    // Each case names the operation to fail and how it is reached: the month or date query of
    // handovers, the month query or list switch of purchase figures, and the detail's snapshot
    // read.
    const Case cases[] = {
        {"handoverRecords", HistoryList::Handovers, [](HandoverHistoryWindow& w) { w.queryMonth(); }},
        {"handoverRecords", HistoryList::Handovers,
         [](HandoverHistoryWindow& w) {
             w.findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 2, 1));
             w.queryDates();
         }},
        {"purchaseFigures", HistoryList::Purchases, [](HandoverHistoryWindow& w) { w.queryMonth(); }},
        {"purchaseFigures", HistoryList::Purchases,
         [](HandoverHistoryWindow& w) { w.showList(HistoryList::Purchases); }},
        {"snapshots", HistoryList::Handovers,
         [](HandoverHistoryWindow& w) {
             w.handoverList()->selectRow(0);
             w.openDetail();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Each case gets a new window, built with no fault, so the state saved below comes from a
        // good read.
        const auto w = window(c.list);
        const QList<QStringList> handovers = w->handoverList()->rows()->rows();
        const QList<QStringList> shifts = w->shiftList()->rows()->rows();
        ASSERT_EQ(handovers.size(), 2);
        const QString period = labelText(w.get(), u"透明标签10"_s);
        const QString total = labelText(w.get(), u"透明标签7"_s);
        const QString quantity = labelText(w.get(), u"透明标签14"_s);
        // A window opened by mistake is closed again and noted; the one look ends within this case.
        bool opened = false;
        // Queued before the action. A window opened on the failed read would block in exec(), so
        // the callback closes it and sets opened.
        onNextDialog(
            [&opened](QDialog* d) {
                opened = true;
                d->reject();
            },
            0);
        MessageRecorder messages;
        const QString operation = QString::fromUtf8(c.operation);
        // The hook fails only the named operation. It is cleared right after the action, so the
        // next case builds its window normally.
        db().setFaultHook([operation](QStringView op) { return op == operation; });
        c.act(*w);
        db().setFaultHook({});
        // Runs the event loop for 60 ms, so the queued watch and any late message box get their
        // turn before the checks.
        QEventLoop settle;
        QTimer::singleShot(60, &settle, &QEventLoop::quit);
        settle.exec();
        EXPECT_EQ(messages.texts(), QStringList{u"读取数据失败，查询失败！"_s});
        EXPECT_EQ(w->handoverList()->rows()->rows(), handovers);
        EXPECT_EQ(w->shiftList()->rows()->rows(), shifts);
        EXPECT_EQ(labelText(w.get(), u"透明标签10"_s), period);
        EXPECT_EQ(labelText(w.get(), u"透明标签7"_s), total);
        EXPECT_EQ(labelText(w.get(), u"透明标签14"_s), quantity);
        EXPECT_FALSE(opened);
    }
}

// "历史加货查询" in a window of this shift's transfers opened from a modal window (the handover
// window's link, the history's pop-up): the history opens modal over that window, so it can be used.
TEST_F(HandoverHistory, TransferHistoryOpensOverTheModalWindowUnderIt)
{
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    // Two ways to open the transfers window from a modal window: the handover window's 本班吧台加货
    // link, and the history pop-up's 本班加货详细 on its first row.
    const std::pair<const char*, std::function<void(QDialog*)>> openers[] = {
        {"handover window", [](QDialog* handover) { clickButton(handover, u"本班吧台加货"_s); }},
        {"history pop-up",
         [](QDialog* history) {
             auto* w = static_cast<HandoverHistoryWindow*>(history);
             w->handoverList()->selectRow(0);
             menuAction(w->popupMenu(), u"本班加货详细"_s)->trigger();
         }},
    };
    for (const auto& [what, openTransfers] : openers) {
        SCOPED_TRACE(what);
        QStringList seen;
        // The handlers nest because each window blocks in exec() until closed. The outer handler
        // queues the transfers handler before opening that window, and the transfers handler
        // queues the history handler before clicking 历史加货查询.
        onNextDialog([&, openTransfers](QDialog* under) {
            seen << under->windowTitle();
            onNextDialog([&](QDialog* transfers) {
                seen << transfers->windowTitle();
                onNextDialog([&](QDialog* history) {
                    // The history is the window on top that takes the input, over the window under it.
                    seen << history->windowTitle();
                    EXPECT_NE(history, under);
                    EXPECT_EQ(history->parentWidget(), under);
                    EXPECT_TRUE(static_cast<HandoverHistoryWindow*>(history)
                                    ->findChild<QRadioButton*>(u"单选框3"_s)
                                    ->isChecked());
                    history->reject();
                });
                clickButton(transfers, u"历史加货查询"_s);
            });
            openTransfers(under);
            // Records the top modal window once the opener returns. The expected list wants the
            // window under here, so the transfers window must be closed by then.
            if (QWidget* top = QApplication::activeModalWidget())
                seen << top->windowTitle();
            under->reject();
        });
        // The case name picks the main-window entry: 交班 opens the handover window, 交班情况 the
        // history.
        if (std::string_view(what) == "handover window")
            f.window().menuEntry(u"交班"_s)->trigger();
        else
            f.window().menuEntry(u"交班情况"_s)->trigger();
        const QString under = std::string_view(what) == "handover window" ? u"交班结算情况："_s : u"交班情况查询"_s;
        // Titles in order: the window under, the transfers window, the history, then the window
        // under again on top.
        EXPECT_EQ(seen, (QStringList{under, u"商品吧台加货详细"_s, u"交班情况查询"_s, under}));
    }
}

// A new shop before its first handover: its shift began at info row 1's time.
TEST(NewShop, OneShiftQueriesStartAtTheShopsFirstShift)
{
    // Its own fixture, because it deletes every handover record and leaves no earlier handover to
    // bound the shift.
    ShellFixture f;
    ShopDatabase& db = *f.context->db;
    ASSERT_TRUE(db.deleteAllHandoverRecords());
    // Sets the current shift's start text; the expected period begins with it.
    ASSERT_TRUE(db.setCurrentShift(u"2024年3月7日9时5分3秒"_s, {}, u"小王"_s));
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    const QString period = u"2024年3月7日9时5分3秒至 2024年3月8日10时"_s;
    // The period joins the shift's start text and the clock's time with '至 '. Unlike the records'
    // period texts, it has no space before 至.
    EXPECT_EQ(f.context->session.oneShiftPeriod(Clock::now()), period);

    struct Case {
        const char* what;
        QString title;
        QString periodLabel;
        std::function<void()> open;
    };
    // The handover window's links.
    auto viaHandover = [&f](const QString& link) {
        // Waits for the handover window, clicks the given link and only then rejects it. The query
        // the link opens runs while the handover window is still modal.
        return [&f, link] {
            onNextDialog([link](QDialog* handover) {
                clickButton(handover, link);
                handover->reject();
            });
            f.window().menuEntry(u"交班"_s)->trigger();
        };
    };
    // Each toolbar button and handover link must open its query on the same one-shift period;
    // periodLabel is the label in which that window shows it.
    const Case cases[] = {
        {"sales button", u"商品销售详细查询"_s, u"透明标签1"_s, [&f] { f.window().toolbarAction(6)->trigger(); }},
        {"purchases button", u"商品进货详细查询"_s, u"时段标签"_s, [&f] { f.window().toolbarAction(7)->trigger(); }},
        {"transfers button", u"商品吧台加货详细"_s, u"时段标签"_s, [&f] { f.window().toolbarAction(5)->trigger(); }},
        {"本班销售详细", u"商品销售详细查询"_s, u"透明标签1"_s, viaHandover(u"本班销售详细"_s)},
        {"本班进货详细", u"商品进货详细查询"_s, u"时段标签"_s, viaHandover(u"本班进货详细"_s)},
        {"本班吧台加货", u"商品吧台加货详细"_s, u"时段标签"_s, viaHandover(u"本班吧台加货"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages;
        QString shown = u"(not opened)"_s;
        // Matches by title, because for link cases the handover window opens first and the query
        // opens on top of it.
        onDialogTitled(c.title, [&shown, &c](QDialog* d) {
            shown = labelText(d, c.periodLabel);
            d->reject();
        });
        c.open();
        // Any message box text fails the case and is printed.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u' ').toStdString();
        EXPECT_EQ(shown, period);
    }
}

// The sales query on the fixture's shop: 可乐 and 红牛 (饮料), 薯片 (零食), sold on 7 and 8 March.
class SalesQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two types, with 可乐 and 红牛 sharing 饮料, so the type box lists two types and 饮料 has two
        // names.
        db().insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
        db().insertArticle({u"零食"_s, u"薯片"_s, u"5"_s, 0, {}, {}});
        db().insertArticle({u"饮料"_s, u"红牛"_s, u"6"_s, 0, {}, {}});
        // 2 × 2.5 = 5, 1 × 5, 1 × 6 and 3 × 3 = 9: seven pieces and 25.00 in all.
        sell(at(2024, 3, 7, 10), u"饮料"_s, u"可乐"_s, 2, u"2.5"_s);
        sell(at(2024, 3, 7, 11), u"零食"_s, u"薯片"_s, 1, u"5"_s);
        sell(at(2024, 3, 8, 9), u"饮料"_s, u"红牛"_s, 1, u"6"_s);
        sell(at(2024, 3, 8, 9, 30), u"饮料"_s, u"可乐"_s, 3, u"3"_s);
        // The window looks for prisale.grd in the shop folder; one test removes it to check the
        // failure.
        QFile::copy(QStringLiteral(TAVRIN_DATA_DIR "/prisale.grd"), f.context->folder.file(u"prisale.grd"));
    }
    ShopDatabase& db() { return *f.context->db; }
    // The total is quantity × price turned back into text; for example, 3 × '3' stores 9.
    void sell(const QDateTime& when, const QString& type, const QString& name, qint64 quantity, const QString& price)
    {
        db().insertSale({when,
                         {},
                         type,
                         name,
                         quantity,
                         price,
                         numberText(static_cast<double>(quantity) * readNumber(price)),
                         u"小王"_s});
    }
    // The default opening is free mode. Setting oneShift with a period text opens on that shift
    // and queries at once.
    std::unique_ptr<SalesQueryWindow> window(SalesQueryOpening opening = {})
    {
        return std::make_unique<SalesQueryWindow>(db(), f.context->settings, f.context->folder, opening);
    }
    // Article names in shown order, read from the salecol::name column.
    static QStringList names(const TextList* list)
    {
        QStringList found;
        for (const QStringList& row : list->rows()->rows())
            found << row.value(salecol::name);
        return found;
    }

    ShellFixture f;
};

TEST_F(SalesQuery, FreeModeFiltersByTypeAndArticle)
{
    const auto w = window();
    EXPECT_EQ(w->windowTitle(), u"商品销售详细查询"_s);
    // In free mode the one-shift group 分组框2 is hidden.
    EXPECT_FALSE(w->findChild<QGroupBox*>(u"分组框2"_s)->isVisibleTo(w.get()));
    auto* type = w->findChild<QComboBox*>(u"类型框"_s);
    auto* name = w->findChild<QComboBox*>(u"商品名称框"_s);
    // 全部 first, then the two types, 饮料 ahead of 零食.
    ASSERT_EQ(type->count(), 3);
    EXPECT_EQ(type->itemText(1), u"饮料"_s);
    w->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 3, 7));

    // An article without a type is ignored.
    name->addItem(u"可乐"_s);
    name->setCurrentIndex(1);
    clickButton(w.get(), u"查询"_s);
    // All four sales are listed: the added name is ignored while the type box is on 全部, giving
    // 2+1+1+3 = 7 pieces and 5+5+6+9 = 25.00.
    EXPECT_EQ(names(w->detailList()), (QStringList{u"可乐"_s, u"薯片"_s, u"红牛"_s, u"可乐"_s}));
    EXPECT_EQ(labelText(w.get(), u"销售数量"_s), u"7件"_s);
    EXPECT_EQ(labelText(w.get(), u"总额"_s), u"25.00元"_s);

    type->setCurrentIndex(1);
    // Choosing a type refills the name box with 全部 and that type's two articles.
    emit type->activated(1);
    ASSERT_EQ(name->count(), 3);
    EXPECT_EQ(name->itemText(0), u"全部"_s);
    clickButton(w.get(), u"查询"_s);
    EXPECT_EQ(names(w->detailList()), (QStringList{u"可乐"_s, u"红牛"_s, u"可乐"_s}));
    name->setCurrentIndex(name->findText(u"可乐"_s));
    clickButton(w.get(), u"查询"_s);
    // Both 可乐 sales, one on each day.
    EXPECT_EQ(names(w->detailList()), (QStringList{u"可乐"_s, u"可乐"_s}));

    // One day covers the whole day only.
    w->setDates(QDate(2024, 3, 8), QDate(2024, 3, 8));
    type->setCurrentIndex(0);
    w->query();
    EXPECT_EQ(names(w->detailList()), (QStringList{u"红牛"_s, u"可乐"_s}));

    MessageRecorder messages;
    // A reversed period gives the message and leaves the two rows of the last query.
    w->setDates(QDate(2024, 3, 9), QDate(2024, 3, 8));
    w->query();
    EXPECT_EQ(messages.texts(), QStringList{u"请注意开始日期和结束日期！"_s});
    EXPECT_EQ(w->detailList()->rows()->rows().size(), 2);
}

// The period's takings per 收款方式, of every article whatever the filters.
TEST_F(SalesQuery, ShowsThePeriodsTakingsPerPaymentMethod)
{
    // Payment amounts are in hundredths. 500 shows as 5.00 cash, and the two 微信 payments give 500
    // + 1500 = 20.00 over both days but 15.00 for the later day alone.
    db().insertPayment({at(2024, 3, 7, 10), {}, u"小王"_s, 500, u"现金"_s, 500, 0});
    db().insertPayment({at(2024, 3, 7, 11), {}, u"小王"_s, 500, u"微信"_s, 0, 0});
    db().insertPayment({at(2024, 3, 8, 9), {}, u"小王"_s, 1500, u"微信"_s, 0, 0});
    const auto w = window();
    w->setDates(QDate(2024, 3, 7), QDate(2024, 3, 8));
    w->query();
    // Methods without payments still appear, as 0.00元.
    EXPECT_EQ(labelText(w.get(), u"收款方式合计"_s), u"现金 5.00元   微信 20.00元   支付宝 0.00元   其它 0.00元"_s);
    w->setDates(QDate(2024, 3, 8), QDate(2024, 3, 8));
    w->query();
    EXPECT_EQ(labelText(w.get(), u"收款方式合计"_s), u"现金 0.00元   微信 15.00元   支付宝 0.00元   其它 0.00元"_s);
}

TEST_F(SalesQuery, SummaryViewIsRememberedAndPrintsGroupedByType)
{
    {
        // The inner scope destroys this window before the next one is built, so the second can
        // learn the summary choice only from settings.
        const auto w = window();
        w->setDates(QDate(2024, 3, 1), QDate(2024, 3, 31));
        w->query();
        // The click stores 真 at once and swaps the detail list for the summary list.
        w->findChild<QCheckBox*>(u"汇总显示"_s)->click();
        EXPECT_EQ(f.context->settings.read(keys::salesSummary), u"真"_s);
        EXPECT_TRUE(w->summaryList()->isVisibleTo(w.get()));
        EXPECT_FALSE(w->detailList()->isVisibleTo(w.get()));
        EXPECT_EQ(names(w->summaryList()), (QStringList{u"可乐"_s, u"薯片"_s, u"红牛"_s}));
        // Columns 3 to 5 of the first summary row: 可乐's quantity 2 + 3 = 5, the 2.50 of its first
        // sale, and takings 5 + 9 = 14.00.
        EXPECT_EQ(w->summaryList()->rows()->rows()[0].mid(3, 3), (QStringList{u"5"_s, u"2.50"_s, u"14.00"_s}));

        ReportGrid grid;
        ASSERT_TRUE(w->fillReport(grid));
        // The summary list is now in type order (零食 before 饮料 in pinyin), and the sheet bottom-up.
        EXPECT_EQ(names(w->summaryList()), (QStringList{u"薯片"_s, u"可乐"_s, u"红牛"_s}));
        EXPECT_EQ(grid.text(1, 1), u"商品销售汇总清单"_s);
        // Three rows sit above the totals: 红牛 and 可乐 in rows 4 and 5 share one 饮料 cell in column
        // 2, two rows by one column; 薯片 is in row 6 and the totals in row 7.
        EXPECT_EQ(grid.text(4, 3), u"红牛"_s);
        EXPECT_EQ(grid.mergeAt(4, 2), (CellBlock{4, 2, 2, 1}));
        EXPECT_EQ(grid.text(6, 3), u"薯片"_s);
        EXPECT_EQ(grid.text(7, 4), u"7件"_s);
        EXPECT_EQ(grid.text(7, 6), u"25.00元"_s);
    }
    const auto again = window();
    // The new window reads the stored choice and opens in summary view; the second click stores 假.
    EXPECT_TRUE(again->findChild<QCheckBox*>(u"汇总显示"_s)->isChecked());
    again->findChild<QCheckBox*>(u"汇总显示"_s)->click();
    EXPECT_EQ(f.context->settings.read(keys::salesSummary), u"假"_s);
    EXPECT_FALSE(again->summaryList()->isVisibleTo(again.get()));
}

TEST_F(SalesQuery, OneShiftModeQueriesAtOnceOrRefusesAnUnreadablePeriod)
{
    // Queries at once on opening. The 9:30 sale lies past the period's end hour, leaving three
    // names.
    const auto w = window({true, u"2024-03-07 09:05:03至 2024年3月8日9时"_s});
    EXPECT_TRUE(w->usable());
    EXPECT_TRUE(w->findChild<QGroupBox*>(u"分组框2"_s)->isVisibleTo(w.get()));
    EXPECT_FALSE(w->findChild<QGroupBox*>(u"分组框1"_s)->isVisibleTo(w.get()));
    EXPECT_EQ(labelText(w.get(), u"透明标签1"_s), u"2024-03-07 09:05:03至 2024年3月8日9时"_s);
    EXPECT_EQ(names(w->detailList()), (QStringList{u"可乐"_s, u"薯片"_s, u"红牛"_s}));
    ReportGrid grid;
    ASSERT_TRUE(w->fillReport(grid));
    // The heading shows the period text as given, after '上班时段： '.
    EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024-03-07 09:05:03至 2024年3月8日9时"_s);

    MessageRecorder messages;
    // A text with no '至' part is refused: the window reports the period error and marks itself
    // unusable.
    const auto broken = window({true, u"2024年3月7日9时"_s});
    EXPECT_FALSE(broken->usable());
    EXPECT_EQ(messages.texts(), QStringList{u"时间段发生错误，查询失败！"_s});
}

TEST_F(SalesQuery, AFailedReadSaysSoAndKeepsTheList)
{
    // Free mode reads only on query(), so it runs one query first; one-shift mode has read while
    // being built.
    const std::pair<SalesQueryOpening, std::function<void(SalesQueryWindow&)>> cases[] = {
        {{}, [](SalesQueryWindow& w) { w.query(); }},
        {{true, u"2024-03-07 09:05:03至 2024年3月8日9时"_s}, [](SalesQueryWindow& w) { w.query(); }},
    };
    for (const auto& [opening, act] : cases) {
        SCOPED_TRACE(opening.oneShift ? "one shift" : "free");
        const auto w = window(opening);
        // One-shift mode shows its 4 pieces (2 + 1 + 1 up to the period's end), and free mode over
        // the month shows all 7.
        w->setDates(QDate(2024, 3, 1), QDate(2024, 3, 31));
        if (!opening.oneShift)
            w->query();
        const QList<QStringList> shown = w->detailList()->rows()->rows();
        ASSERT_FALSE(shown.isEmpty());
        MessageRecorder messages;
        // Only the sales read fails; the list and quantity label must stay as they were.
        db().setFaultHook([](QStringView op) { return op == u"sales"; });
        act(*w);
        db().setFaultHook({});
        EXPECT_EQ(messages.texts(), QStringList{u"读取数据失败，查询失败！"_s});
        EXPECT_EQ(w->detailList()->rows()->rows(), shown);
        EXPECT_EQ(labelText(w.get(), u"销售数量"_s), opening.oneShift ? u"4件"_s : u"7件"_s);
    }
}

TEST_F(SalesQuery, MissingTemplateIsReportedAndNothingIsFilled)
{
    // Without the template, fillReport returns false, shows a message and leaves the grid with no
    // rows.
    QFile::remove(f.context->folder.file(u"prisale.grd"));
    const auto w = window();
    MessageRecorder messages;
    ReportGrid grid;
    EXPECT_FALSE(w->fillReport(grid));
    EXPECT_EQ(messages.texts(), QStringList{u"打开工资报表模板失败!"_s});
    EXPECT_EQ(grid.rowCount(), 0);
}

// The entries of the main window.
TEST_F(SalesQuery, ToolbarButtonOpensThisShiftAndReleasesOnClose)
{
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    // Toolbar action 6 opens the sales query. It is checkable and stays checked while the window
    // is open.
    QAction* button = f.window().toolbarAction(6);
    bool seen = false;
    onNextDialog([&](QDialog* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), u"商品销售详细查询"_s);
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(f.context->session.oneShift);
        EXPECT_EQ(labelText(d, u"透明标签1"_s), u"2024-03-07 09:05:03至 2024年3月8日10时"_s);
        // Closes through the window's own button, so the release runs as it would for a user.
        clickButton(d, u"关 闭"_s);
    });
    button->trigger();
    EXPECT_TRUE(seen);
    // On close, the button is unchecked and the session's one-shift flag and period text are
    // cleared.
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(f.context->session.oneShift);
    EXPECT_TRUE(f.context->session.shiftPeriodText.isEmpty());
}

TEST_F(SalesQuery, HistoryMenuOpensTheHistoryAndItsShiftSalesQuery)
{
    // One record whose period covers only the first day's sales, so the history has a row to
    // select.
    db().insertHandoverRecord({u"JB202403071800r00"_s,
                               at(2024, 3, 7, 18),
                               {},
                               u"2024年3月7日9时5分3秒 至 2024年3月7日18时"_s,
                               u"小王"_s,
                               {},
                               {},
                               {},
                               {}});
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    QStringList salesShown;
    bool seen = false;
    onNextDialog([&](QDialog* history) {
        seen = true;
        EXPECT_EQ(history->windowTitle(), u"交班情况查询"_s);
        auto* w = static_cast<HandoverHistoryWindow*>(history);
        w->handoverList()->selectRow(0);
        onNextDialog([&](QDialog* sales) {
            EXPECT_EQ(sales->windowTitle(), u"商品销售详细查询"_s);
            salesShown = names(static_cast<SalesQueryWindow*>(sales)->detailList());
            sales->reject();
        });
        // The pop-up opens the sales query over the history, limited to that record's period, so
        // it lists only the two sales of that day.
        menuAction(w->popupMenu(), u"本班销售详细"_s)->trigger();
        history->reject();
    });
    f.window().menuEntry(u"交班情况"_s)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(salesShown, (QStringList{u"可乐"_s, u"薯片"_s}));
    // A query opened for a past shift leaves the session's one-shift state unset.
    EXPECT_FALSE(f.context->session.oneShift);
}

} // namespace
} // namespace tavrin
