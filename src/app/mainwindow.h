#pragma once

#include "appcontext.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QToolBar;

namespace tavrin {

class CountPanel;
enum class HistoryList;
class CounterDesk;
class SalePanel;
class TextList;
struct LogEntry;

// The counter: goods list, sale and count panels, operation log, notes, menus, toolbar, status bar
// and tray icon. Positions follow the client area (w × h) as the layout rule places them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reloads the current shift and refreshes everything that shows it. False when the clock is
    // earlier than the last handover: the message is shown and the program must end.
    bool restore();
    // Shows the login state: toolbar button 0, the mode text and the governed entries.
    void applyLoginState();
    // Opens or closes the governed entries by the session's rights.
    void applyRights();
    // Whether the logged-in user may use the item of the rights at that position; when not, says
    // so. Every window governed by a right asks this when it opens, whatever the way in.
    bool allowedOrRefused(int position);

    // Adds entries to the operation log, stamped with the current time: each at the top of the list,
    // and all at once at the end of the file.
    void appendLog(QList<LogEntry> entries);
    void loadLog();
    void saveNotes();
    // The close request of the close box, the menu, the toolbar and the tray: notes saved, then
    // the exit window decides.
    void requestClose();

    // How the program ends (closing the shop database and the tray icon is done before).
    void setExitHandler(std::function<void(int)> handler) { m_exitHandler = std::move(handler); }

    // Controls other parts and tests reach.
    QAction* toolbarAction(int index) const { return m_toolActions.value(index); }
    QAction* menuEntry(const QString& text) const;
    TextList* goodsList() const { return m_goods; }
    TextList* logList() const { return m_log; }
    CounterDesk* counter() const { return m_desk; }
    SalePanel* salePanel() const { return m_salePanel; }
    CountPanel* countPanel() const { return m_countPanel; }
    QLabel* modeLabel() const { return m_mode; }
    QWidget* client() const { return m_client; }
    QString statusText(int part) const;

    // Places every control for the client size (also called on every resize).
    void layoutClient();
    // The client height the layout rule works with: the area below the menu bar.
    int clientHeight() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildClient();
    void buildStatusBar();
    void buildTray();
    void buildCounter();
    void applyOperatingMode();
    // The clock check of the session; when it fails the refusal is shown and false returned.
    bool clockCheckOrRefuse();
    void toggleBossMode();
    void toggleLogSize();
    void openOwnerPasswordChange();
    void openHandover();
    void endProgram(int code);
    // Asks every open window that holds unsaved work before the program ends; false to go on.
    bool windowsLetProgramEnd();

    // The entries of the owner's windows, one file each (src/app/*entries.cpp): each connects its
    // menu entries, toolbar buttons and handover-window links to its windows.
    void connectStockEntries();
    void connectStockViewEntries();
    void connectHistoryEntries();
    void connectStatisticsEntries();
    void connectStaffEntries();
    void connectMaintenanceEntries();

    // Handover history and sales query (historyentries.cpp).
public:
    // Opens "交班情况查询" on one of its lists: modal from the menu, without modality from the
    // replenishment history's "历史加货查询" (HistoryList::Transfers).
    void openHandoverHistory(HistoryList list, bool modal);
    // Opens "商品销售详细查询", free or for one shift (period text: start, "至 ", end), modal; the
    // session's one-shift state is set while it is open and cleared when it closes.
    void openSalesQuery(bool oneShift, const QString& periodText);

private:
    AppContext& m_context;
    std::function<void(int)> m_exitHandler;

    QWidget* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_toolActions;
    QList<QAction*> m_menuEntries;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_goodsMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;

    QFrame* m_topBar = nullptr;
    QLabel* m_mode = nullptr;
    QLabel* m_slogan = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_saveNotes = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    TextList* m_goods = nullptr;
    TextList* m_log = nullptr;
    QObject* m_logViewport = nullptr; // watched for double clicks
    QWidget* m_rightPanel = nullptr;
    SalePanel* m_salePanel = nullptr;
    CountPanel* m_countPanel = nullptr;
    CounterDesk* m_desk = nullptr;
    QGroupBox* m_shiftPanel = nullptr;
    QLabel* m_previousTakings = nullptr;
    QList<QLabel*> m_statusParts;

    // What the handover window's query links open, by link text.
    QHash<QString, std::function<void()>> m_handoverLinks;

    // Stock view: what the link "历史加货查询" of the replenishment history opens (the handover
    // history in its view of transfers per shift); set by the handover history's entries. Unset,
    // the link is not shown.
    std::function<void()> m_openTransferHistory;

    bool m_notesLoaded = false;
    bool m_logEnlarged = false;
    QString m_savedModeText;
    bool m_leaving = false;
    bool m_built = false;
};

} // namespace tavrin
