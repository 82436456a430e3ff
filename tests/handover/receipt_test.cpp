#include "handover/receipt.h"
#include "handover/receiptprinter.h"
#include "store/settings.h"
#include "store/words.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;

namespace tavrin {
namespace {

ReceiptFields fields()
{
    return {u"星空网咖一二三四"_s,
            u"小王"_s,
            at(2024, 3, 7, 9, 5, 3),
            u"125.50"_s,
            u"30.00"_s,
            u"7.50"_s,
            u"0.00"_s,
            u"163.00"_s,
            u"找零备用金 200"_s};
}

TEST(Receipt, LinesAreThirtyTwoBytesWide)
{
    const QStringList lines = settlementReceipt(fields()).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 15); // fourteen lines, each ended by CR LF
    EXPECT_EQ(lines[14], QString());
    EXPECT_EQ(lines[0], u"    星空网咖一二三四交班情况"_s); // a 24-byte title behind 4 spaces
    EXPECT_EQ(lines[1], QString(32, u'='));
    EXPECT_EQ(lines[2], u"交班员工：小王"_s);
    EXPECT_EQ(lines[3], u"交班时间：2024-3-7 9：5：3"_s);
    EXPECT_EQ(lines[4], QString(32, u'-'));
    EXPECT_EQ(lines[5], u"当班网费："_s + QString(16, u' ') + u"125.50"_s);
    EXPECT_EQ(lines[8], u"  其它  ："_s + QString(18, u' ') + u"0.00"_s);
    EXPECT_EQ(lines[9], QString(16, u'━'));
    EXPECT_EQ(lines[10], u"合计总额："_s + QString(16, u' ') + u"163.00"_s);
    EXPECT_EQ(lines[11], QString());
    EXPECT_EQ(lines[12], u"备注："_s);
    EXPECT_EQ(lines[13], u"找零备用金 200"_s);
    for (int i : {1, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_EQ(gbkLength(lines[i]), 32) << i;
}

TEST(Receipt, LongValuesAndTitlesGetNoSpaces)
{
    ReceiptFields f = fields();
    f.fees = u"12345678901234567890123"_s;        // 10 + 23 bytes
    f.shopName = u"一二三四五六七八九十一二三"_s; // title of 34 bytes
    const QStringList lines = settlementReceipt(f).split(u"\r\n"_s);
    EXPECT_EQ(lines[0], u"一二三四五六七八九十一二三交班情况"_s);
    EXPECT_EQ(lines[5], u"当班网费：12345678901234567890123"_s);
    f.fees = u"1234567890123456789012"_s; // exactly 32 bytes with the label
    EXPECT_EQ(settlementReceipt(f).split(u"\r\n"_s)[5], u"当班网费：1234567890123456789012"_s);
}

// A counted handover: the takings per 收款方式 and the count below the total, in the same 32-byte
// GBK layout, as the printer gets them.
TEST(Receipt, ACountedHandoverPrintsTheTakingsPerMethodAndTheCount)
{
    ReceiptFields f = fields();
    f.takings = {{u"现金"_s, 500}, {u"微信"_s, 250}, {u"支付宝"_s, 0}, {u"其它"_s, 0}};
    f.cash = cashFigures(5000, 500, 15550, 20850, 5000);
    const QString text = settlementReceipt(f);
    const QStringList lines = text.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[10], u"合计总额："_s + QString(16, u' ') + u"163.00"_s);
    const QStringList added = {
        QString(32, u'-'),
        u"商品现金："_s + QString(18, u' ') + u"5.00"_s,
        u"商品微信："_s + QString(18, u' ') + u"2.50"_s,
        u"商品支付宝："_s + QString(16, u' ') + u"0.00"_s,
        u"商品其它："_s + QString(18, u' ') + u"0.00"_s,
        QString(32, u'-'),
        u"应有现金："_s + QString(16, u' ') + u"210.50"_s,
        u"实点现金："_s + QString(16, u' ') + u"208.50"_s,
        u"差    额："_s + QString(17, u' ') + u"-2.00"_s,
        u"留存备用金："_s + QString(15, u' ') + u"50.00"_s,
    };
    EXPECT_EQ(lines.mid(11, added.size()), added);
    for (qsizetype i = 11; i < 11 + added.size(); ++i)
        EXPECT_EQ(gbkLength(lines[i]), 32) << i;
    EXPECT_EQ(lines[21], QString());
    EXPECT_EQ(lines[22], u"备注："_s);
    // The printer's bytes: GBK, two per Chinese character.
    QStringEncoder gbk("GB18030");
    const QByteArray bytes = gbk.encode(lines[20]);
    EXPECT_EQ(bytes, QByteArray("\xc1\xf4\xb4\xe6\xb1\xb8\xd3\xc3\xbd\xf0\xa3\xba") + QByteArray(15, ' ') + "50.00");
}

TEST(Receipt, AMultiLineRemarkStaysAsItIs)
{
    ReceiptFields f = fields();
    f.remark = u"第一行\r\n第二行"_s;
    EXPECT_TRUE(settlementReceipt(f).endsWith(u"备注：\r\n第一行\r\n第二行\r\n"_s));
}

// The receipt goes to the printer the settings name, as GBK bytes: a device path gets them
// appended; a queue name gets them through lp, raw, the name one argument whatever it holds.
TEST(ReceiptPrinter, ADeviceOrAQueueGetsTheReceiptAsGbkBytes)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(u"sinfo.ini"_s));
    const QString text = u"星空网咖\r\n交班人：小王\r\n合计：163.00\r\n"_s;

    const QString device = dir.filePath(u"pos"_s);
    settings.write(keys::receiptPrinter, device);
    printReceipt(text, settings);
    printReceipt(text, settings);
    QFile printed(device);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), toLocal8(text) + toLocal8(text));

    // A stand-in lp on the PATH writes down its arguments and what it was given.
    const QString bin = dir.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile lp(bin + u"/lp"_s);
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write(QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"") +
             QFile::encodeName(dir.filePath(u"args"_s)) + "\"\ncat > \"" + QFile::encodeName(dir.filePath(u"job"_s)) +
             "\"\n");
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    const QString queue = u"前台 POS; rm -rf x"_s;
    settings.write(keys::receiptPrinter, queue);
    printReceipt(text, settings);
    qputenv("PATH", path);
    QFile args(dir.filePath(u"args"_s));
    QFile job(dir.filePath(u"job"_s));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), u"-d\n"_s + queue + u"\n-o\nraw\n"_s);
    EXPECT_EQ(job.readAll(), toLocal8(text));
}

} // namespace
} // namespace tavrin
