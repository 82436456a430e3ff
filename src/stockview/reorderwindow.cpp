/*
 * Dialog that shows the reorder lines and lets the user change the target of the chosen line.
 * m_lines is the data; the list rows mirror it and are matched to it by the ID in column 0 rather
 * than by position, so sorting the list by a header click does not break the match. A target
 * change rewrites that one row and the totals. Printing takes the lines in the list's current
 * order.
 */
#include "reorderwindow.h"

#include "reports/reportgrid.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"
#include "windowparts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockview;

namespace {

QList<ListColumn> reorderColumns()
{
    return {
        {u"ID"_s, 0},
        {u"类型"_s, 70},
        {u"商品名称"_s, 110},
        {u"库存"_s, 50, Qt::AlignRight},
        {u"警告"_s, 45, Qt::AlignRight},
        {u"目标"_s, 50, Qt::AlignRight},
        {u"补货数量"_s, 65, Qt::AlignRight},
        {u"最近进价"_s, 65, Qt::AlignRight},
        {u"最近进货日期"_s, 95},
        {u"预计金额"_s, 75, Qt::AlignRight},
    };
}

int sortKind(int column)
{
    switch (column) {
    case reordercol::type:
    case reordercol::name:
    case reordercol::lastDate:
        return clicksort::text;
    case reordercol::lastPrice:
    case reordercol::estimate:
        return clicksort::decimal;
    // The ID, stock, warning, target and shortfall columns sort as whole numbers.
    default:
        return clicksort::wholeNumber;
    }
}

} // namespace

ReorderWindow::ReorderWindow(ShopDatabase& db, QString templatePath, QWidget* parent)
    : QDialog(parent), m_db(db), m_templatePath(std::move(templatePath))
{
    setWindowTitle(u"补货单"_s);
    setObjectName(u"补货单"_s);
    resize(720, 420);

    m_list = new TextList(reorderColumns());
    m_list->setObjectName(u"补货列表"_s);
    m_list->setAccessibleName(u"补货单列表"_s);
    m_target = new QSpinBox;
    m_target->setObjectName(u"目标库存框"_s);
    // The box holds an int while targets are qint64, so rowChosen clamps a target into this range.
    m_target->setRange(0, std::numeric_limits<int>::max());
    // Disabled until a row that maps to a line is chosen.
    m_target->setEnabled(false);
    m_totals = new QLabel;
    m_totals->setObjectName(u"合计标签"_s);
    m_totals->setStyleSheet(u"font-weight: bold;"_s);

    auto* exportButton = button(u"导出CSV…"_s, u"导出CSV…"_s, u"导出补货单为CSV文件"_s);
    auto* printButton = button(u"打印"_s, u"打印"_s, u"打印补货单"_s);
    auto* closeButton = button(u"关闭"_s, u"关闭"_s, u"关闭补货单"_s);

    auto* edit = new QHBoxLayout;
    edit->addWidget(captionFor(m_target, u"目标库存："_s, u"所选商品的目标库存"_s));
    edit->addWidget(m_target);
    edit->addWidget(new QLabel(u"(默认为警告库存的两倍)"_s));
    edit->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_totals, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_list, 1);
    page->addLayout(edit);
    page->addLayout(buttons);

    // enableCsvExport returns its export action, and the button triggers that same action.
    connect(exportButton, &QPushButton::clicked, enableCsvExport(m_list), &QAction::trigger);
    connect(printButton, &QPushButton::clicked, this, &ReorderWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &TextList::currentRowChanged, this, &ReorderWindow::rowChosen);
    connect(m_target, &QSpinBox::valueChanged, this, &ReorderWindow::targetChanged);
    connect(m_list, &TextList::headerClicked, this,
            [this](int column) { columnClickSort(*m_list, column, sortKind(column)); });

    // On a failed read m_lines stays empty, so the list is empty and the totals read 0.
    if (std::optional<QList<ReorderLine>> lines = readReorderLines(m_db))
        m_lines = std::move(*lines);
    else
        showMessage(u"读取数据失败，查询失败！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
    QList<QStringList> rows;
    for (const ReorderLine& line : std::as_const(m_lines))
        rows.append(reorderRow(line));
    m_list->rows()->setRows(std::move(rows));
    m_totals->setText(reorderTotalsText(m_lines));
}

int ReorderWindow::lineOf(int row) const
{
    // A row of -1, which means no current row, returns -1 here.
    if (row < 0 || row >= m_list->rows()->rowCount())
        return -1;
    const qint64 id = m_list->rows()->cell(row, reordercol::id).toLongLong();
    // A linear search by ID; with duplicate IDs the first match wins.
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void ReorderWindow::rowChosen(int row)
{
    const int line = lineOf(row);
    m_target->setEnabled(line >= 0);
    if (line < 0)
        return;
    // Blocks the box's signals so that showing the line's target does not run targetChanged and
    // write it back.
    const QSignalBlocker quiet(m_target);
    m_target->setValue(static_cast<int>(std::clamp<qint64>(m_lines[line].target, 0, m_target->maximum())));
}

void ReorderWindow::targetChanged(int value)
{
    const int row = m_list->currentRow();
    const int line = lineOf(row);
    if (line < 0)
        return;
    // Only the chosen line and its row change; the totals are recomputed over every line.
    m_lines[line].target = value;
    m_list->rows()->setRow(row, reorderRow(m_lines[line]));
    m_totals->setText(reorderTotalsText(m_lines));
}

bool ReorderWindow::fillReport(ReportGrid& grid) const
{
    if (!loadReportTemplate(grid, m_templatePath))
        return false;
    // The lines in the order the list shows them.
    QList<ReorderLine> shown;
    // Rows without a matching line are left out; fillReorderReport also skips the lines with no
    // shortfall.
    for (int row = 0; row < m_list->rows()->rowCount(); ++row)
        if (const int line = lineOf(row); line >= 0)
            shown.append(m_lines[line]);
    // The date is today at midnight, written by dateTimeText.
    fillReorderReport(grid, shown, dateTimeText(QDateTime(Clock::now().date(), QTime(0, 0))));
    return true;
}

void ReorderWindow::print()
{
    ReportGrid grid;
    if (fillReport(grid))
        printReportWithDialog(grid, this);
}

} // namespace tavrin
