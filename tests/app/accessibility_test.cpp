#include "app/loginwindow.h"
#include "dialogs.h"
#include "reports/reportgrid.h"
#include "shellfixture.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;
using ::testing::IsEmpty;

namespace tavrin {
namespace {

// ---------------------------------------------------------------- the walk

// Controls a user operates: buttons, boxes, lists and tables.
bool isInteractive(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// Pieces of a compound control, which the control's own name covers: the typing part of a combo
// or spin box, the clear button of an edit box, a list's header, editors and pop-up, the scroll buttons of a tab bar, a
// calendar's parts, and Qt's own helpers (the tool bar's extension button, scroll areas' corners).
bool isPart(const QWidget* w, const QWidget* window)
{
    if (w->objectName().startsWith(u"qt_"_s))
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QCalendarWidget*>(p))
            return true;
    }
    return false;
}

// The name a screen reader hears. A combo box's is its current text on this platform, which
// changes with the content: only a name of its own counts.
QString accessibleName(QWidget* w)
{
    if (qobject_cast<QComboBox*>(w))
        return w->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// Every interactive control of the window (shown or not) that has no accessible name, described
// by class, object name and the window-relative position.
std::vector<std::string> unnamedControls(QWidget* window)
{
    std::vector<std::string> unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isInteractive(w) || isPart(w, window) || !accessibleName(w).isEmpty())
            continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        const QString description = QString::fromLatin1(w->metaObject()->className()) + u" \""_s + w->objectName() +
                                    u"\" at "_s + QString::number(at.x()) + u","_s + QString::number(at.y());
        unnamed.push_back(description.toStdString());
    }
    return unnamed;
}

// Opens a window of the main window through open(), takes the first modal dialog that comes up
// (or, for a window without modality, the one it shows), walks it and closes it. Returns the
// unnamed controls, or a note when no window came.
std::vector<std::string> unnamedInDialog(const std::function<void()>& open, QWidget* owner = nullptr)
{
    // Shared with the dialog watcher, which may still be waiting after a window without modality.
    struct Walk {
        bool seen = false;
        std::vector<std::string> unnamed{"(no window opened)"};
    };
    auto walk = std::make_shared<Walk>();
    onNextDialog([walk](QDialog* d) {
        if (walk->seen)
            return;
        walk->seen = true;
        walk->unnamed = unnamedControls(d);
        d->reject();
    });
    open();
    if (!walk->seen && owner) {
        for (QDialog* d : owner->findChildren<QDialog*>()) {
            if (d->isVisible()) {
                walk->seen = true;
                walk->unnamed = unnamedControls(d);
                d->close();
                break;
            }
        }
    }
    if (!walk->seen)
        (void)QTest::qWaitFor([&] { return walk->seen; }, 3000);
    return walk->unnamed;
}

// The counter of the owner in boss mode, so that every entry is open, with one article.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        const qint64 cola = f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
        f.context->db->setBarAndSold(cola, 10, 0);
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        f.context->session.enterBossMode();
        f.window().applyLoginState();
        f.window().setExitHandler([](int) {});
    }
    std::vector<std::string> menuWindow(const QString& entry)
    {
        return unnamedInDialog([&] { f.window().menuEntry(entry)->trigger(); }, &f.window());
    }

    ShellFixture f;
    MessageRecorder messages;
};

TEST_F(Accessibility, WalkFindsAnUnnamedControl)
{
    QDialog window;
    auto* named = new QLineEdit(&window);
    named->setAccessibleName(u"金额"_s);
    auto* combo = new QComboBox(&window);
    combo->addItem(u"1"_s); // its text is content, not a name
    new QPushButton(u"确 定"_s, &window);
    EXPECT_EQ(unnamedControls(&window).size(), 1);
    combo->setAccessibleName(u"数量"_s);
    EXPECT_THAT(unnamedControls(&window), IsEmpty());
}

TEST_F(Accessibility, MainWindow)
{
    EXPECT_THAT(unnamedControls(&f.window()), IsEmpty());
}

TEST_F(Accessibility, LoginWindow)
{
    LoginWindow login(*f.context->db, f.context->session, u"168"_s, &f.window());
    EXPECT_THAT(unnamedControls(&login), IsEmpty());
}

TEST_F(Accessibility, WindowsOfTheCounter)
{
    EXPECT_THAT(menuWindow(u"交班"_s), IsEmpty()) << "交班结算情况：";
    EXPECT_THAT(menuWindow(u"老板密码修改"_s), IsEmpty()) << "老板密码修改";
    EXPECT_THAT(menuWindow(u"关闭退出"_s), IsEmpty()) << "exit window";
    f.context->session.leaveBossMode();
    f.window().applyLoginState();
    EXPECT_THAT(unnamedInDialog([&] { f.window().toolbarAction(0)->trigger(); }), IsEmpty()) << "boss password";
}

TEST_F(Accessibility, ReportPreview)
{
    ReportGrid grid(2, 2);
    grid.setText(0, 0, u"商品"_s);
    ReportPreview preview(&f.window());
    preview.show(grid);
    ASSERT_NE(preview.window(), nullptr);
    EXPECT_THAT(unnamedControls(preview.window()), IsEmpty());
}

// The owner's windows, opened from the menus and the toolbar as the owner opens them.
TEST_F(Accessibility, WindowsOfTheOwner)
{
    const QString entries[] = {u"商品进货"_s,   u"商品管理"_s, u"入货查询"_s, u"吧台加货"_s,      u"库存状态"_s,
                               u"销售查询"_s,   u"交班情况"_s, u"销售统计"_s, u"员工密码/管理"_s, u"软件设置"_s,
                               u"初始化数据"_s, u"数据备份"_s, u"数据还原"_s, u"关于本软件"_s};
    for (const QString& entry : entries) {
        f.window().goodsList()->selectRow(0); // the replenishment works on the selected article
        EXPECT_THAT(menuWindow(entry), IsEmpty()) << entry.toStdString();
    }
    for (int button : {5, 6, 7}) // this shift's transfers, sales and purchases
        EXPECT_THAT(unnamedInDialog([&] { f.window().toolbarAction(button)->trigger(); }, &f.window()), IsEmpty())
            << f.window().toolbarAction(button)->text().toStdString();
}

} // namespace
} // namespace tavrin
