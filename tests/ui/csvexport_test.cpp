/*
 * Tests CSV export of a TextList by parsing csvText back with a strict reader and comparing fields
 * and order. spreadsheetSafe is checked on formula-like and numeric cells. writeCsv is checked on
 * its bytes, on replacing an existing file and on a missing folder. The menu entry is checked with
 * a stubbed file question for a written file, a cancel and a reported failure.
 */
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// A strict RFC 4180 reader: records end in CRLF, quoted fields may hold anything with quotes
// doubled. Returns nothing for malformed text.
std::optional<QList<QStringList>> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // A doubled quote inside a quoted field yields one quote, and a single quote closes the
        // field. Text that ends before the closing quote is malformed.
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            // An unquoted field runs to a comma or line break, and any quote inside it makes the
            // text malformed.
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                if (text[i] == u'"')
                    return std::nullopt;
                field += text[i++];
            }
        }
        // Only a comma or CRLF may follow a field, so "a,b\r\n" gives one record {a, b}.
        if (i < n && text[i] == u',') {
            record << field;
            field.clear();
            ++i;
        } else if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            records << record;
            record.clear();
            i += 2;
        } else {
            return std::nullopt; // a bare line break or a quote in the middle of a field
        }
    }
    // Empty text passes this check and returns an empty list, not nothing.
    if (!record.isEmpty() || !field.isEmpty())
        return std::nullopt; // the last record lacks its CRLF
    return records;
}

class CsvExport : public ::testing::Test {
protected:
    // The ID column has width 0, and the expected headers show the export leaving it out. The rows
    // hold commas, quotes, LF and CRLF, a trailing space, a null string and a negative number.
    CsvExport()
        : list({{u"ID"_s, 0}, {u"类型"_s, 80}, {u"商品名称"_s, 100}, {u"备注, \"说明\""_s, 100}, {u"售价"_s, 50}})
    {
        list.rows()->setRows({
            {u"1"_s, u"饮料"_s, u"可乐"_s, u"冰的,大瓶"_s, u"2.50"_s},
            {u"2"_s, u"零食"_s, u"\"好吃\"薯片"_s, u"第一行\n第二行\r\n第三行"_s, u"5.00"_s},
            {u"3"_s, u"饮料"_s, u"红牛 "_s, QString(), u"-1"_s},
        });
    }
    TextList list;
};

TEST_F(CsvExport, FieldsWithCommasQuotesLineBreaksAndChineseReadBack)
{
    const auto records = parseCsv(csvText(list));
    ASSERT_TRUE(records);
    const QList<QStringList> expected{
        {u"类型"_s, u"商品名称"_s, u"备注, \"说明\""_s, u"售价"_s},
        {u"饮料"_s, u"可乐"_s, u"冰的,大瓶"_s, u"2.50"_s},
        {u"零食"_s, u"\"好吃\"薯片"_s, u"第一行\n第二行\r\n第三行"_s, u"5.00"_s},
        {u"饮料"_s, u"红牛 "_s, QString(), u"-1"_s},
    };
    EXPECT_EQ(*records, expected);
    // The header with a comma and quotes is quoted, with its quotes doubled, and records end in
    // CRLF.
    EXPECT_TRUE(csvText(list).startsWith(u"类型,商品名称,\"备注, \"\"说明\"\"\",售价\r\n"_s));
}

// A name someone typed could run in a spreadsheet that opens the file: a cell that begins with a
// formula sign is written as text; numbers, negative ones too, stay numbers.
TEST(CsvCells, AFormulaIsWrittenAsText)
{
    // A cell that opens with =, +, @, a tab or a lone minus gets a leading apostrophe. Signed
    // numbers stay as they are, even with thousands separators or no digit before the point. A
    // cell already opening with an apostrophe, or with = further in, is unchanged.
    const std::pair<QString, QString> cases[] = {
        {u"=HYPERLINK(\"http://x\",\"点\")"_s, u"'=HYPERLINK(\"http://x\",\"点\")"_s},
        {u"+1+1"_s, u"'+1+1"_s},
        {u"-2+3"_s, u"'-2+3"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"\tx"_s, u"'\tx"_s},
        {u"-"_s, u"'-"_s},
        {u"=1"_s, u"'=1"_s},
        {u"-1"_s, u"-1"_s},
        {u"-2.50"_s, u"-2.50"_s},
        {u"+4"_s, u"+4"_s},
        {u"-1,234.500"_s, u"-1,234.500"_s},
        {u"-.5"_s, u"-.5"_s},
        {u"可乐=好喝"_s, u"可乐=好喝"_s},
        {u"'=1"_s, u"'=1"_s},
        {QString(), QString()},
    };
    for (const auto& [cell, written] : cases)
        EXPECT_EQ(spreadsheetSafe(cell), written) << cell.toStdString();

    TextList list({{u"名称"_s, 80}, {u"数量"_s, 60}});
    list.rows()->setRows({{u"=cmd|' /C calc'!A0"_s, u"-3"_s}});
    const auto records = parseCsv(csvText(list));
    ASSERT_TRUE(records);
    // Record 1 is the first data row, and the apostrophe survives the CSV quoting of the pipe and
    // quote.
    EXPECT_EQ(records->value(1), (QStringList{u"'=cmd|' /C calc'!A0"_s, u"-3"_s}));
}

TEST_F(CsvExport, FollowsTheListAsShown)
{
    // Giving the price column width 0 and the ID column a width swaps which of them is written.
    // Rows follow shown order, so reorder({2,0,1}) gives IDs 3, 1, 2.
    list.setWidth(4, 0);
    list.setWidth(0, 40);
    list.rows()->reorder({2, 0, 1});
    const auto records = parseCsv(csvText(list));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 4);
    EXPECT_EQ(records->at(0), (QStringList{u"ID"_s, u"类型"_s, u"商品名称"_s, u"备注, \"说明\""_s}));
    EXPECT_EQ(records->at(1).value(0), u"3"_s);
    EXPECT_EQ(records->at(2).value(0), u"1"_s);
    EXPECT_EQ(records->at(3).value(0), u"2"_s);

    list.rows()->clear();
    EXPECT_EQ(parseCsv(csvText(list))->size(), 1); // the headers alone
}

TEST_F(CsvExport, FileIsUtf8WithBomAndReplacesTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"库存.csv"_s);
    // Old content sits at the path first, and the read-back must equal csvText exactly, so any
    // leftover bytes would fail the check.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer than nothing");
    old.close();

    ASSERT_TRUE(writeCsv(list, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte-order mark takes the first three bytes, and the rest decodes to exactly
    // csvText.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), csvText(list));

    QString error;
    // A folder that does not exist makes writeCsv fail and fill in the error text.
    EXPECT_FALSE(writeCsv(list, dir.filePath(u"没有的文件夹/x.csv"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CsvExport, MenuEntryAsksForAFileAndReportsFailures)
{
    QTemporaryDir dir;
    QMenu menu;
    QAction* entry = addCsvExportEntry(&menu, &list, &list);
    EXPECT_EQ(entry->text(), u"导出CSV…"_s);

    QString answer = dir.filePath(u"导出.csv"_s);
    QString proposed;
    // The stub records the proposed path and returns whatever answer holds at each trigger, so
    // changing answer drives the cases below.
    setCsvPathQuestion([&](const QString& p) {
        proposed = p;
        return answer;
    });
    MessageRecorder recorder;
    entry->trigger();
    EXPECT_TRUE(proposed.endsWith(u".csv"_s));
    EXPECT_TRUE(QFile::exists(answer));

    answer.clear(); // cancelled: nothing written, nothing said
    entry->trigger();
    // An empty answer counts as a cancel, and no message may result.
    EXPECT_TRUE(recorder.messages().isEmpty());

    answer = dir.filePath(u"没有的文件夹/导出.csv"_s);
    entry->trigger();
    ASSERT_EQ(recorder.messages().size(), 1);
    // A failed write is reported once, as an error whose text opens with the fixed failure line.
    EXPECT_TRUE(recorder.messages()[0].text.startsWith(u"导出CSV文件失败！"_s));
    EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Error);
    // The stub captures locals by reference, and clearing it keeps later tests from calling it
    // after this one ends.
    setCsvPathQuestion({});
}

TEST_F(CsvExport, ListWithoutAMenuOfItsOwnGetsOne)
{
    enableCsvExport(&list);
    // The new menu is found by object name among the list's children, and its one entry carries
    // the entry text as its object name.
    auto* menu = list.findChild<QMenu*>(u"导出菜单"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->objectName(), u"导出CSV…"_s);
}

} // namespace
} // namespace tavrin
