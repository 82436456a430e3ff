// The stock view and the purchase and replenishment histories: their entries in the main window.

#include "mainwindow.h"

#include "handover/handoverwindow.h"
#include "stockview/historywindows.h"
#include "stockview/reorder.h"
#include "stockview/stockdetailwindow.h"
#include "store/clock.h"
#include "store/datetimetext.h"

#include <QAction>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr int kTransfersButton = 5;
constexpr int kPurchasesButton = 7;
constexpr int kStockButton = 9;
} // namespace

void MainWindow::connectStockViewEntries()
{
    for (int pressable : {kTransfersButton, kPurchasesButton, kStockButton})
        m_toolActions[pressable]->setCheckable(true);

    // The stock view is not modal: a second request brings the open one to the front.
    auto openStockDetail = [this] {
        QAction* button = m_toolActions[kStockButton];
        button->setChecked(true);
        if (auto* open = findChild<StockDetailWindow*>()) {
            open->raise();
            open->activateWindow();
            return;
        }
        auto* window = new StockDetailWindow(*m_context.db, m_context.settings, this);
        window->setReorderTemplate(m_context.folder.file(kReorderTemplate));
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &QDialog::finished, button, [button] { button->setChecked(false); });
        window->show();
    };
    connect(menuEntry(u"库存状态"_s), &QAction::triggered, this, openStockDetail);
    connect(m_toolActions[kStockButton], &QAction::triggered, this, openStockDetail);

    // The query windows read the one-shift flag and the period from the session; closing them
    // clears both and releases their toolbar button.
    auto openPurchases = [this](bool oneShift, const QString& periodText) {
        Session& session = m_context.session;
        session.oneShift = oneShift;
        session.shiftPeriodText = periodText;
        if (oneShift)
            m_toolActions[kPurchasesButton]->setChecked(true);
        {
            PurchaseHistoryWindow window(*m_context.db, m_context.folder, {session.oneShift, session.shiftPeriodText},
                                         this);
            if (window.opened())
                window.exec();
        }
        session.oneShift = false;
        session.shiftPeriodText.clear();
        m_toolActions[kPurchasesButton]->setChecked(false);
    };
    auto openTransfers = [this](const QString& periodText) {
        Session& session = m_context.session;
        session.shiftPeriodText = periodText;
        m_toolActions[kTransfersButton]->setChecked(true);
        {
            TransferHistoryWindow window(*m_context.db, m_context.folder, session.shiftPeriodText, this);
            // "历史加货查询" opens the handover history in its view of transfers per shift, once
            // that window exists; until then the link is not shown.
            window.openHandoverHistory = m_openTransferHistory;
            if (window.opened())
                window.exec();
        }
        session.shiftPeriodText.clear();
        m_toolActions[kTransfersButton]->setChecked(false);
    };
    // The period the handover window hands on: the last handover time, "至 " and the time the
    // handover window shows.
    auto handoverPeriod = [this]() -> QString {
        QString now = dateTimeText(Clock::now());
        if (auto* handover = findChild<HandoverWindow*>())
            if (auto* shown = handover->findChild<QLabel*>(u"现在时间"_s))
                now = shown->text();
        return m_context.session.oneShiftPeriod(now);
    };

    connect(menuEntry(u"入货查询"_s), &QAction::triggered, this, [openPurchases] { openPurchases(false, {}); });
    connect(m_toolActions[kPurchasesButton], &QAction::triggered, this,
            [this, openPurchases] { openPurchases(true, m_context.session.oneShiftPeriod(Clock::now())); });
    connect(m_toolActions[kTransfersButton], &QAction::triggered, this,
            [this, openTransfers] { openTransfers(m_context.session.oneShiftPeriod(Clock::now())); });
    m_handoverLinks[u"本班进货详细"_s] = [openPurchases, handoverPeriod] { openPurchases(true, handoverPeriod()); };
    m_handoverLinks[u"本班吧台加货"_s] = [openTransfers, handoverPeriod] { openTransfers(handoverPeriod()); };
}

} // namespace tavrin
