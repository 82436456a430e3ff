/*
 * Builds the journal query dialog: period, person and kind filters above a text list, with a row
 * count, CSV export and close. The person and kind lists are filled once, at construction, so
 * names journaled later appear only after the window is reopened. query runs at the end of the
 * constructor, so the window opens already showing the default period. Each query reads the four
 * filters and rejects a start later than the end. On success it replaces the list's rows and the
 * count.
 */
#include "journalwindow.h"

#include "journal.h"
#include "store/clock.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

QList<ListColumn> journalColumns()
{
    // Headers and widths, in the order of the journalcolumn indices and of the six texts
    // journalRows puts in each row.
    return {{u"时间"_s, 190}, {u"用户名"_s, 80}, {u"操作"_s, 100},
            {u"对象"_s, 160}, {u"原值"_s, 180},  {u"新值"_s, 180}};
}

// The label gets no parent here; adding it to the filters layout later gives it the dialog as
// parent.
QLabel* captionFor(QWidget* box, const QString& text)
{
    auto* label = new QLabel(text);
    label->setBuddy(box);
    return label;
}

} // namespace

JournalWindow::JournalWindow(ShopDatabase& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(u"操作日志查询"_s);
    setObjectName(u"操作日志查询"_s);
    resize(900, 520);

    const QDateTime now = Clock::now();
    // Default period runs from midnight thirty days back to 23:59:59 today; with today as day 31
    // of a month it covers day 1 at 00:00:00 through day 31 at 23:59:59.
    m_from = new QDateTimeEdit(QDateTime(now.date().addDays(-30), QTime(0, 0)));
    m_from->setObjectName(u"开始时间"_s);
    m_from->setAccessibleName(u"开始时间"_s);
    m_from->setDisplayFormat(u"yyyy-MM-dd HH:mm:ss"_s);
    m_from->setCalendarPopup(true);
    m_to = new QDateTimeEdit(QDateTime(now.date(), QTime(23, 59, 59)));
    m_to->setObjectName(u"结束时间"_s);
    m_to->setAccessibleName(u"结束时间"_s);
    m_to->setDisplayFormat(u"yyyy-MM-dd HH:mm:ss"_s);
    m_to->setCalendarPopup(true);
    m_person = new QComboBox;
    m_person->setObjectName(u"用户名框"_s);
    m_person->setAccessibleName(u"用户名"_s);
    m_person->addItems(journalPersonChoices(m_db));
    m_kind = new QComboBox;
    m_kind->setObjectName(u"操作类型框"_s);
    m_kind->setAccessibleName(u"操作类型"_s);
    m_kind->addItems(journalKindChoices());
    auto* search = new QPushButton(u"查询"_s);
    search->setObjectName(u"查询"_s);
    search->setAccessibleName(u"查询"_s);
    search->setDefault(true);

    m_list = new TextList(journalColumns());
    m_list->setObjectName(u"日志列表"_s);
    m_list->setAccessibleName(u"操作日志列表"_s);
    m_count = new QLabel;
    m_count->setObjectName(u"条数标签"_s);
    auto* exportButton = new QPushButton(u"导出CSV…"_s);
    exportButton->setObjectName(u"导出CSV…"_s);
    exportButton->setAccessibleName(u"导出操作日志为CSV文件"_s);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"关闭"_s);
    close->setAccessibleName(u"关闭"_s);

    auto* filters = new QHBoxLayout;
    filters->addWidget(captionFor(m_from, u"从："_s));
    filters->addWidget(m_from);
    filters->addWidget(captionFor(m_to, u"至："_s));
    filters->addWidget(m_to);
    filters->addWidget(captionFor(m_person, u"用户："_s));
    filters->addWidget(m_person);
    filters->addWidget(captionFor(m_kind, u"操作："_s));
    filters->addWidget(m_kind);
    filters->addWidget(search);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addLayout(filters);
    page->addWidget(m_list, 1);
    page->addLayout(buttons);

    // The export button triggers the action that enableCsvExport returns for the list.
    connect(exportButton, &QPushButton::clicked, enableCsvExport(m_list), &QAction::trigger);
    connect(search, &QPushButton::clicked, this, &JournalWindow::query);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    query();
}

void JournalWindow::query()
{
    const JournalQuery q{{m_from->dateTime(), m_to->dateTime()}, m_person->currentText(), m_kind->currentText()};
    // Equal start and end are allowed; a start later than the end is refused and the previous rows
    // stay shown.
    if (q.period.from > q.period.to) {
        showMessage(u"开始时间不能晚于结束时间！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    const auto rows = journalRows(m_db, q);
    // When the read fails, the list and the count keep their previous contents.
    if (!rows) {
        showMessage(u"读取数据失败，查询失败！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    m_count->setText(u"共 "_s + QString::number(rows->size()) + u" 条"_s);
    m_list->rows()->setRows(*rows);
}

} // namespace tavrin
