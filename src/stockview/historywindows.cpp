/*
 * Two dialogs that list the stock history of a period, with totals, a preview and printing.
 * PurchaseHistoryWindow has two modes. For one shift it hides the dates and filters and queries at
 * once for the period given when it opens. Otherwise it waits for "查询" and reads the dates and the
 * type and name filters. TransferHistoryWindow reads the transfers of its shift period once, in
 * its constructor. In both, fill puts the read lines into the list and computes the totals from
 * the list's rows. Reports take the list rows in their shown order, and the totals labels, so they
 * print what the window shows. When the period text cannot be read, m_opened turns false and the
 * caller must check opened() before showing the window.
 */
#include "historywindows.h"

#include "reports/reportgrid.h"
#include "stockdetail.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/icons.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"
#include "windowparts.h"

#include <QComboBox>
#include <QDateEdit>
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

// Message texts that both windows show when a query fails.
const QString kPeriodFailed = u"时间段发生错误，查询失败！"_s;
const QString kReadFailed = u"读取数据失败，查询失败！"_s;

// Sort kind of each purchase-list column on a header click.
int purchaseSortKind(int column)
{
    switch (column) {
    case purchasecol::time:
        return clicksort::dateTime;
    case purchasecol::quantity:
        return clicksort::wholeNumber;
    case purchasecol::unitPrice:
    case purchasecol::total:
        return clicksort::decimal;
    // Every other column sorts as text.
    default:
        return clicksort::text;
    }
}

QLabel* figure(const QString& name)
{
    // A bold figure label for a total; fill writes its text.
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setMinimumWidth(90);
    label->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    return label;
}

QPushButton* printButton(const QString& name)
{
    // Each window passes its own object name (超级按钮1 or 超级按钮3), so the print buttons stay told
    // apart.
    auto* b = button(name, u"打 印"_s, u"打印报表"_s);
    b->setIcon(tileIcon(u'印', QColor(0x2e, 0x86, 0xc1)));
    b->setToolTip(u"打印报表"_s);
    return b;
}

QLabel* periodLabel()
{
    auto* label = new QLabel;
    // Plain text because the period text comes from the caller and is shown as it is; it is
    // selectable so it can be copied.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(u"时段标签"_s);
    label->setStyleSheet(u"color: #1d3f6e; font-weight: bold;"_s);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// ---------------------------------------------------------------- purchases

PurchaseHistoryWindow::PurchaseHistoryWindow(ShopDatabase& db, const ShopFolder& folder, PurchaseHistoryOpening opening,
                                             QWidget* parent)
    : QDialog(parent), m_db(db), m_folder(folder), m_opening(std::move(opening)),
      m_report(std::make_unique<ReportGrid>())
{
    setWindowTitle(u"商品进货详细查询"_s);
    setObjectName(u"商品进货详细查询"_s);
    resize(665, 452);

    // The free range starts on the 1st of the current month and ends today; on the 7th it covers
    // the 1st to the 7th.
    const QDate today = Clock::now().date();
    auto dateBox = [](const QString& name, QDate date) {
        auto* box = new QDateEdit(date);
        box->setObjectName(name);
        box->setCalendarPopup(true);
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
        box->setMinimumWidth(110);
        return box;
    };
    m_from = dateBox(u"日期框1"_s, QDate(today.year(), today.month(), 1));
    m_to = dateBox(u"日期框2"_s, today);
    m_type = filterBox(u"类型框"_s, 80);
    m_name = filterBox(u"商品名称框"_s, 100);
    auto* queryButton = button(u"查询"_s, u"查询"_s, u"查询进货"_s);

    m_filters = new QGroupBox;
    auto* filterRow = new QHBoxLayout(m_filters);
    filterRow->addWidget(captionFor(m_from, u"查询日期："_s, u"开始日期"_s));
    filterRow->addWidget(m_from);
    filterRow->addWidget(captionFor(m_to, u"到："_s, u"结束日期"_s));
    filterRow->addWidget(m_to);
    filterRow->addWidget(captionFor(m_type, u"商品类别："_s, u"商品类别筛选"_s));
    filterRow->addWidget(m_type);
    filterRow->addWidget(captionFor(m_name, u"名称："_s, u"商品名称筛选"_s));
    filterRow->addWidget(m_name);
    filterRow->addWidget(queryButton);
    filterRow->addStretch();

    m_shift = new QGroupBox;
    m_shift->setObjectName(u"时段分组框"_s);
    auto* shiftRow = new QHBoxLayout(m_shift);
    m_period = periodLabel();
    shiftRow->addWidget(new QLabel(u"当班时段:"_s));
    shiftRow->addWidget(m_period, 1);

    m_list = new TextList(purchaseColumns());
    m_list->setObjectName(u"超级列表框1"_s);
    m_list->setAccessibleName(u"进货明细列表"_s);
    enableCsvExport(m_list);

    m_quantity = figure(u"入货数量"_s);
    m_amount = figure(u"总额"_s);
    auto* preview = button(u"打印预览"_s, u"打印预览"_s, u"打印预览"_s);
    auto* print = printButton(u"超级按钮1"_s);
    auto* close = button(u"关闭"_s, u"关闭"_s, u"关闭窗口"_s);
    auto* bottom = new QGroupBox;
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(new QLabel(u"进货数量："_s));
    bottomRow->addWidget(m_quantity);
    bottomRow->addWidget(new QLabel(u"进货金额合计："_s));
    bottomRow->addWidget(m_amount);
    bottomRow->addStretch();
    bottomRow->addWidget(preview);
    bottomRow->addWidget(print);
    bottomRow->addWidget(close);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_filters);
    page->addWidget(m_shift);
    page->addWidget(m_list, 1);
    page->addWidget(bottom);

    connect(queryButton, &QPushButton::clicked, this, &PurchaseHistoryWindow::query);
    // activated fires only on a choice by the user, so setting index 0 below does not rebuild the
    // name list.
    connect(m_type, &QComboBox::activated, this, &PurchaseHistoryWindow::typeChosen);
    connect(preview, &QPushButton::clicked, this, &PurchaseHistoryWindow::previewReport);
    connect(print, &QPushButton::clicked, this, &PurchaseHistoryWindow::printReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &TextList::headerClicked, this,
            [this](int column) { columnClickSort(*m_list, column, purchaseSortKind(column), true); });

    // For one shift the period takes the place of the dates and filters.
    m_filters->setVisible(!m_opening.oneShift);
    m_shift->setVisible(m_opening.oneShift);
    // query() runs before the type box is filled, which is fine here because the one-shift query
    // ignores the type and name. If the period fails, query() has already closed the dialog and
    // cleared m_opened.
    if (m_opening.oneShift) {
        m_period->setText(m_opening.periodText);
        query();
    }
    m_type->addItems(typeChoices(m_db.articles()));
    m_type->setCurrentIndex(0);
    // Until a type is chosen, the name box offers only the all choice.
    m_name->addItem(kAllChoice);
}

PurchaseHistoryWindow::~PurchaseHistoryWindow() = default;

void PurchaseHistoryWindow::setDates(QDate from, QDate to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void PurchaseHistoryWindow::typeChosen()
{
    // The names are rebuilt from the articles of the chosen type, and the first entry is selected.
    m_name->clear();
    m_name->addItems(nameChoices(m_db.articlesOfType(m_type->currentText())));
    m_name->setCurrentIndex(0);
}

void PurchaseHistoryWindow::query()
{
    Period period;
    QString type;
    QString name;
    if (m_opening.oneShift) {
        // The period is read again from the text on every query; a failure rejects the dialog,
        // even from inside the constructor.
        const auto shift = readShiftPeriod(m_opening.periodText);
        if (!shift) {
            showMessage(kPeriodFailed, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
            m_opened = false;
            done(QDialog::Rejected);
            return;
        }
        period = *shift;
    } else {
        // Equal dates pass and query a single day; only an end date before the start is refused.
        if (m_to->date() < m_from->date()) {
            showMessage(u"请注意开始日期和结束日期！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle,
                        this);
            return;
        }
        period = daysPeriod(m_from->date(), m_to->date());
        // The all choice leaves the filter empty. A name counts only under a chosen type, so a
        // name without a type is ignored.
        if (m_type->currentText() != kAllChoice) {
            type = m_type->currentText();
            if (m_name->currentText() != kAllChoice)
                name = m_name->currentText();
        }
    }
    // Holds the busy cursor until the read ends, on either path out.
    BusyCursor busy;
    const auto lines = readPurchases(m_db, period, type, name);
    // On a failed read the list keeps its previous rows and totals.
    if (!lines) {
        showMessage(kReadFailed, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    fill(*lines);
}

void PurchaseHistoryWindow::fill(const QList<PurchaseLine>& lines)
{
    m_list->rows()->setRows(purchaseRows(lines));
    // The totals come from the rows as the list holds them, not from lines, so the figures match
    // the list's text.
    const HistoryTotals totals = purchaseTotals(m_list->rows()->rows());
    m_quantity->setText(totals.quantity);
    m_amount->setText(totals.amount);
    // Each fill ends sorted by time, whatever column was sorted before.
    columnClickSort(*m_list, purchasecol::time, clicksort::dateTime, true);
}

QString PurchaseHistoryWindow::quantityText() const
{
    return m_quantity->text();
}

QString PurchaseHistoryWindow::amountText() const
{
    return m_amount->text();
}

bool PurchaseHistoryWindow::fillReport(ReportGrid& grid)
{
    if (!loadReportTemplate(grid, m_folder.file(reportfile::purchases)))
        return false;
    // For one shift the heading shows the period label. Otherwise it shows the dates and the combo
    // texts, which may be the all choice.
    const PurchaseReportHeading heading =
        m_opening.oneShift
            ? shiftPurchaseHeading(m_period->text())
            : freePurchaseHeading(m_from->date(), m_to->date(), m_type->currentText(), m_name->currentText());
    fillPurchaseReport(grid, m_list->rows()->rows(), {m_quantity->text(), m_amount->text()}, heading);
    return true;
}

void PurchaseHistoryWindow::previewReport()
{
    // The grid is filled locally first, so a failed template leaves the previous m_report as it
    // was.
    ReportGrid grid;
    if (!fillReport(grid))
        return;
    *m_report = std::move(grid);
    // The preview is made once, as a child of this window, and reused; it is given m_report, which
    // the window keeps.
    if (!m_preview)
        m_preview = new ReportPreview(this);
    m_preview->show(*m_report);
}

void PurchaseHistoryWindow::printReport()
{
    ReportGrid grid;
    // Printing uses its own grid and leaves m_report untouched.
    if (fillReport(grid))
        printReportWithDialog(grid, this);
}

// ---------------------------------------------------------------- transfers

TransferHistoryWindow::TransferHistoryWindow(ShopDatabase& db, const ShopFolder& folder, QString periodText,
                                             QWidget* parent)
    : QDialog(parent), m_db(db), m_folder(folder), m_periodText(std::move(periodText)),
      m_report(std::make_unique<ReportGrid>())
{
    setWindowTitle(u"商品吧台加货详细"_s);
    setObjectName(u"商品吧台加货详细"_s);
    resize(689, 452);

    auto* top = new QGroupBox;
    auto* topRow = new QHBoxLayout(top);
    m_period = periodLabel();
    topRow->addWidget(new QLabel(u"当班时间："_s));
    topRow->addWidget(m_period, 1);

    m_list = new TextList(transferColumns());
    m_list->setObjectName(u"超级列表框1"_s);
    m_list->setAccessibleName(u"吧台加货明细列表"_s);
    // The header does not sort on click, so the list stays in the time order that fill sets.
    m_list->header()->setSectionsClickable(false);
    enableCsvExport(m_list);

    m_quantity = figure(u"加货总量"_s);
    m_amount = figure(u"加货金额"_s);
    auto* preview = button(u"打印预览"_s, u"打印预览"_s, u"打印预览"_s);
    auto* print = printButton(u"超级按钮3"_s);
    // Kept in a member so that showEvent can hide the link.
    auto* history = m_historyLink = button(u"历史加货查询"_s, u"历史加货查询"_s, u"历史加货查询"_s);
    history->setFlat(true);
    history->setCursor(Qt::PointingHandCursor);
    history->setStyleSheet(
        u"QPushButton { color: #1d5fb0; text-decoration: underline; background: transparent; border: none; }"_s);
    auto* close = button(u"关 闭"_s, u"关 闭"_s, u"关闭窗口"_s);
    auto* bottom = new QGroupBox;
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(new QLabel(u"加货总量："_s));
    bottomRow->addWidget(m_quantity);
    bottomRow->addWidget(new QLabel(u"加货预售金额："_s));
    bottomRow->addWidget(m_amount);
    bottomRow->addStretch();
    bottomRow->addWidget(history);
    bottomRow->addWidget(preview);
    bottomRow->addWidget(print);
    bottomRow->addWidget(close);

    auto* page = new QVBoxLayout(this);
    page->addWidget(top);
    page->addWidget(m_list, 1);
    page->addWidget(bottom);

    connect(preview, &QPushButton::clicked, this, &TransferHistoryWindow::previewReport);
    connect(print, &QPushButton::clicked, this, &TransferHistoryWindow::printReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // This window closes first, so that the history opens over whatever window lies under it.
    connect(history, &QPushButton::clicked, this, [this] {
        // The callback is copied into a local before reject(), so the call after closing does not
        // read a member of the closed window.
        const std::function<void()> open = openHandoverHistory;
        reject();
        if (open)
            open();
    });

    // The period text is shown even when it cannot be read.
    m_period->setText(m_periodText);
    const auto period = readShiftPeriod(m_periodText);
    // Unlike the purchase window, this one does not close itself: it only clears m_opened, and the
    // caller must check opened().
    if (!period) {
        showMessage(kPeriodFailed, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_opened = false;
        return;
    }
    BusyCursor busy;
    const auto lines = readTransfers(m_db, *period);
    // A failed read leaves the list empty and the totals blank, but the window still counts as
    // opened.
    if (!lines) {
        showMessage(kReadFailed, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    fill(*lines);
}

TransferHistoryWindow::~TransferHistoryWindow() = default;

void TransferHistoryWindow::showEvent(QShowEvent* event)
{
    // The link's visibility is decided at show time, because openHandoverHistory is assigned after
    // construction.
    m_historyLink->setVisible(static_cast<bool>(openHandoverHistory));
    QDialog::showEvent(event);
}

void TransferHistoryWindow::fill(const QList<TransferLine>& lines)
{
    m_list->rows()->setRows(transferRows(lines));
    const HistoryTotals totals = transferTotals(m_list->rows()->rows());
    m_quantity->setText(totals.quantity);
    m_amount->setText(totals.amount);
    columnClickSort(*m_list, transfercol::time, clicksort::dateTime);
}

QString TransferHistoryWindow::quantityText() const
{
    return m_quantity->text();
}

QString TransferHistoryWindow::amountText() const
{
    return m_amount->text();
}

bool TransferHistoryWindow::fillReport(ReportGrid& grid)
{
    // The transfer report uses the replenishment template; its heading is the period label text.
    if (!loadReportTemplate(grid, m_folder.file(reportfile::replenishment)))
        return false;
    fillTransferReport(grid, m_list->rows()->rows(), {m_quantity->text(), m_amount->text()}, m_period->text());
    return true;
}

void TransferHistoryWindow::previewReport()
{
    ReportGrid grid;
    if (!fillReport(grid))
        return;
    *m_report = std::move(grid);
    if (!m_preview)
        m_preview = new ReportPreview(this);
    m_preview->show(*m_report);
}

void TransferHistoryWindow::printReport()
{
    ReportGrid grid;
    if (fillReport(grid))
        printReportWithDialog(grid, this);
}

} // namespace tavrin
