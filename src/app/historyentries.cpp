// The handover history and the sales query: their entries in the main window.

#include "mainwindow.h"

#include "handover/handoverwindow.h"
#include "history/historywindow.h"
#include "history/salesquerywindow.h"
#include "stockview/historywindows.h"
#include "store/clock.h"
#include "store/datetimetext.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr int kSalesButton = 6;
} // namespace

void MainWindow::connectHistoryEntries()
{
    m_toolActions[kSalesButton]->setCheckable(true);
    connect(menuEntry(u"交班情况"_s), &QAction::triggered, this,
            [this] { openHandoverHistory(HistoryList::Handovers, true); });
    connect(menuEntry(u"销售查询"_s), &QAction::triggered, this, [this] { openSalesQuery(false, {}); });
    connect(m_toolActions[kSalesButton], &QAction::triggered, this, [this] {
        m_toolActions[kSalesButton]->setChecked(true);
        openSalesQuery(true, m_context.session.oneShiftPeriod(Clock::now()));
    });
    // The handover window hands on the last handover time, "至 " and the time it shows.
    m_handoverLinks[shiftquery::sales] = [this] {
        QString now = dateTimeText(Clock::now());
        if (auto* handover = findChild<HandoverWindow*>())
            if (auto* shown = handover->findChild<QLabel*>(u"现在时间"_s))
                now = shown->text();
        openSalesQuery(true, m_context.session.oneShiftPeriod(now));
    };
    m_openTransferHistory = [this] { openHandoverHistory(HistoryList::Transfers, false); };
}

void MainWindow::openSalesQuery(bool oneShift, const QString& periodText)
{
    Session& session = m_context.session;
    session.oneShift = oneShift;
    session.shiftPeriodText = oneShift ? periodText : QString();
    {
        SalesQueryWindow window(*m_context.db, m_context.settings, m_context.folder,
                                {session.oneShift, session.shiftPeriodText}, this);
        if (window.usable())
            window.exec();
    }
    session.oneShift = false;
    session.shiftPeriodText.clear();
    m_toolActions[kSalesButton]->setChecked(false);
}

void MainWindow::openHandoverHistory(HistoryList list, bool modal)
{
    // Also reached from the replenishment history of this shift, which everyone may open.
    if (!allowedOrRefused(governed::handoverHistory))
        return;
    HistoryHost host;
    // The query windows of one past shift, each for the shift's 时段.
    host.openShiftQuery = [this](const QString& query, const QString& period) {
        Session& session = m_context.session;
        if (query == shiftquery::sales) {
            openSalesQuery(true, period);
        } else if (query == shiftquery::purchases) {
            session.oneShift = true;
            session.shiftPeriodText = period;
            {
                PurchaseHistoryWindow window(*m_context.db, m_context.folder,
                                             {session.oneShift, session.shiftPeriodText}, this);
                if (window.opened())
                    window.exec();
            }
            session.oneShift = false;
            session.shiftPeriodText.clear();
        } else if (query == shiftquery::transfers) {
            session.shiftPeriodText = period;
            {
                TransferHistoryWindow window(*m_context.db, m_context.folder, session.shiftPeriodText, this);
                window.openHandoverHistory = m_openTransferHistory;
                if (window.opened())
                    window.exec();
            }
            session.shiftPeriodText.clear();
        }
    };
    // A modal window still open (the handover window, or the history the transfers were opened
    // from) would block a window beside it: the history then opens modal over that window.
    QWidget* over = QApplication::activeModalWidget();
    auto* window = new HandoverHistoryWindow(*m_context.db, m_context.session.barOnly(), list, std::move(host),
                                             over ? over : this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (modal || over) {
        window->exec();
    } else {
        window->show();
    }
}

} // namespace tavrin
