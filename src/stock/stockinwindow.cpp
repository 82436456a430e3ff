/*
 * Builds the stock-in dialog: a goods-list tab whose rows, double-clicked or reached by a barcode
 * scan, open a purchase entry whose accepted line goes to the top of the pending list, and a
 * management tab that adds, edits and deletes articles. Both tabs read articles through
 * ShopDatabase by the type chosen in their own RefillingBox, and every refill goes through
 * fillSortedByType, which keeps the selected article selected. Saving hands all pending lines to
 * bookPurchases at once; only a full success clears the list, appends log entries through the
 * StockHost and closes. Every way out passes through finish, which asks the host to refill the
 * main window's goods list before the dialog ends.
 */
#include "stockinwindow.h"

#include "articlewindows.h"
#include "catalogue.h"
#include "purchaseentrywindow.h"
#include "stockin.h"
#include "stockwidgets.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/icons.h"
#include "ui/messagebox.h"
#include "ui/scankeys.h"
#include "ui/textlist.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockwidgets;

namespace {

// The first entry of both type filters; articlesOf treats it, like an empty text, as no filter at
// all.
const QString kAll = u"全部"_s;
// deleteArticle refuses at once only when the shown total stock is above this, so a stock of 0 or
// below goes on to the confirmation.
constexpr double kTolerance = 0.0000001;

// Headers and widths in the order of the stockgoods column indexes; 规格 and 备注 get width 0 but stay
// in the rows, which rowTexts hands to the purchase entry.
QList<ListColumn> goodsColumns()
{
    return {{u"ID"_s, 2},        {u"类型"_s, 50}, {u"商品名称"_s, 110}, {u"参考进价"_s, 70},
            {u"总库存量"_s, 70}, {u"规格"_s, 0},  {u"备注"_s, 0}};
}

// Columns in the order of the pending indexes that pendingLine fills and that bookPurchases,
// pendingTotalText and failureMessage's caller read; ID and 类型 get width 0.
QList<ListColumn> pendingColumns()
{
    return {{u"ID"_s, 0}, {u"商品名称"_s, 90}, {u"进货价"_s, 60}, {u"数量"_s, 50}, {u"总金额"_s, 80}, {u"类型"_s, 0}};
}

// The catalogue list's columns; the catalogue namespace gives their indexes to the header-click
// sort and to deleteArticle.
QList<ListColumn> catalogueColumns()
{
    return {{u"ID"_s, 2},        {u"类型"_s, 80},  {u"商品名称"_s, 140}, {u"预设售价"_s, 70},
            {u"总库存量"_s, 70}, {u"规格"_s, 120}, {u"警告"_s, 50},      {u"自设排序"_s, 80}};
}

// Fills a list and sorts it by type: the column-click sort twice, which leaves the program's sort
// direction as it was. The article selected before stays selected.
// Sorts a list by type and selects the article of that ID again.
void sortByTypeKeeping(TextList& list, const QString& id)
{
    columnClickSort(list, 1, clicksort::text);
    columnClickSort(list, 1, clicksort::text);
    if (id.isEmpty())
        return;
    const TextListModel& rows = *list.rows();
    // The sort has moved the row, so it is looked up again by its ID in column 0; the first match
    // is selected, and the selection is left alone when the ID is no longer listed.
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (rows.cell(i, 0) == id) {
            list.selectRow(i);
            return;
        }
    }
}

QString selectedId(const TextList& list)
{
    // currentRow is negative without a selection, which gives an empty ID, so sortByTypeKeeping
    // then selects nothing.
    const int selected = list.currentRow();
    return selected >= 0 ? list.rows()->cell(selected, 0) : QString();
}

// The goods list of these articles, sorted by type; the selected article stays selected. The rows
// stay with their articles and are written as texts only where shown or read.
void fillSortedByType(TextList& list, QList<Article> articles)
{
    // The ID is taken before setRows replaces the rows, as afterwards the current row would index
    // the new list.
    const QString id = selectedId(list);
    list.rows()->setRows(std::make_unique<StockGoodsSource>(std::move(articles)));
    sortByTypeKeeping(list, id);
}

void fillSortedByType(TextList& list, QList<QStringList> rows)
{
    const QString id = selectedId(list);
    // Used for the catalogue, whose rows come ready as texts from catalogueRows.
    list.rows()->setRows(std::move(rows));
    sortByTypeKeeping(list, id);
}

// The type filter's entries: "全部", then every type; "全部" is chosen. The list is refilled by
// the caller, not by each change of the entries.
void fillTypes(RefillingBox& box, const QStringList& types)
{
    // The blocker keeps clear, addItem and setCurrentIndex from emitting the box's signals while
    // the entries are rebuilt.
    const QSignalBlocker quiet(&box);
    box.clear();
    box.addItem(kAll);
    box.addItems(types);
    // Index 0 is kAll, so each rebuild of the entries sets the filter back to all types, whatever
    // was chosen before.
    box.setCurrentIndex(0);
}

QList<Article> articlesOf(ShopDatabase& db, const QString& type)
{
    // An empty text (a box with no entries) or kAll reads every article; any other text reads only
    // articles of that type.
    return type.isEmpty() || type == kAll ? db.articles() : db.articlesOfType(type);
}

} // namespace

StockInWindow::StockInWindow(ShopDatabase& db, StockHost host, bool onManagement, QWidget* parent)
    : QDialog(parent), m_db(db), m_host(std::move(host))
{
    setWindowTitle(u"商品入库管理"_s);
    setObjectName(u"商品入库管理"_s);
    setFixedSize(657, 538);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"选择夹1"_s);
    m_tabs->setAccessibleName(u"商品清单和商品管理"_s);
    m_tabs->addTab(buildGoodsTab(), u"商品清单"_s);
    m_tabs->addTab(buildCatalogueTab(), u"商品管理"_s);
    m_tabs->setGeometry(5, 5, kNarrowTabs, 528);
    buildPendingPart();
    // Raised last so that, widened to kWideTabs on the management tab, the tab widget lies over
    // the pending group, which starts at x 346.
    m_tabs->raise();

    // The purchases check runs second, so with neither allowed the management tab is current;
    // onManagement then picks the management tab whatever the checks chose.
    if (!m_host.catalogueAllowed()) {
        m_tabs->setTabEnabled(1, false);
        m_tabs->setCurrentIndex(0);
    }
    if (!m_host.purchasesAllowed()) {
        m_tabs->setTabEnabled(0, false);
        m_tabs->setCurrentIndex(1);
    }
    if (onManagement)
        m_tabs->setCurrentIndex(1);
    // Called by hand because the tab was chosen before the connect below: it sizes the tabs, sets
    // the heading's visibility and fills the catalogue when the management tab opens first.
    tabChosen(m_tabs->currentIndex());
    connect(m_tabs, &QTabWidget::currentChanged, this, &StockInWindow::tabChosen);

    // One read gives the goods list and the entries of both type filters.
    const QList<Article> all = m_db.articles();
    const QStringList types = articleTypes(all);
    fillTypes(*m_goodsType, types);
    fillTypes(*m_catalogueType, types);
    fillSortedByType(*m_goods, all);

    // A scanner types into whatever has the focus: the list, the type filter, a button.
    new WindowScanner(this, [this](const QString& code) { takeScan(code); });
}

QWidget* StockInWindow::buildGoodsTab()
{
    auto* tab = new QWidget;
    m_goodsType = new RefillingBox(tab);
    m_goodsType->setObjectName(u"类型框"_s);
    m_goodsType->setAccessibleName(u"类型"_s);
    m_goodsType->setGeometry(6, 6, 130, 26);
    // The types are read anew before each drop-down, so types added since the window opened
    // appear; fillTypes also turns the choice back to 全部.
    m_goodsType->beforeDropDown = [this] { fillTypes(*m_goodsType, articleTypes(m_db.articles())); };
    // A type chosen in the drop-down filters when it closes; one chosen without it (the mouse wheel,
    // the arrow keys) at once.
    connect(m_goodsType, &RefillingBox::closedUp, this, &StockInWindow::refillGoods);
    connect(m_goodsType, &RefillingBox::changedInPlace, this, &StockInWindow::refillGoods);
    // addArticle checks the catalogue permission itself, so this button on the goods tab refuses a
    // user without it.
    auto* add = button(tab, u"新商品添加"_s, u"超级按钮1"_s, {216, 6, 104, 26});
    connect(add, &QPushButton::clicked, this, &StockInWindow::addArticle);

    m_goods = new TextList(goodsColumns(), tab);
    m_goods->setObjectName(u"超级列表框1"_s);
    m_goods->setAccessibleName(u"商品清单"_s);
    m_goods->setGeometry(4, 38, 320, 456);
    // enterPurchase reads the list's current row, not the clicked one, so it relies on the double
    // click having selected it.
    connect(m_goods, &TextList::rowDoubleClicked, this, [this] { enterPurchase(); });
    // Only these four columns sort; clicks on ID, 规格 and 备注 do nothing. Each gets the comparison
    // its texts need: 参考进价 as decimals, 总库存量 as whole numbers.
    connect(m_goods, &TextList::headerClicked, this, [this](int column) {
        if (column == stockgoods::type || column == stockgoods::name)
            columnClickSort(*m_goods, column, clicksort::text);
        else if (column == stockgoods::purchasePrice)
            columnClickSort(*m_goods, column, clicksort::decimal);
        else if (column == stockgoods::totalStock)
            columnClickSort(*m_goods, column, clicksort::wholeNumber);
    });
    return tab;
}

QWidget* StockInWindow::buildCatalogueTab()
{
    auto* tab = new QWidget;
    // The heading sits on this tab's page; tabChosen also hides it whenever the goods tab is
    // current.
    m_heading = new QLabel(u"商品信息管理"_s, tab);
    m_heading->setObjectName(u"商品信息管理"_s);
    m_heading->setGeometry(8, 6, 160, 26);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    m_heading->setFont(font);
    m_heading->setStyleSheet(u"color: #1d3f6e;"_s);
    caption(tab, u"类型："_s, {180, 8, 40, 22});
    m_catalogueType = new RefillingBox(tab);
    m_catalogueType->setObjectName(u"类型框1"_s);
    m_catalogueType->setAccessibleName(u"类型"_s);
    m_catalogueType->setGeometry(220, 6, 130, 26);
    m_catalogueType->beforeDropDown = [this] { fillTypes(*m_catalogueType, articleTypes(m_db.articles())); };
    connect(m_catalogueType, &RefillingBox::closedUp, this, &StockInWindow::refillCatalogue);
    connect(m_catalogueType, &RefillingBox::changedInPlace, this, &StockInWindow::refillCatalogue);
    // Each button's clicked signal goes straight to its member slot.
    const std::tuple<QString, QString, void (StockInWindow::*)()> buttons[] = {
        {u"新 增"_s, u"新增按钮"_s, &StockInWindow::addArticle},
        {u"修改"_s, u"修改按钮"_s, &StockInWindow::editArticle},
        {u"删除"_s, u"删除按钮"_s, &StockInWindow::deleteArticle},
    };
    // Buttons are 60 wide and x steps by 66, leaving 6 pixels between them: 370, 436, 502, then
    // the exit button at 568.
    int x = 370;
    for (const auto& [text, name, slot] : buttons) {
        connect(button(tab, text, name, {x, 6, 60, 26}), &QPushButton::clicked, this, slot);
        x += 66;
    }
    // Leaves at once, without asking about pending lines.
    connect(button(tab, u"退出"_s, u"退出按钮"_s, {x, 6, 60, 26}), &QPushButton::clicked, this,
            [this] { finish(QDialog::Rejected); });

    m_catalogue = new TextList(catalogueColumns(), tab);
    m_catalogue->setObjectName(u"超级列表框2"_s);
    m_catalogue->setAccessibleName(u"商品管理清单"_s);
    m_catalogue->setGeometry(4, 38, 632, 456);
    connect(m_catalogue, &TextList::rowDoubleClicked, this, [this] { editArticle(); });
    // Every column from catalogue::totalStock through catalogue::warning sorts as whole numbers; a
    // column matching no branch does not sort.
    connect(m_catalogue, &TextList::headerClicked, this, [this](int column) {
        if (column == catalogue::type || column == catalogue::name || column == catalogue::order)
            columnClickSort(*m_catalogue, column, clicksort::text);
        else if (column == catalogue::price)
            columnClickSort(*m_catalogue, column, clicksort::decimal);
        else if (column >= catalogue::totalStock && column <= catalogue::warning)
            columnClickSort(*m_catalogue, column, clicksort::wholeNumber);
    });
    return tab;
}

void StockInWindow::buildPendingPart()
{
    auto* group = new QGroupBox(u"进货商品列表"_s, this);
    group->setObjectName(u"进货商品列表"_s);
    group->setGeometry(346, 5, 304, 482);
    // barOnly is fixed for the window's life: it chooses the caption, the icon and the save
    // button's text here, and where book sends the pieces.
    const bool barOnly = m_host.barOnly;
    auto* where = new QLabel(barOnly ? u"入库到吧台"_s : u"入库到仓库"_s, group);
    where->setObjectName(u"入库位置"_s);
    QFont font = where->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    where->setFont(font);
    where->setStyleSheet(u"color: #b03020;"_s);
    auto* picture = new QLabel(group);
    picture->setPixmap(tileIcon(barOnly ? u'吧' : u'仓', QColor(0x16, 0xa0, 0x85)).pixmap(22, 22));
    // The picture stands left of the caption in bar-only mode, right of it otherwise.
    picture->setGeometry(barOnly ? 10 : 118, 22, 22, 22);
    where->setGeometry(barOnly ? 36 : 10, 22, 104, 24);
    auto* hint = new QLabel(u"=双击添加商品>>"_s, group);
    hint->setGeometry(160, 24, 136, 22);
    hint->setStyleSheet(u"color: #666666;"_s);

    m_pending = new TextList(pendingColumns(), group);
    m_pending->setObjectName(u"超级列表框3"_s);
    m_pending->setAccessibleName(u"进货商品列表"_s);
    m_pending->setGeometry(8, 50, 288, 388);

    QLabel* totalCaption = caption(group, u"合计总额："_s, {60, 446, 70, 26});
    m_total = box(group, u"编辑框1"_s, totalCaption, {130, 446, 130, 26});
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setAccessibleName(u"合计总额"_s);
    caption(group, u"元"_s, {264, 446, 20, 26});
    // Called once at build time so the box shows pendingTotalText's text for no lines rather than
    // staying blank.
    updatePendingTotal();

    // These buttons belong to the dialog, not the group, and sit below it.
    auto* remove = button(this, u"删除"_s, u"删除"_s, {356, 496, 86, 32});
    auto* save = button(this, barOnly ? u"保存(吧台)"_s : u"保存(仓库)"_s, u"保存"_s, {452, 496, 96, 32});
    auto* leave = button(this, u"退出"_s, u"退出"_s, {558, 496, 86, 32});
    connect(remove, &QPushButton::clicked, this, &StockInWindow::deletePending);
    connect(save, &QPushButton::clicked, this, &StockInWindow::save);
    // This 退出 goes through reject, which asks about pending lines, unlike the management tab's 退出,
    // which calls finish directly.
    connect(leave, &QPushButton::clicked, this, &StockInWindow::reject);
}

void StockInWindow::tabChosen(int index)
{
    // Index 1 is the management tab: it widens the tabs over the pending group and rereads the
    // catalogue each time it is shown, so changes made elsewhere appear.
    const bool management = index == 1;
    m_tabs->resize(management ? kWideTabs : kNarrowTabs, m_tabs->height());
    m_heading->setVisible(management);
    if (management)
        refillCatalogue();
}

// ---------------------------------------------------------------- lists

void StockInWindow::refillGoods()
{
    fillSortedByType(*m_goods, articlesOf(m_db, m_goodsType->currentText()));
}

void StockInWindow::refillCatalogue()
{
    fillSortedByType(*m_catalogue, catalogueRows(articlesOf(m_db, m_catalogueType->currentText())));
}

bool StockInWindow::selectArticle(const QString& id)
{
    // Compares the ID column's text exactly, so the caller must write the ID as the list does;
    // takeScan passes QString::number of the stored ID.
    auto find = [this, &id] {
        const TextListModel& rows = *m_goods->rows();
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.cell(i, stockgoods::id) == id)
                return i;
        return -1;
    };
    int row = find();
    if (row < 0) {
        // The type filter hides it, or it is newer than the list: every article, as stored now.
        const QList<Article> all = m_db.articles();
        // Rebuilding the entries also sets the filter to 全部, matching the unfiltered list read
        // just before.
        fillTypes(*m_goodsType, articleTypes(all));
        fillSortedByType(*m_goods, all);
        row = find();
    }
    if (row < 0)
        return false;
    // Switching to tab 0 runs tabChosen, which narrows the tab widget again.
    m_tabs->setCurrentIndex(0);
    m_goods->selectRow(row);
    return true;
}

// ---------------------------------------------------------------- purchases

void StockInWindow::enterPurchase()
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return;
    // The entry gets every cell of the row as text, written cell by cell, since the list may be
    // backed by a StockGoodsSource that writes cells only when read.
    PurchaseEntryWindow entry(rowTexts(*m_goods->rows(), row), this);
    if (entry.exec() != QDialog::Accepted)
        return;
    // New lines go to the top, so the latest entry shows first and bookPurchases books it first.
    m_pending->rows()->insertAtTop(entry.line());
    updatePendingTotal();
}

void StockInWindow::takeScan(const QString& code)
{
    // Permission is judged by whether the goods tab is enabled, which only the constructor
    // decides.
    if (!m_tabs->isTabEnabled(0)) {
        showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // An empty optional means the barcode lookup itself failed; an ID of 0, or one absent even
    // from the full list, counts as an unknown code.
    const std::optional<qint64> id = m_db.articleOfBarcode(code);
    if (!id) {
        showMessage(u"读取条码失败"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    if (*id == 0 || !selectArticle(QString::number(*id))) {
        showMessage(u"未知条码："_s + code, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    enterPurchase();
}

void StockInWindow::deletePending()
{
    const int row = m_pending->currentRow();
    if (row < 0) {
        showMessage(u"请选中要删除的商品！！！"_s, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        return;
    }
    // The rows are copied, the selected one removed and the rest set back, then the total worked
    // out again from what remains.
    QList<QStringList> lines = m_pending->rows()->rows();
    lines.removeAt(row);
    m_pending->rows()->setRows(std::move(lines));
    updatePendingTotal();
}

void StockInWindow::updatePendingTotal()
{
    m_total->setText(pendingTotalText(m_pending->rows()->rows()));
}

bool StockInWindow::book()
{
    // The user may have changed since the window opened (a handover, boss mode left).
    if (!m_host.purchasesAllowed()) {
        showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    // The lines are copied before booking: failedLine indexes this copy, and after the list is
    // cleared the log entries are still built from it.
    const QList<QStringList> lines = m_pending->rows()->rows();
    int failedLine = -1;
    const PurchaseBooking result = bookPurchases(m_db, lines, m_host.user(), m_host.barOnly, &failedLine);
    if (result != PurchaseBooking::Booked) {
        // Nothing was booked: every line stays for another try. A line that cannot be booked is
        // named and selected, ready for "删除".
        if (failedLine >= 0)
            m_pending->selectRow(failedLine);
        // With failedLine -1, QList::value gives an empty list and so an empty name, which
        // failureMessage gets for failures that are not one line's.
        showMessage(failureMessage(result, lines.value(failedLine).value(pending::name), m_host.barOnly),
                    MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    m_pending->rows()->clear();
    updatePendingTotal();
    // Log entries are added only after every line was booked, one per line in list order.
    m_host.appendLog(purchaseLogEntries(lines, m_host.barOnly));
    showMessage(u"恭喜！商品添加成功！"_s, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
    return true;
}

void StockInWindow::save()
{
    if (m_pending->rows()->rowCount() == 0)
        return;
    // A failed booking leaves the window open with every line in place.
    if (book())
        finish(QDialog::Accepted);
}

void StockInWindow::reject()
{
    if (settleBeforeEnding())
        finish(QDialog::Rejected);
}

bool StockInWindow::holdsUnsavedWork() const
{
    return m_pending->rows()->rowCount() > 0;
}

bool StockInWindow::settleBeforeEnding()
{
    // Any pending line counts, also when the lines add up to nothing (a return beside a purchase).
    if (!holdsUnsavedWork())
        return true;
    // Yes books and ends only if the booking succeeds; No ends and drops the lines; Cancel keeps
    // the window.
    const auto answer =
        showMessage(u"商品数据还没有保存，是否保存此次进货！！！"_s, MessageIcon::Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, kDefaultMessageTitle, this);
    if (answer == QMessageBox::Cancel)
        return false;
    // A save that failed keeps the window and its lines, so that no purchase is lost unseen.
    return answer != QMessageBox::Yes || book();
}

void StockInWindow::finish(int result)
{
    // Runs on every way out, also when nothing was booked, since articles may have changed on the
    // management tab.
    m_host.refillGoods();
    QDialog::done(result);
}

// ---------------------------------------------------------------- catalogue

void StockInWindow::addArticle()
{
    if (!m_host.catalogueAllowed()) {
        showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The add window gets the types as stored now, not the filter's entries.
    AddArticleWindow window(m_db, articleTypes(m_db.articles()), this);
    if (window.exec() != QDialog::Accepted)
        return;
    // After an accepted add both lists are read again, each by its own type filter.
    refillGoods();
    refillCatalogue();
}

void StockInWindow::editArticle()
{
    if (!m_host.catalogueAllowed()) {
        showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    const int row = m_catalogue->currentRow();
    if (row < 0) {
        showMessage(u"请选中要修改的商品！"_s, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The edit window gets the catalogue row's texts as shown, which refillCatalogue rereads on
    // each switch to the management tab.
    EditArticleWindow window(m_db, m_catalogue->rows()->rows().at(row), this);
    if (window.exec() != QDialog::Accepted)
        return;
    refillGoods();
    refillCatalogue();
}

void StockInWindow::deleteArticle()
{
    if (!m_host.catalogueAllowed()) {
        showMessage(u"您没有使用该功能的权限！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    const int row = m_catalogue->currentRow();
    if (row < 0) {
        showMessage(u"请选中要删除的商品！"_s, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    const QStringList& r = m_catalogue->rows()->rows().at(row);
    const QString refusal = u"此商品尚有库存，不能删除！"_s;
    // The shown total stock gives a first refusal before any question; readNumber of 0 or a
    // negative stock goes on.
    if (readNumber(r.value(catalogue::totalStock)) > kTolerance) {
        showMessage(refusal, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    if (showMessage(u"确认真的删除此商品吗?"_s, MessageIcon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                    kDefaultMessageTitle, this) != QMessageBox::Ok)
        return;
    // The tavrin:: prefix picks the free deleteArticle, not this slot; it may still answer
    // HasStock when the stored article holds stock the shown row did not.
    switch (tavrin::deleteArticle(m_db, r.value(catalogue::id).toLongLong())) {
    case Deletion::HasStock:
        showMessage(refusal, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
        break;
    case Deletion::Failed:
        showMessage(u"删除失败！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        break;
    case Deletion::Deleted:
        break;
    }
    // Both lists are refilled on every outcome, so a refused or failed delete also shows the
    // stored state.
    refillGoods();
    refillCatalogue();
}

} // namespace tavrin
