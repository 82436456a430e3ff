#include "app/application.h"
#include "app/loginwindow.h"
#include "dialogs.h"
#include "maintenance/newshopwindow.h"
#include "maintenance/shopcreation.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;

namespace tavrin {
namespace {

void type(QWidget* window, const QString& box, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(box);
    ASSERT_TRUE(edit) << box.toStdString();
    edit->setText(text);
}

void fillOwnShop(QWidget* window, const QString& ownerConfirmation)
{
    type(window, u"店铺名称"_s, u"小河网吧"_s);
    type(window, u"老板密码"_s, u"Boss-9"_s);
    type(window, u"再次输入老板密码"_s, ownerConfirmation);
    type(window, u"值班员用户名"_s, u"小李"_s);
    type(window, u"值班员密码"_s, u"li-7"_s);
    type(window, u"再次输入值班员密码"_s, u"li-7"_s);
}

TEST(FirstStart, TheNewShopWindowTellsWhatIsWrongAndLosesNothing)
{
    MessageRecorder messages;
    QTemporaryDir home;
    const QString folder = home.filePath(u"Tavrin"_s);
    NewShopWindow window(folder, QStringLiteral(TAVRIN_DATA_DIR), {});
    fillOwnShop(&window, u"Boss-8"_s);
    window.findChild<QCheckBox*>(u"只有吧台"_s)->setChecked(true);
    clickButton(&window, u"确定"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"两次输入的老板密码不一致，请重新输入！"_s});
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_FALSE(holdsShop(ShopFolder(folder)));
    EXPECT_EQ(window.findChild<QLineEdit*>(u"店铺名称"_s)->text(), u"小河网吧"_s);

    messages.clear();
    type(&window, u"再次输入老板密码"_s, u"Boss-9"_s);
    clickButton(&window, u"确定"_s);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.programFolder(), folder);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(u"小河网吧"_s));
    EXPECT_EQ(Settings(ShopFolder(folder).settings()).read(keys::mode), u"2"_s);
}

TEST(FirstStart, EveryControlOfTheNewShopWindowHasAName)
{
    NewShopWindow window(u"/nonexistent"_s, QStringLiteral(TAVRIN_DATA_DIR), {});
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(w) || w->inherits("QStackedWidget"))
            continue;
        if (w->parentWidget() && w->parentWidget()->inherits("QLineEdit"))
            continue; // the line edit's own clear button
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

// Logs in on the login window once it is open, then ends the program shortly after.
void logInThenEnd(const QString& name, const QString& password)
{
    onNextDialog([name, password](QDialog* dialog) {
        if (!qobject_cast<LoginWindow*>(dialog)) {
            logInThenEnd(name, password); // a window before the login: wait for the login
            return;
        }
        dialog->findChild<QComboBox*>(u"用户名框"_s)->setCurrentText(name);
        dialog->findChild<QLineEdit*>(u"密码框"_s)->setText(password);
        clickButton(dialog, u"登陆按钮"_s);
        // The program's own event loop starts after the steps that follow the login: end it once
        // it runs and the main window is up.
        auto* ending = new QTimer(qApp);
        QObject::connect(ending, &QTimer::timeout, ending, [ending] {
            if (QApplication::activeModalWidget() || !QApplication::activeWindow())
                return;
            ending->deleteLater();
            QCoreApplication::exit(0); // not quit(): that would ask the main window to close
        });
        ending->start(100);
    });
}

TEST(FirstStart, WithoutAShopTheProgramMakesOneThenLogsIn)
{
    MessageRecorder messages;
    QTemporaryDir home;
    const QString folder = home.filePath(u"Tavrin"_s);
    onNextDialog([](QDialog* dialog) {
        ASSERT_TRUE(qobject_cast<NewShopWindow*>(dialog));
        fillOwnShop(dialog, u"Boss-9"_s);
        clickButton(dialog, u"确定"_s);
    });
    logInThenEnd(u"小李"_s, u"li-7"_s);
    EXPECT_EQ(runApplication(folder, QStringLiteral(TAVRIN_DATA_DIR)), 0) << messages.texts().join(u'\n').toStdString();
    auto db = ShopDatabase::open(ShopFolder(folder).database());
    ASSERT_TRUE(db);
    EXPECT_EQ(db->shopName(), u"小河网吧"_s);
    EXPECT_EQ(db->currentShift()->onDuty, u"小李"_s);
}

TEST(FirstStart, TheFirstLoginWritesTheFirstStartSettings)
{
    // A shop made for scripts starts with settings that hold only the initial owner password.
    MessageRecorder messages;
    QTemporaryDir home;
    const QString folder = home.filePath(u"Tavrin"_s);
    QStringList report;
    QString error;
    ASSERT_TRUE(createShop(folder, QStringLiteral(TAVRIN_DATA_DIR), {}, &report, &error)) << error.toStdString();
    const Settings settings(ShopFolder(folder).settings());
    ASSERT_TRUE(settings.isFreshInstallation());
    const QString staffLine = report.filter(u"staff account"_s).value(0);
    const QString name = staffLine.section(u"staff account: "_s, 1).section(u"  "_s, 0, 0);
    const QString password = staffLine.section(u"password: "_s, 1).trimmed();

    logInThenEnd(name, password);
    EXPECT_EQ(runApplication(folder, QStringLiteral(TAVRIN_DATA_DIR)), 0) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(settings.isFreshInstallation());
    EXPECT_EQ(settings.read(keys::sortColumn), u"1"_s);
    EXPECT_EQ(settings.read(keys::mode), u"1"_s);
    EXPECT_FALSE(settings.read(keys::skin).isEmpty());
}

TEST(FirstStart, AShopThatCannotBeOpenedIsToldAndNothingStarts)
{
    MessageRecorder messages;
    QTemporaryDir home;
    const ShopFolder folder(home.path());
    QFile junk(folder.database());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("these bytes are no shop database at all, whatever the name says");
    junk.close();
    EXPECT_EQ(runApplication(folder.root(), QStringLiteral(TAVRIN_DATA_DIR)), 1);
    EXPECT_EQ(messages.texts(), QStringList{u"连接数据库失败！！！"_s});
}

} // namespace
} // namespace tavrin
