/*
 * Writes the shift's goods into a report template by inserting every row at one fixed row, so
 * whatever is inserted first sinks lowest. The total line goes in first, the income line above it,
 * then one line per article, each pushing the earlier ones down. The sheet therefore lists the
 * articles in reverse of the sorted list, then the income line, then the total. Runs of one type
 * are merged in column 1 as they grow.
 */
#include "goodsreport.h"

#include "counter/goodslist.h"
#include "reports/reportgrid.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/textlist.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr int kFirst = 4; // the row where every line is inserted
constexpr int kColumns = 10;
constexpr int kCentred = 5;
constexpr int kHeads = 3; // the template's row of column heads
} // namespace

void fillGoodsReport(ReportGrid& grid, TextListModel& goodsList, ShopDatabase& db, const GoodsReportFields& f)
{
    rowSort(goodsList, goods::type, 1, rowsort::text);
    // The column heads (row 3) head every page, also with a template that does not say so.
    if (grid.pageSetup().repeatFirst < 1 && grid.rowCount() >= kHeads) {
        // A repeatFirst below 1 is taken as no repeated rows; the heads are set only when the
        // template reaches row 3.
        PageSetup page = grid.pageSetup();
        page.repeatFirst = page.repeatLast = kHeads;
        grid.setPageSetup(page);
    }

    grid.insertRows(kFirst);
    grid.setFontAttribute(kFirst, 1, 1, kColumns, fontattr::bold);
    grid.setText(kFirst, 9, u"合计总收入："_s);
    grid.setText(kFirst, 10, f.total + u"元"_s);

    grid.insertRows(kFirst);
    grid.setFontAttribute(kFirst, 1, 1, kColumns, fontattr::bold);
    // Columns 1 and 2 of the income line are merged, which is why the loop skips index 1 (column
    // 2).
    grid.mergeCells(kFirst, 1, 1, 2);
    const QString income[] = {kIncomeLine,     {},      u"网费收入："_s, f.fees, u"点卡收入："_s, f.cards,
                              u"其它收入："_s, f.other, u"商品收入："_s, f.goods};
    for (int c = 0; c < kColumns; ++c)
        if (c != 1)
            grid.setText(kFirst, c + 1, income[c]);

    QString previousType;
    int run = 0;
    const QList<QStringList>& rows = goodsList.rows();
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        grid.insertRows(kFirst);
        const QString type = row.value(goods::type);
        // A line of the same type as the one below it grows the run and merges column 1 from the
        // new top row downwards over the whole run. Example: three drinks in a row merge rows 4 to
        // 6.
        if (i == 0 || type != previousType) {
            run = 1;
        } else {
            ++run;
            grid.mergeCells(kFirst, 1, run, 1);
            grid.setAlignment(kFirst, 1, 1, 1, kCentred);
        }
        grid.setFontAttribute(kFirst, 1, 1, 1, fontattr::bold);
        grid.setText(kFirst, 1, type);
        previousType = type;

        // The purchased and added counts come from the database record; an article that is not
        // found leaves those cells blank.
        const auto article = db.article(row.value(goods::id).toLongLong());
        const QString cells[] = {
            row.value(goods::name),
            row.value(goods::price),
            article ? article->purchased : QString(),
            row.value(goods::warehouse),
            article ? article->added : QString(),
            row.value(goods::bar),
            row.value(goods::sold),
            numberText(readNumber(row.value(goods::warehouse)) + readNumber(row.value(goods::bar))),
            row.value(goods::subtotal),
        };
        for (int c = 0; c < 9; ++c)
            grid.setText(kFirst, c + 2, cells[c]);
    }
    // Lines are drawn around the article rows and the income line; the total line, inserted first,
    // lies below them and gets none.
    grid.drawLines(kFirst, 1, static_cast<int>(rows.size()) + 1, kColumns, lines::all);
    grid.setFontAttribute(1, 4, 1, 1, fontattr::bold);
    grid.setText(1, 4, u"当班员工： "_s + f.user);
    grid.setText(2, 4, u"值班时段： "_s + f.shiftStart + u" 至 "_s + f.shiftEnd);
}

} // namespace tavrin
