/*
 * Turns costed sales and stock values into list rows, totals lines and a printable ReportGrid, and
 * builds the page that shows them. The constructor lays out the grouping box, the sales list, its
 * totals, the stock list and the export and print buttons; the stock is read only once, at
 * construction. count reads a period's sales into m_costed. showGrouping regroups those stored
 * sales whenever the grouping box changes, without reading the database again. report builds the
 * printed grid from the list's visible columns and the totals text currently shown.
 */
#include "costdetailpage.h"

#include "reports/reportgrid.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Shown both when the stock read fails at construction and when a period read fails in count.
const QString kReadFailed = u"读取统计数据失败！！！"_s;

QList<ListColumn> detailColumns()
{
    return {
        {u"类型"_s, 70},
        {u"商品名称"_s, 100},
        {u"经手"_s, 60},
        {u"数量"_s, 50, Qt::AlignRight},
        {u"销售金额"_s, 70, Qt::AlignRight},
        {u"进价成本"_s, 70, Qt::AlignRight},
        {u"利润"_s, 65, Qt::AlignRight},
        {u"毛利率"_s, 55, Qt::AlignRight},
    };
}

// The sort kind of each column of the list.
int sortKind(int column)
{
    // Columns 0–2 (type, name, user) sort as text and the rest as decimals; for example, column 4
    // (takings) sorts by number.
    return column <= costcol::user ? clicksort::text : clicksort::decimal;
}

} // namespace

// Profit comes from t.profit() and the margin from marginText(profit, takings), so every row's
// margin matches its own takings.
QList<QStringList> costDetailRows(const QList<CostedTotal>& totals)
{
    QList<QStringList> rows;
    rows.reserve(totals.size());
    for (const CostedTotal& t : totals)
        rows.append({t.type, t.name, t.user, numberText(t.pieces), yuanText(t.takings), yuanText(t.cost),
                     yuanText(t.profit()), marginText(t.profit(), t.takings)});
    return rows;
}

// Sums the ungrouped sales, so the totals line is the same whichever grouping is chosen. For
// example, takings 1000 and cost 600 give a profit of yuanText(400). The margin part is left out
// when marginText returns empty.
QString costDetailTotals(const QList<CostedSales>& sales)
{
    double pieces = 0;
    qint64 takings = 0;
    qint64 cost = 0;
    for (const CostedSales& s : sales) {
        pieces += s.pieces;
        takings += s.takings;
        cost += s.cost;
    }
    const QString margin = marginText(takings - cost, takings);
    return u"合计：数量 "_s + numberText(pieces) + u" 件  销售金额 "_s + yuanText(takings) + u" 元  进价成本 "_s +
           yuanText(cost) + u" 元  利润 "_s + yuanText(takings - cost) + u" 元"_s +
           (margin.isEmpty() ? QString() : u"  毛利率 "_s + margin);
}

QList<QStringList> stockAtCostRows(const StockAtCost& stock)
{
    QList<QStringList> rows;
    for (const TypeStockValue& t : stock.types)
        rows.append({t.type, yuanText(t.cost), yuanText(t.sale), yuanText(t.sale - t.cost)});
    return rows;
}

QString stockAtCostText(const StockAtCost& stock)
{
    return u"当前库存按进价成本 "_s + yuanText(stock.cost) + u" 元，按售价 "_s + yuanText(stock.sale) +
           u" 元，差额 "_s + yuanText(stock.sale - stock.cost) + u" 元"_s;
}

// Only columns with a positive width are printed, so the columns that the grouping hides are left
// out.
ReportGrid costDetailReport(const TextList& list, const QString& period, const QString& grouping, const QString& totals)
{
    const TextListModel& model = *list.rows();
    QList<int> shown;
    for (int c = 0; c < model.columnCount(); ++c)
        if (list.width(c) > 0)
            shown.append(c);
    // At least one grid column is kept, so that the title merge still has a column to span when no
    // list column is shown.
    const int columns = std::max(1, static_cast<int>(shown.size()));
    ReportGrid grid(4, columns);
    PageSetup page;
    page.pageNumbers = true;
    page.repeatFirst = 3;
    page.repeatLast = 3;
    grid.setPageSetup(page);
    for (int i = 0; i < columns; ++i) {
        // Grid columns are 1-based. When shown is empty, shown.value(0) gives 0, so the single
        // column gets the text settings.
        grid.setColumnWidth(i + 1, shown.value(i) <= costcol::user ? 30 : 22);
        grid.setColumnAlignment(i + 1, shown.value(i) <= costcol::user ? align::left : align::right);
    }
    grid.setText(1, 1, u"营业统计明细（按进价成本）"_s);
    grid.mergeCells(1, 1, 1, columns);
    grid.setFontAttribute(1, 1, 1, columns, fontattr::bold);
    grid.setAlignment(1, 1, 1, columns, align::centre);
    grid.setPointSize(1, 1, 1, columns, 16);
    grid.setRowHeight(1, 10);
    grid.setText(2, 1, u"统计时间段："_s + period + u"    "_s + grouping);
    grid.mergeCells(2, 1, 1, columns);
    for (int i = 0; i < shown.size(); ++i)
        grid.setText(3, i + 1, model.columns()[shown[i]].header);
    grid.setFontAttribute(3, 1, 1, columns, fontattr::bold);
    grid.setAlignment(3, 1, 1, columns, align::centre);
    // The grid starts with four rows, and one row is inserted for each list row. For example, with
    // two list rows the totals land on row 6.
    int row = 4;
    for (int r = 0; r < model.rowCount(); ++r, ++row) {
        grid.insertRows(row);
        for (int i = 0; i < shown.size(); ++i)
            grid.setText(row, i + 1, model.cell(r, shown[i]));
    }
    grid.setText(row, 1, totals);
    grid.mergeCells(row, 1, 1, columns);
    // The lines start at the header row (row 3) and cover row - 2 rows, which reaches the totals
    // row: with the totals on row 6 that is rows 3 to 6.
    grid.drawLines(3, 1, row - 2, columns, lines::all);
    return grid;
}

CostDetailPage::CostDetailPage(ShopDatabase& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(u"明细"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(u"按进价成本（移动平均进价）计算的销售利润"_s, this);
    heading->setObjectName(u"按进价成本"_s);
    heading->setStyleSheet(u"font-weight: bold;"_s);
    top->addWidget(heading);
    top->addStretch();
    auto* by = new QLabel(u"分组："_s, this);
    top->addWidget(by);
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(u"分组框"_s);
    m_grouping->setAccessibleName(u"明细分组"_s);
    m_grouping->addItems({u"按商品"_s, u"按类型"_s, u"按经手"_s});
    by->setBuddy(m_grouping);
    top->addWidget(m_grouping);
    layout->addLayout(top);

    m_list = new TextList(detailColumns(), this);
    m_list->setObjectName(u"明细列表"_s);
    m_list->setAccessibleName(u"按进价成本的销售明细"_s);
    layout->addWidget(m_list, 1);

    m_totals = new QLabel(this);
    m_totals->setObjectName(u"明细合计"_s);
    m_totals->setWordWrap(true);
    layout->addWidget(m_totals);

    m_stockTotals = new QLabel(this);
    m_stockTotals->setObjectName(u"库存成本合计"_s);
    m_stockTotals->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(m_stockTotals);
    m_stockList = new TextList({{u"类型"_s, 120},
                                {u"库存成本(移动平均)"_s, 130, Qt::AlignRight},
                                {u"库存预售金额"_s, 110, Qt::AlignRight},
                                {u"差额"_s, 100, Qt::AlignRight}},
                               this);
    m_stockList->setObjectName(u"库存成本列表"_s);
    m_stockList->setAccessibleName(u"各类库存按进价成本"_s);
    m_stockList->setMaximumHeight(120);
    // The stock list gets the same context-menu CSV export, but no button of its own.
    enableCsvExport(m_stockList);
    layout->addWidget(m_stockList);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exportButton = new QPushButton(u"导出CSV…"_s, this);
    exportButton->setObjectName(u"导出CSV…"_s);
    exportButton->setAccessibleName(u"导出明细为CSV文件"_s);
    exportButton->setAutoDefault(false);
    auto* printButton = new QPushButton(u"打印"_s, this);
    printButton->setObjectName(u"打印"_s);
    printButton->setAccessibleName(u"打印明细"_s);
    printButton->setAutoDefault(false);
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    layout->addLayout(buttons);

    // The button runs the list's own export entry, which is also in its context menu.
    connect(exportButton, &QPushButton::clicked, enableCsvExport(m_list), &QAction::trigger);
    connect(printButton, &QPushButton::clicked, this, &CostDetailPage::print);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &CostDetailPage::showGrouping);
    connect(m_list, &TextList::headerClicked, this,
            [this](int column) { columnClickSort(*m_list, column, sortKind(column)); });
    // At construction m_costed is still empty, so the list starts empty and the totals show zeros
    // until count runs.
    showGrouping();

    // The stock as it is when the window opens, as the stock panel of the first page shows it.
    if (const std::optional<StockAtCost> stock = stockAtCost(m_db)) {
        m_stockList->rows()->setRows(stockAtCostRows(*stock));
        m_stockTotals->setText(stockAtCostText(*stock));
    } else {
        showMessage(kReadFailed, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
    }
}

bool CostDetailPage::count(const Period& period, const QString& periodText)
{
    std::optional<SalesAtCost> costed = salesAtCost(m_db, period);
    // On failure m_costed and m_periodText are left untouched, so the list and the print keep the
    // previous period.
    if (!costed) {
        showMessage(kReadFailed, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    m_costed = std::move(*costed);
    m_periodText = periodText;
    showGrouping();
    return true;
}

void CostDetailPage::showGrouping()
{
    static const CostGrouping groupings[] = {CostGrouping::Article, CostGrouping::Type, CostGrouping::Staff};
    // The clamp maps -1 (no current item) to the first grouping. The box's item order must match
    // the groupings array.
    const int index = std::clamp(m_grouping->currentIndex(), 0, 2);
    const CostGrouping grouping = groupings[index];
    // Widths select the visible columns: Article shows type and name, Type shows only type, and
    // Staff shows only user (90 px).
    m_list->setWidth(costcol::type, grouping == CostGrouping::Staff ? 0 : 70);
    m_list->setWidth(costcol::name, grouping == CostGrouping::Article ? 100 : 0);
    m_list->setWidth(costcol::user, grouping == CostGrouping::Staff ? 90 : 0);
    m_list->rows()->setRows(costDetailRows(groupCostedSales(m_costed.sales, grouping)));
    m_totals->setText(costDetailTotals(m_costed.sales));
}

ReportGrid CostDetailPage::report() const
{
    // Uses the shown totals text, so the printed totals always match the screen.
    return costDetailReport(*m_list, m_periodText, m_grouping->currentText(), m_totals->text());
}

void CostDetailPage::print()
{
    printReportWithDialog(report(), this);
}

} // namespace tavrin
