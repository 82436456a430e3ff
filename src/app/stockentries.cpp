// Stock-in, the article catalogue and bar replenishment: their entries in the main window.

#include "mainwindow.h"

#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "stock/replenishwindow.h"
#include "stock/stockinwindow.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void MainWindow::connectStockEntries()
{
    // The goods list follows every committed change of the store by itself (CounterDesk), row by
    // row, keeping the selection, the cart and the count: the windows have nothing to refill.
    auto refillGoods = [] {};
    auto stockHost = [this, refillGoods] {
        StockHost host;
        host.user = [this] { return m_context.session.user; };
        host.barOnly = m_context.session.barOnly();
        host.purchasesAllowed = [this] { return m_context.session.granted(governed::stockIn); };
        host.catalogueAllowed = [this] { return m_context.session.granted(governed::catalogue); };
        host.appendLog = [this](const QList<LogEntry>& entries) { appendLog(entries); };
        host.refillGoods = refillGoods;
        return host;
    };
    auto openStockIn = [this, stockHost](bool onManagement) {
        StockInWindow window(*m_context.db, stockHost(), onManagement, this);
        window.exec();
    };
    connect(menuEntry(u"商品进货"_s), &QAction::triggered, this, [openStockIn] { openStockIn(false); });
    connect(menuEntry(u"商品管理"_s), &QAction::triggered, this, [openStockIn] { openStockIn(true); });

    // The purchase of the selected article: the stock-in window stays open beside the counter.
    connect(menuEntry(u"商品入货"_s), &QAction::triggered, this, [this, stockHost] {
        const int row = m_goods->currentRow();
        if (row < 0)
            return;
        auto* window = findChild<StockInWindow*>();
        if (!window) {
            window = new StockInWindow(*m_context.db, stockHost(), false, this);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        window->show();
        window->raise();
        if (window->selectArticle(m_goods->rows()->cell(row, goods::id)))
            window->enterPurchase();
    });

    auto replenish = [this, refillGoods] {
        const int row = m_goods->currentRow();
        if (row < 0) {
            showMessage(u"请选择要加货的商品！"_s, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
            return;
        }
        const TextListModel& list = *m_goods->rows();
        ReplenishArticle article{list.cell(row, goods::id), list.cell(row, goods::type), list.cell(row, goods::name),
                                 list.cell(row, goods::warehouse), list.cell(row, goods::spec)};
        ReplenishHost host{[this] { return m_context.session.user; },
                           [this](const QList<LogEntry>& entries) { appendLog(entries); }, refillGoods};
        ReplenishWindow window(*m_context.db, std::move(article), std::move(host), this);
        window.exec();
    };
    connect(menuEntry(u"吧台加货"_s), &QAction::triggered, this, replenish);
    connect(menuEntry(u"仓库-> 吧台"_s), &QAction::triggered, this, replenish);
}

} // namespace tavrin
