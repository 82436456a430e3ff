/*
 * Drives the maintenance entries of the main window through ShellFixture, with a logged-in user.
 * Each entry opens a modal window, and run() registers the answer for it before triggering the
 * menu entry. The exit handler records its code instead of ending the test: -1 means still running
 * and 0 means a normal end. The tests cover a manual backup, a restore refused for a text file and
 * then a real restore, initialisation refreshing the goods list, saving settings, and choosing a
 * skin.
 */
#include "app/mainwindow.h"
#include "counter/counterdesk.h"
#include "dialogs.h"
#include "shellfixture.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

const Period kAllTime{at(2000, 1, 1), at(2100, 1, 1)};

// Runs a menu entry whose window is answered by act.
void run(MainWindow& w, const QString& entry, std::function<void(QDialog*)> act)
{
    // The handler has to be in place first, because the window opens and runs modally inside
    // trigger().
    onNextDialog(std::move(act));
    w.menuEntry(entry)->trigger();
}

TEST(MaintenanceEntries, BackUpSellRestoreAndRefuseATextFile)
{
    ShellFixture f(u"假/假/假/假/假/假/假/假/假/假/假/假/假"_s);
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    int ended = -1;
    // Replaces the real exit, so the test can see whether an entry asked the program to end.
    w.setExitHandler([&](int code) { ended = code; });
    MessageRecorder messages;
    ShopDatabase& db = *f.context->db;
    db.insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});

    // Back up through "数据备份", into the folder of manual backups.
    const QString copy = QDir(f.context->folder.file(u"bak/手动备份")).filePath(u"备份一.mdb"_s);
    run(w, u"数据备份"_s, [](QDialog* d) {
        // The second edit box holds the backup name; the folder box keeps its default, the
        // manual-backup folder.
        d->findChild<QLineEdit*>(u"编辑框2"_s)->setText(u"备份一"_s);
        clickButton(d, u"开始备份"_s);
    });
    EXPECT_EQ(messages.texts(), QStringList{u"备份完成"_s});
    ASSERT_TRUE(QFile::exists(copy));

    // Sell after the backup.
    db.insertSale({at(2024, 3, 8, 10), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s});

    // A text file is refused; the shop stays open and work goes on.
    const QString text = f.dir.filePath(u"x.mdb"_s);
    {
        // A file with the .mdb suffix but plain text inside.
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write("not a shop\n");
    }
    messages.clear();
    run(w, u"数据还原"_s, [&](QDialog* d) {
        d->findChild<QLineEdit*>(u"编辑框1"_s)->setText(text);
        clickButton(d, u"确定"_s);
        // A refused restore leaves the window open, so it is rejected here.
        d->reject();
    });
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"数据库恢复失败"_s));
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(db.sales(kAllTime).size(), 1);
    // The shop stays usable after the refusal: another sale goes in and the counter refills.
    EXPECT_TRUE(db.insertSale({at(2024, 3, 8, 11), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s}));
    w.counter()->refill();

    // The backup is restored: the program ends, and the next start finds the shop without the sales.
    messages.clear();
    // The backup was taken before any sale. Restoring it ends the program with code 0, and
    // reopening the database file shows no sales but keeps the article and the staff.
    run(w, u"数据还原"_s, [&](QDialog* d) {
        d->findChild<QLineEdit*>(u"编辑框1"_s)->setText(copy);
        clickButton(d, u"确定"_s);
    });
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"数据恢复成功，软件即将关闭，请重新启动生效。"_s));
    EXPECT_EQ(ended, 0);
    auto next = ShopDatabase::open(f.context->folder.database());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->sales(kAllTime).isEmpty());
    EXPECT_EQ(next->articles().size(), 1);
    EXPECT_TRUE(next->staffMember(u"小王"_s));
    EXPECT_EQ(next->currentShift()->handoverId, u"JB20243795r3"_s);
}

TEST(MaintenanceEntries, InitialisationRefillsTheGoodsList)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
    w.counter()->refill();
    ASSERT_EQ(w.goodsList()->model()->rowCount(), 1);
    MessageRecorder messages;
    run(w, u"初始化数据"_s, [](QDialog* d) {
        // The test expects ticking this box and initialising to leave the goods list empty after
        // the refill.
        d->findChild<QCheckBox*>(u"选择框5"_s)->setChecked(true);
        clickButton(d, u"初始化"_s);
    });
    EXPECT_EQ(w.goodsList()->model()->rowCount(), 0);
}

TEST(MaintenanceEntries, SettingsEndTheProgramOnYes)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    int ended = -1;
    w.setExitHandler([&](int code) { ended = code; });
    MessageRecorder messages;
    // With No the program keeps running. Yes on the same save ends it with 0.
    messages.answerWith(QMessageBox::No);
    run(w, u"软件设置"_s, [](QDialog* d) { clickButton(d, u"保存"_s); });
    EXPECT_EQ(ended, -1);
    messages.answerWith(QMessageBox::Yes);
    run(w, u"软件设置"_s, [](QDialog* d) { clickButton(d, u"保存"_s); });
    EXPECT_EQ(ended, 0);
}

TEST(MaintenanceEntries, ChoosingASkinAppliesIt)
{
    ShellFixture f;
    // Only this skin is copied into the program's skine folder.
    QFile::copy(QStringLiteral(TAVRIN_DATA_DIR "/skine/中国红.she"), f.dir.filePath(u"skine/中国红.she"_s));
    MainWindow& w = f.window();
    w.menuEntry(u"中国红"_s)->trigger();
    EXPECT_EQ(f.context->settings.read(keys::skin), u"中国红.she"_s);
    EXPECT_TRUE(qApp->styleSheet().contains(u"中国红"_s));
    // This skin is not in the program folder, so applying it clears the style sheet. The menu
    // still checks it and unchecks the previous skin.
    w.menuEntry(u"QQ2009"_s)->trigger(); // not in this program folder: the desktop's look
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(w.menuEntry(u"QQ2009"_s)->isChecked());
    EXPECT_FALSE(w.menuEntry(u"中国红"_s)->isChecked());
}

} // namespace
} // namespace tavrin
