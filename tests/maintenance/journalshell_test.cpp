// The owner's journal seen from the main window: a guessed owner password locks boss mode, and
// 操作日志查询 lists the tries with who and when.
#include "app/mainwindow.h"
#include "dialogs.h"
#include "maintenance/journal.h"
#include "shellfixture.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// Switches boss mode on with each password in turn in one window, then closes it.
void tryOwnerPasswords(MainWindow& w, const QStringList& typed)
{
    // The handler is registered before the trigger, because the window opens modally inside it. It
    // stops at the first accepted try and otherwise rejects the window after the last one.
    onNextDialog([&](QDialog* d) {
        for (const QString& password : typed) {
            d->findChild<QLineEdit*>(u"密码框"_s)->setText(password);
            clickButton(d, u"确 定"_s);
            if (d->result() == QDialog::Accepted)
                return;
        }
        d->reject();
    });
    // The first toolbar action opens the boss-mode password window.
    w.toolbarAction(0)->trigger();
}

TEST(JournalShell, AGuessedOwnerPasswordLocksBossModeAndTheOwnerSeesItInTheJournal)
{
    ShellFixture f(u"假/假/假/假/假/假/假/假/假/假/假/假/假"_s);
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    MessageRecorder messages;
    // Not the initial password, which boss mode would first have replaced.
    ASSERT_TRUE(f.context->db->setOwnerPassword(u"老板的密码"_s));

    EXPECT_FALSE(w.menuEntry(u"操作日志查询"_s)->isEnabled()) << "the owner's alone";
    // Five wrong tries, then the right one. Six messages follow: the fourth is still the plain
    // "wrong password" text, and the fifth carries the time the lock lasts until. The sixth
    // repeats the fifth, so the right password is refused during the lock.
    tryOwnerPasswords(w, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"老板的密码"_s});
    EXPECT_FALSE(f.context->session.bossMode) << "the right password comes too late";
    ASSERT_EQ(messages.texts().size(), 6);
    EXPECT_EQ(messages.texts()[3], u"您输入的口令不对,请重新输入."_s);
    EXPECT_TRUE(messages.texts()[4].contains(dateTimeText(at(2024, 3, 8, 10, 5)))) << "until when";
    EXPECT_EQ(messages.texts()[5], messages.texts()[4]);

    // Setting the clock to the lock's end time lets the same password switch boss mode on with no
    // message.
    f.clock.set(at(2024, 3, 8, 10, 5));
    messages.clear();
    tryOwnerPasswords(w, {u"老板的密码"_s});
    ASSERT_TRUE(f.context->session.bossMode);
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_TRUE(w.menuEntry(u"操作日志查询"_s)->isEnabled());

    QStringList actions;
    QStringList users;
    onNextDialog([&](QDialog* d) {
        const TextList* list = d->findChild<TextList*>(u"日志列表"_s);
        // Collects the action and user columns of every row the journal window lists.
        for (int row = 0; row < list->rows()->rowCount(); ++row) {
            actions << list->rows()->cell(row, journalcolumn::action);
            users << list->rows()->cell(row, journalcolumn::user);
        }
        d->reject();
    });
    w.menuEntry(u"操作日志查询"_s)->trigger();
    // One login, five failed tries, one lock, then boss mode on. The refused sixth try adds no row
    // of its own.
    EXPECT_EQ(actions, QStringList({journalkind::login, journalkind::bossModeFailed, journalkind::bossModeFailed,
                                    journalkind::bossModeFailed, journalkind::bossModeFailed,
                                    journalkind::bossModeFailed, journalkind::loginLocked, journalkind::bossModeOn}));
    EXPECT_EQ(users.count(u"小王"_s), actions.size()) << "boss mode is asked for in 小王's session";
}

} // namespace
} // namespace tavrin
