/*
 * Builds the business statistics dialog: date boxes and buttons at fixed places, four DrawnPanel
 * widgets that paint lists of PanelText, a line of takings per payment method, and a SalesChart.
 * The constructor lays everything out, shows the stock as it is at that moment, and finally moves
 * all those widgets into the first tab of a QTabWidget whose second tab is a CostDetailPage.
 * Counting a period reads the figures, daily sales and method takings. Only when all three succeed
 * does it update the panels, the method line, the chart and the detail page.
 */
#include "statisticswindow.h"

#include "costdetailpage.h"
#include "saleschart.h"
#include "store/clock.h"
#include "store/moneytext.h"
#include "store/shopdatabase.h"
#include "ui/messagebox.h"

#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPanelWidth = 528;
// Centres the panels horizontally in the window.
constexpr int kPanelLeft = (StatisticsWindow::kWidth - kPanelWidth) / 2;

const QString kReversed = u"请注意开始日期和结束日期！"_s;
const QString kReadFailed = u"读取统计数据失败！！！"_s;

QPushButton* buttonAt(QWidget* parent, const QString& caption, const QString& accessible, const QRect& at)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(caption);
    button->setAccessibleName(accessible);
    button->setGeometry(at);
    // Not auto-default, so pressing Enter in a date box does not trigger one of the dialog's
    // buttons.
    button->setAutoDefault(false);
    return button;
}

QDateEdit* dateBoxAt(QWidget* parent, const QString& name, const QString& accessible, const QRect& at)
{
    // Starts at today's date by the store's clock.
    auto* box = new QDateEdit(Clock::now().date(), parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    box->setCalendarPopup(true);
    box->setGeometry(at);
    return box;
}

} // namespace

// ---------------------------------------------------------------- DrawnPanel

DrawnPanel::DrawnPanel(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
}

void DrawnPanel::setTexts(QList<PanelText> texts)
{
    m_texts = std::move(texts);
    // The painted texts have no widgets of their own, so their joined text serves as the panel's
    // accessible description.
    setAccessibleDescription(plainText());
    update();
}

QString DrawnPanel::plainText() const
{
    QStringList parts;
    for (const PanelText& t : m_texts)
        parts << t.text;
    return parts.join(u' ');
}

void DrawnPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(QPen(Qt::black, 3));
    // Draws a 3-pixel black rule along the top of each panel.
    painter.drawLine(0, 0, kPanelWidth, 0);
    for (const PanelText& t : m_texts) {
        QFont f = font();
        if (t.pointSize > 0)
            f.setPointSize(t.pointSize);
        f.setBold(t.bold);
        // A text runs up to the next text on its line or to the panel's end. A wide font would make
        // a large amount run into the next caption; such a text is drawn a little smaller instead.
        int room = kPanelWidth - t.x;
        // Example: a value at x 185 whose next text on the same line sits at 255 has 67 pixels of
        // room.
        for (const PanelText& other : m_texts)
            if (other.y == t.y && other.x > t.x)
                room = std::min(room, other.x - t.x - 3);
        // Shrinks in half points while the text is too wide, but stops at 6.5 points, so a text
        // may still overflow. From 9 points it tries 8.5 down to 6.5.
        while (QFontMetrics(f).horizontalAdvance(t.text) > room && f.pointSizeF() > 6.5)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        painter.setFont(f);
        painter.setPen(t.red ? QColor(255, 0, 0) : QColor(Qt::black));
        // A text is placed by its top left corner.
        painter.drawText(QPoint(t.x, t.y + QFontMetrics(f).ascent()), t.text);
    }
}

// ---------------------------------------------------------------- StatisticsWindow

StatisticsWindow::StatisticsWindow(ShopDatabase& db, StatisticsLinks links, QWidget* parent)
    : QDialog(parent), m_db(db), m_links(std::move(links))
{
    setWindowTitle(u"营业统计"_s);
    setFixedSize(kWidth, kHeight);

    auto* from = new QLabel(u"统计时间："_s, this);
    from->setGeometry(10, 9, 70, 22);
    m_first = dateBoxAt(this, u"日期框1"_s, u"开始日期"_s, QRect(78, 8, 110, 24));
    from->setBuddy(m_first);
    auto* to = new QLabel(u"至"_s, this);
    to->setGeometry(193, 9, 16, 22);
    m_last = dateBoxAt(this, u"日期框2"_s, u"结束日期"_s, QRect(211, 8, 110, 24));
    to->setBuddy(m_last);
    QPushButton* countButton = buttonAt(this, u"统 计"_s, u"统计所选时间段"_s, QRect(330, 7, 62, 26));
    QPushButton* todayButton = buttonAt(this, u"今日统计"_s, u"今日统计"_s, QRect(398, 7, 72, 26));
    QPushButton* closeButton = buttonAt(this, u"退出"_s, u"退出营业统计"_s, QRect(476, 7, 62, 26));
    connect(countButton, &QPushButton::clicked, this, &StatisticsWindow::countPeriod);
    connect(todayButton, &QPushButton::clicked, this, &StatisticsWindow::countToday);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* title = new QLabel(u"营业统计"_s, this);
    title->setObjectName(u"标题"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"font-size: 16pt; font-weight: bold;"_s);
    title->setGeometry(0, 38, kWidth, 28);

    auto panelAt = [this](const QString& name, int y, int height) {
        auto* panel = new DrawnPanel(name, this);
        panel->setGeometry(kPanelLeft, y, kPanelWidth, height);
        return panel;
    };
    m_header = panelAt(u"画板1"_s, 70, 30);
    m_stock = panelAt(u"画板3"_s, 102, 40);
    m_purchases = panelAt(u"画板2"_s, 144, 40);
    m_sales = panelAt(u"画板4"_s, 186, 40);

    QPushButton* purchases = buttonAt(this, u"采购详情"_s, u"采购详情"_s, QRect(150, 236, 100, 28));
    QPushButton* sales = buttonAt(this, u"销售详情"_s, u"销售详情"_s, QRect(323, 236, 100, 28));
    purchases->setVisible(bool(m_links.purchases));
    sales->setVisible(bool(m_links.sales));
    connect(purchases, &QPushButton::clicked, this,
            [this] { m_links.purchases(this, m_first->date(), m_last->date()); });
    connect(sales, &QPushButton::clicked, this, [this] { m_links.sales(this, m_first->date(), m_last->date()); });

    m_methodTakings = new QLabel(this);
    m_methodTakings->setObjectName(u"收款方式合计"_s);
    m_methodTakings->setAccessibleName(u"本期各收款方式金额"_s);
    m_methodTakings->setTextFormat(Qt::PlainText);
    m_methodTakings->setAlignment(Qt::AlignCenter);
    m_methodTakings->setGeometry(10, 268, kWidth - 20, 18);

    m_chart = new SalesChart(this);
    m_chart->setObjectName(u"销售图表"_s);
    m_chart->setGeometry(10, 288, kWidth - 20, kHeight - 296);

    // Draws the header and period panels with the figures held before any count.
    drawPeriodPanels();
    // The stock panel shows the stock as it is when the window opens.
    const std::optional<StockValue> stock = m_db.stockValue();
    // A failed stock read shows a warning, and the panel then shows a default StockValue.
    if (!stock)
        showMessage(kReadFailed, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
    m_stock->setTexts(stockPanelTexts(stock.value_or(StockValue())));
    // Must come last, because it moves every direct child made so far into the first page.
    addDetailPage();
}

void StatisticsWindow::addDetailPage()
{
    // The controls made above become the first page, as they stand; "明细" is the second.
    auto* first = new QWidget;
    first->setObjectName(u"营业统计页"_s);
    first->setFixedSize(kWidth, kHeight);
    // Reparenting hides a widget, so each child's geometry and visibility are saved and restored.
    // Detail buttons hidden for missing links therefore stay hidden.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = child->geometry();
        const bool shown = !child->isHidden();
        child->setParent(first);
        child->setGeometry(at);
        child->setVisible(shown);
    }
    m_detail = new CostDetailPage(m_db);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"统计页"_s);
    m_pages->setAccessibleName(u"统计页"_s);
    m_pages->addTab(first, u"营业统计"_s);
    m_pages->addTab(m_detail, u"明细"_s);
    m_pages->setDocumentMode(true);
    // The tab widget is as tall as the page plus its tab bar, and the window is fixed to that
    // size.
    m_pages->setGeometry(0, 0, kWidth, kHeight + m_pages->tabBar()->sizeHint().height());
    setFixedSize(m_pages->size());
}

DrawnPanel* StatisticsWindow::panel(const QString& name) const
{
    // Searches all descendants, so a panel is still found by its object name after being moved
    // into the first page.
    return findChild<DrawnPanel*>(name);
}

void StatisticsWindow::countPeriod()
{
    const QDate first = m_first->date();
    const QDate last = m_last->date();
    // Reversed dates show a notice and count nothing; equal dates count a single day.
    if (last < first) {
        showMessage(kReversed, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    count(daysPeriod(first, last), periodText(first, last), first, last);
}

void StatisticsWindow::countToday()
{
    const QDate today = Clock::now().date();
    count(dayPeriod(today), dateText(today), today, today);
}

void StatisticsWindow::count(const Period& period, const QString& text, QDate first, QDate last)
{
    // A failed read shows its message and leaves the figures shown before, never zeros in their place.
    const std::optional<PeriodFigures> figures = periodFigures(m_db, period);
    // Each read runs only if the one before it succeeded.
    const std::optional<QList<DaySales>> days = figures ? m_db.dailySales(period) : std::nullopt;
    const std::optional<QList<MethodTakings>> takings = days ? m_db.takingsByMethod(period) : std::nullopt;
    if (!figures || !days || !takings) {
        showMessage(kReadFailed, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The period text and figures are kept so that drawPeriodPanels can redraw them later.
    m_periodText = text;
    m_figures = *figures;
    drawPeriodPanels();
    QStringList methods;
    for (const MethodTakings& t : takingsOfEveryMethod(*takings))
        methods << t.method + u" "_s + fenText(t.amount);
    m_methodTakings->setText(u"收款方式：  "_s + methods.join(u"   "_s));
    m_chart->showBars(chartBars(*days, first, last));
    // Guards the detail page, which is created only at the end of the constructor.
    if (m_detail)
        m_detail->count(period, text);
}

void StatisticsWindow::drawPeriodPanels()
{
    // The header takes the time now, so it shows when the figures were last drawn.
    m_header->setTexts(headerPanelTexts(m_periodText, Clock::now()));
    m_purchases->setTexts(purchasePanelTexts(m_figures));
    m_sales->setTexts(salesPanelTexts(m_figures));
}

} // namespace tavrin
