/*
 * Turns the period's figures, the stock value and the daily sales into what the statistics window
 * shows: panel texts at fixed coordinates inside a panel, date texts and chart bars. periodFigures
 * reads totals and per-article sales from the database and derives the profit with salesProfit.
 * chartBars sums the daily sales into day or week bars.
 */
#include "statistics.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

double salesProfit(const QList<ArticleSales>& rows)
{
    double profit = 0;
    for (const ArticleSales& row : rows)
        profit += row.quantity * (readNumber(row.price) - readNumber(row.purchasePrice));
    return profit;
}

std::optional<PeriodFigures> periodFigures(ShopDatabase& db, const Period& period)
{
    const std::optional<PeriodTotals> totals = db.periodTotals(period);
    if (!totals)
        return std::nullopt;
    // Read only after the totals succeeded; either failure gives nullopt.
    const std::optional<QList<ArticleSales>> sold = db.articleSales(period);
    if (!sold)
        return std::nullopt;
    return PeriodFigures{totals->purchaseMoney, totals->purchaseQuantity, totals->salesMoney, totals->salesQuantity,
                         salesProfit(*sold)};
}

QString weekdayName(QDate day)
{
    static const QString names[] = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                                    u"星期五"_s, u"星期六"_s, u"星期日"_s};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday) and is 0 for an invalid date, which gives an
    // empty name.
    const int index = day.dayOfWeek();
    return index >= 1 && index <= 7 ? names[index - 1] : QString();
}

QString dateText(QDate day)
{
    return dateTimeText(QDateTime(day, QTime(0, 0)));
}

QString periodText(QDate first, QDate last)
{
    return dateText(first) + u"至"_s + dateText(last);
}

namespace {

QString money(double value)
{
    return thousandsText(value, 2) + u" 元"_s;
}

QString pieces(double value)
{
    return numberText(value) + u" 件"_s;
}

} // namespace

QList<PanelText> headerPanelTexts(const QString& period, const QDateTime& now)
{
    // Each entry is x, y and text, then point size, bold and red; the header texts keep the
    // panel's own font.
    return {
        {5, 9, u"统计时间段:"_s + period},
        {250, 9, u"当前时间:"_s + dateTimeText(now)},
        {480, 9, weekdayName(now.date())},
    };
}

QList<PanelText> stockPanelTexts(const StockValue& stock)
{
    // Captions are at 9 points, with their values bold and red at 9 points to the right of them.
    // The stock profit is the sale value less the cost.
    return {
        {2, 9, u"当前库存情况"_s},
        {105, 20, u"库存成本总额:"_s, 9},
        {255, 20, u"库存预售总额:"_s, 9},
        {405, 20, u"库存利润:"_s, 9},
        {185, 20, money(stock.cost), 9, true, true},
        {335, 20, money(stock.sale), 9, true, true},
        {460, 20, money(stock.sale - stock.cost), 9, true, true},
    };
}

QList<PanelText> purchasePanelTexts(const PeriodFigures& figures)
{
    return {
        {5, 9, u"采购情况"_s, 10, true},
        {105, 20, u"采购总数量:"_s, 9},
        {255, 20, u"采购总金额:"_s, 9},
        {175, 20, pieces(figures.purchaseQuantity), 9, true, true},
        {325, 20, money(figures.purchaseMoney), 9, true, true},
    };
}

QList<PanelText> salesPanelTexts(const PeriodFigures& figures)
{
    return {
        {5, 9, u"销售情况"_s, 10, true},
        {105, 20, u"销售数量:"_s, 9},
        {255, 20, u"销售金额:"_s, 9},
        {405, 20, u"销售利润:"_s, 9},
        {165, 20, pieces(figures.salesQuantity), 9, true, true},
        {315, 20, money(figures.salesMoney), 9, true, true},
        {460, 20, money(figures.profit), 9, true, true},
    };
}

QList<ChartBar> chartBars(const QList<DaySales>& days, QDate first, QDate last)
{
    QList<ChartBar> bars;
    if (!first.isValid() || !last.isValid() || last < first)
        return bars;
    QHash<QDate, double> money;
    for (const DaySales& d : days)
        money[d.day] += d.money;
    const bool weekly = first.daysTo(last) + 1 > kDailyChartDays;
    for (QDate day = first; day <= last;) {
        // A week ends on Sunday (day 7), or at the end of the period.
        QDate end = weekly ? day.addDays(7 - day.dayOfWeek()) : day;
        if (end > last)
            end = last;
        ChartBar bar{day, end, 0};
        for (QDate d = day; d <= end; d = d.addDays(1))
            bar.money += money.value(d);
        bars.append(bar);
        day = end.addDays(1);
    }
    return bars;
}

} // namespace tavrin
