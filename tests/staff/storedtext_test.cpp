// Names come from whoever typed them: a staff or article name that looks like markup is shown as
// the characters it is, never drawn as markup (large coloured text, pictures, links).

#include "app/loginwindow.h"
#include "dialogs.h"
#include "shellfixture.h"
#include "stock/articlewindows.h"
#include "stock/purchaseentrywindow.h"
#include "stock/replenishwindow.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

const QString kMarkup = u"<b style=\"font-size:28px;color:green\">小王</b>"_s;

// The labels of a window that would draw their text as markup.
QStringList drawnAsMarkup(const QWidget* window)
{
    QStringList found;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()))
            found << label->objectName() + u": "_s + label->text();
    return found;
}

// What a tool tip shows: a tool tip reads a text that looks like markup as markup.
QString shownToolTip(const QWidget* widget)
{
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(StoredText, TheLoginWindowShowsThePersonOnDutyAsTyped)
{
    ShellFixture f;
    ASSERT_TRUE(f.context->db->setCurrentShift(u"2024年3月7日9时5分3秒"_s, u"JB20243795r3"_s, kMarkup));
    LoginWindow login(*f.context->db, f.context->session, u"168"_s);
    EXPECT_TRUE(drawnAsMarkup(&login).isEmpty()) << drawnAsMarkup(&login).join(u'\n').toStdString();
}

TEST(StoredText, TheMainWindowAndItsPanelsShowNamesAsTyped)
{
    ShellFixture f;
    ASSERT_TRUE(f.context->db->insertStaff(kMarkup, u"1"_s, {}, {}, {}));
    ASSERT_TRUE(f.context->db->setCurrentShift(u"2024年3月7日9时5分3秒"_s, u"JB20243795r3"_s, kMarkup));
    const qint64 id = f.context->db->insertArticle({kMarkup, kMarkup, u"2.50"_s, 5, {}, {}});
    ASSERT_TRUE(f.context->db->setTransfer(id, 10, 0, 10));
    ASSERT_TRUE(f.logIn(kMarkup, u"1"_s));
    f.window().goodsList()->selectRow(0); // fills the sale and count panels
    EXPECT_EQ(f.window().statusText(1), kMarkup);
    EXPECT_TRUE(drawnAsMarkup(&f.window()).isEmpty()) << drawnAsMarkup(&f.window()).join(u'\n').toStdString();

    QStringList inHandover;
    onNextDialog([&inHandover](QDialog* d) {
        inHandover = drawnAsMarkup(d);
        d->reject();
    });
    MessageRecorder quiet;
    f.window().menuEntry(u"交班"_s)->trigger();
    EXPECT_TRUE(inHandover.isEmpty()) << inHandover.join(u'\n').toStdString();
}

TEST(StoredText, StockWindowsShowArticleNamesAsTyped)
{
    ShellFixture f;
    const QString id = QString::number(f.context->db->insertArticle({kMarkup, kMarkup, u"2.50"_s, 5, u"6"_s, {}}));
    PurchaseEntryWindow entry({id, kMarkup, kMarkup, u"1.5"_s, u"3"_s, u"6"_s, kMarkup});
    ReplenishWindow replenish(*f.context->db, {id, kMarkup, kMarkup, u"3"_s, u"6"_s}, {});
    EditArticleWindow edit(*f.context->db, {id, kMarkup, kMarkup, u"2.50"_s, u"3"_s, u"6"_s, u"5"_s, kMarkup});
    for (const QDialog* window : std::initializer_list<const QDialog*>{&entry, &replenish, &edit}) {
        EXPECT_TRUE(drawnAsMarkup(window).isEmpty())
            << window->windowTitle().toStdString() << drawnAsMarkup(window).join(u'\n').toStdString();
        const auto* name = window->findChild<QLabel*>(u"商品名称"_s);
        ASSERT_TRUE(name) << window->windowTitle().toStdString();
        EXPECT_EQ(shownToolTip(name), kMarkup) << window->windowTitle().toStdString();
    }
}

} // namespace
} // namespace tavrin
