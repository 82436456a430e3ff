/*
 * Draws the sales bars of one period in a Qt Charts bar chart and keeps them for tooltips and
 * accessibility. Each call to showBars replaces the series and axes and titles the chart as daily
 * or weekly by the span of the bars. It also thins the date labels under the bars and sets the
 * text of every bar as the view's accessible description. Hovering a bar looks up its ChartBar in
 * m_bars.
 */
#include "saleschart.h"

#include "store/numbertext.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// At most this many dates under the bars; the others are left out so that the labels stay legible.
constexpr qsizetype kMostLabels = 8;

QString shortDate(QDate day)
{
    // Month and day only, used for the end of a span: 3月7日.
    return QString::number(day.month()) + u"月"_s + QString::number(day.day()) + u"日"_s;
}

// Under a bar: 11/13.
QString axisDate(QDate day)
{
    return QString::number(day.month()) + u"/"_s + QString::number(day.day());
}

QString barText(const ChartBar& bar)
{
    // A single day gives its full date; a span gives the full first date, 至, and the short last
    // date.
    const QString days =
        bar.first == bar.last ? dateText(bar.first) : dateText(bar.first) + u"至"_s + shortDate(bar.last);
    return days + u"：" + thousandsText(bar.money, 2) + u" 元"_s;
}

} // namespace

// Drawing an empty list straight away gives the chart its title and axes before any count.
SalesChart::SalesChart(QWidget* parent) : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this))
{
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->setBackgroundRoundness(0);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(u"销售金额图"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    showBars({});
}

bool SalesChart::weekly() const
{
    // The span runs from the first bar's first day to the last bar's last day, counted
    // inclusively. Example: 1 Jan to 31 Mar of a non-leap year is 90 days, so the chart stays
    // daily.
    return !m_bars.isEmpty() && m_bars.first().first.daysTo(m_bars.last().last) + 1 > kDailyChartDays;
}

void SalesChart::showBars(const QList<ChartBar>& bars)
{
    m_bars = bars;
    m_chart->removeAllSeries();
    // Old axes are detached and deleted here, since removeAxis hands ownership back to the caller.
    for (QAbstractAxis* axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    const bool byWeek = weekly();
    QFont titleFont = m_chart->titleFont();
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitle(bars.isEmpty() ? u"销售金额走势"_s : byWeek ? u"每周销售金额（元）"_s : u"每日销售金额（元）"_s);

    auto* set = new QBarSet(u"销售金额"_s);
    set->setColor(QColor(0x3a, 0x7b, 0xd5));
    set->setBorderColor(QColor(0x2a, 0x5b, 0xa0));
    double highest = 0;
    QStringList described;
    for (const ChartBar& bar : bars) {
        set->append(bar.money);
        highest = std::max(highest, bar.money);
        described << barText(bar);
    }
    auto* series = new QBarSeries;
    series->setBarWidth(0.8);
    series->append(set);
    m_chart->addSeries(series);

    // Dates on a value axis rather than one category per bar: a category axis shows every label,
    // which at 90 days is unreadable.
    QFont labelFont = m_chart->font();
    labelFont.setPointSize(8);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsFont(labelFont);
    x->setGridLineVisible(false);
    // Bars sit at indices 0 … n-1, and the range from -0.5 to n-0.5 centres them. Keeping at least
    // one slot keeps the range valid when there are no bars.
    const qsizetype count = std::max<qsizetype>(bars.size(), 1);
    x->setRange(-0.5, static_cast<double>(count) - 0.5);
    // The step is the ceiling of bars / 8: 90 bars give 12, labelling bars 0, 12, …, 84, which is
    // eight labels. The max keeps the step at least 1 when there are few bars.
    const qsizetype step = (bars.size() + kMostLabels - 1) / kMostLabels;
    for (qsizetype i = 0; i < bars.size(); i += std::max<qsizetype>(step, 1))
        x->append(axisDate(bars[i].first), static_cast<double>(i));
    m_chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);

    auto* y = new QValueAxis;
    y->setLabelsFont(labelFont);
    y->setLabelFormat(u"%.0f"_s);
    // Leaves 10% headroom above the highest bar, or uses 0 to 10 when there is no money.
    y->setRange(0, highest > 0 ? highest * 1.1 : 10);
    y->applyNiceNumbers();
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);

    // Reads m_bars, which was set at the top, so tooltips follow the latest bars; the index check
    // guards a hover outside them.
    connect(series, &QBarSeries::hovered, this, [this](bool on, int index, QBarSet*) {
        if (on && index >= 0 && index < m_bars.size())
            QToolTip::showText(QCursor::pos(), barText(m_bars[index]), m_view);
        else
            QToolTip::hideText();
    });
    m_view->setAccessibleDescription(described.isEmpty() ? u"尚无统计"_s : described.join(u"；"_s));
}

} // namespace tavrin
