#pragma once

#include "store/operationlog.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavrin {

class ShopDatabase;
class TextList;
namespace stockwidgets {
class RefillingBox;
}

// What the stock-in window needs from the main window.
struct StockHost {
    std::function<QString()> user; // written as 经手
    bool barOnly = false;          // purchases go straight into the bar
    // Whether the user logged in now may book purchases ("商品进货") and manage the catalogue
    // ("商品管理"): asked when the window opens and again at each booking, as the user may change
    // while the window stays open beside the counter.
    std::function<bool()> purchasesAllowed = [] { return true; };
    std::function<bool()> catalogueAllowed = [] { return true; };
    // Adds the entries of one booking to the operation log.
    std::function<void(const QList<LogEntry>&)> appendLog;
    // Refills the main window's goods list after stock or articles changed.
    std::function<void()> refillGoods;
};

// "商品入库管理": the goods-list tab, where purchases are entered into the pending list and booked
// all at once, and the management tab with the article catalogue.
class StockInWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNarrowTabs = 335;
    static constexpr int kWideTabs = 647;

    StockInWindow(ShopDatabase& db, StockHost host, bool onManagement, QWidget* parent = nullptr);

    TextList* goodsList() const { return m_goods; }
    TextList* pendingList() const { return m_pending; }
    TextList* catalogueList() const { return m_catalogue; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* pendingTotalBox() const { return m_total; }

    // Selects the article of that ID on the goods-list tab. When the type filter hides it (or the
    // list is older than the article), the filter goes back to "全部" and the list is read again;
    // false when the article is not in the shop.
    bool selectArticle(const QString& id);
    // The purchase entry for the selected goods-list row (a double click); nothing without one.
    void enterPurchase();
    // A code a scanner typed into the window (while no text box has the focus): its article is
    // selected on the goods-list tab and its purchase entered. An unknown code is named.
    void takeScan(const QString& code);
    void deletePending();
    // Books the pending lines; on success the window closes. Nothing happens without lines.
    void save();

    // Management tab.
    void addArticle();
    void editArticle();
    void deleteArticle();

    // The goods-list tab and the management list, each by its type filter.
    void refillGoods();
    void refillCatalogue();

    // Closing (close box, Escape, "退出" at the bottom): asks about pending lines first.
    void reject() override;
    // Pending lines not yet booked (whatever their total).
    bool holdsUnsavedWork() const;
    // Before the program ends: with pending lines, asks whether to book them first. False when
    // the user cancelled or the booking failed (the program then goes on, lines kept).
    bool settleBeforeEnding();

private:
    QWidget* buildGoodsTab();
    QWidget* buildCatalogueTab();
    void buildPendingPart();
    void tabChosen(int index);
    void updatePendingTotal();
    // Books the pending lines and says how it went; false when nothing was booked.
    bool book();
    // Closes the window after the goods list of the main window is refilled.
    void finish(int result);

    ShopDatabase& m_db;
    StockHost m_host;
    QTabWidget* m_tabs = nullptr;
    stockwidgets::RefillingBox* m_goodsType = nullptr;
    stockwidgets::RefillingBox* m_catalogueType = nullptr;
    TextList* m_goods = nullptr;
    TextList* m_pending = nullptr;
    TextList* m_catalogue = nullptr;
    QLabel* m_heading = nullptr;
    QLineEdit* m_total = nullptr;
};

} // namespace tavrin
