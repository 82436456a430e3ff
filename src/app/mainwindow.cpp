/*
 * Builds and runs the main counter window. The constructor creates the menus, the client area, the
 * toolbar, the status bar and the counter desk, then lets each group of entries attach its
 * handlers, and sets m_built last so that resize events lay out the client only once every widget
 * exists. After a login, restore() reloads the shift and fills the window, and applyLoginState()
 * sets the journal user, the boss-mode texts and the rights. Menu entries are found by their
 * object name, which is their text. The program ends through endProgram, which sets m_leaving so
 * that closeEvent lets the window close.
 */
#include "mainwindow.h"

#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "desktop.h"
#include "handover/handoverwindow.h"
#include "history/historywindow.h"
#include "loginwindow.h"
#include "maintenance/aboutwindow.h"
#include "maintenance/exitwindow.h"
#include "staff/ownerpasswordwindows.h"
#include "stock/stockinwindow.h"
#include "stockview/stockdetailwindow.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "ui/icons.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Top-bar texts. toggleLogSize swaps in kLogView and restores whatever text was showing before.
const QString kNormalMode = u"吧台销售记录状态"_s;
const QString kBossMode = u"<你已进入老板模式>"_s;
const QString kLogView = u"{ 操作事件记录查看 }"_s;
const QString kEnterBoss = u"进入老板模式"_s;
const QString kLeaveBoss = u"退出老板模式"_s;

// Skin entries of the menu and the skin files they stand for.
const std::pair<QString, QString> kSkins[] = {
    {u"默认皮肤"_s, u"MSN.she"_s},  {u"立体风格"_s, u"立体.she"_s}, {u"QQ2009"_s, u"QQ2009.she"_s},
    {u"QQ2008"_s, u"QQ2008.she"_s}, {u"QQ影音"_s, u"QQ影音.she"_s}, {u"积木风格"_s, u"积木.she"_s},
    {u"中国红"_s, u"中国红.she"_s},
};

// Governed entries of the menus and the pop-up menu, by flag position.
const std::pair<QString, int> kGovernedEntries[] = {
    {u"初始化数据"_s, governed::initialiseData}, {u"老板密码修改"_s, governed::ownerPassword},
    {u"销售查询"_s, governed::salesQuery},       {u"库存状态"_s, governed::stockStatus},
    {u"交班情况"_s, governed::handoverHistory},  {u"商品进货"_s, governed::stockIn},
    {u"商品入货"_s, governed::stockIn},          {u"商品管理"_s, governed::catalogue},
    {u"入货查询"_s, governed::purchaseQuery},    {u"销售统计"_s, governed::statistics},
    {u"数据还原"_s, governed::restore},          {u"吧台加货"_s, governed::replenish},
    {u"仓库-> 吧台"_s, governed::replenish},
};

// Positions in m_toolActions, which counts separators too: with the list in buildToolbar, 9 is the
// 库存查询 button and 5 is 本班加货详细.
constexpr int kStockStatusButton = 9;
constexpr int kTransfersButton = 5;

// layoutClient resizes the third column, so its width of 145 here holds only until the first
// layout.
QList<ListColumn> logColumns()
{
    return {{u"时间  {双击表格可放大/缩小列表}"_s, 200, Qt::AlignLeft},
            {u"事件"_s, 60, Qt::AlignLeft},
            {u"商品"_s, 145, Qt::AlignLeft},
            {u"售价"_s, 50, Qt::AlignLeft},
            {u"数量"_s, 50, Qt::AlignLeft},
            {u"合计"_s, 100, Qt::AlignLeft}};
}

// Plain text, so names and values from data show exactly as stored.
QLabel* labelIn(QWidget* parent, const QString& text, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(u"Tavrin Counter"_s);
    setWindowTitle(u"Tavrin Counter"_s);
    setWindowIcon(tileIcon(u'T', QColor(0x2f, 0x6f, 0xb5)));
    resize(1024, 596);
    // endProgram calls this handler before it closes the window.
    m_exitHandler = [](int code) { QCoreApplication::exit(code); };
    buildMenus();
    buildClient();
    buildToolbar();
    buildStatusBar();
    buildCounter();
    connectStockEntries();
    connectStockViewEntries();
    connectHistoryEntries();
    connectStatisticsEntries();
    connectStaffEntries();
    connectMaintenanceEntries();
    applyOperatingMode();
    m_goods->rows()->setBandColour(QColor(0xEC, 0xEC, 0xEC));
    // Set before the first layoutClient call; eventFilter skips client resizes that come earlier.
    m_built = true;
    layoutClient();
}

MainWindow::~MainWindow() = default;

// A barcode scanner types into whatever has the focus: while no text box of the main window has
// it, the counter reads the keys for a scan (each key is seen once, at the widget it went to).
class ScanKeys : public QObject {
public:
    explicit ScanKeys(MainWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool keyPress = event->type() == QEvent::KeyPress;
        // This filter sits on the application, so it sees every event of every object. Only events
        // at the focus widget count, and only while a counter desk exists.
        if ((!keyPress && event->type() != QEvent::ShortcutOverride) || watched != QApplication::focusWidget() ||
            !m_window->counter())
            return false;
        auto* focus = static_cast<QWidget*>(watched);
        const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                            qobject_cast<QAbstractSpinBox*>(focus);
        // Keys in dialogs or other top-level windows are left alone, as are keys in any text,
        // plain-text or spin box.
        if (typing || focus->window() != m_window)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!keyPress) {
            // The Enter that ends a scan is no shortcut (下一个 of a count, say): it comes as a key.
            if (!m_window->counter()->endsScan(key))
                return false;
            // Accepting a ShortcutOverride makes Qt deliver the key as a key press instead of
            // running a shortcut.
            event->accept();
            return true;
        }
        // The desk decides whether the key is part of a scan; true swallows it.
        return m_window->counter()->scanKeyOfWindow(key);
    }

private:
    MainWindow* m_window;
};

// ---------------------------------------------------------------- building

void MainWindow::buildMenus()
{
    // Each entry's object name is its text, and menuEntry looks entries up by that name; with
    // duplicate texts, the first added wins.
    auto entry = [this](QMenu* menu, const QString& text, auto&& action) {
        QAction* a = menu->addAction(text);
        a->setObjectName(text);
        connect(a, &QAction::triggered, this, action);
        m_menuEntries << a;
        return a;
    };
    // A placeholder for entries whose real handlers are added later by the connect functions,
    // which find them through menuEntry.
    auto nothingYet = [] {};

    QMenu* system = menuBar()->addMenu(u" &T 系统功能"_s);
    entry(system, u"交班"_s, [this] { openHandover(); });
    entry(system, u"软件设置"_s, nothingYet);
    entry(system, u"初始化数据"_s, nothingYet);
    entry(system, u"数据备份"_s, nothingYet);
    entry(system, u"数据还原"_s, nothingYet);
    entry(system, u"操作日志查询"_s, nothingYet);
    entry(system, u"关闭退出"_s, [this] { requestClose(); });

    QMenu* users = menuBar()->addMenu(u" &M 用户管理"_s);
    entry(users, u"老板密码修改"_s, [this] { openOwnerPasswordChange(); });
    entry(users, u"员工密码/管理"_s, nothingYet);

    QMenu* sales = menuBar()->addMenu(u" &X 销售管理"_s);
    entry(sales, u"销售查询"_s, nothingYet);
    entry(sales, u"库存状态"_s, nothingYet);
    entry(sales, u"交班情况"_s, nothingYet);

    QMenu* stock = menuBar()->addMenu(u" &K 入库管理"_s);
    entry(stock, u"商品进货"_s, nothingYet);
    entry(stock, u"商品管理"_s, nothingYet);
    entry(stock, u"入货查询"_s, nothingYet);
    entry(stock, u"吧台加货"_s, nothingYet);
    entry(stock, u"销售统计"_s, nothingYet);

    QMenu* skins = menuBar()->addMenu(u" &V 更换皮肤"_s);
    auto* skinGroup = new QActionGroup(this);
    const QString current = m_context.settings.read(keys::skin);
    for (const auto& [text, file] : kSkins) {
        // The entry only stores the skin file name; a second connection made in
        // connectMaintenanceEntries applies the look from the setting.
        QAction* a = entry(skins, text, [this, file = file] { m_context.settings.write(keys::skin, file); });
        a->setCheckable(true);
        // The check mark starts from the saved setting; the action group keeps a single skin
        // checked.
        a->setChecked(file == current);
        skinGroup->addAction(a);
    }

    QMenu* help = menuBar()->addMenu(u" &H 帮助"_s);
    entry(help, u"官方网站"_s, [this] { openPage(pagesFromSettings(m_context.settings).home, this); });
    entry(help, u"问题反馈"_s, [this] { openPage(pagesFromSettings(m_context.settings).forum, this); });
    entry(help, u"关于本软件"_s, nothingYet);

    m_trayMenu = new QMenu(u"托盘菜单"_s, this);
    m_trayMenu->setObjectName(u"托盘菜单"_s);
    entry(m_trayMenu, u"显示"_s, [this] { showMaximized(); });
    entry(m_trayMenu, u"隐藏"_s, [this] { hide(); });
    entry(m_trayMenu, u"退出"_s, [this] { requestClose(); });

    m_goodsMenu = new QMenu(u"右键菜单"_s, this);
    m_goodsMenu->setObjectName(u"右键菜单"_s);
    // Both entries start disabled; applyRights enables them later according to the user's rights.
    entry(m_goodsMenu, u"仓库-> 吧台"_s, nothingYet)->setEnabled(false);
    entry(m_goodsMenu, u"商品入货"_s, nothingYet)->setEnabled(false);
    entry(m_goodsMenu, u"交班清点"_s, [this] { m_desk->startCounting(); });
    entry(m_goodsMenu, u"退货[F9]"_s, [this] { m_desk->addReturn(); });
    m_goodsMenu->setAccessibleName(u"商品列表菜单"_s);
    m_trayMenu->setAccessibleName(u"托盘菜单"_s);
}

void MainWindow::buildToolbar()
{
    m_toolbar = new QToolBar(u"工具条1"_s, m_client);
    m_toolbar->setObjectName(u"工具条1"_s);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(18, 18));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    struct Button {
        QString text;
        QChar glyph;
        QColor colour;
    };
    const Button buttons[] = {
        {kEnterBoss, u'老', QColor(0xc0, 0x39, 0x2b)},
        {},
        {u"交班"_s, u'交', QColor(0x27, 0x80, 0x60)},
        {u"交班清点"_s, u'点', QColor(0x2e, 0x86, 0xc1)},
        {},
        {u"本班加货详细"_s, u'加', QColor(0x8e, 0x44, 0xad)},
        {u"本班销售详细"_s, u'销', QColor(0xd3, 0x54, 0x00)},
        {u"本班进货详细"_s, u'进', QColor(0x16, 0xa0, 0x85)},
        {},
        {u"库存查询"_s, u'库', QColor(0x2c, 0x3e, 0x50)},
        {},
        {u"计算器"_s, u'算', QColor(0x7f, 0x8c, 0x8d)},
        {u"记事本"_s, u'记', QColor(0x7f, 0x8c, 0x8d)},
        {},
        {u"隐藏窗口"_s, u'隐', QColor(0x34, 0x49, 0x5e)},
        {u"关闭退出"_s, u'退', QColor(0x96, 0x28, 0x1b)},
    };
    for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i) {
        const Button& b = buttons[i];
        QAction* a =
            b.text.isEmpty() ? m_toolbar->addSeparator() : m_toolbar->addAction(tileIcon(b.glyph, b.colour), b.text);
        a->setObjectName(u"工具条1_"_s + QString::number(i));
        m_toolActions << a;
    }
    // The boss, handover and counting buttons show a pressed state; other code sets and clears it.
    for (int pressable : {0, 2, 3})
        m_toolActions[pressable]->setCheckable(true);
    connect(m_toolActions[3], &QAction::triggered, this, [this] { m_desk->startCounting(); });
    connect(m_toolActions[0], &QAction::triggered, this, [this] { toggleBossMode(); });
    // The handover button fires the menu action, so both run openHandover.
    connect(m_toolActions[2], &QAction::triggered, menuEntry(u"交班"_s), &QAction::trigger);
    connect(m_toolActions[11], &QAction::triggered, this, [] { startFirstInstalled(calculatorPrograms()); });
    connect(m_toolActions[12], &QAction::triggered, this, [] { startFirstInstalled(editorPrograms()); });
    // Without a tray icon nothing could bring a hidden window back: it is minimised instead.
    connect(m_toolActions[14], &QAction::triggered, this, [this] {
        // Hidden only where the tray icon really shows, else nothing would bring the window back.
        if (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
            hide();
        else
            showMinimized();
    });
    connect(m_toolActions[15], &QAction::triggered, this, [this] { requestClose(); });
}

void MainWindow::buildClient()
{
    m_client = new QWidget(this);
    m_client->setObjectName(u"client"_s);
    setCentralWidget(m_client);
    // The filter on the client lays the window out again on each resize once m_built is set.
    m_client->installEventFilter(this);
    // Keys of a scanner that come while no text box has the focus.
    qApp->installEventFilter(new ScanKeys(this));

    m_topBar = new QFrame(m_client);
    m_topBar->setObjectName(u"分组框1"_s);
    m_topBar->setFrameShape(QFrame::StyledPanel);
    m_mode = labelIn(m_topBar, kNormalMode, u"标签2"_s);
    QFont modeFont = m_mode->font();
    modeFont.setBold(true);
    modeFont.setPointSize(modeFont.pointSize() + 2);
    m_mode->setFont(modeFont);
    m_mode->setStyleSheet(u"color: #1d3f6e;"_s);
    m_slogan = labelIn(m_topBar, u"Morvane 一个全新的网吧管理理念"_s, u"透明标签6"_s);
    m_slogan->setStyleSheet(u"color: #666666;"_s);

    m_logo = labelIn(m_client, QString(), u"图片框1"_s);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(QPixmap(m_context.folder.logo()));
    m_logo->installEventFilter(this);

    m_saveNotes = new QPushButton(u"保存便签"_s, m_client);
    m_saveNotes->setObjectName(u"超级按钮5"_s);
    m_saveNotes->setFlat(true);
    m_saveNotes->setStyleSheet(u"QPushButton { color: #1d3f6e; text-align: left; padding: 0 2px; }"_s);
    connect(m_saveNotes, &QPushButton::clicked, this, [this] { saveNotes(); });
    m_notes = new QPlainTextEdit(m_client);
    m_notes->setObjectName(u"编辑框1"_s);
    m_notes->setAccessibleName(u"便签"_s);

    m_goods = new TextList(goodsListColumns(), m_client);
    m_goods->setObjectName(u"超级列表框1"_s);
    m_goods->setAccessibleName(u"商品列表"_s);
    connect(m_goods, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_goodsMenu->popup(m_goods->viewport()->mapToGlobal(at)); });

    m_log = new TextList(logColumns(), m_client);
    m_log->setObjectName(u"超级列表框2"_s);
    m_log->setAccessibleName(u"操作记录"_s);
    m_logViewport = m_log->viewport();
    m_logViewport->installEventFilter(this);

    m_rightPanel = new QWidget(m_client);
    m_rightPanel->setObjectName(u"分组框4"_s);
    m_salePanel = new SalePanel(m_rightPanel);
    m_countPanel = new CountPanel(m_rightPanel);
    // The two panels share one place; the sale panel shows until counting starts.
    m_countPanel->hide();

    m_shiftPanel = new QGroupBox(u"本班销售商品金额统计"_s, m_client);
    m_shiftPanel->setObjectName(u"分组框2"_s);
    const std::tuple<QString, QString, QString, int> figures[] = {
        {u"销售数量："_s, u"透明标签1"_s, u"0件"_s, 24},
        {u"销售总额："_s, u"透明标签4"_s, u"0.00"_s, 48},
        {u"上班次销售金额："_s, u"透明标签3"_s, u"0.00元"_s, 72},
    };
    for (const auto& [caption, name, text, y] : figures) {
        labelIn(m_shiftPanel, caption)->setGeometry(8, y, 100, 20);
        QLabel* value = labelIn(m_shiftPanel, text, name);
        // 透明标签3 has the longer caption, so its value starts at x=104 instead of 72.
        value->setGeometry(name == u"透明标签3"_s ? 104 : 72, y, 80, 20);
        value->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
        // Kept so restore() can write the previous shift's takings.
        if (name == u"透明标签3"_s)
            m_previousTakings = value;
    }
    labelIn(m_shiftPanel, u"元"_s)->setGeometry(160, 48, 20, 20);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(u"状态条1"_s);
    bar->setSizeGripEnabled(false);
    // Part 1 shows the user and part 3 the shift start; part 2 is a spacer whose width
    // layoutClient sets.
    const std::pair<QString, int> parts[] = {
        {u"当前用户："_s, 75}, {u"未登陆"_s, 150}, {QString(), 0}, {u"当前班接班时间： "_s, 0}};
    for (const auto& [text, width] : parts) {
        auto* part = new QLabel(text, bar);
        part->setTextFormat(Qt::PlainText);
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        if (width > 0)
            part->setFixedWidth(width);
        m_statusParts << part;
        // The last part takes what is left.
        bar->addWidget(part, m_statusParts.size() == std::ssize(parts) ? 1 : 0);
    }
}

void MainWindow::buildTray()
{
    // Without a system tray, m_tray stays null, and the hide button then minimises instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(u"Tavrin"_s);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A Trigger activation pops the tray menu at the cursor; a Context activation toggles
        // whether the window is visible.
        if (reason == QSystemTrayIcon::Trigger)
            m_trayMenu->popup(QCursor::pos());
        else if (reason == QSystemTrayIcon::Context)
            setVisible(!isVisible());
    });
    m_tray->show();
}

void MainWindow::buildCounter()
{
    // The callbacks capture this, and the desk is created as the window's child.
    CounterHost host;
    host.user = [this] { return m_context.session.user; };
    host.clockCheck = [this] { return clockCheckOrRefuse(); };
    host.appendLog = [this](const QList<LogEntry>& entries) { appendLog(entries); };
    host.setModeText = [this](const QString& text) { m_mode->setText(text); };
    host.restoreModeText = [this] { m_mode->setText(m_context.session.bossMode ? kBossMode : kNormalMode); };
    host.clientWidth = [this] { return m_client->width(); };
    host.setCountButtonPressed = [this](bool pressed) { m_toolActions[3]->setChecked(pressed); };
    host.showStatus = [this](const QString& text) { statusBar()->showMessage(text, 8000); };
    host.bossMode = [this] { return m_context.session.bossMode; };
    // The two labels are found by the object names given in buildClient, so those names must stay
    // the same.
    m_desk = new CounterDesk(*m_context.db, m_context.settings, m_goods, m_salePanel, m_countPanel,
                             m_shiftPanel->findChild<QLabel*>(u"透明标签1"_s),
                             m_shiftPanel->findChild<QLabel*>(u"透明标签4"_s), std::move(host), this);
}

void MainWindow::applyOperatingMode()
{
    // In bar-only mode the warehouse column is hidden at width 0, the type column grows from 50 to
    // 100, and the transfer entries and their toolbar button are hidden.
    const bool barOnly = m_context.session.barOnly();
    m_goods->setWidth(goods::type, barOnly ? 100 : 50);
    m_goods->setWidth(goods::warehouse, barOnly ? 0 : 50);
    menuEntry(u"吧台加货"_s)->setVisible(!barOnly);
    menuEntry(u"仓库-> 吧台"_s)->setVisible(!barOnly);
    m_toolActions[kTransfersButton]->setVisible(!barOnly);
}

// ---------------------------------------------------------------- layout

int MainWindow::clientHeight() const
{
    // The status bar's height is added while it is visible; for example, a client of 520 and a bar
    // of 22 give h=542, and the notes box is then 292 high.
    return m_client->height() + (statusBar()->isVisible() ? statusBar()->height() : 0);
}

void MainWindow::layoutClient()
{
    // Fixed coordinates. For example, at w=1024 the goods list is 674 wide, the right panel starts
    // at x=829, the 'name again' column is 145 wide and the status spacer 474.
    const int w = m_client->width();
    const int h = clientHeight();
    m_toolbar->setGeometry(0, 0, w, 41);
    m_topBar->setGeometry(-3, 35, w + 10, 40);
    m_mode->setGeometry(403, 11, 260, 22);
    m_slogan->setGeometry(w - 260, 13, 240, 18);
    m_logo->setGeometry(5, 76, 135, 135);
    m_saveNotes->setGeometry(4, 211, 138, 17);
    m_notes->setGeometry(4, 228, 138, h - 250);
    m_goods->setGeometry(146, 77, w - 350, h - 182);
    m_log->setGeometry(146, h - 102, w - 350, 80);
    m_rightPanel->setGeometry(w - 195, 76, 190, h - 200);
    m_salePanel->setGeometry(0, 0, 190, h - 200);
    m_salePanel->layoutFor(h);
    m_desk->searchBox()->setGeometry(149, 44, 240, 24); // above the goods list, left of the mode text
    m_countPanel->setGeometry(0, 0, 190, h - 200);
    m_countPanel->layoutFor(h);
    m_shiftPanel->setGeometry(w - 195, h - 125, 190, 104);
    m_goods->setWidth(goods::nameAgain, w - 879);
    m_log->setWidth(2, w - 879);
    // Clamped to 0 so the spacer never gets a negative width in a narrow window.
    m_statusParts[2]->setFixedWidth(std::max(0, w - 550));
    // Raised because the enlarged log overlaps the goods list.
    m_log->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes before m_built would reach widgets that do not exist yet.
    if (watched == m_client && event->type() == QEvent::Resize && m_built)
        layoutClient();
    else if (watched == m_logo && event->type() == QEvent::MouseButtonDblClick)
        openPage(pagesFromSettings(m_context.settings).home, this);
    else if (watched == m_logViewport && event->type() == QEvent::MouseButtonDblClick)
        toggleLogSize();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::toggleLogSize()
{
    const int w = m_client->width();
    const int h = clientHeight();
    // The enlarged log covers the goods list area from y=77 down to the log's usual bottom edge,
    // and the mode text is saved so it can be put back.
    if (!m_logEnlarged) {
        m_savedModeText = m_mode->text();
        m_mode->setText(kLogView);
        m_log->setGeometry(146, 77, w - 350, h - 102);
    } else {
        m_mode->setText(m_savedModeText);
        m_log->setGeometry(146, h - 102, w - 350, 80);
    }
    m_logEnlarged = !m_logEnlarged;
}

// ---------------------------------------------------------------- shift and login

bool MainWindow::clockCheckOrRefuse()
{
    // When the session's clock check fails, a warning is shown and false is returned; callers
    // treat false as a refusal to go on.
    if (m_context.session.clockCheck(Clock::now()))
        return true;
    showMessage(u"上次交班时间大于系统时间，禁止登陆！请检查！"_s, MessageIcon::Warning, QMessageBox::Ok,
                u"系统时间发生错误"_s);
    return false;
}

// The notes are loaded and marked loaded before the clock check, so saveNotes writes them back
// even after a refusal. On refusal the rest of the window is left unfilled.
bool MainWindow::restore()
{
    Session& session = m_context.session;
    session.reloadShift(*m_context.db);
    m_notes->setPlainText(session.shift.notes);
    m_notesLoaded = true;
    if (!clockCheckOrRefuse())
        return false;
    // The tray icon, whose menu can close the program and save the notes, comes after the login.
    if (!m_tray)
        buildTray();
    m_desk->refill();
    applyRights();
    loadLog();
    // Ready to sell: typed initials go to the search.
    m_desk->searchBox()->setFocus();
    m_statusParts[1]->setText(session.user);
    m_statusParts[3]->setText(u"当前班接班时间： "_s + session.shift.start);
    m_previousTakings->setText(fixedText(readNumber(session.shift.previousGoods), 2) + u" 元"_s);
    return true;
}

void MainWindow::applyLoginState()
{
    // The journal names the person logged in for every change from now on.
    m_context.db->setJournalUser(m_context.session.user);
    // The boss button's text and pressed state follow the session's mode.
    const bool boss = m_context.session.bossMode;
    m_toolActions[0]->setText(boss ? kLeaveBoss : kEnterBoss);
    m_toolActions[0]->setChecked(boss);
    m_mode->setText(boss ? kBossMode : kNormalMode);
    applyRights();
    // Windows left open beside the counter follow the user who is logged in now: those he may not
    // open close (they hold nothing unsaved), and the stock-in window asks again when it books.
    if (!m_context.session.granted(governed::stockStatus))
        for (auto* window : findChildren<StockDetailWindow*>())
            window->close();
    if (!m_context.session.granted(governed::handoverHistory))
        for (auto* window : findChildren<HandoverHistoryWindow*>())
            window->close();
}

// Returns whether the right at that flag position is granted, and warns the user when it is not.
bool MainWindow::allowedOrRefused(int position)
{
    if (m_context.session.granted(position))
        return true;
    showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning);
    return false;
}

void MainWindow::applyRights()
{
    // Several texts share a flag: both stock-in entries follow stockIn, and both transfer entries
    // follow replenish.
    for (const auto& [text, position] : kGovernedEntries)
        menuEntry(text)->setEnabled(m_context.session.granted(position));
    // The owner's journal is the owner's alone.
    menuEntry(u"操作日志查询"_s)->setEnabled(m_context.session.bossMode);
    m_toolActions[kStockStatusButton]->setEnabled(m_context.session.granted(governed::stockStatus));
}

// There are three cases. Outside boss mode, the owner's password enters it. A staff user in boss
// mode simply leaves it, and the journal records this. The owner leaving boss mode logs in again,
// and closing that login ends the program.
void MainWindow::toggleBossMode()
{
    Session& session = m_context.session;
    if (!session.bossMode) {
        OwnerPasswordCheckWindow check(*m_context.db, m_context.initialOwnerPassword(), this);
        if (check.exec() == QDialog::Accepted)
            session.enterBossMode();
    } else if (session.user != kOwnerName) {
        session.leaveBossMode();
        // A failed journal write only warns; boss mode has already ended.
        if (!m_context.db->journal(journalkind::bossModeOff, kOwnerName))
            qWarning("main window: the journal did not take the end of boss mode");
    } else {
        LoginWindow login(*m_context.db, session, m_context.initialOwnerPassword(), this);
        if (login.exec() != QDialog::Accepted) {
            endProgram(0);
            return;
        }
        if (!restore()) {
            // Code 1 marks a refused clock check after the new login.
            endProgram(1);
            return;
        }
    }
    applyLoginState();
}

void MainWindow::openHandover()
{
    Session& session = m_context.session;
    // The button stays pressed while the handover runs and is released on every way out.
    m_toolActions[2]->setChecked(true);
    if (!session.handoverClockCheck(Clock::now())) {
        showMessage(u"系统时间发生错误！请检查！"_s, MessageIcon::Warning);
        m_toolActions[2]->setChecked(false);
        return;
    }
    session.reloadShift(*m_context.db);
    m_notes->setPlainText(session.shift.notes);
    const CurrentShift& shift = session.shift;
    // The view takes the shift as reloaded just above, plus the desk's current takings.
    HandoverView view{session.shopName,     session.user,        shift.start,        shift.lastHandoverTime,
                      shift.previousPerson, shift.previousGoods, shift.previousFees, shift.previousCards,
                      m_desk->takings(),    session.barOnly()};
    bool restored = true;
    HandoverHost host;
    host.goods = m_goods->rows();
    host.openLink = [this](const QString& link) {
        // An unknown link gives an empty function, which the check skips.
        if (const auto open = m_handoverLinks.value(link))
            open();
    };
    host.resortGoods = [this] { resortBySetting(*m_goods->rows(), m_context.settings.read(keys::sortColumn)); };
    // Runs inside the handover window. The log is cleared and the session handed over before
    // restore, so the new shift starts with an empty log; restored is read after exec returns.
    host.takeOver = [this, &restored](const QString& successor, const QString& flags) {
        m_context.log->clear();
        m_context.session.handOver(successor, flags);
        m_toolActions[2]->setChecked(false);
        applyLoginState();
        restored = restore();
        if (restored)
            resortBySetting(*m_goods->rows(), m_context.settings.read(keys::sortColumn));
        return restored;
    };
    HandoverWindow window(*m_context.db, m_context.settings, m_context.folder, std::move(view), std::move(host), this);
    window.exec();
    m_toolActions[2]->setChecked(false);
    // A refused restore after the handover ends the program with code 1.
    if (!restored)
        endProgram(1);
}

void MainWindow::openOwnerPasswordChange()
{
    OwnerPasswordChangeWindow window(*m_context.db, this);
    window.exec();
}

// ---------------------------------------------------------------- operation log

void MainWindow::loadLog()
{
    // Entries are added newest first, as appendLog inserts new rows at the top. An unreachable
    // file is only reported, and whatever was loaded still shows.
    QList<QStringList> rows;
    const auto entries = m_context.log->load();
    if (m_context.log->unreachable())
        showMessage(u"操作记录文件暂时无法打开，本班的操作记录将不能保存。文件保持原样：\n"_s +
                        QDir::toNativeSeparators(m_context.folder.operationLog()),
                    MessageIcon::Warning);
    rows.reserve(entries.size());
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        rows.append(it->texts());
    m_log->rows()->setRows(std::move(rows));
}

// The window shows the entries at once, and the same entries then go to the file.
void MainWindow::appendLog(QList<LogEntry> entries)
{
    QList<QStringList> rows;
    // The entries of one booking carry one time.
    const QString time = dateTimeText(Clock::now());
    for (LogEntry& e : entries) {
        e.time = time;
        rows.append(e.texts());
    }
    m_log->rows()->insertRowsAtTop(std::move(rows));
    // The file is written by the log's own thread: the counter goes on meanwhile.
    m_context.log->appendInBackground(std::move(entries));
}

// ---------------------------------------------------------------- notes and ending

void MainWindow::saveNotes()
{
    // Notes that were never loaded are not the shop's notes: saving them would wipe those.
    if (m_context.db && m_notesLoaded)
        m_context.db->setNotes(m_notes->toPlainText());
}

// Only visible stock-in windows are asked; the first one that refuses stops the check.
bool MainWindow::windowsLetProgramEnd()
{
    // Each window that holds work not yet booked asks its own question; "取消" keeps the program.
    for (auto* window : findChildren<StockInWindow*>())
        if (window->isVisible() && !window->settleBeforeEnding())
            return false;
    return true;
}

// The notes are saved before the exit window, so they are kept even if that window is cancelled.
void MainWindow::requestClose()
{
    if (!windowsLetProgramEnd())
        return;
    saveNotes();
    ExitWindow exit(*m_context.db, m_context.folder, m_context.settings, this);
    if (exit.exec() != ExitWindow::Cancel)
        endProgram(0);
}

// m_leaving is set first, so the close below is accepted by closeEvent; the tray icon is hidden
// and the database closed before the handler runs.
void MainWindow::endProgram(int code)
{
    m_leaving = true;
    if (m_tray)
        m_tray->hide();
    if (m_context.db)
        m_context.db->close();
    m_exitHandler(code);
    close();
}

// A close from outside goes through requestClose, and the event is accepted only if endProgram ran
// during it.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_leaving)
        requestClose();
    event->setAccepted(m_leaving);
}

// ---------------------------------------------------------------- lookups

QAction* MainWindow::menuEntry(const QString& text) const
{
    // A linear search by object name that returns the first match, or null when no entry has that
    // text.
    for (QAction* a : m_menuEntries)
        if (a->objectName() == text)
            return a;
    return nullptr;
}

QString MainWindow::statusText(int part) const
{
    // value() returns null for an index out of range, which gives an empty string.
    return m_statusParts.value(part) ? m_statusParts[part]->text() : QString();
}

} // namespace tavrin
