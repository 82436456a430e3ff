/*
 * Builds the handover history dialog and the handover detail dialog. A query by date range, by the
 * current month or by staff member reads the handover records and cash counts together, then fills
 * the handover list and its totals. When a per-shift list is shown, that list is derived from the
 * handover list's rows. Radio buttons swap which list and which totals box is visible over the
 * same area, and the per-shift list is rebuilt when its column titles must change. Double-clicking
 * or the context menu opens the modal detail window for the selected handover, or passes its 时段
 * text to the host's shift query callback.
 */
#include "historywindow.h"

#include "store/clock.h"
#include "store/moneytext.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// One message for every failed read; whatever the lists showed before stays in place.
const QString kReadFailed = u"读取数据失败，查询失败！"_s;

// The staff filter: its list is refilled from the staff accounts each time it drops down.
class StaffFilterBox : public QComboBox {
public:
    // The box is filled at once, so the "全部" entry and the current staff exist before the first
    // query calls user().
    StaffFilterBox(ShopDatabase& db, QWidget* parent) : QComboBox(parent), m_db(db) { refill(); }
    // Keeps the chosen name while it is still listed.
    void refill()
    {
        // The chosen text is saved before clear() wipes it. If that name is no longer listed, the
        // index falls back to 0, which is "全部".
        const QString chosen = currentText();
        clear();
        addItem(kAll);
        QStringList names;
        for (const StaffMember& member : m_db.staff())
            names << member.name;
        // The owner hands over too, under his fixed name, which has no staff account.
        if (!names.contains(kOwner))
            names << kOwner;
        addItems(names);
        const int index = findText(chosen);
        setCurrentIndex(index >= 0 ? index : 0);
    }
    // Refilling on every drop-down picks up staff accounts added or removed while the window is
    // open.
    void showPopup() override
    {
        refill();
        QComboBox::showPopup();
    }
    // The chosen name; empty for everybody.
    QString user() const { return currentText() == kAll ? QString() : currentText(); }

    static inline const QString kAll = QStringLiteral("全部");
    static inline const QString kOwner = QStringLiteral("BOSS");

private:
    ShopDatabase& m_db;
};

// Plain text format keeps staff names and remarks from being interpreted as rich text. Every label
// is 22 pixels high and gets an object name only when one is passed.
QLabel* labelAt(QWidget* parent, const QString& text, int x, int y, int width, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setGeometry(x, y, width, 22);
    return label;
}

// Figures read "0.00" until the first query fills them.
QLabel* figureAt(QWidget* parent, const QString& name, int x, int y, int width)
{
    QLabel* label = labelAt(parent, u"0.00"_s, x, y, width, name);
    label->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    return label;
}

// With auto-default off, pressing Enter in the dialog does not trigger a button.
QPushButton* buttonAt(QWidget* parent, const QString& name, const QString& text, int x, int y, int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(x, y, width, 26);
    button->setAutoDefault(false);
    return button;
}

// Starts on today's date from Clock::now(), so both date boxes of a new window name the same day.
QDateEdit* dateBoxAt(QWidget* parent, const QString& name, const QString& accessible, int x, int y)
{
    auto* box = new QDateEdit(Clock::now().date(), parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    box->setGeometry(x, y, 110, 24);
    return box;
}

} // namespace

HandoverHistoryWindow::HandoverHistoryWindow(ShopDatabase& db, bool barOnly, HistoryList list, HistoryHost host,
                                             QWidget* parent)
    : QDialog(parent), m_db(db), m_barOnly(barOnly), m_host(std::move(host))
{
    setWindowTitle(u"交班情况查询"_s);
    setFixedSize(833, 422);

    QLabel* periodCaption = labelAt(this, u"统计时间："_s, 8, 8, 66);
    m_from = dateBoxAt(this, u"日期框1"_s, u"统计开始日期"_s, 74, 7);
    periodCaption->setBuddy(m_from);
    labelAt(this, u"至"_s, 188, 8, 16);
    m_to = dateBoxAt(this, u"日期框2"_s, u"统计结束日期"_s, 206, 7);
    QLabel* staffCaption = labelAt(this, u"当班员工："_s, 326, 8, 66);
    m_staff = new StaffFilterBox(m_db, this);
    m_staff->setObjectName(u"组合框1"_s);
    m_staff->setAccessibleName(u"当班员工"_s);
    m_staff->setGeometry(392, 7, 110, 24);
    staffCaption->setBuddy(m_staff);
    QPushButton* query = buttonAt(this, u"超级按钮1"_s, u"[查 询]"_s, 518, 6, 86);
    QPushButton* month = buttonAt(this, u"超级按钮2"_s, u"{本月查询}"_s, 610, 6, 100);
    QPushButton* leave = buttonAt(this, u"超级按钮3"_s, u"退出"_s, 740, 6, 84);
    connect(query, &QPushButton::clicked, this, &HandoverHistoryWindow::queryDates);
    connect(month, &QPushButton::clicked, this, &HandoverHistoryWindow::queryMonth);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only when the user chooses an entry, not when refill() calls
    // setCurrentIndex, so refilling the box never starts a query.
    connect(m_staff, &QComboBox::activated, this, &HandoverHistoryWindow::queryPerson);
    // Any date edit marks the dates as chosen, so the next staff query uses the date boxes instead
    // of the period already shown.
    for (QDateEdit* box : {m_from, m_to})
        connect(box, &QDateEdit::dateChanged, this, [this] { m_datesChosen = true; });

    m_period = labelAt(this, u">>"_s, 8, 36, 420, u"透明标签10"_s);
    m_period->setStyleSheet(u"color: #1d3f6e;"_s);
    const QString radioTexts[] = {u"交班详细"_s, u"班次进货列表"_s, u"班次吧台加货列表"_s};
    int x = 440;
    // Radio i stands for HistoryList i + 1, which matches the enum's values 1 to 3. currentList,
    // showList and the initial check all rely on this mapping.
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = new QRadioButton(radioTexts[i], this);
        m_lists[i]->setObjectName(u"单选框"_s + QString::number(i + 1));
        m_lists[i]->setGeometry(x, 36, i == 2 ? 140 : 110, 22);
        x += i == 2 ? 140 : 120;
        const auto shown = static_cast<HistoryList>(i + 1);
        connect(m_lists[i], &QRadioButton::clicked, this, [this, shown] { showList(shown); });
    }
    // Bar-only mode does not offer the transfer-to-bar list.
    m_lists[2]->setVisible(!m_barOnly);

    m_handovers = new TextList(handoverListColumns(), this);
    m_handovers->setObjectName(u"超级列表框1"_s);
    m_handovers->setAccessibleName(u"交班记录列表"_s);
    m_handovers->setGeometry(7, 64, 819, 262);
    // The per-shift list gets purchase titles only for the purchase list and transfer titles
    // otherwise; showList rebuilds it later if another list needs other titles.
    buildShiftList(list == HistoryList::Purchases ? list : HistoryList::Transfers);
    connect(m_handovers, &TextList::rowDoubleClicked, this, [this] { openDetail(); });

    m_menu = new QMenu(u"右键菜单"_s, this);
    m_menu->setObjectName(u"右键菜单"_s);
    m_menu->setAccessibleName(u"交班记录操作"_s);
    // A disabled caption entry heads the menu.
    m_menu->addAction(u"请选择操作"_s)->setEnabled(false);
    m_menu->addSeparator();
    QAction* detail = m_menu->addAction(u"交班商品详细"_s);
    connect(detail, &QAction::triggered, this, &HandoverHistoryWindow::openDetail);
    m_menu->addSeparator();
    for (const QString& text : {shiftquery::purchases, shiftquery::transfers}) {
        QAction* entry = m_menu->addAction(text);
        // The transfer entry stays in the menu but is hidden in bar-only mode, matching the hidden
        // radio button.
        entry->setVisible(!(m_barOnly && text == shiftquery::transfers));
        connect(entry, &QAction::triggered, this, [this, text] { openSelectedShift(text); });
    }
    m_menu->addSeparator();
    QAction* sales = m_menu->addAction(shiftquery::sales);
    connect(sales, &QAction::triggered, this, [this] { openSelectedShift(shiftquery::sales); });
    m_menu->addSeparator();
    addCsvExportEntry(m_menu, m_handovers, this);
    // Entries without an object name take their text as one, so each action can be found by its
    // caption.
    for (QAction* a : m_menu->actions())
        if (!a->isSeparator() && a->objectName().isEmpty())
            a->setObjectName(a->text());
    // The request position is in the list's viewport coordinates, so it is mapped from the
    // viewport to place the popup at the cursor.
    connect(m_handovers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_handovers->viewport()->mapToGlobal(at)); });

    // Both totals boxes occupy the same place below the lists; only the one that belongs to the
    // visible list is shown.
    m_handoverTotals = new QGroupBox(this);
    m_handoverTotals->setObjectName(u"分组框2"_s);
    m_handoverTotals->setGeometry(7, 330, 819, 58);
    labelAt(m_handoverTotals, u"合计："_s, 10, 7, 44);
    const QString totalCaptions[] = {u"商品收入："_s, u"网费收入："_s, u"点卡收入："_s, u"合计收入："_s};
    x = 60;
    for (int i = 0; i < 4; ++i) {
        labelAt(m_handoverTotals, totalCaptions[i], x, 7, 70);
        // The four figures are named 透明标签4 to 透明标签7, in the order of the captions.
        m_totals[i] = figureAt(m_handoverTotals, u"透明标签"_s + QString::number(i + 4), x + 70, 7, 110);
        x += 190;
    }
    // The cash counts: one person's shortages over a month with the staff filter.
    const QString cashCaptions[] = {u"应有现金："_s, u"实点现金："_s, u"差额："_s};
    x = 60;
    for (int i = 0; i < 3; ++i) {
        labelAt(m_handoverTotals, cashCaptions[i], x, 30, 70);
        // chopped(1) drops the caption's trailing full-width colon, so "差额：" gives the name
        // "现金合计差额".
        m_cashTotals[i] = figureAt(m_handoverTotals, u"现金合计"_s + cashCaptions[i].chopped(1), x + 70, 30, 110);
        m_cashTotals[i]->setAccessibleName(u"合计"_s + cashCaptions[i].chopped(1));
        x += 190;
    }
    m_shiftTotals = new QGroupBox(this);
    m_shiftTotals->setObjectName(u"分组框3"_s);
    m_shiftTotals->setGeometry(7, 330, 819, 36);
    labelAt(m_shiftTotals, u"合计："_s, 10, 7, 44);
    labelAt(m_shiftTotals, u"总数量："_s, 60, 7, 60);
    m_shiftQuantity = figureAt(m_shiftTotals, u"透明标签14"_s, 120, 7, 120);
    m_shiftQuantity->setText(u"0"_s);
    labelAt(m_shiftTotals, u"总金额："_s, 250, 7, 60);
    m_shiftValue = figureAt(m_shiftTotals, u"透明标签13"_s, 310, 7, 150);

    QLabel* hint = labelAt(this, u">>双击/右键 可选择查看交班商品详细状态"_s, 8, 394, 400, u"透明标签9"_s);
    hint->setStyleSheet(u"color: #1d5fb0;"_s);

    // Visibility is set directly rather than through showList, which would also read per-shift
    // sums before any handover is listed.
    m_lists[static_cast<int>(list) - 1]->setChecked(true);
    const bool perShift = list != HistoryList::Handovers;
    m_shifts->setVisible(perShift);
    m_shiftTotals->setVisible(perShift);
    m_handovers->setVisible(!perShift);
    m_handoverTotals->setVisible(!perShift);
    // The first query runs last, once every list and label it fills exists. If a per-shift list
    // was chosen, fillHandovers fills that list too.
    queryMonth();
}

HandoverHistoryWindow::~HandoverHistoryWindow() = default;

// Falls back to Handovers when neither of the other two radios is checked.
HistoryList HandoverHistoryWindow::currentList() const
{
    if (m_lists[1]->isChecked())
        return HistoryList::Purchases;
    if (m_lists[2]->isChecked())
        return HistoryList::Transfers;
    return HistoryList::Handovers;
}

void HandoverHistoryWindow::queryDates()
{
    // An equal start and end date is accepted and queries that single day.
    if (m_to->date() < m_from->date()) {
        showMessage(u"请注意开始日期和结束日期！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    fillHandovers(daysPeriod(m_from->date(), m_to->date()));
}

// Runs when the staff filter is chosen, re-querying either the remembered period or the date
// boxes.
void HandoverHistoryWindow::queryPerson()
{
    // The period shown stays (the month of "{本月查询}" too), unless other dates were chosen since.
    if (m_shownPeriod && !m_datesChosen)
        fillHandovers(*m_shownPeriod);
    else
        queryDates();
}

void HandoverHistoryWindow::queryMonth()
{
    fillHandovers(monthPeriod(Clock::now().date()));
}

void HandoverHistoryWindow::fillHandovers(const Period& period)
{
    // Both reads use the staff filter's current name; an empty name means all staff.
    const auto records = readHandoverRecords(m_db, period, static_cast<StaffFilterBox*>(m_staff)->user());
    const auto counts = readCashCounts(m_db, period, static_cast<StaffFilterBox*>(m_staff)->user());
    if (!records || !counts) {
        // The lists stay as they were, with the period they show.
        showMessage(kReadFailed, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    m_period->setText(periodCaption(period));
    // The period is remembered for staff queries, and the dates-chosen flag is cleared, because
    // the boxes' choice has now been applied.
    m_shownPeriod = period;
    m_datesChosen = false;
    // The selected handover's ID is saved before setRows replaces the rows.
    const int selected = m_handovers->currentRow();
    const QString selectedId = selected >= 0 ? m_handovers->rows()->cell(selected, handovercol::id) : QString();
    const HandoverTable table = handoverTable(*records, *counts);
    m_handovers->rows()->setRows(table.rows);
    // The shift that was selected stays selected when it is listed again.
    for (int r = 0; !selectedId.isEmpty() && r < table.rows.size(); ++r)
        if (table.rows[r].value(handovercol::id) == selectedId)
            m_handovers->selectRow(r);
    const QString totals[] = {table.goods, table.fees, table.cards, table.total};
    for (int i = 0; i < 4; ++i)
        m_totals[i]->setText(totals[i]);
    const QString cashTotals[] = {table.expected, table.counted, table.difference};
    for (int i = 0; i < 3; ++i)
        m_cashTotals[i]->setText(cashTotals[i]);
    // The per-shift list is derived from the handover rows just set, so it is refreshed here while
    // it is shown. When it is hidden, showList refills it once it is switched to.
    if (currentList() != HistoryList::Handovers)
        fillShifts();
}

void HandoverHistoryWindow::fillShifts()
{
    // Uses the handover rows as displayed, including the staff filter and last-first order, even
    // while the handover list is hidden.
    const auto table = readShiftTable(m_db, m_handovers->rows()->rows(), currentList());
    if (!table) {
        showMessage(kReadFailed, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    m_shifts->rows()->setRows(table->rows);
    m_shiftQuantity->setText(table->quantity);
    m_shiftValue->setText(table->value);
}

void HandoverHistoryWindow::showList(HistoryList list)
{
    // Checking the radio here keeps the buttons in step when the list is switched from code.
    m_lists[static_cast<int>(list) - 1]->setChecked(true);
    const bool perShift = list != HistoryList::Handovers;
    m_handovers->setVisible(!perShift);
    m_handoverTotals->setVisible(!perShift);
    m_shifts->setVisible(perShift);
    m_shiftTotals->setVisible(perShift);
    if (!perShift)
        return;
    // The titles of the quantity and value columns follow the list shown.
    if (m_shifts->rows()->columns().value(shiftcol::quantity).header !=
        shiftListColumns(list).value(shiftcol::quantity).header) {
        // The old list is deleted, which also drops its connections, and a new one with the other
        // titles is built in the same place.
        delete m_shifts;
        buildShiftList(list);
    }
    // The per-shift list is always refilled when it is shown, because the handover rows may have
    // changed while it was hidden.
    fillShifts();
}

void HandoverHistoryWindow::buildShiftList(HistoryList list)
{
    m_shifts = new TextList(shiftListColumns(list), this);
    m_shifts->setObjectName(u"超级列表框2"_s);
    m_shifts->setAccessibleName(list == HistoryList::Purchases ? u"班次进货列表"_s : u"班次吧台加货列表"_s);
    m_shifts->setGeometry(7, 64, 819, 262);
    // show() is needed because a child created after its parent is already visible stays hidden,
    // so a rebuilt list would not appear without it.
    m_shifts->show();
    enableCsvExport(m_shifts);
    // A double-click passes the row index to openShiftRow.
    connect(m_shifts, &TextList::rowDoubleClicked, this, &HandoverHistoryWindow::openShiftRow);
}

void HandoverHistoryWindow::openDetail()
{
    // Nothing happens unless a handover row is selected.
    const int row = m_handovers->currentRow();
    if (row < 0)
        return;
    const TextListModel* rows = m_handovers->rows();
    const auto snapshots = readSnapshots(m_db, rows->cell(row, handovercol::id));
    // The cash count is read by the same handover ID, and both reads must succeed. The count's
    // value becomes the heading's cash, which the detail window shows as not counted when it is
    // empty.
    const auto count = m_db.cashCount(rows->cell(row, handovercol::id));
    if (!snapshots || !count) {
        showMessage(kReadFailed, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    HandoverDetailWindow detail(m_barOnly,
                                {rows->cell(row, handovercol::period), rows->cell(row, handovercol::user),
                                 rows->cell(row, handovercol::remark), *count},
                                *snapshots, this);
    // exec() runs the detail window modally, and the window is destroyed when this method returns.
    detail.exec();
}

void HandoverHistoryWindow::openSelectedShift(const QString& query)
{
    const int row = m_handovers->currentRow();
    // Does nothing without a selected handover or when the host provides no shift query callback.
    if (row < 0 || !m_host.openShiftQuery)
        return;
    // The host receives the query name and the row's 时段 text as displayed.
    m_host.openShiftQuery(query, m_handovers->rows()->cell(row, handovercol::period));
}

void HandoverHistoryWindow::openShiftRow(int row)
{
    if (row < 0 || !m_host.openShiftQuery)
        return;
    const QString period = m_shifts->rows()->cell(row, shiftcol::period);
    // The query follows the list shown: purchases for the purchase list, transfers otherwise.
    m_host.openShiftQuery(currentList() == HistoryList::Purchases ? shiftquery::purchases : shiftquery::transfers,
                          period);
}

// ---------------------------------------------------------------- 交班详情

HandoverDetailWindow::HandoverDetailWindow(bool barOnly, const HandoverDetailHeading& heading,
                                           const QList<HandoverSnapshot>& snapshots, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(u"交班详情"_s);
    setFixedSize(587, 533);

    labelAt(this, u"当班时段:"_s, 8, 8, 62);
    QLabel* periodLabel = labelAt(this, heading.period, 70, 8, 340, u"透明标签1"_s);
    periodLabel->setStyleSheet(u"color: #1d3f6e;"_s);
    labelAt(this, u"当班人:"_s, 420, 8, 50);
    QLabel* userLabel = labelAt(this, heading.user, 470, 8, 110, u"透明标签2"_s);
    userLabel->setStyleSheet(u"color: #1d3f6e;"_s);
    QLabel* remarkCaption = labelAt(this, u"备注:"_s, 8, 32, 62);
    QLabel* remarkLabel = labelAt(this, heading.remark, 70, 32, 510, u"备注"_s);
    remarkLabel->setStyleSheet(u"color: #1d3f6e;"_s);
    remarkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    remarkLabel->setAccessibleName(u"交班备注"_s);
    remarkCaption->setBuddy(remarkLabel);

    m_list = new TextList(snapshotListColumns(barOnly), this);
    m_list->setObjectName(u"超级列表框1"_s);
    m_list->setAccessibleName(u"交班商品详细列表"_s);
    m_list->setGeometry(6, 60, 575, 344);
    enableCsvExport(m_list);
    // The sort kind depends on the column: type and name sort as text, the quantity columns up to
    // sales volume as whole numbers, and price and subtotal as decimals. This relies on the
    // snapshotcol order.
    connect(m_list, &TextList::headerClicked, this, [this](int column) {
        const int kind = column <= snapshotcol::name   ? clicksort::text
                         : column <= snapshotcol::sold ? clicksort::wholeNumber
                                                       : clicksort::decimal;
        columnClickSort(*m_list, column, kind);
    });

    // The rows arrive last snapshot first, with prices and subtotals rounded to two decimals.
    const SnapshotTable table = snapshotTable(snapshots, barOnly);
    m_list->rows()->setRows(table.rows);

    QLabel* sales = labelAt(this, table.salesLine, 8, 410, 570, u"透明标签3"_s);
    sales->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    labelAt(this, u"统计数量（预售额）："_s, 8, 434, 200);
    QLabel* stock = labelAt(this, table.stockLine, 8, 454, 570, u"透明标签4"_s);
    stock->setStyleSheet(u"color: #1d3f6e;"_s);
    stock->setWordWrap(true);
    stock->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The cash count of the handover, with its denominations.
    QString cashLine = u"现金清点：未清点"_s;
    QString piecesLine;
    // Without a cash count, only "未清点" is shown and the second line stays empty.
    if (heading.cash) {
        const CashCountRow& c = *heading.cash;
        cashLine = u"现金清点：上班留存 "_s + fenText(c.floatIn) + u"  应有现金 "_s + fenText(c.expected) +
                   u"  实点现金 "_s + fenText(c.counted) + u"  差额 "_s + fenText(c.difference);
        QStringList parts;
        // Denominations are space-separated "face:count" pairs, so "100:3 50:1" becomes "100元×3
        // 50元×1". Empty parts are skipped, so an empty string yields the "未按面额清点" text.
        for (const QString& part : c.denominations.split(u' ', Qt::SkipEmptyParts))
            parts << part.section(u':', 0, 0) + u"元×"_s + part.section(u':', 1);
        piecesLine = u"留存备用金 "_s + fenText(c.floatOut) + u"  上交 "_s + fenText(c.handedIn) + u"  "_s +
                     (parts.isEmpty() ? u"面额：未按面额清点"_s : u"面额："_s + parts.join(u"  "_s));
    }
    QLabel* cash = labelAt(this, cashLine, 8, 484, 570, u"现金清点"_s);
    // The line turns red when the counted cash fell short, meaning a negative difference.
    cash->setStyleSheet(heading.cash && heading.cash->difference < 0 ? u"color: #c00000;"_s : u"color: #1d3f6e;"_s);
    cash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* pieces = labelAt(this, piecesLine, 8, 506, 570, u"面额明细"_s);
    pieces->setStyleSheet(u"color: #1d3f6e;"_s);
    pieces->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace tavrin
