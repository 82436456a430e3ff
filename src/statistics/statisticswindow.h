#pragma once

#include "statistics.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tavrin {

class CostDetailPage;
class SalesChart;
class ShopDatabase;

// A panel that draws its texts on a blank ground under a black rule, as the statistics window's
// four panels do.
class DrawnPanel : public QWidget {
    Q_OBJECT
public:
    DrawnPanel(const QString& name, QWidget* parent);
    void setTexts(QList<PanelText> texts);
    const QList<PanelText>& texts() const { return m_texts; }
    // The texts joined by blanks, for tests and the accessible description.
    QString plainText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PanelText> m_texts;
};

// Where the two detail buttons lead: each opens its query window over parent for the two dates of
// the window and runs its query. A button whose link is not set is not shown.
struct StatisticsLinks {
    std::function<void(QWidget* parent, QDate first, QDate last)> purchases; // "采购详情"
    std::function<void(QWidget* parent, QDate first, QDate last)> sales;     // "销售详情"
};

// "营业统计": the stock now held, and the purchases, sales and profit of today or of a chosen
// period, on four drawn panels, with the sales money per day (per week for long periods) in a bar
// chart under them. A second page, "明细", shows the period's sales per article, type or member of
// staff at the moving-average purchase cost.
class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    StatisticsWindow(ShopDatabase& db, StatisticsLinks links = {}, QWidget* parent = nullptr);

    static constexpr int kWidth = 573;
    static constexpr int kHeight = 536;

    QDateEdit* firstDay() const { return m_first; }
    QDateEdit* lastDay() const { return m_last; }
    DrawnPanel* panel(const QString& name) const;
    SalesChart* chart() const { return m_chart; }
    // The second page, "明细": the period's sales at the moving-average purchase cost.
    CostDetailPage* detailPage() const { return m_detail; }
    QTabWidget* pages() const { return m_pages; }
    const PeriodFigures& figures() const { return m_figures; }

    // "统 计" and "今日统计".
    void countPeriod();
    void countToday();

private:
    void count(const Period& period, const QString& text, QDate first, QDate last);
    void drawPeriodPanels();
    void addDetailPage();

    ShopDatabase& m_db;
    StatisticsLinks m_links;
    QDateEdit* m_first;
    QDateEdit* m_last;
    DrawnPanel* m_header;
    DrawnPanel* m_stock;
    DrawnPanel* m_purchases;
    DrawnPanel* m_sales;
    QLabel* m_methodTakings; // the period's takings per 收款方式
    SalesChart* m_chart;
    CostDetailPage* m_detail = nullptr;
    QTabWidget* m_pages = nullptr;
    QString m_periodText;
    PeriodFigures m_figures;
};

} // namespace tavrin
