#pragma once

#include "statistics.h"

#include <QWidget>

class QChart;
class QChartView;

namespace tavrin {

// The bar chart of sales money under the statistics panels: one bar per day of the period, or per
// week for a long period. Hovering a bar shows its days and money.
class SalesChart : public QWidget {
    Q_OBJECT
public:
    explicit SalesChart(QWidget* parent = nullptr);

    // Draws the bars; an empty list leaves an empty chart.
    void showBars(const QList<ChartBar>& bars);
    const QList<ChartBar>& bars() const { return m_bars; }
    // Whether the bars are weeks.
    bool weekly() const;

private:
    QChart* m_chart;
    QChartView* m_view;
    QList<ChartBar> m_bars;
};

} // namespace tavrin
