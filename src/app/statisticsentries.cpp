// The business statistics: their entries in the main window.

#include "mainwindow.h"

#include "history/salesquerywindow.h"
#include "statistics/statisticswindow.h"
#include "stockview/historywindows.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void MainWindow::connectStatisticsEntries()
{
    connect(menuEntry(u"销售统计"_s), &QAction::triggered, this, [this] {
        // The detail windows open beside the statistics, without blocking, for its two dates and
        // in free mode. They belong to the statistics window, which is modal: only its own windows
        // take input while it is open, and they close with it.
        StatisticsLinks links;
        links.purchases = [this](QWidget* parent, QDate first, QDate last) {
            auto* window = new PurchaseHistoryWindow(*m_context.db, m_context.folder, {}, parent);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setDates(first, last);
            window->show();
            window->query();
        };
        links.sales = [this](QWidget* parent, QDate first, QDate last) {
            auto* window = new SalesQueryWindow(*m_context.db, m_context.settings, m_context.folder, {}, parent);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setDates(first, last);
            window->show();
            window->query();
        };
        StatisticsWindow window(*m_context.db, std::move(links), this);
        window.exec();
    });
}

} // namespace tavrin
