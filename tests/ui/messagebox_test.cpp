/*
 * Tests showMessage both ways. While a MessageRecorder exists, each call is expected to be logged
 * with its title, icon and text and to return the recorder's answer. With no recorder, a real
 * modal QMessageBox is expected, which a timer closes by clicking one of its buttons.
 */
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

TEST(MessageBox, RecordedAndAnsweredInTests)
{
    MessageRecorder recorder;
    // With no answer set and no buttons or title given, the recorded call is expected to return Ok
    // and to use the default title.
    EXPECT_EQ(showMessage(u"请选择用户名"_s), QMessageBox::Ok);
    recorder.answerWith(QMessageBox::Cancel);
    EXPECT_EQ(showMessage(u"确定?"_s, MessageIcon::Question, QMessageBox::Ok | QMessageBox::Cancel, u"提示"_s),
              QMessageBox::Cancel);
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(recorder.messages()[0].title, u"信息："_s);
    EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::None);
    EXPECT_EQ(recorder.messages()[1].title, u"提示"_s);
    EXPECT_EQ(recorder.texts(), (QStringList{u"请选择用户名"_s, u"确定?"_s}));
}

TEST(MessageBox, ShowsARealBoxWithoutARecorder)
{
    QString shownText;
    // The 50 ms timer fires only once showMessage's modal loop is running, so the box is then the
    // active modal widget; clicking No ends that loop.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        EXPECT_EQ(box->windowTitle(), u"信息："_s);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(showMessage(u"保存吗?"_s, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
    EXPECT_EQ(shownText, u"保存吗?"_s);
}

} // namespace
} // namespace tavrin
