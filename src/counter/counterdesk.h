#pragma once

#include "booking.h"
#include "goodslist.h"
#include "quicksearch.h"
#include "store/operationlog.h"
#include "ui/scankeys.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace tavrin {

class CountPanel;
class SalePanel;
class Settings;
class ShopDatabase;
class TextList;

// What the counter needs from the main window.
struct CounterHost {
    std::function<QString()> user; // the logged-in user, written as 经手
    // False, after showing the refusal, when the clock is earlier than the last handover.
    std::function<bool()> clockCheck;
    // Adds the entries of one booking to the operation log (their time is the moment of adding).
    std::function<void(const QList<LogEntry>&)> appendLog;
    std::function<void(const QString&)> setModeText;
    std::function<void()> restoreModeText; // the mode text of the login state
    std::function<int()> clientWidth;
    std::function<void(bool)> setCountButtonPressed;
    // Shows a result in the status bar for a few seconds (a sale without its message box).
    std::function<void(const QString&)> showStatus;
    // Whether boss mode is on (an unknown barcode may then be attached to the selected article).
    std::function<bool()> bossMode;
};

// The counter of the main window: the goods list with the shift figures, the sale entry with its
// cart and checkout, and the bar stock count. It reads the panels' controls, calls the booking
// logic and shows the results.
class CounterDesk : public QObject {
    Q_OBJECT
public:
    CounterDesk(ShopDatabase& db, const Settings& settings, TextList* goods, SalePanel* sale, CountPanel* count,
                QLabel* soldFigure, QLabel* takingsFigure, CounterHost host, QObject* parent = nullptr);
    ~CounterDesk() override;

    // Rebuilds the goods list from the database, recomputes the shift figures and sorts by the
    // sort setting, then lays the cart and the count over it again. The selected article stays
    // selected, and so do the walk position and the marks of a count.
    void refill();
    // Reads the articles of these IDs again and updates their rows where they stand (order and
    // selection kept); an article that is new or gone makes a refill. The counter follows every
    // committed change of the store this way, this program's and, on a server, the others'.
    void updateArticles(const QList<qint64>& ids);
    // What the counter holds and has not booked: the cart, newest line first, and the figures
    // counted so far, newest first.
    const QList<CartLine>& cart() const { return m_cart; }
    const QList<CountedArticle>& counts() const { return m_counts; }
    // The current shift's goods takings as the shift figures show them.
    QString takings() const;
    bool counting() const { return m_counting; }
    int walkPosition() const { return m_walk; }

    // Sale entry.
    void addToCart();
    // Puts the selected article into the cart as a return of the quantity box's pieces.
    void addReturn();
    void removeFromCart();
    void cancelSale();
    void checkout();
    // 收款方式 of the next checkout: the cash and change boxes apply to cash only. After each
    // checkout it goes back to cash.
    QString paymentMethod() const;
    void setPaymentMethod(const QString& method);
    // Reads the shift's takings per method again and shows them in the sale entry.
    void reloadMethodTakings();

    // Bar stock count.
    void startCounting();
    void setCustomOrder(bool on);
    void beginWalk();
    void countNext();
    void countPrevious();
    void clearCount();
    void finishCount();

    // The quick search above the goods list ("搜索：名称或拼音首字母"). While selling, typing hides
    // the rows that do not match and selects the first match; while counting it only selects the
    // first match, so that the walk keeps every row. The window places the box.
    QLineEdit* searchBox() const { return m_search; }
    // Enter in the search box: while selling, the match goes into the cart with the quantity of the
    // quantity box and the search starts anew; while counting, the count box takes the focus. With
    // the search empty, the focus goes to the cash box.
    void takeSearchMatch();
    // A code a scanner typed (into the search box, the count box, or the window with no text box
    // focused): while selling, its article goes into the cart with the quantity box's pieces under
    // the stock check; while counting, it is selected and the count box takes the focus, and each
    // further scan of the same article adds 1 to the count box.
    void takeScan(const QString& code);
    // A key the window got while no text box had the focus: true when it ended a scan.
    bool scanKeyOfWindow(QKeyEvent* key);
    // Whether this key is an Enter that ends the scan under way (asked before the key is delivered).
    bool endsScan(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged(int row);
    void cartLineClicked(int line);
    void headerClicked(int column);
    void updateChange();
    // Adds the selected article with this quantity text; false when nothing was added.
    // Puts the selected article into the cart under the stock check; joinSameArticle adds the
    // pieces to a line of the same article instead of a new line.
    bool addLine(const QString& quantityText, bool joinSameArticle = false);
    // Runs a booking after the clock check; on success says so and logs the lines it booked, on
    // failure says why. False when refused or failed.
    // quietSuccess, when given, goes to the status bar instead of the box when the setting
    // turns the box of a sale off.
    // whenBooked runs once the booking is committed, before the message; then the rows of the
    // articles booked are read again, so the panels show what is stored while the message is up.
    bool bookAndLog(const std::function<Booking(QList<QStringList>&, QString&)>& book, const QString& success,
                    const QString& quietSuccess, const std::function<void()>& whenBooked = {});
    int goodsRowOf(const QString& id) const;
    // The pieces of an article in the cart, and the difference its count found.
    double inCart(const QString& id) const;
    double countDifference(const QString& id) const;
    // Lays the cart and the count over the row of that article again, from its stored figures.
    void relay(const QString& id);
    void showCart();
    void showShiftFigures();
    // The selected article's texts on both panels, leaving the boxes being typed in alone.
    void showArticle(int row);
    // Rebuilds the differences of the count from the counted figures and the stored bar stock.
    void showCountLines();
    // Puts the walk position on a row, keeping the article it stands on.
    void setWalk(int row);
    // After the rows were replaced: the walk position and the marks go back to their articles.
    void restoreCountMarks();
    void onArticlesChanged(const QList<qint64>& ids, bool all, bool elsewhere);
    // A payment this counter booked joins the shift's takings, which are shown again.
    void addMethodTakings(const QString& method, qint64 fen);
    // Shows m_methodTakings in the sale entry.
    void showMethodTakings();
    void selectGoodsRow(int row);
    // Quick search and the keys of a sale without the mouse.
    void buildSearch();
    void buildKeys();
    // Hides the rows that do not match (not while counting); with moveSelection, a selected row
    // that does not match, or matches only inside while another begins with the search, gives way
    // to the best match.
    void applySearch(bool moveSelection);
    SearchIndex::Match searchMatch(int row);
    bool matchesSearch(int row) { return searchMatch(row) != SearchIndex::Match::None; }
    // The row Enter takes: the first whose name or initials begin with the search, else the first
    // match; -1 when nothing matches.
    int bestMatch();
    // Selects a row for the search: the quantity typed and the focus in the search box stay.
    void selectForSearch(int row);
    // The next shown row above (step -1) or below (step 1) the selected one.
    void stepThroughMatches(int step);
    void focusSearch();
    // Marks the search box when the search finds no article; the box's tip fits the mode.
    void showNoMatch(bool none);
    void setSearchTip();
    // Adds the selected article; after a line is added the search starts anew. The focus goes to
    // the search box either way.
    void addAndSearchOn(bool joinSameArticle = false);
    void unknownBarcode(const QString& code);

    ShopDatabase& m_db;
    const Settings& m_settings;
    TextList* m_goods;
    SalePanel* m_sale;
    CountPanel* m_count;
    QLabel* m_soldFigure;
    QLabel* m_takingsFigure;
    CounterHost m_host;
    QObject* m_due = nullptr;
    QObject* m_counted = nullptr;
    QLineEdit* m_search = nullptr;
    QObject* m_quantityBox = nullptr;
    QObject* m_quantityEdit = nullptr;
    SearchIndex m_searchIndex;
    SearchQuery m_query;
    bool m_filtered = false;      // some rows are hidden by the search
    bool m_indexPrepared = false; // m_rowInitials holds the initials of the rows as they stand
    QList<QString> m_rowInitials;
    bool m_counting = false;
    int m_walk = 0;
    QString m_walkId;               // the article at the walk position
    QList<CartLine> m_cart;         // newest first, as the cart list shows it
    QList<CountedArticle> m_counts; // newest first
    QSet<QString> m_marked;         // articles the walk has passed (drawn in the counted colours)
    ShiftTally m_tally;
    // The shift's takings per 收款方式 as last read, plus the checkouts this counter booked since:
    // a checkout adds the payment it wrote instead of reading the whole shift again.
    QList<MethodTakings> m_methodTakings;
    ScanKeyReader m_scanner;
    QString m_countTextBeforeScan;         // the count box before a scanner's characters went into it
    QString m_selectedBeforeScan;          // the article selected before a scanner's characters came
    qint64 m_lastCounted = 0;              // the article the last scan while counting selected
    mutable QHash<QString, int> m_rowOfId; // goods row by article ID, while m_rowIndexValid
    mutable bool m_rowIndexValid = false;
    // While this counter's own booking runs, the articles it changed wait here for bookAndLog().
    QList<qint64>* m_heldRows = nullptr;
};

} // namespace tavrin
