/*
 * Tests TextList and its rows model with two lists over the same five rows: one filled with texts,
 * one reading a RowSource that supplies cells on request. Their cells, sorting, kept selection and
 * CSV export must match. After a sort or an edit, the source-backed rows are expected to be
 * written out as texts in the order shown. Further tests check the signals for setRow,
 * removeAllRows and inserts, tool tips that show markup as plain text, pixel-equal drawing against
 * QStyledItemDelegate under style sheets, and that the list's own events raise no editor signals.
 */
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/textlist.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// Header text, width and, for the two numeric columns, right alignment, one entry per cell of a
// kRows row.
const QList<ListColumn> kColumns = {{u"ID"_s, 0},
                                    {u"类型"_s, 70},
                                    {u"商品名称"_s, 90},
                                    {u"库存"_s, 50, Qt::AlignRight},
                                    {u"售价"_s, 60, Qt::AlignRight}};

// The rows as texts, and the same rows kept by a source that writes a cell when it is asked for.
const QList<QStringList> kRows = {
    {u"1"_s, u"饮料"_s, u"可乐"_s, u"12"_s, u"2.50"_s},
    {u"2"_s, u"零食"_s, u"薯片"_s, u"-3"_s, u"5.00"_s},
    {u"3"_s, u"饮料"_s, u"红牛"_s, u"7"_s, u"6.00"_s},
    {u"4"_s, u"泡面"_s, u"康师傅红烧牛肉面（五连包）"_s, u"12.5"_s, u"15.00"_s},
    {u"5"_s, u"零食"_s, u"瓜子"_s, u"0"_s, u"3.00"_s},
};

class Rows : public RowSource {
public:
    int rowCount() const override { return static_cast<int>(kRows.size()); }
    // value() gives an empty string for a column past the end of the row.
    QString cell(int row, int column) const override { return kRows[row].value(column); }
};

// Reads one column top to bottom in the model's current order, so comparing two lists compares
// what each one shows.
QStringList viewCells(const TextListModel& model, int column)
{
    QStringList cells;
    for (int r = 0; r < model.rowCount(); ++r)
        cells << model.cell(r, column);
    return cells;
}

// Two lists of the same rows, one filled with texts and one from the source, must behave alike.
class FromSource : public ::testing::Test {
protected:
    FromSource() : texts(kColumns), kept(kColumns)
    {
        // The sort direction is reset by a free function with no list argument, so it is shared
        // state. It is cleared here so that a direction left by an earlier test cannot change the
        // order.
        resetClickSortDirection();
        texts.rows()->setRows(kRows);
        kept.rows()->setRows(std::make_unique<Rows>());
    }
    TextList texts;
    TextList kept;
};

TEST_F(FromSource, ReadsSortsAndExportsLikeTheSameRowsAsTexts)
{
    ASSERT_EQ(kept.rows()->rowCount(), 5);
    EXPECT_EQ(kept.rows()->cell(3, 2), u"康师傅红烧牛肉面（五连包）"_s);
    // A row past the end and a column past the end both read as empty.
    EXPECT_EQ(kept.rows()->cell(5, 0), QString());
    EXPECT_EQ(kept.rows()->cell(0, 9), QString());
    EXPECT_EQ(kept.rows()->index(1, 1).data().toString(), u"零食"_s);

    struct Case {
        int column;
        int kind;
    };
    // Column 3 is sorted twice, and the ID column is sorted as date-time. The texts version and
    // the source version must agree in each case.
    const Case sorts[] = {{1, clicksort::text},        {3, clicksort::wholeNumber}, {4, clicksort::decimal},
                          {3, clicksort::wholeNumber}, {2, clicksort::text},        {0, clicksort::dateTime}};
    // Row 2 is selected, and after every sort the current row must still be that same row.
    kept.selectRow(2); // 红牛
    texts.selectRow(2);
    for (const Case& c : sorts) {
        // The direction is reset before each list's sort so that both lists sort the same way.
        resetClickSortDirection();
        columnClickSort(texts, c.column, c.kind);
        resetClickSortDirection();
        columnClickSort(kept, c.column, c.kind);
        for (int column = 0; column < kColumns.size(); ++column)
            EXPECT_EQ(viewCells(*kept.rows(), column), viewCells(*texts.rows(), column))
                << "column " << c.column << ", kind " << c.kind;
        EXPECT_EQ(kept.rows()->cell(kept.currentRow(), 2), u"红牛"_s);
        EXPECT_EQ(csvText(kept), csvText(texts));
    }
    // rowSort reports success on a valid column and false on column 7, which is past the five
    // columns.
    EXPECT_TRUE(rowSort(*kept.rows(), 1, 2, rowsort::text));
    EXPECT_TRUE(rowSort(*texts.rows(), 1, 2, rowsort::text));
    EXPECT_EQ(viewCells(*kept.rows(), 0), viewCells(*texts.rows(), 0));
    EXPECT_FALSE(rowSort(*kept.rows(), 7));
}

TEST_F(FromSource, ChangingARowTurnsTheRowsIntoTextsInTheirOrder)
{
    // Sorting reorders the source-backed rows, so the rows() read below must come out in the
    // displayed order.
    columnClickSort(kept, 3, clicksort::wholeNumber);
    const QStringList names = viewCells(*kept.rows(), 2);
    // Written out once, in the order shown.
    const QList<QStringList>& rows = kept.rows()->rows();
    ASSERT_EQ(rows.size(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(rows[r].value(2), names[r]);

    kept.rows()->setRows(std::make_unique<Rows>());
    // Changing one cell keeps the other cells of that row from the source.
    kept.rows()->setCell(1, 3, u"99"_s);
    EXPECT_EQ(kept.rows()->cell(1, 3), u"99"_s);
    EXPECT_EQ(kept.rows()->cell(1, 2), u"薯片"_s);

    kept.rows()->setRows(std::make_unique<Rows>());
    // A short row is padded: its missing columns read as empty, and the old last row moves down to
    // index 5.
    kept.rows()->insertAtTop({u"6"_s, u"香烟"_s});
    ASSERT_EQ(kept.rows()->rowCount(), 6);
    EXPECT_EQ(kept.rows()->cell(0, 1), u"香烟"_s);
    EXPECT_EQ(kept.rows()->cell(0, 4), QString());
    EXPECT_EQ(kept.rows()->cell(5, 2), u"瓜子"_s);

    // Several rows at once land as if each had been put at the top in turn, in one insertion.
    kept.rows()->setRows(std::make_unique<Rows>());
    int insertions = 0;
    const auto counted = QObject::connect(kept.rows(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    // "6" then "7" are placed as if each went on top in turn, so 7 ends up first, and rowsInserted
    // fires just once.
    kept.rows()->insertRowsAtTop({{u"6"_s, u"香烟"_s}, {u"7"_s, u"口香糖"_s}});
    QObject::disconnect(counted);
    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(kept.rows()->rowCount(), 7);
    EXPECT_EQ(kept.rows()->cell(0, 1), u"口香糖"_s);
    EXPECT_EQ(kept.rows()->cell(1, 1), u"香烟"_s);
    EXPECT_EQ(kept.rows()->cell(1, 4), QString());
    EXPECT_EQ(kept.rows()->cell(6, 2), u"瓜子"_s);

    kept.rows()->clear();
    EXPECT_EQ(kept.rows()->rowCount(), 0);
    // Sorting an empty model fails.
    EXPECT_FALSE(rowSort(*kept.rows(), 1));
}

TEST_F(FromSource, ARowSetWhereItStandsAnnouncesOnlyTheCellsThatChanged)
{
    struct Case {
        QStringList texts;
        int first; // -1: nothing announced
        int last;
    };
    // The cases run in turn against the same row, so each one is compared with the case before it.
    // Case 3 changes 6→5 and 6.00→6.50, giving columns 3..4. Case 4 changes 饮料→酒水 and 6.50→7.00
    // with column 3 unchanged, giving the span 1..4. Case 5 drops 7.00, emptying column 4.
    const Case cases[] = {
        {kRows[2], -1, -1},                                        // the same texts
        {{u"3"_s, u"饮料"_s, u"红牛"_s, u"6"_s, u"6.00"_s}, 3, 3}, // one cell
        {{u"3"_s, u"饮料"_s, u"红牛"_s, u"5"_s, u"6.50"_s}, 3, 4}, // two side by side
        {{u"3"_s, u"酒水"_s, u"红牛"_s, u"5"_s, u"7.00"_s}, 1, 4}, // apart: the span
        {{u"3"_s, u"酒水"_s, u"红牛"_s, u"5"_s}, 4, 4},            // a missing cell empties it
    };
    for (TextList* list : {&texts, &kept}) {
        // Row 2 is put back to kRows[2] so that each list starts its cases from the same texts.
        list->rows()->setRow(2, kRows[2]);
        for (const Case& c : cases) {
            QList<std::pair<QModelIndex, QModelIndex>> told;
            const auto changed = QObject::connect(list->rows(), &QAbstractItemModel::dataChanged,
                                                  [&](const QModelIndex& from, const QModelIndex& to) {
                                                      told.append({from, to});
                                                  });
            list->rows()->setRow(2, c.texts);
            QObject::disconnect(changed);
            if (c.first < 0) {
                EXPECT_TRUE(told.isEmpty()) << c.texts.join(u',').toStdString();
                continue;
            }
            ASSERT_EQ(told.size(), 1) << c.texts.join(u',').toStdString();
            EXPECT_EQ(told[0].first, list->rows()->index(2, c.first));
            EXPECT_EQ(told[0].second, list->rows()->index(2, c.last));
            // value(4) is empty when the case gives only four cells, so this also checks the
            // emptied cell.
            EXPECT_EQ(list->rows()->cell(2, 4), c.texts.value(4));
        }
    }
}

TEST_F(FromSource, RemovingAllRowsIsOneRemovalAndNoReset)
{
    for (TextList* list : {&texts, &kept}) {
        list->selectRow(2);
        int removals = 0;
        int resets = 0;
        const auto removed = QObject::connect(list->rows(), &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
        const auto reset = QObject::connect(list->rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        // Clearing must emit one rowsRemoved and no modelReset, and it also drops the selection to
        // -1.
        list->rows()->removeAllRows();
        list->rows()->removeAllRows(); // nothing left: nothing announced
        QObject::disconnect(removed);
        QObject::disconnect(reset);
        EXPECT_EQ(removals, 1);
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(list->rows()->rowCount(), 0);
        EXPECT_TRUE(list->rows()->rows().isEmpty());
        EXPECT_EQ(list->currentRow(), -1);
        // The list fills again as before.
        list->rows()->insertAtTop({u"6"_s, u"香烟"_s});
        EXPECT_EQ(list->rows()->cell(0, 1), u"香烟"_s);
    }
}

// The list draws its cells itself, keeping each text laid out; they must look exactly as the
// style draws them: alignment, the ellipsis of a text too wide, the selection, cell colours and
// banding, also under a skin's style sheet, with or without rules for the items.
// A cell's tool tip shows the cell as it is, also a name that looks like markup.
TEST(TextListToolTips, ShowTheCellAsItIs)
{
    TextList list({{u"名称"_s, 80}});
    // The names look like markup. If the tip might be rich text, it is rendered to plain text, and
    // that must equal the raw name, so the tip must escape the markup.
    const QString names[] = {u"<b style=\"font-size:28px\">小王</b>"_s, u"可乐 & 雪碧"_s, u"<img src=x>"_s};
    QList<QStringList> rows;
    for (const QString& name : names)
        rows.append({name});
    list.rows()->setRows(rows);
    for (int r = 0; r < rows.size(); ++r) {
        const QString tip = list.rows()->data(list.rows()->index(r, 0), Qt::ToolTipRole).toString();
        QString shown = tip;
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            shown = document.toPlainText();
        }
        EXPECT_EQ(shown, names[r]);
    }
}

TEST(TextListDrawing, CellsLookAsTheStyleDrawsThem)
{
    // No sheet at all; a sheet that styles the view but not its items; and a sheet with rules for
    // the items themselves.
    const QString sheets[] = {
        QString(),
        u"QTreeView { color: #17324d; border: 1px solid #9cc8ea; selection-background-color: #bfe0fa;"
        "  selection-color: #0d2840; }"
        "QHeaderView::section { padding: 3px 4px; }"
        "QMenu::item:selected { background: #2f8bd6; color: #ffffff; }"_s,
        u"QTreeView::item { color: #b03020; padding-left: 6px; } QTreeView::item:selected { background: #203040; }"_s,
    };
    for (const QString& sheet : sheets) {
        qApp->setStyleSheet(sheet);
        TextList list(kColumns);
        list.rows()->setRows(kRows);
        list.rows()->setBandColour(QColor(240, 244, 250));
        list.setCellColour(1, 3, Qt::red);
        list.setCellColour(2, 2, Qt::white, Qt::darkBlue);
        list.resize(320, 160);
        list.show();
        // Lets show and layout finish before the first grab.
        QApplication::processEvents();
        // -1 leaves no row selected; 3 selects the fourth row.
        for (const int selected : {-1, 3}) {
            list.selectRow(selected);
            QApplication::processEvents();
            const QImage kept = list.grab().toImage();
            const QImage again = list.grab().toImage(); // drawn from the texts laid out before
            QAbstractItemDelegate* own = list.itemDelegate();
            // Used as the reference drawing. It lives on the stack, so the list's own delegate is
            // put back before it goes out of scope.
            QStyledItemDelegate plain;
            list.setItemDelegate(&plain);
            const QImage style = list.grab().toImage();
            list.setItemDelegate(own);
            EXPECT_EQ(kept, style) << "selected row " << selected << ", style sheet " << sheet.toStdString();
            EXPECT_EQ(again, style) << "selected row " << selected << ", style sheet " << sheet.toStdString();
        }
    }
    // Clears the app-wide sheet so that later tests draw with the plain style.
    qApp->setStyleSheet(QString());
}

// The drawing watches the list for a new style; the list's own focus and keys are no editor's
// and close none.
TEST(TextListDrawing, TheListsOwnEventsCloseNoEditor)
{
    TextList list(kColumns);
    list.rows()->setRows(kRows);
    int signalled = 0;
    // Every commitData or closeEditor from the delegate is counted, and none may happen.
    QObject::connect(list.itemDelegate(), &QAbstractItemDelegate::commitData, [&signalled] { ++signalled; });
    QObject::connect(list.itemDelegate(), &QAbstractItemDelegate::closeEditor, [&signalled] { ++signalled; });
    // A focus-out and Tab, Escape and Return presses are sent straight to the list while no editor
    // is open.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&list, &out);
    for (const int key : {Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &press);
    }
    EXPECT_EQ(signalled, 0);
}

} // namespace
} // namespace tavrin
