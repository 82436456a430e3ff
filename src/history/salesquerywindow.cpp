/*
 * Builds a fixed-layout sales query dialog, reads the sales of a period with readSales() and the
 * period's takings with takingsByMethod(), and turns the sales into list rows with salesTable().
 * query() fills only the detail list and the totals. The two summary lists are always derived by
 * buildSummary() from the rows the detail list currently holds, so they follow whichever query
 * last succeeded. In one-shift mode the constructor queries at once and the filters stay hidden.
 * Preview and print both go through fillReport(), which hands the visible list's rows to
 * fillSalesReport().
 */
#include "salesquerywindow.h"

#include "reports/reportgrid.h"
#include "store/clock.h"
#include "store/moneytext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Plain text, so a caption or figure is never read as rich text. Every label is 22 pixels high,
// and the object name is set only when one is given.
QLabel* labelAt(QWidget* parent, const QString& text, int x, int y, int width, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setGeometry(x, y, width, 22);
    return label;
}

// The object name is the caption itself, so a button can be found by its text. With autoDefault
// off, Enter in a date box or combo does not press a button.
QPushButton* buttonAt(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(text);
    button->setGeometry(x, y, width, 28);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The order of steps matters. In one-shift mode query() runs before the settings and the types are
// applied. If the shift period cannot be read, m_usable is false and construction stops at once,
// and the caller is expected to check usable() before showing the window.
SalesQueryWindow::SalesQueryWindow(ShopDatabase& db, const Settings& settings, const ShopFolder& folder,
                                   SalesQueryOpening opening, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_folder(folder), m_opening(std::move(opening)),
      m_report(std::make_unique<ReportGrid>())
{
    setWindowTitle(u"商品销售详细查询"_s);
    setFixedSize(659, 470);

    m_filters = new QGroupBox(this);
    m_filters->setObjectName(u"分组框1"_s);
    m_filters->setGeometry(4, 2, 651, 42);
    QLabel* fromCaption = labelAt(m_filters, u"查询日期："_s, 8, 10, 64);
    // Both date boxes start at the clock's current date, so a free query with no changes covers
    // the single day 'today'.
    const QDate today = Clock::now().date();
    auto dateBox = [this, today](const QString& name, const QString& accessible, int x) {
        auto* box = new QDateEdit(today, m_filters);
        box->setObjectName(name);
        box->setAccessibleName(accessible);
        box->setCalendarPopup(true);
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
        box->setGeometry(x, 9, 104, 24);
        return box;
    };
    m_from = dateBox(u"日期框1"_s, u"查询开始日期"_s, 70);
    fromCaption->setBuddy(m_from);
    QLabel* toCaption = labelAt(m_filters, u"到："_s, 178, 10, 28);
    m_to = dateBox(u"日期框2"_s, u"查询结束日期"_s, 204);
    toCaption->setBuddy(m_to);
    QLabel* typeCaption = labelAt(m_filters, u"商品类别："_s, 314, 10, 64);
    m_type = new QComboBox(m_filters);
    m_type->setObjectName(u"类型框"_s);
    m_type->setAccessibleName(u"商品类别"_s);
    m_type->setGeometry(376, 9, 80, 24);
    typeCaption->setBuddy(m_type);
    QLabel* nameCaption = labelAt(m_filters, u"名称："_s, 462, 10, 40);
    m_name = new QComboBox(m_filters);
    m_name->setObjectName(u"商品名称框"_s);
    m_name->setAccessibleName(u"商品名称"_s);
    m_name->setGeometry(500, 9, 88, 24);
    m_name->addItem(kAllEntries);
    nameCaption->setBuddy(m_name);
    QPushButton* queryButton = buttonAt(m_filters, u"查询"_s, 594, 7, 52);
    connect(queryButton, &QPushButton::clicked, this, &SalesQueryWindow::query);
    // activated fires only for a user's choice, not for setCurrentIndex() in fillTypes(), so the
    // name list is rebuilt only when a type is actually picked.
    connect(m_type, &QComboBox::activated, this, &SalesQueryWindow::fillNames);

    auto* shiftRow = new QGroupBox(this);
    shiftRow->setObjectName(u"分组框2"_s);
    labelAt(shiftRow, u"当班时段:"_s, 8, 10, 62);
    QLabel* period = labelAt(shiftRow, m_opening.shiftPeriod, 72, 10, 560, u"透明标签1"_s);
    period->setStyleSheet(u"color: #1d3f6e; font-weight: bold;"_s);
    // The shift row has the same geometry as the filter box and replaces it in one-shift mode.
    shiftRow->setGeometry(4, 2, 651, 42);
    shiftRow->setVisible(m_opening.oneShift);
    // In one-shift mode the shift row lies over the filters, which cannot be used then.
    m_filters->setVisible(!m_opening.oneShift);

    m_detail = new TextList(salesListColumns(), this);
    m_detail->setObjectName(u"超级列表框1"_s);
    m_detail->setAccessibleName(u"商品销售明细列表"_s);
    m_detail->setGeometry(4, 48, 651, 350);
    enableCsvExport(m_detail);
    m_summary = new TextList(salesListColumns(), this);
    m_summary->setObjectName(u"超级列表框2"_s);
    m_summary->setAccessibleName(u"商品销售汇总列表"_s);
    m_summary->setGeometry(m_detail->geometry());
    m_summary->hide();
    enableCsvExport(m_summary);
    // Beside the summary by article, under it: the same sales by the member of staff who sold them.
    m_staffSummary = new TextList(staffSummaryColumns(), this);
    m_staffSummary->setObjectName(u"超级列表框3"_s);
    m_staffSummary->setAccessibleName(u"按经手人汇总列表"_s);
    m_staffSummary->setGeometry(4, 292, 651, 106);
    m_staffSummary->hide();
    enableCsvExport(m_staffSummary);
    // The article summary is shrunk from the detail list's size to leave room for the staff
    // summary below it, which starts at y 292.
    m_summary->setGeometry(4, 48, 651, 240);

    labelAt(this, u"销售数量："_s, 6, 410, 62);
    m_quantity = labelAt(this, u"0件"_s, 66, 410, 80, u"销售数量"_s);
    labelAt(this, u"销售金额合计："_s, 150, 410, 90);
    m_total = labelAt(this, u"0.00元"_s, 238, 410, 110, u"总额"_s);
    for (QLabel* figure : {m_quantity, m_total})
        figure->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    labelAt(this, u"收款方式："_s, 6, 436, 62);
    m_methodTakings = labelAt(this, QString(), 66, 436, 580, u"收款方式合计"_s);
    m_methodTakings->setAccessibleName(u"本期各收款方式金额"_s);
    m_methodTakings->setToolTip(u"本期全部商品的收款，按收款方式分"_s);
    m_methodTakings->setStyleSheet(u"color: #1d3f6e;"_s);
    m_summaryBox = new QCheckBox(u"汇总显示"_s, this);
    m_summaryBox->setObjectName(u"汇总显示"_s);
    m_summaryBox->setGeometry(352, 410, 80, 22);
    connect(m_summaryBox, &QCheckBox::clicked, this, &SalesQueryWindow::setSummary);
    QPushButton* previewButton = buttonAt(this, u"打印预览"_s, 436, 407, 76);
    QPushButton* printButton = buttonAt(this, u"打印"_s, 516, 407, 60);
    QPushButton* close = buttonAt(this, u"关 闭"_s, 580, 407, 70);
    connect(previewButton, &QPushButton::clicked, this, &SalesQueryWindow::preview);
    connect(printButton, &QPushButton::clicked, this, &SalesQueryWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    if (m_opening.oneShift) {
        query();
        if (!m_usable)
            return;
    }
    // setSummary() runs after the one-shift query, so the summary is built from rows that are
    // already read. It also writes the setting back.
    if (m_settings.isTrue(keys::salesSummary))
        setSummary(true);
    fillTypes();
}

SalesQueryWindow::~SalesQueryWindow() = default;

void SalesQueryWindow::fillTypes()
{
    // '全部' is always entry 0 and is selected, so a fresh window filters by no type. The name combo
    // keeps only its '全部' until a type is activated.
    m_type->clear();
    m_type->addItem(kAllEntries);
    m_type->addItems(articleTypes(m_db.articles()));
    m_type->setCurrentIndex(0);
}

void SalesQueryWindow::fillNames()
{
    // Each type choice resets the names to '全部' plus that type's articles, so a name from a
    // previous type cannot stay selected.
    m_name->clear();
    m_name->addItem(kAllEntries);
    for (const Article& a : m_db.articlesOfType(m_type->currentText()))
        m_name->addItem(a.name);
    m_name->setCurrentIndex(0);
}

// Only sets the dates; nothing is read until query() is called.
void SalesQueryWindow::setDates(QDate from, QDate to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void SalesQueryWindow::query()
{
    std::optional<QList<SaleLine>> lines;
    std::optional<Period> queried;
    if (m_opening.oneShift) {
        // The shift period text ('start 至 end') is parsed here. An unreadable text gives no
        // period.
        const auto period = readShiftPeriod(m_opening.shiftPeriod);
        if (!period) {
            // During construction the window is not yet visible, so only the flag and the message
            // apply. Once it is shown, reject() closes it.
            m_usable = false;
            showMessage(u"时间段发生错误，查询失败！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle,
                        this);
            if (isVisible())
                reject();
            return;
        }
        lines = readSales(m_db, *period);
        queried = period;
    } else {
        if (m_to->date() < m_from->date()) {
            showMessage(u"请注意开始日期和结束日期！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle,
                        this);
            return;
        }
        // The article filter applies only together with a type.
        const QString type = m_type->currentText() == kAllEntries ? QString() : m_type->currentText();
        // A name counts only with a type. For example, type '全部' with any name gives both strings
        // empty, and that reads every sale of the period.
        const QString name = type.isEmpty() || m_name->currentText() == kAllEntries ? QString() : m_name->currentText();
        lines = readSales(m_db, daysPeriod(m_from->date(), m_to->date()), type, name);
        // The takings use the same day period as the sales read. They are not filtered by type or
        // name.
        queried = daysPeriod(m_from->date(), m_to->date());
    }
    const auto takings = m_db.takingsByMethod(*queried);
    // The error appears even when only the takings read failed. Both reads finish before anything
    // is shown.
    if (!lines || !takings) {
        // The lists and their totals stay as they were.
        showMessage(u"读取数据失败，查询失败！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    SalesTable table = salesTable(*lines);
    m_detail->rows()->setRows(std::move(table.rows));
    m_quantity->setText(table.quantity);
    m_total->setText(table.total);
    QStringList methods;
    // takingsOfEveryMethod() gives one entry per method. Each becomes 'method amount元', and the
    // entries are joined by three spaces.
    for (const MethodTakings& t : takingsOfEveryMethod(*takings))
        methods << t.method + u" "_s + fenText(t.amount) + u"元"_s;
    m_methodTakings->setText(methods.join(u"   "_s));
    // The summaries are rebuilt only while they are shown. Switching the box on later builds them
    // through setSummary().
    if (m_summaryBox->isChecked())
        buildSummary();
}

// Called both by the checkbox and by the constructor, and each call stores the choice in the
// settings. The detail list and the two summaries are never visible at the same time.
void SalesQueryWindow::setSummary(bool on)
{
    m_summaryBox->setChecked(on);
    m_settings.write(keys::salesSummary, truthWord(on));
    m_summary->setVisible(on);
    m_staffSummary->setVisible(on);
    m_detail->setVisible(!on);
    if (on)
        buildSummary();
}

void SalesQueryWindow::buildSummary()
{
    // Both summaries parse the detail list's text cells back into numbers, so they show exactly
    // what the detail list shows.
    m_summary->rows()->setRows(salesSummary(m_detail->rows()->rows()));
    m_staffSummary->rows()->setRows(staffSalesSummary(m_detail->rows()->rows()));
}

bool SalesQueryWindow::fillReport(ReportGrid& grid)
{
    if (!loadReportTemplate(grid, m_folder.file(reportfile::sales)))
        return false;
    const bool summary = m_summaryBox->isChecked();
    if (summary)
        rowSort(*m_summary->rows(), salecol::type, 1, rowsort::text);
    SalesReportFields fields;
    fields.summary = summary;
    fields.oneShift = m_opening.oneShift;
    fields.shiftPeriod = m_opening.shiftPeriod;
    // The dates, type and name are always passed. fillSalesReport() uses them only in free mode.
    fields.from = m_from->date();
    fields.to = m_to->date();
    fields.type = m_type->currentText();
    fields.name = m_name->currentText();
    fields.quantity = m_quantity->text();
    fields.total = m_total->text();
    fillSalesReport(grid, (summary ? m_summary : m_detail)->rows()->rows(), fields);
    return true;
}

void SalesQueryWindow::preview()
{
    // Preview fills the member grid, because the preview window is created once, owned by this
    // window, and shows that grid.
    if (!fillReport(*m_report))
        return;
    if (!m_preview)
        m_preview = new ReportPreview(this);
    m_preview->show(*m_report);
}

void SalesQueryWindow::print()
{
    // Printing uses a grid of its own, so it leaves the grid that an open preview shows untouched.
    ReportGrid report;
    if (fillReport(report))
        printReportWithDialog(report, this);
}

} // namespace tavrin
