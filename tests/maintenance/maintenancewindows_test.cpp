/*
 * Tests the maintenance windows one at a time: the settings, exit, backup, restore, initialisation
 * and about windows, plus the skins. The Windows fixture provides a temporary program folder with
 * a shop, autobak, bak and skine subfolders, and a settings file. Its fixed clock at 2024-03-07
 * 09:05:03 sets the default backup names, and a MessageRecorder captures every message box and
 * answers with a chosen button. Folder choosers are injected, so no system dialog opens. Skin
 * sheets are checked by catching Qt warnings while sample widgets are polished. The about window
 * fetches its version page from a loopback VersionServer that answers only when released.
 */
#include "dialogs.h"
#include "maintenance/aboutwindow.h"
#include "maintenance/backup.h"
#include "maintenance/backupwindow.h"
#include "maintenance/exitwindow.h"
#include "maintenance/initialisationwindow.h"
#include "maintenance/restorewindow.h"
#include "maintenance/settingswindow.h"
#include "maintenance/skins.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopfolder.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A program folder with a shop, its settings file and the shipped skins.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shop itself comes from ShopFixture; these subfolders complete the program folder
        // layout.
        for (const char16_t* sub : {u"autobak", u"bak", u"skine"})
            QDir(f.dir.path()).mkpath(QString::fromUtf16(sub));
    }
    // The windows show paths with native separators, so expected paths are converted the same way.
    QString native(const QString& path) const { return QDir::toNativeSeparators(path); }

    ShopFixture f;
    ShopFolder folder{f.dir.path()};
    Settings settings{folder.settings()};
    // This is the time that names the default copies: 2024年3月7日9时5分3秒.
    FixedClock clock{at(2024, 3, 7, 9, 5, 3)};
    // Records every message box for the whole test and answers with whatever answerWith last set.
    MessageRecorder messages;
};

// ---------------------------------------------------------------- settings window

struct SettingsCase {
    const char* label;
    // Must hold four entries, in the order of the keys array in WriteWhatTheWindowShows; an empty
    // entry is not written.
    QStringList before; // pai, moshi, autobak, autobakdata ("" = absent)
    bool boss;
    QString click;        // a radio button to click first, or ""
    // When this is "-" the 选择 button is not pressed at all.
    QString folderChoice; // "-" = no folder choice; else the chooser's answer ("" = cancelled)
    QString press;        // "保存" or "取消"
    QMessageBox::StandardButton answer;
    // The four stored values after closing, in the same key order as before.
    QStringList after;
    int result;
};

const QString kDefaultFolder = u"<autobak>"_s; // stands for the program folder's autobak

class SettingsRules : public Windows, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsRules, WriteWhatTheWindowShows)
{
    const SettingsCase& c = GetParam();
    const char16_t* keys[] = {keys::sortColumn, keys::mode, keys::autoBackupFolder, keys::autoBackupDays};
    // Each non-empty value is written before the window opens, so the window reads it at
    // construction.
    for (int i = 0; i < 4; ++i)
        if (!c.before[i].isEmpty())
            settings.write(keys[i], c.before[i]);
    messages.answerWith(c.answer);
    SettingsWindow window(folder, settings, c.boss);
    // The injected chooser returns the case's answer instead of opening a dialog, and it checks
    // the title it is asked with.
    window.setFolderChooser([&](QWidget*, const QString& title) {
        EXPECT_EQ(title, u"选择目标文件夹"_s);
        return c.folderChoice;
    });
    // The mode and auto-backup groups are enabled only in boss mode; the sort group is enabled in
    // every case.
    EXPECT_EQ(window.findChild<QGroupBox*>(u"库存模式(老板模式下设置)"_s)->isEnabled(), c.boss);
    EXPECT_EQ(window.findChild<QGroupBox*>(u"交班时数据自动备份设置(老板模式下设置)"_s)->isEnabled(), c.boss);
    EXPECT_TRUE(window.findChild<QGroupBox*>(u"商品列表排序方式"_s)->isEnabled());
    if (!c.click.isEmpty())
        window.findChild<QRadioButton*>(c.click)->click();
    if (c.folderChoice != u"-"_s)
        clickButton(&window, u"选择"_s);
    clickButton(&window, c.press);
    QStringList after;
    for (const char16_t* key : keys)
        after << settings.read(key);
    QStringList expected = c.after;
    // Expected lists use kDefaultFolder wherever the program folder's own autobak path is meant;
    // it is swapped for the native path before comparing.
    expected.replaceInStrings(kDefaultFolder, native(folder.autoBackupFolder()));
    EXPECT_EQ(after, expected);
    EXPECT_EQ(window.result(), c.result);
    // Saving asks about a restart once; cancelling shows no message.
    if (c.press == u"保存"_s)
        EXPECT_EQ(messages.texts(), QStringList{u"设置已保存，是否重新启动软件设置生效！"_s});
    else
        EXPECT_TRUE(messages.texts().isEmpty());
}

// Example, second case: outside boss mode, clicking 单选框5 stores sort 6. Mode 2 stays, and the
// empty folder and days are saved as the window shows them, the autobak path and 10.
const SettingsCase kSettings[] = {
    {"missing sort and mode are written at opening, even when cancelled",
     {u""_s, u""_s, u""_s, u""_s},
     false,
     u""_s,
     u"-"_s,
     u"取消"_s,
     QMessageBox::No,
     {u"1"_s, u"1"_s, u""_s, u""_s},
     SettingsWindow::Cancelled},
    {"outside boss mode the greyed values are saved as shown",
     {u"2"_s, u"2"_s, u""_s, u""_s},
     false,
     u"单选框5"_s,
     u"-"_s,
     u"保存"_s,
     QMessageBox::No,
     {u"6"_s, u"2"_s, kDefaultFolder, u"10"_s},
     SettingsWindow::Saved},
    {"boss mode: the mode and the backup folder change; yes ends the program",
     {u"10"_s, u"1"_s, u"/srv/copies"_s, u"3"_s},
     true,
     u"单选框1"_s,
     u"/mnt/usb"_s,
     u"保存"_s,
     QMessageBox::Yes,
     {u"10"_s, u"2"_s, u"/mnt/usb"_s, u"3"_s},
     SettingsWindow::EndProgram},
    {"a cancelled folder choice saves an empty folder",
     {u"1"_s, u"1"_s, u"/srv/copies"_s, u"3"_s},
     true,
     u""_s,
     u""_s,
     u"保存"_s,
     QMessageBox::No,
     {u"1"_s, u"1"_s, u""_s, u"3"_s},
     SettingsWindow::Saved},
    {"an unknown sort checks none and is left as it was; stored days that are no number show as 10",
     {u"7"_s, u"1"_s, u""_s, u"abc"_s},
     false,
     u""_s,
     u"-"_s,
     u"保存"_s,
     QMessageBox::No,
     {u"7"_s, u"1"_s, kDefaultFolder, u"10"_s},
     SettingsWindow::Saved},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsRules, ::testing::ValuesIn(kSettings));

// Days that are no whole number of at least 1 are refused with a message; nothing is written and
// the text stays in the box to be mended. Likewise in the exit window, which then makes no copy.
TEST_F(Windows, DaysThatAreNoWholeNumberAreRefusedWhereTheyAreTyped)
{
    // Words, an empty box, a negative number, zero and a fraction are each refused by both
    // windows.
    for (const QString& typed : {u"十天"_s, u""_s, u"-3"_s, u"0"_s, u"2.5"_s}) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        // Both stored values are reset on each pass, so an unchanged value proves nothing was
        // written.
        settings.write(keys::autoBackupDays, u"5"_s);
        SettingsWindow window(folder, settings, true);
        window.findChild<QLineEdit*>(u"编辑框2"_s)->setText(typed);
        clickButton(&window, u"保存"_s);
        EXPECT_EQ(messages.texts(), QStringList{retentionDaysMessage()});
        EXPECT_EQ(settings.read(keys::autoBackupDays), u"5"_s);
        EXPECT_EQ(window.findChild<QLineEdit*>(u"编辑框2"_s)->text(), typed);
        // The window has not closed with any result.
        EXPECT_EQ(window.result(), 0);

        messages.clear();
        // The exit window reads its days from a key of its own, separate from the settings
        // window's days.
        settings.write(keys::exitBackupDays, u"7"_s);
        ExitWindow exit(*f.db, folder, settings);
        exit.findChild<QLineEdit*>(u"编辑框1"_s)->setText(typed);
        clickButton(&exit, u"备份退出"_s);
        EXPECT_EQ(messages.texts(), QStringList{retentionDaysMessage()});
        EXPECT_EQ(exit.result(), ExitWindow::Cancel);
        EXPECT_EQ(settings.read(keys::exitBackupDays), u"7"_s);
        EXPECT_EQ(exit.findChild<QLineEdit*>(u"编辑框1"_s)->text(), typed);
        // The refusal comes before any copy, so the exit folder stays empty.
        EXPECT_TRUE(QDir(folder.exitBackupFolder()).entryList(QDir::Files).isEmpty());
    }
}

// "备份退出" with days typed over the stored ones: a copy named after now goes into bak, the typed
// days are kept for the next time, and the copies older than the typed days go, by the names they
// were given; a name that is no date-time stays.
TEST_F(Windows, BackupAndExitKeepsTheDaysTypedInTheWindow)
{
    // With the clock at 2024-03-07 09:05:03 and 3 typed days, the cutoff is 2024-03-04 09:05:03.
    // The two older names, one second short of it and a day before, are removed. The name exactly
    // at the cutoff, the 3-6 name and 月底 stay.
    settings.write(keys::exitBackupDays, u"10"_s);
    const QDir bak(folder.exitBackupFolder());
    const QStringList older = {u"2024年3月3日9时5分3秒.mdb"_s, u"2024年3月4日9时5分2秒.mdb"_s};
    const QStringList kept = {u"2024年3月4日9时5分3秒.mdb"_s, u"2024年3月6日.mdb"_s, u"月底.mdb"_s};
    for (const QString& name : older + kept) {
        QFile file(bak.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("copy");
    }
    ExitWindow exit(*f.db, folder, settings);
    auto* days = exit.findChild<QLineEdit*>(u"编辑框1"_s);
    EXPECT_EQ(days->text(), u"10"_s);
    days->clear();
    // keyClicks types into the box the way a user would, after the stored 10 is cleared.
    QTest::keyClicks(days, u"3"_s);
    clickButton(&exit, u"备份退出"_s);

    EXPECT_EQ(exit.result(), ExitWindow::ExitAfterBackup);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(settings.read(keys::exitBackupDays), u"3"_s);
    QStringList expected = kept;
    // The new copy is named after the clock to the second.
    expected << u"2024年3月7日9时5分3秒.mdb"_s;
    QStringList present = bak.entryList(QDir::Files);
    // Both lists are sorted, so the check does not depend on the order the directory lists in.
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
    auto copy = ShopDatabase::open(bak.filePath(u"2024年3月7日9时5分3秒.mdb"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shopName(), u"测试网吧"_s);
}

TEST_F(Windows, SettingsShowTheAutomaticBackupDefaults)
{
    SettingsWindow window(folder, settings, true);
    EXPECT_EQ(window.findChild<QLineEdit*>(u"编辑框1"_s)->text(), native(folder.autoBackupFolder()));
    EXPECT_EQ(window.findChild<QLineEdit*>(u"编辑框2"_s)->text(), u"10"_s);
    EXPECT_TRUE(window.findChild<QRadioButton*>(u"单选框3"_s)->isChecked());
    EXPECT_TRUE(window.findChild<QRadioButton*>(u"单选框2"_s)->isChecked());
}

// ---------------------------------------------------------------- backup window

TEST_F(Windows, BackupCopiesTheShopUnderTheChosenName)
{
    // By default the folder box shows the manual-backup folder and the name box shows the clock's
    // time.
    BackupWindow window(*f.db, folder, settings);
    // Manual backups have a folder of their own, made at the first backup, that no pruning touches.
    const QString manual = folder.file(u"bak/手动备份");
    EXPECT_EQ(window.findChild<QLineEdit*>(u"编辑框1"_s)->text(), native(manual));
    EXPECT_EQ(window.findChild<QLineEdit*>(u"编辑框2"_s)->text(), u"2024年3月7日9时5分3秒"_s);
    window.findChild<QLineEdit*>(u"编辑框2"_s)->setText(u"月底"_s);
    clickButton(&window, u"开始备份"_s);
    // Exactly one message, under the title 备份数据.
    ASSERT_EQ(messages.texts(), QStringList{u"备份完成"_s});
    EXPECT_EQ(messages.messages()[0].title, u"备份数据"_s);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    auto copy = ShopDatabase::open(QDir(manual).filePath(u"月底.mdb"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shopName(), u"测试网吧"_s);
}

TEST_F(Windows, BackupRefusesEmptyBoxesAndReportsAFailedCopy)
{
    BackupWindow window(*f.db, folder, settings);
    // An empty answer is a cancelled choice: it empties both the box and the stored manual folder,
    // and starting then reports an incomplete form with an error icon.
    window.setFolderChooser([](QWidget*, const QString&) { return QString(); });
    clickButton(&window, u"选择"_s); // cancelled: box and setting emptied
    EXPECT_EQ(settings.read(keys::manualBackupFolder), QString());
    clickButton(&window, u"开始备份"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"内容填写不完整"_s});
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Error);

    messages.clear();
    // A folder that does not exist is stored as chosen. The copy into it fails with a message, and
    // the folder is not created.
    const QString missing = f.dir.filePath(u"missing"_s);
    window.setFolderChooser([&](QWidget*, const QString&) { return missing; });
    clickButton(&window, u"选择"_s);
    EXPECT_EQ(settings.read(keys::manualBackupFolder), missing);
    clickButton(&window, u"开始备份"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"备份时发生错误\r\n建议重新备份"_s});
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_FALSE(QDir(missing).exists());
}

// The copy of item "../bat" would go over the running shop: refused, and the shop is whole.
TEST_F(Windows, BackupNeverGoesOverTheRunningShop)
{
    f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
    for (const auto& [place, name] :
         {std::pair{native(folder.autoBackupFolder()), u"../bat"_s}, std::pair{native(folder.root()), u"bat"_s}}) {
        messages.clear();
        BackupWindow window(*f.db, folder, settings, nullptr, true);
        window.findChild<QLineEdit*>(u"编辑框1"_s)->setText(place);
        window.findChild<QLineEdit*>(u"编辑框2"_s)->setText(name);
        clickButton(&window, u"开始备份"_s);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(u"不能备份到正在使用的文件"_s)) << messages.texts()[0].toStdString();
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
    // After both refusals the open database still takes a sale.
    EXPECT_TRUE(f.db->insertSale({at(2024, 3, 7, 10), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s}));
    // The database is closed before the file check so the file can be read whole, and the reopened
    // shop must still hold that sale.
    f.db.reset();
    QString why;
    EXPECT_TRUE(ShopDatabase::checkFile(f.path(), true, &why)) << why.toStdString();
    auto again = ShopDatabase::open(f.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sales({at(2000, 1, 1), at(2100, 1, 1)}).size(), 1);
}

TEST_F(Windows, BackupOutsideTheProgramFolderNeedsBossMode)
{
    // A temporary folder outside the program folder. Without boss mode the backup is refused with
    // a message; in boss mode it completes.
    QTemporaryDir outside;
    for (const bool boss : {false, true}) {
        messages.clear();
        BackupWindow window(*f.db, folder, settings, nullptr, boss);
        window.findChild<QLineEdit*>(u"编辑框1"_s)->setText(native(outside.path()));
        clickButton(&window, u"开始备份"_s);
        EXPECT_EQ(messages.texts(), QStringList{boss ? u"备份完成"_s : u"备份到程序文件夹以外的位置需要老板模式。"_s});
    }
}

// ---------------------------------------------------------------- restore window

TEST_F(Windows, RestoreRefusesATextFileAndKeepsTheShop)
{
    // A text file with the .mdb suffix.
    const QString text = f.dir.filePath(u"x.mdb"_s);
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("hello\n");
    file.close();
    RestoreWindow window(*f.db, folder);
    window.setFileChooser([&](QWidget*, const QString& title) {
        EXPECT_EQ(title, u"选择之前备份的数据库"_s);
        return text;
    });
    // The ".." button asks the injected chooser and puts its answer in the path box.
    clickButton(&window, u".."_s);
    clickButton(&window, u"确定"_s);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"数据库恢复失败\n"_s));
    EXPECT_EQ(messages.messages()[0].title, u"数据恢复"_s);
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Error);
    EXPECT_NE(window.result(), QDialog::Accepted);
    // After the refusal the open shop still answers.
    EXPECT_EQ(f.db->shopName(), u"测试网吧"_s);
}

TEST_F(Windows, RestoreOfABackupEndsWithTheSuccessMessage)
{
    const QString copy = f.dir.filePath(u"copy.mdb"_s);
    // copyTo gives a real copy of the shop to restore from.
    ASSERT_TRUE(f.db->copyTo(copy));
    RestoreWindow window(*f.db, folder);
    window.findChild<QLineEdit*>(u"编辑框1"_s)->setText(copy);
    clickButton(&window, u"确定"_s);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"数据恢复成功，软件即将关闭，请重新启动生效。"_s));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------- initialisation window

TEST_F(Windows, InitialisationAsksFirstAndNamesTheCopy)
{
    f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
    InitialisationWindow window(*f.db, folder);
    window.findChild<QCheckBox*>(u"选择框5"_s)->setChecked(true);
    // Cancel to the confirmation leaves the article where it is.
    messages.answerWith(QMessageBox::Cancel);
    clickButton(&window, u"初始化"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"初始化数据,所选的项目数据将被清空,确定要执行些操作吗?"_s});
    EXPECT_EQ(f.db->articles().size(), 1);

    messages.clear();
    messages.answerWith(QMessageBox::Ok);
    clickButton(&window, u"初始化"_s);
    // With Ok, the confirmation is followed by a completion message that names the safety-copy
    // folder and the copy named after the clock.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[1], u"初始化完成!!!\n清空前的数据已备份在文件夹 "_s + native(safetyCopyFolder(folder)) +
                                       u" 中：\n2024年3月7日9时5分3秒.mdb"_s);
    EXPECT_TRUE(f.db->articles().isEmpty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------- skins

const QStringList kSkinFiles = {u"MSN.she"_s,    u"立体.she"_s, u"QQ2009.she"_s, u"QQ2008.she"_s,
                                u"QQ影音.she"_s, u"积木.she"_s, u"中国红.she"_s};

// Points at the test's list only while the skin test runs; null otherwise, so collect drops
// messages.
QStringList* g_warnings = nullptr;
// Keeps warnings and worse, but skips debug and info messages and the offscreen plugin's notes,
// which do not come from a sheet.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notes are not about the sheet.
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(u"This plugin does not support"_s))
        g_warnings->append(text);
}

TEST(Skins, EveryShippedSkinIsAValidStyleSheet)
{
    const ShopFolder shipped{QStringLiteral(TAVRIN_DATA_DIR)};
    QStringList warnings;
    g_warnings = &warnings;
    // The previous handler is kept so it can be put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    // Builds and shows a window with the kinds of widgets the skins style, then processes events
    // so every widget is polished with the current sheet.
    auto polishSample = [] {
        // A sheet is parsed when widgets are polished with it.
        QMainWindow window;
        window.menuBar()->addMenu(u"系统功能"_s)->addAction(u"交班"_s);
        window.addToolBar(u"工具条1"_s)->addAction(u"交班"_s);
        auto* client = new QWidget(&window);
        client->setObjectName(u"client"_s);
        window.setCentralWidget(client);
        auto* group = new QGroupBox(u"销售录入"_s, client);
        new QLineEdit(group);
        new QPushButton(u"添 加"_s, group);
        new QCheckBox(u"清空"_s, group);
        new QRadioButton(u"按类型排列"_s, group);
        auto* list = new QTreeWidget(client);
        list->setHeaderLabels({u"商品"_s, u"售价"_s});
        window.statusBar()->showMessage(u"就绪"_s);
        window.resize(400, 300);
        window.show();
        QApplication::processEvents();
    };
    // The check sees a broken sheet.
    qApp->setStyleSheet(u"QPushButton { color: "_s);
    polishSample();
    EXPECT_FALSE(warnings.isEmpty());
    for (const QString& skin : kSkinFiles) {
        warnings.clear();
        // Each shipped skin must read as non-empty text, apply successfully and polish without a
        // warning.
        EXPECT_FALSE(readSkin(shipped, skin).isEmpty()) << skin.toStdString();
        EXPECT_TRUE(applySkin(shipped, skin)) << skin.toStdString();
        polishSample();
        EXPECT_TRUE(warnings.isEmpty()) << skin.toStdString() << ": " << warnings.join(u'\n').toStdString();
    }
    // The handler, the pointer and the application sheet are restored so later tests run without
    // them.
    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    qApp->setStyleSheet({});
}

TEST_F(Windows, AMissingSkinGivesTheDesktopLookSilently)
{
    // A red sheet first, so that clearing it can be seen.
    qApp->setStyleSheet(u"QWidget { color: red; }"_s);
    // A missing file, a name that climbs out of the folder and an empty name are each refused
    // without a message.
    EXPECT_FALSE(applySkin(folder, u"QQ2009.she"_s)); // not in this folder
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(applySkin(folder, u"../bat.mdb"_s));
    EXPECT_FALSE(applySkin(folder, {}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ---------------------------------------------------------------- about window

TEST(AboutWindow, ShowsOnlyAnAnnouncedVersion)
{
    const QString noConnection = u"无法连接官网获取最新版本信息，请检查网络。。。"_s;
    // A page is shown as it is only when it leads with 官方最新版本. An empty reply, an HTML page, and a
    // text that lacks that lead all show the no-connection text.
    const std::pair<QByteArray, QString> cases[] = {
        {u"官方最新版本：2.1，更新内容……"_s.toUtf8(), u"官方最新版本：2.1，更新内容……"_s},
        {QByteArray(), noConnection},
        {"<html>404</html>", noConnection},
        {u"最新版本 2.1"_s.toUtf8(), noConnection},
    };
    for (const auto& [page, shown] : cases)
        EXPECT_EQ(AboutWindow::versionStatus(page), shown) << page.toStdString();
}

// A web server on the loopback that answers each request with body once release() is called.
class VersionServer {
public:
    // Listens on the loopback at whatever port the system gives. New connections are held until
    // release(); once released, later connections are answered as soon as they arrive.
    explicit VersionServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Parented to the server, so every socket is freed with it.
                socket->setParent(&m_server);
                m_waiting << socket;
                ++m_requests;
            }
            if (m_released)
                release();
        });
    }
    QString address() const { return u"http://127.0.0.1:%1/version.txt"_s.arg(m_server.serverPort()); }
    int requests() const { return m_requests; }
    // The requests not yet answered whose asker still holds the line open.
    int waiting() const
    {
        // Counts the held sockets still connected; a QPointer goes null once its socket is
        // deleted.
        int open = 0;
        for (const QPointer<QTcpSocket>& socket : m_waiting)
            open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return open;
    }
    void release()
    {
        m_released = true;
        // exchange empties the queue first, so each held socket is answered only once.
        for (QTcpSocket* socket : std::exchange(m_waiting, {})) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n");
            // Content-Length is the body's byte count, the UTF-8 length for Chinese text.
            socket->write("Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            socket->flush();
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
    QList<QPointer<QTcpSocket>> m_waiting;
    int m_requests = 0;
    bool m_released = false;
};

TEST(AboutWindow, FetchesTheVersionPageInTheBackground)
{
    VersionServer server(u"官方最新版本 2.1"_s.toUtf8());
    // Released before the window exists, so the request is answered as soon as it arrives.
    server.release();
    AboutWindow window({u"https://tavrin.example/"_s, u"https://tavrin.example/forum/"_s, server.address()});
    // The status first shows that fetching is under way, then the page text within five seconds.
    EXPECT_EQ(window.status(), u"正在获取官网最新版本。。。"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.status() == u"官方最新版本 2.1"_s; }, 5000));
}

TEST(AboutWindow, NoServerGivesTheNoConnectionText)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    // The port was just freed, so the connection is refused and the no-connection text follows.
    closed.close(); // nothing listens there any more
    AboutWindow window({{}, {}, u"http://127.0.0.1:%1/version.txt"_s.arg(port)});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.status() == u"无法连接官网获取最新版本信息，请检查网络。。。"_s; }, 5000));
}

// The addresses come from the settings; without them the window says so and fetches nothing.
TEST(AboutWindow, PagesComeFromTheSettingsAndMissingOnesSaySo)
{
    QTemporaryDir dir;
    const Settings settings(dir.filePath(u"sinfo.ini"_s));
    // Without a written address, the home page reads back empty.
    EXPECT_EQ(pagesFromSettings(settings).home, QString());
    settings.write(keys::homePage, u"https://cafe.example/"_s);
    // The feedback and version addresses written here come back empty from pagesFromSettings; only
    // the https home address is returned.
    settings.write(keys::feedbackPage, u"javascript:alert(1)"_s);
    settings.write(keys::versionPage, u"file:///etc/passwd"_s);
    const AboutPages pages = pagesFromSettings(settings);
    EXPECT_EQ(pages.home, u"https://cafe.example/"_s);
    EXPECT_EQ(pages.forum, QString());
    EXPECT_EQ(pages.version, QString());

    AboutWindow window(pages);
    EXPECT_EQ(window.status(), u"没有设置版本信息网址，不检查新版本。"_s);
    // Waiting past the fetch delay shows that no fetch starts later on.
    QTest::qWait(AboutWindow::kFetchDelayMs + 100);
    EXPECT_EQ(window.status(), u"没有设置版本信息网址，不检查新版本。"_s);
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    // A missing address is shown as a label of its own, and the home address appears in some
    // label.
    EXPECT_TRUE(texts.contains(u"（没有设置网址）"_s));
    EXPECT_TRUE(texts.join(u'|').contains(u"https://cafe.example/"_s));
}

// Closed while the page is still on its way: the request goes with the window, so the page that
// comes late finds no one; no text shows it, no window or message opens.
TEST(AboutWindow, AReplyAfterTheWindowClosedDoesNothing)
{
    MessageRecorder messages;
    VersionServer server(u"官方最新版本 9.9"_s.toUtf8());
    // The window is created on the heap so it can be deleted while its request is still held by
    // the server.
    auto* window = new AboutWindow({{}, {}, server.address()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1 && server.waiting() == 1; }, 5000));
    delete window;
    // The top-level widgets are taken before the reply, so a window opened by a late reply would
    // show up in the comparison.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting the window must close its connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.waiting() == 0; }, 5000)) << "the request outlived its window";
    server.release();
    // Gives a late reply time to arrive and be handled, if anything were still listening for it.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::topLevelWidgets(), windows);
    EXPECT_TRUE(messages.texts().isEmpty());
    for (const QWidget* w : QApplication::topLevelWidgets())
        for (const QLabel* label : w->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(u"9.9"_s)) << label->objectName().toStdString();
}

} // namespace
} // namespace tavrin
