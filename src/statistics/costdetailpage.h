#pragma once

#include "costing.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrin {

class ReportGrid;
class TextList;

// Columns of the list of the "明细" page.
namespace costcol {
constexpr int type = 0, name = 1, user = 2, pieces = 3, takings = 4, cost = 5, profit = 6, margin = 7;
}

// The rows of the list for one grouping: type, article name, 经手, pieces, takings, cost, profit
// and margin, money with two decimals.
QList<QStringList> costDetailRows(const QList<CostedTotal>& totals);
// The totals line under the list: "合计：" pieces, takings, cost, profit and margin.
QString costDetailTotals(const QList<CostedSales>& sales);
// The rows of the stock list by type: type, value at the moving-average cost, at the selling price,
// and the difference; and its line of totals.
QList<QStringList> stockAtCostRows(const StockAtCost& stock);
QString stockAtCostText(const StockAtCost& stock);
// The printed form of the list: a title, the period and the grouping, the column heads of the
// shown columns, the rows and the totals line, with lines round every cell.
ReportGrid costDetailReport(const TextList& list, const QString& period, const QString& grouping,
                            const QString& totals);

// "明细": the sales of the statistics window's period per article, per type or per member of staff,
// with their cost at the moving-average purchase price ("按进价成本"), their profit and margin. The
// list sorts by a click on a column head; "导出CSV…" writes it, "打印" prints it. Under it, the
// stock held when the window opened, valued at the same cost and at the selling price, per type.
class CostDetailPage : public QWidget {
    Q_OBJECT
public:
    CostDetailPage(ShopDatabase& db, QWidget* parent = nullptr);

    // Reads the period's sales at cost and shows them; false (and the message shown) when a read
    // failed, the list as it was.
    bool count(const Period& period, const QString& periodText);

    TextList* list() const { return m_list; }
    QComboBox* grouping() const { return m_grouping; }
    QLabel* totals() const { return m_totals; }
    const SalesAtCost& costed() const { return m_costed; }
    TextList* stockList() const { return m_stockList; }
    QLabel* stockTotals() const { return m_stockTotals; }
    // The report "打印" prints.
    ReportGrid report() const;

private:
    void showGrouping();
    void print();

    ShopDatabase& m_db;
    QComboBox* m_grouping;
    TextList* m_list;
    QLabel* m_totals;
    TextList* m_stockList;
    QLabel* m_stockTotals;
    QString m_periodText;
    SalesAtCost m_costed;
};

} // namespace tavrin
