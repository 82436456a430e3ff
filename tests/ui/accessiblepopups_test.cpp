/*
 * Checks that after makePopupsAccessible an open menu is listed among the accessible children of
 * the application object, under its accessible name and with its entries as its own children. Once
 * hidden, the menu drops out of that list again, while the shown main window stays listed.
 */
#include "ui/accessiblepopups.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// Null children are skipped, so a position in the returned list matches a child index only while
// no child before it is null.
QStringList childNames(QAccessibleInterface* root)
{
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i))
            names << child->text(QAccessible::Name);
    return names;
}

TEST(AccessiblePopups, AnOpenMenuIsAChildOfTheProgramWithItsEntries)
{
    makePopupsAccessible();
    QWidget window;
    window.setAccessibleName(u"主窗口"_s);
    window.show();
    QMenu menu(&window);
    menu.setAccessibleName(u"商品菜单"_s);
    menu.addAction(u"退货[F9]"_s);
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_TRUE(program);
    // The closed menu must be absent first, so the later check shows that popping it up is what
    // adds it.
    EXPECT_FALSE(childNames(program).contains(u"商品菜单"_s));

    menu.popup(QPoint(10, 10));
    const QStringList open = childNames(program);
    ASSERT_TRUE(open.contains(u"商品菜单"_s)) << open.join(u", "_s).toStdString();
    // The name's position is used as a child index, and indexOfChild must give that same index
    // back.
    QAccessibleInterface* shown = program->child(int(open.indexOf(u"商品菜单"_s)));
    EXPECT_EQ(program->indexOfChild(shown), open.indexOf(u"商品菜单"_s));
    EXPECT_TRUE(childNames(shown).contains(u"退货[F9]"_s));

    menu.hide();
    EXPECT_FALSE(childNames(program).contains(u"商品菜单"_s));
    EXPECT_TRUE(childNames(program).contains(u"主窗口"_s));
}

} // namespace
} // namespace tavrin
