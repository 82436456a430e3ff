#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// The business figures of one period.
struct PeriodFigures {
    double purchaseMoney = 0;
    double purchaseQuantity = 0;
    double salesMoney = 0;
    double salesQuantity = 0;
    double profit = 0;
};

// The profit of the sales: for each article, in the order of the rows (by ID), the pieces sold under
// its present type and name times its present preset sale price minus its purchase price. Sales
// of deleted or renamed articles have no row and add nothing.
double salesProfit(const QList<ArticleSales>& rows);

// The figures of the period, read with three grouped statements whatever the size of the shop:
// the purchase sums, the sales sums and the sales per article. nullopt when a statement failed.
std::optional<PeriodFigures> periodFigures(ShopDatabase& db, const Period& period);

// "星期日" … "星期六".
QString weekdayName(QDate day);
// The date part of the date-time text: 2024年3月7日.
QString dateText(QDate day);
// "2024年3月1日至2024年3月31日".
QString periodText(QDate first, QDate last);

// One text of a drawn panel: its top left corner, its font (point size 0: the panel's own) and
// whether it is a value (red, bold).
struct PanelText {
    int x = 0;
    int y = 0;
    QString text;
    int pointSize = 0;
    bool bold = false;
    bool red = false;
};

// What the four panels of the statistics window show.
QList<PanelText> headerPanelTexts(const QString& period, const QDateTime& now);
QList<PanelText> stockPanelTexts(const StockValue& stock);
QList<PanelText> purchasePanelTexts(const PeriodFigures& figures);
QList<PanelText> salesPanelTexts(const PeriodFigures& figures);

// One bar of the sales chart: the days it covers and their sales money.
struct ChartBar {
    QDate first;
    QDate last;
    double money = 0;
};

// Periods up to this many days are drawn per day, longer ones per week.
constexpr qint64 kDailyChartDays = 90;

// The bars of the period from the per-day sums: one per day (days without sales give 0), or, for
// a period longer than kDailyChartDays, one per week from Monday to Sunday, the first and the last
// week cut to the period. Empty when last is before first.
QList<ChartBar> chartBars(const QList<DaySales>& days, QDate first, QDate last);

} // namespace tavrin
