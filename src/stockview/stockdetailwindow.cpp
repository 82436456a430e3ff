/*
 * Runs the stock detail dialog: the filters, the stock list, the warning list with its reorder
 * button, and two totals rows. The constructor restores the shown columns from the settings. It
 * then reads every article once, and that single read fills both the type choices and the first
 * list. query() reads by the current filters and hands the result to showArticles().
 * showArticles() refills both lists, the sums and the cost line, sorts the lists by type and
 * reselects the article that was selected before. The column check boxes only change a width and
 * rewrite the totals line from the saved sums, without a new read.
 */
#include "stockdetailwindow.h"

#include "reorderwindow.h"
#include "statistics/costing.h"

#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/words.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"
#include "windowparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockview;

namespace {

// Sort kind of each stock-list column on a header click; 0: the column does not sort.
int headerSortKind(int column)
{
    // Column 0 and the value columns return 0, so a click on their headers does not sort.
    switch (column) {
    case stockcol::type:
    case stockcol::name:
        return clicksort::text;
    case stockcol::total:
    case stockcol::warehouse:
    case stockcol::bar:
    case stockcol::remark:
    case stockcol::warning:
        return clicksort::wholeNumber;
    case stockcol::price:
    case stockcol::spec:
        return clicksort::decimal;
    default:
        return 0;
    }
}

} // namespace

StockDetailWindow::StockDetailWindow(ShopDatabase& db, const Settings& settings, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings)
{
    setWindowTitle(u"商品库存详细"_s);
    setObjectName(u"商品库存详细"_s);
    resize(904, 438);

    m_type = filterBox(u"类型框"_s, 110);
    m_name = filterBox(u"商品名称框"_s, 140);
    auto* queryButton = button(u"查询按钮"_s, u"查 询"_s, u"查询库存"_s);
    m_showTotal = new QCheckBox(u"显示总存货"_s);
    m_showTotal->setObjectName(u"选择框3"_s);
    m_showWarehouse = new QCheckBox(u"显示仓库"_s);
    m_showWarehouse->setObjectName(u"选择框1"_s);
    m_showBar = new QCheckBox(u"显示吧台"_s);
    m_showBar->setObjectName(u"选择框2"_s);

    auto* filters = new QGroupBox;
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->addWidget(captionFor(m_type, u"类别："_s, u"商品类别筛选"_s));
    filterRow->addWidget(m_type);
    filterRow->addWidget(captionFor(m_name, u"名称："_s, u"商品名称筛选"_s));
    filterRow->addWidget(m_name);
    filterRow->addWidget(queryButton);
    filterRow->addSpacing(24);
    filterRow->addWidget(m_showTotal);
    filterRow->addWidget(m_showWarehouse);
    filterRow->addWidget(m_showBar);
    filterRow->addStretch();

    m_stock = new TextList(stockColumns());
    m_stock->setObjectName(u"超级列表框1"_s);
    m_stock->setAccessibleName(u"商品库存列表"_s);
    m_warnings = new TextList(warningColumns());
    m_warnings->setObjectName(u"超级列表框2"_s);
    m_warnings->setAccessibleName(u"库存警告列表"_s);
    m_warnings->header()->setSectionsClickable(false);
    m_warnings->setMinimumWidth(200);
    m_warnings->setMaximumWidth(260);
    enableCsvExport(m_stock);
    enableCsvExport(m_warnings);

    auto* warningTitle = new QLabel(u"以下产品已低于警告库存,注意进货！"_s);
    warningTitle->setStyleSheet(u"color: #b03020;"_s);
    auto* reorderButton = button(u"补货单按钮"_s, u"补货单…"_s, u"按警告列表制作补货单"_s);
    connect(reorderButton, &QPushButton::clicked, this, &StockDetailWindow::openReorderList);
    auto* warningColumn = new QVBoxLayout;
    warningColumn->addWidget(warningTitle);
    warningColumn->addWidget(m_warnings, 1);
    warningColumn->addWidget(reorderButton);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_stock, 1);
    lists->addLayout(warningColumn);

    auto* bottom = new QGroupBox;
    auto* bottomRow = new QHBoxLayout;
    m_totals = new QLabel;
    m_totals->setObjectName(u"统计标签"_s);
    m_totals->setStyleSheet(u"color: #1d3f6e;"_s);
    m_count = new QLabel;
    m_count->setObjectName(u"警告数标签"_s);
    m_count->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    bottomRow->addWidget(new QLabel(u"库存数量(预售金额)统计："_s));
    bottomRow->addWidget(m_totals, 1);
    bottomRow->addWidget(m_count);

    m_cost = new QLabel;
    m_cost->setObjectName(u"成本统计标签"_s);
    m_cost->setStyleSheet(u"color: #1d3f6e;"_s);
    m_cost->setWordWrap(true);
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(new QLabel(u"库存金额(按进价成本)统计："_s));
    costRow->addWidget(m_cost, 1);
    auto* bottomRows = new QVBoxLayout;
    bottomRows->setContentsMargins(0, 0, 0, 0);
    bottomRows->addLayout(bottomRow);
    bottomRows->addLayout(costRow);
    bottom->setLayout(bottomRows);

    auto* page = new QVBoxLayout(this);
    page->addWidget(filters);
    page->addLayout(lists, 1);
    page->addWidget(bottom);

    // Opening: the shown columns from the settings, the types, then the query of every article.
    const std::tuple<QCheckBox*, QStringView, int> boxes[] = {
        {m_showTotal, keys::showTotalStock, stockcol::total},
        {m_showWarehouse, keys::showWarehouse, stockcol::warehouse},
        {m_showBar, keys::showBar, stockcol::bar},
    };
    // Each box is set from the settings before its handler is connected. setChecked() does not
    // emit clicked(), so nothing is written back on opening.
    for (const auto& [box, key, column] : boxes) {
        const bool on = m_settings.isTrue(key);
        box->setChecked(on);
        showColumn(column, on);
        // Captures copies, because the structured bindings refer into a local array that ends with
        // the constructor.
        connect(box, &QCheckBox::clicked, this, [this, key = key, column = column](bool checked) {
            m_settings.write(key, truthWord(checked));
            showColumn(column, checked);
            // The totals line drops the part for a hidden column, so it is rewritten here.
            updateTotals();
        });
    }
    // One read serves the type filter and the first query, which lists every article.
    auto articles = readStockArticles(m_db, kAllChoice, kAllChoice);
    // If the read fails, the type box holds only "全部", and showArticles() below reports the
    // failure.
    m_type->addItems(typeChoices(articles.value_or(QList<Article>())));
    m_type->setCurrentIndex(0);
    // The name box holds only "全部" until a type is chosen.
    m_name->addItem(kAllChoice);
    // activated() fires only on the user's choice, not on the setCurrentIndex() above.
    connect(m_type, &QComboBox::activated, this, &StockDetailWindow::typeChosen);
    connect(queryButton, &QPushButton::clicked, this, &StockDetailWindow::query);
    connect(m_stock, &TextList::headerClicked, this, [this](int column) {
        if (const int kind = headerSortKind(column))
            columnClickSort(*m_stock, column, kind);
    });
    showArticles(std::move(articles));
}

StockDetailWindow::~StockDetailWindow() = default;

void StockDetailWindow::typeChosen()
{
    m_name->clear();
    // The name choices are refilled and reset to "全部", so the next query lists the whole type
    // until a name is picked.
    m_name->addItems(nameChoices(m_db.articlesOfType(m_type->currentText())));
    m_name->setCurrentIndex(0);
}

void StockDetailWindow::query()
{
    // The cursor is restored when busy goes out of scope, on every return.
    BusyCursor busy;
    showArticles(readStockArticles(m_db, m_type->currentText(), m_name->currentText()));
}

void StockDetailWindow::showArticles(std::optional<QList<Article>> articles)
{
    // A failed read leaves the lists, sums and labels as they were, and only shows the message.
    if (!articles) {
        showMessage(u"读取数据失败，查询失败！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The value at the moving-average cost. The costs follow every purchase and sale the shop ever
    // booked: they are worked out once, when the window opens, and value the stock of every later
    // query. The list is shown even when their read failed.
    if (!m_averages)
        m_averages = averageCosts(m_db);
    m_cost->setText(m_averages ? stockAtCostLine(stockAtCost(*articles, *m_averages)) : u"读取失败"_s);
    TextListModel& stock = *m_stock->rows();
    // The selected ID is taken before the rows are replaced, because currentRow() would afterwards
    // point into the new data.
    const QString selectedId = stock.cell(m_stock->currentRow(), stockcol::id);
    StockList list = tavrin::stockList(std::move(*articles));
    m_sums = list.totals;
    stock.setRows(std::move(list.rows));
    m_warnings->rows()->setRows(std::move(list.warnings));
    columnClickSort(*m_warnings, warncol::type, clicksort::text);
    // This runs after the warning rows are set, because the count reads their row count.
    updateTotals();
    // Sorting comes before the reselection below, which then searches the sorted rows for the
    // first row with the same ID text.
    columnClickSort(*m_stock, stockcol::type, clicksort::text);
    if (!selectedId.isEmpty()) {
        for (int i = 0; i < stock.rowCount(); ++i)
            if (stock.cell(i, stockcol::id) == selectedId) {
                m_stock->selectRow(i);
                break;
            }
    }
}

void StockDetailWindow::showColumn(int column, bool shown)
{
    // A column is hidden by giving it width 0; when shown, it gets the same widths stockColumns()
    // uses.
    m_stock->setWidth(column, shown ? (column == stockcol::total ? kTotalStockWidth : kPlaceStockWidth) : 0);
}

StockColumnsShown StockDetailWindow::shown() const
{
    return {m_showTotal->isChecked(), m_showWarehouse->isChecked(), m_showBar->isChecked()};
}

void StockDetailWindow::updateTotals()
{
    m_totals->setText(stockTotalsLine(m_sums, shown()));
    m_count->setText(warningCountText(m_warnings->rows()->rowCount()));
}

QString StockDetailWindow::totalsLine() const
{
    return m_totals->text();
}

QString StockDetailWindow::warningCount() const
{
    return m_count->text();
}

QString StockDetailWindow::costLine() const
{
    return m_cost->text();
}

void StockDetailWindow::openReorderList()
{
    // The reorder window is a child of this dialog, so findChild() finds one that is still open;
    // the existing one is raised instead of opening a second.
    if (auto* open = findChild<ReorderWindow*>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new ReorderWindow(m_db, m_reorderTemplate, this);
    // It is deleted when closed, so the next click builds a new window with the current template.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace tavrin
