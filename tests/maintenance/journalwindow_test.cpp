// "操作日志查询": the owner's journal by period, person and kind, and its export.
#include "dialogs.h"
#include "maintenance/journal.h"
#include "maintenance/journalwindow.h"
#include "maintenance/settingswindow.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

class JournalQueryWindow : public ::testing::Test {
protected:
    // Writes four rows: two by BOSS on 2024-03-05 from 9:00, one handover by 小王 on 2024-03-07 at
    // 22:00, and one login on 2024-02-01.
    void SetUp() override
    {
        ASSERT_TRUE(f.db);
        // This clock lives only during SetUp; each test sets its own.
        FixedClock clock(at(2024, 3, 5, 9));
        f.db->setJournalUser(u"BOSS"_s);
        f.db->journal(journalkind::articleEdited, u"饮料 可乐"_s, u"售价 3 警告 5 规格 罐"_s,
                      u"售价 3.5 警告 5 规格 罐"_s);
        clock.advance(60);
        f.db->journal(journalkind::staffDeleted, u"小李"_s);
        clock.set(at(2024, 3, 7, 22));
        f.db->setJournalUser(u"小王"_s);
        f.db->journal(journalkind::handover, u"JB1"_s, u"小王"_s, u"小张"_s);
        clock.set(at(2024, 2, 1, 8)); // before the window's month
        f.db->journal(journalkind::login, u"小王"_s);
    }
    ShopFixture f;
};

TEST_F(JournalQueryWindow, ListsThePeriodAndFiltersByPersonAndKind)
{
    // At 2024-03-08 10:00 the default period leaves out the February login, so three rows show.
    FixedClock clock(at(2024, 3, 8, 10));
    JournalWindow window(*f.db);
    TextList* list = window.list();
    ASSERT_EQ(list->rows()->rowCount(), 3) << "the last 30 days";
    // The first row is the earliest one, the BOSS edit at 9:00 on 2024-03-05.
    EXPECT_EQ(list->rows()->cell(0, journalcolumn::time), dateTimeText(at(2024, 3, 5, 9)));
    EXPECT_EQ(list->rows()->cell(0, journalcolumn::user), u"BOSS"_s);
    EXPECT_EQ(list->rows()->cell(0, journalcolumn::newValue), u"售价 3.5 警告 5 规格 罐"_s);

    auto* person = window.findChild<QComboBox*>(u"用户名框"_s);
    auto* kind = window.findChild<QComboBox*>(u"操作类型框"_s);
    ASSERT_TRUE(person && kind);
    // The person box lists the "everyone" entry plus each user found in the listed rows.
    EXPECT_EQ(person->count(), 3) << "全部, BOSS, 小王";
    person->setCurrentText(u"BOSS"_s);
    // The filters take effect only when query() runs.
    window.query();
    EXPECT_EQ(list->rows()->rowCount(), 2);
    kind->setCurrentText(journalkind::staffDeleted);
    window.query();
    ASSERT_EQ(list->rows()->rowCount(), 1);
    EXPECT_EQ(list->rows()->cell(0, journalcolumn::object), u"小李"_s);

    // The "everyone" entry clears both filters, and a start in January brings in the fourth row.
    person->setCurrentText(kEveryone);
    kind->setCurrentText(kEveryone);
    window.findChild<QDateTimeEdit*>(u"开始时间"_s)->setDateTime(at(2024, 1, 1));
    window.query();
    EXPECT_EQ(list->rows()->rowCount(), 4);
    // The export starts with the column headers in list order, and the handover row's object, old
    // value and new value follow one another.
    const QString csv = csvText(*list);
    EXPECT_TRUE(csv.startsWith(u"时间,用户名,操作,对象,原值,新值"_s)) << csv.toStdString();
    EXPECT_TRUE(csv.contains(u"交班,JB1,小王,小张"_s));
}

// The settings window journals each setting it changed, as it was and as it is.
TEST(SettingsJournal, EveryChangedSettingIsJournaledWithOldAndNewValue)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    ShopFolder folder{f.dir.path()};
    ASSERT_TRUE(QDir().mkpath(folder.skinFolder()));
    Settings settings{folder.settings()};
    settings.write(keys::autoBackupDays, u"10"_s);
    FixedClock clock(at(2024, 3, 8, 10));
    MessageRecorder messages;
    // Answering No to the restart question keeps the window from ending the program.
    messages.answerWith(QMessageBox::No);
    f.db->setJournalUser(u"BOSS"_s);

    SettingsWindow window(folder, settings, true);
    window.setJournal(f.db.get());
    // The second edit box holds the retention days, stored as 10 just above.
    window.findChild<QLineEdit*>(u"编辑框2"_s)->setText(u"30"_s);
    test::clickButton(&window, u"保存"_s);
    const auto rows = f.db->journalEntries({at(2024, 3, 8), at(2024, 3, 9)}, {}, journalkind::settingChanged);
    ASSERT_TRUE(rows);
    bool days = false;
    for (const JournalEntry& e : *rows) {
        // Every settingChanged row written must differ in its old and new values.
        EXPECT_NE(e.oldValue, e.newValue) << "only what changed";
        if (e.object == u"autobakdata"_s) {
            days = true;
            EXPECT_EQ(e.oldValue, u"10"_s);
            EXPECT_EQ(e.newValue, u"30"_s);
            EXPECT_EQ(e.user, u"BOSS"_s);
        }
    }
    EXPECT_TRUE(days);
}

} // namespace
} // namespace tavrin
