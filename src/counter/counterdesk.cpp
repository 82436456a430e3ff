/*
 * Drives the counter window: a goods list, a sale panel with a cart and payment methods, and a
 * count panel that walks the list to record bar stock counts. Each goods row holds the stored
 * figures overlaid (layOver) with what the cart holds and what the count found. An index from
 * article ID to row serves the lookups until a model reset, sort, insertion or removal drops it.
 * Sales and counts are booked through bookAndLog, which holds the database's change notices until
 * the booking is done and then refreshes just those rows. A quick search box hides rows that do
 * not match, and an event filter takes barcode scans out of the search and count boxes. m_counting
 * switches the desk between selling and counting.
 */
#include "counterdesk.h"

#include "booking.h"
#include "goodslist.h"
#include "panels.h"
#include "stock/barcodes.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/words.h"
#include "ui/columnsort.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// countNext compares the button's text with kNext to decide whether the walk moves on. kCountHere
// is shown when the selected row is not the walk position.
const QString kNext = u"下一个[←┘]"_s;
const QString kCountHere = u"【清点】"_s;
const QString kSave = u"保 存"_s;
const QString kClose = u"关 闭"_s;
// Colours of the nameAgain cell of an article already passed in the count walk.
const QColor kCountedText(255, 0, 0);
const QColor kCountedBackground(128, 224, 0);

void onEnter(QWidget* area, const std::function<void()>& action)
{
    // Both the main Return key and the keypad Enter are bound. WidgetWithChildrenShortcut makes
    // them fire only while the focus is inside area.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, area);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, area, action);
    }
}

void say(const QString& text, MessageIcon icon)
{
    showMessage(text, icon);
}

bool isEnter(const QEvent* event)
{
    // The cast expects a key event; the only caller checks the event type first.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void focusAndSelect(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

} // namespace

CounterDesk::CounterDesk(ShopDatabase& db, const Settings& settings, TextList* goods, SalePanel* sale,
                         CountPanel* count, QLabel* soldFigure, QLabel* takingsFigure, CounterHost host,
                         QObject* parent)
    : QObject(parent), m_db(db), m_settings(settings), m_goods(goods), m_sale(sale), m_count(count),
      m_soldFigure(soldFigure), m_takingsFigure(takingsFigure), m_host(std::move(host))
{
    // First of all the model's handlers: whatever moves rows drops the index of rows by article.
    const auto dropIndex = [this] { m_rowIndexValid = false; };
    connect(m_goods->rows(), &QAbstractItemModel::modelReset, this, dropIndex);
    connect(m_goods->rows(), &QAbstractItemModel::layoutChanged, this, dropIndex);
    connect(m_goods->rows(), &QAbstractItemModel::rowsInserted, this, dropIndex);
    connect(m_goods->rows(), &QAbstractItemModel::rowsRemoved, this, dropIndex);
    connect(m_goods, &TextList::currentRowChanged, this, &CounterDesk::selectionChanged);
    // A click on a goods row moves the focus to the count box whatever the mode, so a count can be
    // typed straight away.
    connect(m_goods, &TextList::rowClicked, this, [this] {
        m_count->counted->setFocus();
        m_count->counted->selectAll();
    });
    connect(m_goods, &TextList::rowDoubleClicked, this, [this](int row) {
        if (m_counting) // adding is closed while counting
            return;
        selectionChanged(row);
        addToCart();
    });
    // A sort moves the selected article with its row; the button then says whether that row is
    // the walk position.
    connect(m_goods->rows(), &QAbstractItemModel::layoutChanged, this, [this] {
        // This handler is connected after dropIndex, so goodsRowOf below rebuilds the index for
        // the new order.
        if (!m_counting)
            return;
        // The walk stays at its place in the new order; the marks go with their articles.
        m_walkId = m_goods->rows()->cell(m_walk, goods::id);
        restoreCountMarks();
        const int current = m_goods->currentRow();
        if (current >= 0)
            m_count->next->setText(current == m_walk ? kNext : kCountHere);
    });
    // The lambda captures this, so the destructor clears the listener before the desk goes away.
    m_db.setArticleListener([this](const ShopDatabase::ArticleChange& change) {
        onArticlesChanged(change.ids, change.all, change.elsewhere);
    });
    connect(m_goods, &TextList::headerClicked, this, &CounterDesk::headerClicked);

    connect(m_sale->add, &QPushButton::clicked, this, &CounterDesk::addToCart);
    connect(m_sale->remove, &QPushButton::clicked, this, &CounterDesk::removeFromCart);
    connect(m_sale->cancel, &QPushButton::clicked, this, [this] {
        cancelSale();
        focusSearch();
    });
    connect(m_sale->checkout, &QPushButton::clicked, this, &CounterDesk::checkout);
    for (QPushButton* b : std::as_const(m_sale->methods))
        connect(b, &QPushButton::clicked, this, [this, b] { setPaymentMethod(b->text()); });
    connect(m_sale->cash, &QLineEdit::textChanged, this, &CounterDesk::updateChange);
    connect(m_sale->cart, &TextList::rowClicked, this, &CounterDesk::cartLineClicked);
    connect(m_sale->cart, &TextList::rowDoubleClicked, this, [this](int line) {
        cartLineClicked(line);
        removeFromCart();
    });
    // Clicking into the amount due moves on to the cash box.
    m_due = m_sale->due;
    // The amount due never takes focus itself; the event filter passes a click on it to the cash
    // box.
    m_sale->due->setFocusPolicy(Qt::NoFocus);
    m_sale->due->installEventFilter(this);
    // A click into the count box selects the whole figure, ready to be typed over.
    m_counted = m_count->counted;
    m_count->counted->installEventFilter(this);
    // The checkout button is disabled while counting, so Enter in the sale panel books nothing
    // then.
    onEnter(m_sale, [this] {
        if (m_sale->checkout->isEnabled())
            checkout();
    });

    connect(m_count->customOrder, &QCheckBox::clicked, this, &CounterDesk::setCustomOrder);
    connect(m_count->start, &QPushButton::clicked, this, &CounterDesk::beginWalk);
    connect(m_count->next, &QPushButton::clicked, this, &CounterDesk::countNext);
    connect(m_count->previous, &QPushButton::clicked, this, &CounterDesk::countPrevious);
    connect(m_count->clear, &QPushButton::clicked, this, &CounterDesk::clearCount);
    connect(m_count->save, &QPushButton::clicked, this, &CounterDesk::finishCount);
    // Enter moves the count on only while the walk buttons are shown, that is, after beginWalk.
    onEnter(m_count, [this] {
        if (m_count->next->isVisible() && m_count->next->isEnabled())
            countNext();
    });
    buildSearch();
    buildKeys();
}

CounterDesk::~CounterDesk()
{
    m_db.setArticleListener(nullptr);
}

bool CounterDesk::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: the panel may already be going away when its last events come.
    if (watched == m_due && event->type() == QEvent::MouseButtonPress)
        m_sale->cash->setFocus();
    if (watched == m_counted && event->type() == QEvent::MouseButtonRelease && !m_count->counted->hasSelectedText())
        m_count->counted->selectAll();
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        // The selection is read before the scanner sees the key, because a scan's characters may
        // already have moved it by searching.
        const QString selected = m_goods->rows()->cell(m_goods->currentRow(), goods::id);
        // key() returns a code only on the keystroke that ends a scan; the scanner swallows it.
        if (const auto code = m_scanner.key(*static_cast<QKeyEvent*>(event))) {
            takeScan(*code);
            return true;
        }
        // The characters of a scan move the search's selection: an unknown code is offered for
        // the article selected before them.
        if (m_scanner.run().size() == 1)
            m_selectedBeforeScan = selected;
    }
    // A scanner's Enter in the count box ends its scan: the count panel's Enter (下一个) lets it pass.
    if (watched == m_counted && event->type() == QEvent::ShortcutOverride && endsScan(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (watched == m_counted && event->type() == QEvent::KeyPress) {
        // The text is read before the key is handled, so the first character of a scan can be
        // undone if the run turns out to be a scan.
        const QString before = m_count->counted->text();
        if (const auto code = m_scanner.key(*static_cast<QKeyEvent*>(event))) {
            // The scanner's characters went into the count box: it gets back what it held.
            m_count->counted->setText(m_countTextBeforeScan);
            takeScan(*code);
            return true;
        }
        if (m_scanner.run().size() == 1)
            m_countTextBeforeScan = before;
    }
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        // Scanner handling comes first, so Enter ends a scan before it can take a search match.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            m_search->clear();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            takeSearchMatch();
            return true;
        case Qt::Key_Up:
            stepThroughMatches(-1);
            return true;
        case Qt::Key_Down:
            stepThroughMatches(1);
            return true;
        default:
            break;
        }
    }
    // Enter in the quantity box adds the selected article rather than checking the cart out.
    // Only key events look further than the watched address: while the window is being torn down
    // the goods list may be gone already.
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    // ShortcutOverride is accepted as well, so the sale panel's Enter shortcut never checks out
    // from the quantity box. The line is added only on KeyPress, so one Enter adds once.
    if ((watched == m_quantityEdit || watched == m_quantityBox) && keyEvent && isEnter(event) &&
        m_goods->currentRow() >= 0) {
        if (event->type() == QEvent::KeyPress && m_sale->add->isEnabled())
            addAndSearchOn();
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- goods list

void CounterDesk::refill()
{
    // The selection is kept by article ID, since refilling and sorting move rows.
    const QString selected = m_goods->rows()->cell(m_goods->currentRow(), goods::id);
    // The old rows go first, so that a large list is not held twice while the new one is built.
    m_goods->rows()->clear();
    QList<QStringList> rows = goodsRows(m_db.articles());
    // The shift tally is built again from every fresh row.
    m_tally = {};
    QHash<QString, double> cartById;
    // The cart's pieces are summed per article: lines of 2 and -1 for the same article overlay 1.
    for (const CartLine& l : std::as_const(m_cart))
        cartById[QString::number(l.id)] += readNumber(l.quantity);
    QHash<QString, double> countedById;
    // m_counts holds at most one entry per article, because countNext removes the earlier one.
    for (const CountedArticle& c : std::as_const(m_counts))
        countedById.insert(QString::number(c.id), c.difference());
    for (QStringList& row : rows) {
        m_tally.add(row);
        // With nothing in the cart and nothing counted, no row needs an overlay.
        if (cartById.isEmpty() && countedById.isEmpty())
            continue;
        const QString& id = row[goods::id];
        const double pieces = cartById.value(id);
        const double difference = countedById.value(id);
        if (pieces != 0 || difference != 0)
            layOver(row, pieces, difference);
    }
    m_goods->rows()->setRows(std::move(rows));
    showShiftFigures();
    reloadMethodTakings();
    if (m_counting && m_count->customOrder->isChecked())
        sortByCustomOrder(*m_goods->rows());
    else
        sortAfterFill(*m_goods->rows(), m_settings.read(keys::sortColumn));
    // The selected article stays selected; one that is gone leaves nothing on the sale panel.
    const int row = selected.isEmpty() ? -1 : goodsRowOf(selected);
    if (m_counting)
        restoreCountMarks();
    if (row >= 0) {
        m_goods->selectRow(row);
    } else {
        m_sale->type->clear();
        m_sale->name->clear();
        m_sale->price->clear();
    }
    if (m_counting)
        showCountLines();
}

// Rows are changed in place, so the row index stays valid here. The single case that changes the
// row set refills instead.
void CounterDesk::updateArticles(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    const int current = m_goods->currentRow();
    bool currentChanged = false;
    for (const qint64 id : ids) {
        const QString idText = QString::number(id);
        const int row = goodsRowOf(idText);
        const std::optional<Article> article = m_db.article(id);
        // An ID with neither a stored article nor a row has nothing to show, so it is skipped.
        if (!article && row < 0)
            continue; // added and deleted again, or never shown
        if (!article || row < 0) {
            refill(); // a new article or one deleted: its place in the order is the refill's
            return;
        }
        QStringList fresh = goodsRow(*article);
        layOver(fresh, inCart(idText), countDifference(idText));
        // The old row's figures leave the tally before the new ones enter, so the totals stay in
        // step with the rows.
        m_tally.remove(m_goods->rows()->rows()[row]);
        m_tally.add(fresh);
        m_goods->rows()->setRow(row, std::move(fresh));
        currentChanged = currentChanged || row == current;
    }
    showShiftFigures();
    if (currentChanged)
        showArticle(current);
    if (m_counting)
        showCountLines();
}

void CounterDesk::onArticlesChanged(const QList<qint64>& ids, bool all, bool elsewhere)
{
    if (all) {
        refill();
        return;
    }
    // During a booking the changed IDs are only collected; bookAndLog refreshes them once. Changes
    // from elsewhere are not held.
    if (m_heldRows && !elsewhere) {
        m_heldRows->append(ids);
        return;
    }
    updateArticles(ids);
    // Another program's booking may have taken money in this shift.
    if (elsewhere)
        reloadMethodTakings();
}

void CounterDesk::showShiftFigures()
{
    const ShiftFigures figures = m_tally.figures();
    m_soldFigure->setText(figures.sold);
    m_takingsFigure->setText(figures.takings);
}

double CounterDesk::inCart(const QString& id) const
{
    // Summed over every cart line of the article, since sales, returns and unjoined lines can
    // coexist.
    double pieces = 0;
    for (const CartLine& l : m_cart)
        if (QString::number(l.id) == id)
            pieces += readNumber(l.quantity);
    return pieces;
}

double CounterDesk::countDifference(const QString& id) const
{
    // Returns the first entry's difference, or 0 for an article not counted.
    for (const CountedArticle& c : m_counts)
        if (QString::number(c.id) == id)
            return c.difference();
    return 0;
}

void CounterDesk::relay(const QString& id)
{
    // Lays the current cart pieces and count difference over the row as it stands; an article
    // without a row is left alone.
    const int row = goodsRowOf(id);
    if (row < 0)
        return;
    QStringList texts = m_goods->rows()->rows()[row];
    layOver(texts, inCart(id), countDifference(id));
    m_goods->rows()->setRow(row, std::move(texts));
}

void CounterDesk::showCart()
{
    if (m_cart.isEmpty()) {
        // An empty cart clears the list's rows instead of setting an empty list.
        m_sale->cart->rows()->removeAllRows();
        return;
    }
    QList<QStringList> lines;
    lines.reserve(m_cart.size());
    for (const CartLine& l : std::as_const(m_cart))
        lines.append(saleLine(l));
    m_sale->cart->rows()->setRows(std::move(lines));
}

// selectRow on the current row emits no change, so the refresh is called directly.
void CounterDesk::selectGoodsRow(int row)
{
    // Selecting the row that is current already refreshes the panels as a new selection does.
    if (row >= 0 && row == m_goods->currentRow())
        selectionChanged(row);
    else
        m_goods->selectRow(row);
}

QString CounterDesk::takings() const
{
    return m_takingsFigure->text();
}

int CounterDesk::goodsRowOf(const QString& id) const
{
    // Rows move only with a refill, a sort, an insertion or a removal, which drop the index; a
    // row updated where it stands keeps its place.
    const QList<QStringList>& rows = m_goods->rows()->rows();
    // The index is built lazily, on the first lookup after it was dropped.
    if (!m_rowIndexValid) {
        m_rowOfId.clear();
        m_rowOfId.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            m_rowOfId.insert(rows[i].value(goods::id), i);
        m_rowIndexValid = true;
    }
    const int row = m_rowOfId.value(id, -1);
    // The row found is checked against its ID, so a stale index entry answers -1 rather than a
    // wrong row.
    return row >= 0 && row < rows.size() && rows[row].value(goods::id) == id ? row : -1;
}

void CounterDesk::selectionChanged(int row)
{
    if (row < 0)
        return;
    // The button shows whether this row is the walk position, which tells countNext whether to
    // move on.
    m_count->next->setText(row == m_walk ? kNext : kCountHere);
    // The quantity box goes back to its first entry for each new article.
    m_sale->quantity->setCurrentIndex(0);
    showArticle(row);
    // The count box starts from the bar figure shown, which already takes the cart and any earlier
    // count into account.
    m_count->counted->setText(m_goods->rows()->cell(row, goods::bar));
    m_count->counted->setFocus();
    m_count->counted->selectAll();
}

void CounterDesk::showArticle(int row)
{
    if (row < 0)
        return;
    const TextListModel& list = *m_goods->rows();
    m_sale->type->setText(list.cell(row, goods::type));
    m_sale->name->setText(list.cell(row, goods::name));
    m_sale->price->setText(list.cell(row, goods::price) + u"元"_s);
    m_count->type->setText(list.cell(row, goods::type));
    m_count->name->setText(list.cell(row, goods::name));
    m_count->bar->setText(list.cell(row, goods::bar) + u"件"_s);
}

void CounterDesk::headerClicked(int column)
{
    // Names sort as text, stock figures as whole numbers, and prices and subtotals as decimals.
    switch (column) {
    case goods::type:
    case goods::name:
        columnClickSort(*m_goods, column, clicksort::text);
        break;
    case goods::warehouse:
    case goods::bar:
    case goods::sold:
        columnClickSort(*m_goods, column, clicksort::wholeNumber);
        break;
    case goods::price:
    case goods::subtotal:
        columnClickSort(*m_goods, column, clicksort::decimal);
        break;
    case goods::nameAgain:
        // The nameAgain header sorts by the order column, the custom counting order.
        columnClickSort(*m_goods, goods::order, clicksort::text);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- sale entry

void CounterDesk::addToCart()
{
    addLine(m_sale->quantity->currentText());
}

void CounterDesk::addReturn()
{
    // Returns are closed while counting and while adding is disabled.
    if (m_counting || !m_sale->add->isEnabled() || m_goods->currentRow() < 0)
        return;
    // The pieces of the quantity box, taken back whatever their sign.
    const double pieces = std::abs(readNumber(m_sale->quantity->currentText().trimmed()));
    if (pieces == 0)
        return;
    if (addLine(numberText(-pieces))) {
        m_search->clear();
        m_sale->quantity->setCurrentIndex(0);
    }
    focusSearch();
}

bool CounterDesk::addLine(const QString& quantityText, bool joinSameArticle)
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return false;
    const TextListModel& list = *m_goods->rows();
    const double q = readNumber(quantityText);
    // The shown figures are the stored ones less what the cart holds already.
    const double shownBar = readNumber(list.cell(row, goods::bar));
    const double shownSold = readNumber(list.cell(row, goods::soldOnScreen));
    if (!stockAllows(q, shownBar, shownSold)) {
        say(u"该商品吧台存货不足！\n\n或退货数量大于销售量！"_s, MessageIcon::Warning);
        return false;
    }
    const QString id = list.cell(row, goods::id);
    const QString price = list.cell(row, goods::price);
    // A scan of an article the cart holds already adds its pieces to that line (a sale to a sale, a
    // return to a return, at the same price).
    const auto same = std::find_if(m_cart.begin(), m_cart.end(), [&](const CartLine& l) {
        return joinSameArticle && l.id == id.toLongLong() && l.price == price &&
               (readNumber(l.quantity) < 0) == (q < 0);
    });
    if (same != m_cart.end())
        same->quantity = numberText(readNumber(same->quantity) + q);
    else
        m_cart.prepend(
            {id.toLongLong(), list.cell(row, goods::name), quantityText, price, list.cell(row, goods::type)});
    showCart();
    // The amount due is kept as text and changed by each line's quantity × price.
    m_sale->due->setText(numberText(q * readNumber(price) + readNumber(m_sale->due->text())));
    relay(id);
    m_sale->type->clear();
    m_sale->name->clear();
    m_sale->price->clear();
    m_sale->cash->setFocus();
    // The selection is dropped, so nothing is added twice by accident.
    m_goods->selectRow(-1);
    return true;
}

void CounterDesk::cartLineClicked(int line)
{
    if (line < 0 || line >= m_cart.size())
        return;
    const int row = goodsRowOf(QString::number(m_cart[line].id));
    if (row >= 0)
        m_goods->selectRow(row);
}

void CounterDesk::removeFromCart()
{
    const int selected = m_sale->cart->currentRow();
    // The cart list's current row is an index into m_cart, since showCart lists m_cart in order.
    if (selected < 0 || selected >= m_cart.size()) {
        say(u"请选中要删掉销售的商品"_s, MessageIcon::Warning);
        return;
    }
    const CartLine removed = m_cart.takeAt(selected);
    // The amount due drops by the removed line's quantity × price; removing a return raises it.
    m_sale->due->setText(
        numberText(readNumber(m_sale->due->text()) - readNumber(removed.quantity) * readNumber(removed.price)));
    showCart();
    relay(QString::number(removed.id));
}

void CounterDesk::updateChange()
{
    // Cash minus due; the figure is negative while the cash falls short.
    m_sale->change->setText(numberText(readNumber(m_sale->cash->text()) - readNumber(m_sale->due->text())));
}

void CounterDesk::cancelSale()
{
    // The cart is emptied before relay, so each row's overlay is drawn without its cart pieces.
    const QList<CartLine> cart = std::exchange(m_cart, {});
    showCart();
    m_sale->due->clear();
    setPaymentMethod(kCashMethod);
    for (const CartLine& l : cart)
        relay(QString::number(l.id));
}

bool CounterDesk::bookAndLog(const std::function<Booking(QList<QStringList>&, QString&)>& book, const QString& success,
                             const QString& quietSuccess, const std::function<void()>& whenBooked)
{
    // Nothing is booked when the host's clock check fails.
    if (!m_host.clockCheck())
        return false;
    QList<QStringList> booked;
    QString article;
    // The rows of the articles booked are read once, after the cart or the count has been settled.
    QList<qint64> touched;
    // m_heldRows points at a local list and is reset before any refresh or message, so no notice
    // is held past the booking.
    m_heldRows = &touched;
    const Booking result = book(booked, article);
    m_heldRows = nullptr;
    if (result != Booking::Booked) {
        // After a failure the touched rows show the stored figures again.
        updateArticles(touched);
        say(failureMessage(result, article), MessageIcon::None);
        return false;
    }
    // whenBooked empties the cart first, so the refresh below draws rows without the cart's
    // pieces.
    if (whenBooked)
        whenBooked();
    updateArticles(touched);
    // The setting may turn the box of a sale off; the status bar says it instead.
    if (!quietSuccess.isEmpty() && m_settings.read(keys::saleMessage) == truthWord(false) && m_host.showStatus)
        m_host.showStatus(quietSuccess);
    else
        say(success, MessageIcon::Information);
    // The lines are logged only after a successful booking.
    m_host.appendLog(saleLogEntries(booked));
    return true;
}

QString CounterDesk::paymentMethod() const
{
    // The first checked button wins; with none checked the payment is cash.
    for (const QPushButton* b : m_sale->methods)
        if (b->isChecked())
            return b->text();
    return kCashMethod;
}

void CounterDesk::setPaymentMethod(const QString& method)
{
    for (QPushButton* b : std::as_const(m_sale->methods))
        b->setChecked(b->text() == method);
    const bool inCash = method == kCashMethod;
    // Any payment other than cash leaves the cash and change boxes empty.
    if (!inCash) {
        m_sale->cash->clear();
        m_sale->change->clear();
    }
    // The box keeps the focus and its Enter: a checkout by phone goes on from the keyboard.
    m_sale->cash->setReadOnly(!inCash);
    m_sale->cash->setPlaceholderText(inCash ? QString() : method);
}

void CounterDesk::reloadMethodTakings()
{
    // Without a shift, a readable start or a read, every method shows zero.
    const auto shift = m_db.currentShift();
    const auto start = shift ? parseAnyDateTimeText(shift->start) : std::nullopt;
    // The shift runs from just after the handover that opened it.
    const auto rows = start ? m_db.takingsByMethod({start->addSecs(1), Clock::now().addYears(100)}) : std::nullopt;
    m_methodTakings = takingsOfEveryMethod(rows.value_or(QList<MethodTakings>{}));
    showMethodTakings();
}

void CounterDesk::addMethodTakings(const QString& method, qint64 fen)
{
    // The new amount is added locally, so the display is right without reading the database again.
    const auto same = std::find_if(m_methodTakings.begin(), m_methodTakings.end(),
                                   [&](const MethodTakings& t) { return t.method == method; });
    if (same != m_methodTakings.end())
        same->amount += fen;
    else
        m_methodTakings.append({method, fen});
    showMethodTakings();
}

void CounterDesk::showMethodTakings()
{
    QStringList parts;
    for (const MethodTakings& t : std::as_const(m_methodTakings))
        parts << t.method + u" "_s + fenText(t.amount);
    // Two methods a line: the panel is narrow.
    QString text;
    for (qsizetype i = 0; i < parts.size(); ++i)
        text += parts[i] + (i + 1 == parts.size() ? QString() : i % 2 == 1 ? u"\n"_s : u"  "_s);
    m_sale->methodTakings->setText(text);
    m_sale->methodTakings->setToolTip(u"本班各收款方式金额"_s);
}

void CounterDesk::checkout()
{
    if (m_cart.isEmpty())
        return;
    const double due = readNumber(m_sale->due->text());
    const bool inCash = paymentMethod() == kCashMethod;
    const QString cash = inCash ? m_sale->cash->text().trimmed() : QString();
    // Cash typed that does not cover the amount due is most likely a slip: ask. No cash typed
    // books as always.
    if (!cash.isEmpty() && readNumber(cash) < due - 0.005 &&
        showMessage(u"收到现金少于应付金额，仍然收款吗？"_s, MessageIcon::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        focusAndSelect(m_sale->cash);
        return;
    }
    QList<QStringList> lines;
    QList<qint64> ids;
    for (const CartLine& l : std::as_const(m_cart)) {
        lines.append(saleLine(l));
        ids.append(l.id);
    }
    Tender tender{paymentMethod(), 0, 0};
    // Tendered and change are whole fen, and the change is taken from the lines' exact sum rather
    // than from the due box.
    if (inCash && !cash.isEmpty()) {
        const qint64 dueFen = linesFen(lines);
        tender.tendered = readFen(cash).value_or(0);
        tender.change = tender.tendered - dueFen;
    }
    QString quiet = u"商品销售成功"_s;
    if (!inCash)
        quiet += u"  "_s + tender.method + u"收款"_s;
    if (due < 0)
        quiet += u"  退还顾客："_s + fixedText(-due, 2) + u"元"_s;
    else if (!cash.isEmpty())
        quiet += u"  找零："_s + fixedText(readNumber(cash) - due, 2) + u"元"_s;
    // Once booked, the cart is empty and the takings hold its payment, already while the message
    // is up.
    const auto emptyCart = [&] {
        addMethodTakings(tender.method, linesFen(lines));
        m_cart.clear();
        showCart();
    };
    const bool booked = bookAndLog(
        [&](QList<QStringList>& done, QString& article) {
            const Booking result = bookSales(m_db, lines, m_host.user(), &article, tender);
            // The lines are handed back whatever the result; bookAndLog logs them only on success.
            done = lines;
            return result;
        },
        u"商品销售成功"_s, quiet, emptyCart);
    if (!booked) {
        // The cart stays; its articles show what is stored now.
        updateArticles(ids);
        return;
    }
    // Only the boxes that hold something are cleared: each clear draws its box again.
    for (QLineEdit* box : {m_sale->cash, m_sale->due, m_sale->change})
        if (!box->text().isEmpty())
            box->clear();
    setPaymentMethod(kCashMethod);
    // A return: the change box shows what goes back to the customer.
    if (due < 0)
        m_sale->change->setText(numberText(-due));
    // Ready for the next customer.
    if (!m_search->text().isEmpty())
        m_search->clear();
    m_search->setFocus();
}

// ---------------------------------------------------------------- bar stock count

void CounterDesk::startCounting()
{
    // A second press while counting keeps the button down and the count as it is.
    if (m_counting) { // pressing the button again keeps the count and the button pressed
        m_host.setCountButtonPressed(true);
        return;
    }
    m_counting = true;
    m_host.setCountButtonPressed(true);
    m_search->clear();
    // The cart is cancelled before counting, so no row carries cart pieces into the count.
    cancelSale();
    m_counts.clear();
    m_marked.clear();
    m_count->method->setCurrentIndex(0); // the shortfall is taken in cash unless the count says otherwise
    m_count->customOrder->setChecked(m_settings.isTrue(keys::countInCustomOrder));
    m_sale->checkout->setEnabled(false);
    m_sale->add->setEnabled(false);
    m_sale->hide();
    m_count->show();
    m_count->customOrder->show();
    m_count->start->show();
    m_count->showWalk(false);
    m_host.setModeText(u"吧台商品清点校对"_s);
    setSearchTip();
    if (m_count->customOrder->isChecked())
        sortByCustomOrder(*m_goods->rows());
    m_count->differences->rows()->clear();
    m_goods->setWidth(goods::nameAgain, m_host.clientWidth() - 899);
    m_goods->setWidth(goods::order, 20);
    // The walk starts at the first row in the order just applied.
    setWalk(0);
}

void CounterDesk::setWalk(int row)
{
    m_walk = row;
    // The ID lets the walk position follow its article through sorts and refills.
    m_walkId = m_goods->rows()->cell(row, goods::id);
}

void CounterDesk::restoreCountMarks()
{
    // The walk moves to its article's new row; an article that is gone leaves the walk index as it
    // was.
    if (!m_walkId.isEmpty()) {
        const int row = goodsRowOf(m_walkId);
        if (row >= 0)
            m_walk = row;
    }
    TextListModel& list = *m_goods->rows();
    // All cell colours are cleared first; then the nameAgain cell of each marked article is
    // coloured again.
    list.clearCellColours();
    if (m_marked.isEmpty())
        return;
    const QList<QStringList>& rows = list.rows();
    for (int r = 0; r < rows.size(); ++r)
        if (m_marked.contains(rows[r].value(goods::id)))
            m_goods->setCellColour(r, goods::nameAgain, kCountedText, kCountedBackground);
}

void CounterDesk::showCountLines()
{
    const TextListModel& list = *m_goods->rows();
    // The differences shown use the price in the list, while bookCount books at the stored price.
    QList<QStringList> lines;
    double total = 0;
    for (const CountedArticle& c : std::as_const(m_counts)) {
        const int row = goodsRowOf(QString::number(c.id));
        if (row < 0)
            continue; // deleted meanwhile: nothing to book
        const double difference = c.difference();
        if (std::abs(difference) < 0.0000001)
            continue; // counted as stored
        const QString price = list.cell(row, goods::price);
        lines.append(saleLine(QString::number(c.id), list.cell(row, goods::name), numberText(difference), price,
                              list.cell(row, goods::type)));
        total += difference * readNumber(price);
    }
    const bool any = !lines.isEmpty();
    m_count->differences->rows()->setRows(std::move(lines));
    m_count->total->setText(any ? numberText(total) : QString());
    // The save button reads as save only when there is something to book.
    m_count->save->setText(any ? kSave : kClose);
}

void CounterDesk::setCustomOrder(bool on)
{
    // The choice is written to the settings, so the next count starts with it.
    m_settings.write(keys::countInCustomOrder, truthWord(on));
    if (on)
        sortByCustomOrder(*m_goods->rows());
    else
        resortBySetting(*m_goods->rows(), m_settings.read(keys::sortColumn));
}

void CounterDesk::beginWalk()
{
    m_count->showWalk(true);
    m_count->start->hide();
    m_count->customOrder->hide();
    // The walk starts by selecting the first row.
    selectGoodsRow(0);
}

void CounterDesk::countNext()
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return;
    const TextListModel& list = *m_goods->rows();
    const QString countedText = m_count->counted->text();
    const double counted = readNumber(countedText);
    // A count is checked against the bar at shift start, not against the stored figure.
    const CountCheck check = checkCount(counted, readNumber(list.cell(row, goods::barAtShiftStart)));
    if (check != CountCheck::Accepted) {
        say(check == CountCheck::Negative ? u"库存量不能为负数，请重新输入！"_s
                                          : u"清点数量大于原始交班库存数量，请重新输入！"_s,
            MessageIcon::Warning);
        m_count->counted->setFocus();
        m_count->counted->selectAll();
        return;
    }
    const QString id = list.cell(row, goods::id);
    // A count that equals the shown bar text records nothing, and an earlier count of the article
    // stays.
    if (countedText != list.cell(row, goods::bar)) {
        // A second count of an article replaces the first.
        for (qsizetype i = 0; i < m_counts.size(); ++i)
            if (QString::number(m_counts[i].id) == id)
                m_counts.removeAt(i--);
        // The basis is the stored bar, so a sale booked after counting is kept. For example,
        // stored 10 and counted 7 give a difference of 3.
        m_counts.prepend({id.toLongLong(), countedText, list.cell(row, goods::storedBar), list.cell(row, goods::name)});
        relay(id);
        showCountLines();
    }
    // The walk moves only when the selected row is its position. A row found by search is marked,
    // and the selection then returns to the walk.
    if (m_walk != list.rowCount() - 1) {
        if (m_count->next->text() == kNext)
            setWalk(m_walk + 1);
        m_marked.insert(id);
        m_goods->setCellColour(row, goods::nameAgain, kCountedText, kCountedBackground);
        selectGoodsRow(m_walk);
    } else {
        // On the last walk row nothing moves on; only the message appears.
        say(u"清点完成"_s, MessageIcon::None);
    }
    // Scrolls two rows past the selection, bounded by the last row.
    const int shown = std::min(m_goods->currentRow() + 2, list.rowCount() - 1);
    if (shown >= 0)
        m_goods->scrollTo(list.index(shown, 0));
}

void CounterDesk::countPrevious()
{
    if (m_walk > 0) {
        setWalk(m_walk - 1);
        selectGoodsRow(m_walk);
    } else {
        say(u"已到第一项"_s, MessageIcon::None);
    }
    // Scrolls two rows above the selection, bounded by the first row.
    const int shown = std::max(m_goods->currentRow() - 2, 0);
    if (m_goods->rows()->rowCount() > 0)
        m_goods->scrollTo(m_goods->rows()->index(shown, 0));
}

void CounterDesk::clearCount()
{
    // The counts go, so the refill draws rows without count overlays. The marks of articles
    // already passed stay.
    m_counts.clear();
    m_count->differences->rows()->clear();
    m_count->total->clear();
    refill();
    selectGoodsRow(0);
    m_count->save->setText(kClose);
}

void CounterDesk::finishCount()
{
    // Only a count with differences shown is booked. If the booking fails, the count stays open
    // with its lines.
    if (m_count->differences->rows()->rowCount() > 0) {
        // A copy is booked, so the count's list cannot change during the booking.
        const QList<CountedArticle> counts = m_counts;
        const bool booked = bookAndLog(
            [&](QList<QStringList>& done, QString& article) {
                return bookCount(m_db, counts, m_host.user(), &done, &article, m_count->method->currentText());
            },
            u"商品清点保存完毕！！！"_s, {});
        if (!booked)
            return;
        m_counts.clear();
        m_count->differences->rows()->clear();
        m_count->total->clear();
    }
    m_counts.clear();
    m_marked.clear();
    m_walkId.clear();
    m_counting = false;
    // The refill runs with m_counting false, so rows get no count overlay and no marks.
    refill();
    m_sale->show();
    m_count->hide();
    m_host.restoreModeText();
    m_count->showWalk(false);
    m_sale->add->setEnabled(true);
    m_sale->checkout->setEnabled(true);
    m_count->start->show();
    m_count->customOrder->hide();
    m_count->save->setText(kClose);
    m_goods->setWidth(goods::order, 0);
    m_goods->setWidth(goods::nameAgain, m_host.clientWidth() - 879);
    resortBySetting(*m_goods->rows(), m_settings.read(keys::sortColumn));
    m_host.setCountButtonPressed(false);
    // Clears the colours of every list, not only the goods list's.
    TextList::clearAllCellColours();
    setSearchTip();
}

// ---------------------------------------------------------------- quick search and keys

void CounterDesk::buildSearch()
{
    // The search box is created on the goods list's parent widget.
    m_search = new QLineEdit(m_goods->parentWidget());
    m_search->setObjectName(u"快速搜索"_s);
    m_search->setPlaceholderText(u"搜索：名称或拼音首字母"_s);
    m_search->setAccessibleName(u"搜索商品"_s);
    m_search->setClearButtonEnabled(true);
    setSearchTip();
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this] { applySearch(true); });
    // Every refill replaces the rows: the search hides the rows again. The initials of new
    // article texts are made when a search needs them, so a refill with the search empty costs
    // nothing more.
    connect(m_goods->rows(), &QAbstractItemModel::modelReset, this, [this] {
        // A reset brings fresh rows that are all shown, so the filter state and the cached
        // initials are dropped before the search is applied again.
        m_filtered = false;
        m_indexPrepared = false;
        applySearch(false);
    });
    // A sort moves rows away from their cached initials.
    connect(m_goods->rows(), &QAbstractItemModel::layoutChanged, this, [this] { m_indexPrepared = false; });
    m_quantityBox = m_sale->quantity;
    m_quantityBox->installEventFilter(this);
    // Both the combo box and its line edit are watched, since Enter may reach either.
    m_quantityEdit = m_sale->quantity->lineEdit();
    m_quantityEdit->installEventFilter(this);
}

void CounterDesk::buildKeys()
{
    QWidget* window = m_goods->window();
    // Each key works anywhere in the window.
    auto key = [this, window](const QKeySequence& sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_F2), [this] { focusSearch(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { focusSearch(); });
    key(QKeySequence(Qt::Key_F3), [this] {
        if (!m_counting) {
            m_sale->quantity->setFocus();
            m_sale->quantity->lineEdit()->selectAll();
        }
    });
    key(QKeySequence(Qt::Key_F4), [this] {
        if (m_sale->add->isEnabled())
            addAndSearchOn();
    });
    key(QKeySequence(Qt::Key_F5), [this] {
        if (!m_counting)
            focusAndSelect(m_sale->cash);
    });
    key(QKeySequence(Qt::Key_F9), [this] { addReturn(); });
    // 收款方式 of the next checkout, beside the cash box.
    const std::pair<Qt::Key, QString> methodKeys[] = {
        {Qt::Key_F6, paymentMethods()[0]},
        {Qt::Key_F7, paymentMethods()[1]},
        {Qt::Key_F10, paymentMethods()[2]},
        {Qt::Key_F11, paymentMethods()[3]},
    };
    for (const auto& [k, method] : methodKeys) {
        key(QKeySequence(k), [this, method] {
            if (!m_counting)
                setPaymentMethod(method);
        });
        // Each key's tooltip goes on the button whose text is its method.
        for (QPushButton* b : std::as_const(m_sale->methods))
            if (b->text() == method)
                b->setToolTip(QKeySequence(k).toString() + u"："_s + method + u"收款"_s);
    }
    key(QKeySequence(Qt::Key_F8), [this] {
        if (!m_counting) {
            cancelSale();
            focusSearch();
        }
    });
    m_sale->quantity->setToolTip(u"F3：到购买数量；回车：把选中的商品加入购物列表"_s);
    m_sale->add->setToolTip(u"F4：把选中的商品加入购物列表\nF9：作为退货加入（数量取购买数量框）"_s);
    m_sale->cash->setToolTip(u"F5：到收到现金；回车：收款"_s);
    m_sale->checkout->setToolTip(u"回车（在收到现金框中）：收款"_s);
    m_sale->cancel->setToolTip(u"F8：取消交易"_s);
    m_count->counted->setToolTip(u"回车：清点下一个；F2：搜索要清点的商品"_s);
}

void CounterDesk::focusSearch()
{
    focusAndSelect(m_search);
}

SearchIndex::Match CounterDesk::searchMatch(int row)
{
    const TextListModel& list = *m_goods->rows();
    // Uses the cached initials when they match the current rows; otherwise the index works them
    // out for this row.
    if (m_indexPrepared && row < m_rowInitials.size())
        return SearchIndex::match(m_query, list.cell(row, goods::type), list.cell(row, goods::name),
                                  m_rowInitials[row]);
    return m_searchIndex.match(m_query, list.cell(row, goods::type), list.cell(row, goods::name));
}

int CounterDesk::bestMatch()
{
    // The first row that matches at the start wins; otherwise the first row that matches inside,
    // or -1.
    int first = -1;
    for (int row = 0; row < m_goods->rows()->rowCount(); ++row) {
        const SearchIndex::Match match = searchMatch(row);
        if (match == SearchIndex::Match::Start)
            return row;
        if (match == SearchIndex::Match::Inside && first < 0)
            first = row;
    }
    return first;
}

void CounterDesk::applySearch(bool moveSelection)
{
    m_query = SearchQuery(m_search->text());
    const int rowCount = m_goods->rows()->rowCount();
    // Rows are hidden only when selling; while counting, the search just moves the selection.
    const bool hiding = !m_counting && !m_query.isEmpty();
    // With nothing hidden and nothing searched, the rows are not touched.
    if (!hiding && !m_filtered && m_query.isEmpty()) {
        showNoMatch(false);
        return; // nothing hidden and nothing to find: a refill with the search empty costs nothing
    }
    if (!m_indexPrepared) {
        // The initials row by row, in the order shown, for the rows' matches below.
        m_rowInitials.clear();
        m_rowInitials.reserve(rowCount);
        for (const QStringList& row : m_goods->rows()->rows())
            m_rowInitials.append(m_searchIndex.initialsOf(row.value(goods::name)));
        m_indexPrepared = true;
    }
    const int current = m_goods->currentRow();
    auto currentMatch = SearchIndex::Match::None;
    int first = -1;
    int firstStart = -1;
    for (int row = 0; row < rowCount; ++row) {
        const SearchIndex::Match match = searchMatch(row);
        const bool found = match != SearchIndex::Match::None;
        if (found && first < 0)
            first = row;
        if (match == SearchIndex::Match::Start && firstStart < 0)
            firstStart = row;
        if (row == current)
            currentMatch = match;
        // A row's hidden state is changed only when it must be. While hiding, that is a row whose
        // hidden flag equals its match; after a filtered search is emptied, it is every row.
        if (hiding ? m_goods->isRowHidden(row, {}) == found : m_filtered)
            m_goods->setRowHidden(row, {}, hiding && !found);
    }
    m_filtered = hiding;
    // A search that finds nothing says so, so that nobody types on into it.
    showNoMatch(!m_query.isEmpty() && first < 0);
    if (!moveSelection || m_query.isEmpty())
        return;
    const int best = firstStart >= 0 ? firstStart : first;
    // The current row stays when it matches at the start, or matches inside while no row matches
    // at the start.
    if (current >= 0 &&
        (currentMatch == SearchIndex::Match::Start || (currentMatch == SearchIndex::Match::Inside && firstStart < 0)))
        return;
    if (best >= 0) {
        selectForSearch(best);
    } else {
        // Nothing matches: nothing stays selected that Enter could add or count.
        m_goods->selectRow(-1);
        m_sale->type->clear();
        m_sale->name->clear();
        m_sale->price->clear();
        m_count->type->clear();
        m_count->name->clear();
        m_count->bar->clear();
        m_count->counted->clear();
    }
}

void CounterDesk::showNoMatch(bool none)
{
    // The property avoids setting the style sheet again when the state has not changed.
    if (m_search->property("noMatch").toBool() == none)
        return;
    m_search->setProperty("noMatch", none);
    m_search->setStyleSheet(none ? u"QLineEdit { background: #ffd6d6; color: #a00000; }"_s : QString());
    m_search->setAccessibleDescription(none ? u"没有找到商品"_s : QString());
}

void CounterDesk::setSearchTip()
{
    m_search->setToolTip(m_counting
                             ? u"F2 或 Ctrl+F：到搜索框\n输入名称、类型或拼音首字母（如 kl 找可乐）跳到要清点的商品\n"
                               "↑ ↓：在找到的商品间选择\n回车：到清点数量框\n"
                               "搜索框变红：没有这样的商品\nEsc：清空搜索"_s
                             : u"F2 或 Ctrl+F：到搜索框\n输入名称、类型或拼音首字母（如 kl 找可乐）筛选商品\n"
                               "↑ ↓：在找到的商品间选择\n回车：加入购物列表（数量取购买数量框）\n"
                               "搜索框空时回车：到收到现金\n搜索框变红：没有这样的商品\nEsc：清空搜索"_s);
}

void CounterDesk::selectForSearch(int row)
{
    // The typed quantity is kept, because selectionChanged resets the quantity box.
    const QString quantity = m_sale->quantity->currentText();
    const bool typing = m_search->hasFocus();
    selectGoodsRow(row);
    m_sale->quantity->setEditText(quantity);
    if (typing)
        m_search->setFocus();
}

void CounterDesk::stepThroughMatches(int step)
{
    const int rowCount = m_goods->rows()->rowCount();
    // Moves through visible matching rows from the current one and stops at either end without
    // wrapping.
    for (int row = m_goods->currentRow() + step; row >= 0 && row < rowCount; row += step) {
        if (!m_goods->isRowHidden(row, {}) && matchesSearch(row)) {
            selectForSearch(row);
            return;
        }
    }
}

void CounterDesk::takeSearchMatch()
{
    // An empty search sends Enter to the cash box when selling.
    if (m_query.isEmpty()) {
        if (!m_counting)
            focusAndSelect(m_sale->cash);
        return;
    }
    int row = m_goods->currentRow();
    // The current row is used when it matches; otherwise the best match is taken.
    if (row < 0 || !matchesSearch(row))
        row = bestMatch();
    if (row < 0)
        return;
    selectForSearch(row);
    // While counting, Enter goes to the count box instead of adding.
    if (m_counting) {
        focusAndSelect(m_count->counted);
        return;
    }
    addAndSearchOn();
}

void CounterDesk::addAndSearchOn(bool joinSameArticle)
{
    if (addLine(m_sale->quantity->currentText(), joinSameArticle)) {
        // The next article is typed from the start, all rows show again, one piece unless changed.
        m_search->clear();
        m_sale->quantity->setCurrentIndex(0);
    }
    focusSearch();
}

// ---------------------------------------------------------------- scans

bool CounterDesk::endsScan(const QKeyEvent* key)
{
    return m_scanner.endsScan(*key);
}

bool CounterDesk::scanKeyOfWindow(QKeyEvent* key)
{
    // The goods list's own type-ahead moves the selection with the scanner's characters: an unknown
    // code is offered for the article selected before them.
    const QString selected = m_goods->rows()->cell(m_goods->currentRow(), goods::id);
    // The selection is read before the scanner takes the key, for the same reason as in
    // eventFilter. The result is true when the key ended a scan.
    const auto code = m_scanner.key(*key);
    if (code)
        takeScan(*code);
    else if (m_scanner.run().size() == 1)
        m_selectedBeforeScan = selected;
    return code.has_value();
}

void CounterDesk::takeScan(const QString& code)
{
    // Outside a count the search is cleared, so the scanned article's row is not hidden.
    if (!m_counting)
        m_search->clear();
    const std::optional<qint64> id = m_db.articleOfBarcode(code);
    if (!id) {
        say(u"读取条码失败"_s, MessageIcon::Warning);
        return;
    }
    // An ID of 0, or one without a row, is handled as an unknown code.
    const int row = *id == 0 ? -1 : goodsRowOf(QString::number(*id));
    if (row < 0) {
        unknownBarcode(code);
        return;
    }
    if (m_counting) {
        // Counting by scanning each piece: the first scan counts one piece, each further one more.
        const bool again = *id == m_lastCounted && m_goods->currentRow() == row;
        if (!again)
            selectGoodsRow(row);
        m_count->counted->setText(again ? numberText(readNumber(m_count->counted->text()) + 1) : u"1"_s);
        m_lastCounted = *id;
        focusAndSelect(m_count->counted);
        return;
    }
    // The quantity typed before the scan is kept for the line, and the scan joins a matching cart
    // line.
    const QString quantity = m_sale->quantity->currentText();
    selectGoodsRow(row);
    m_sale->quantity->setEditText(quantity);
    addAndSearchOn(true);
}

void CounterDesk::unknownBarcode(const QString& code)
{
    const QString unknown = u"未知条码："_s + code;
    // The article selected before the scan's first character is preferred, because the scan's
    // characters may have moved the selection.
    const int row = m_selectedBeforeScan.isEmpty() ? m_goods->currentRow() : goodsRowOf(m_selectedBeforeScan);
    m_selectedBeforeScan.clear();
    // A barcode is offered for attaching only outside a count, with an article selected and boss
    // mode on.
    if (m_counting || row < 0 || !m_host.bossMode || !m_host.bossMode()) {
        say(unknown, MessageIcon::Warning);
        return;
    }
    const TextListModel& list = *m_goods->rows();
    const QString article = list.cell(row, goods::type) + u" "_s + list.cell(row, goods::name);
    if (showMessage(unknown + u"\n\n把这个条码加到选中的商品“"_s + article + u"”吗？"_s, MessageIcon::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // attachBarcode returns a refusal text when it does not attach the code.
    if (const auto refused = attachBarcode(m_db, code, list.cell(row, goods::id).toLongLong()))
        say(*refused, MessageIcon::Warning);
    else
        m_host.showStatus(u"条码 "_s + code + u" 已加到商品 "_s + article);
}

} // namespace tavrin
