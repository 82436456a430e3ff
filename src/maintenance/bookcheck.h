#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

class ShopDatabase;
struct CashCountRow;
struct JournalEntry;

// Whether the books of a shop add up: the figures kept on the articles and in the handover
// snapshots against the detail rows of sales, purchases and transfers. Three rules, per article:
//   1. the current shift's counters (销售数量, 进货, 加货) equal the detail rows since the shift began;
//   2. each handover snapshot's sold, purchased and transferred figures equal the detail rows of
//      its shift;
//   3. from one snapshot to the next, and from the last one to the article now, the warehouse and
//      bar stock moved exactly by the purchases (by place), transfers and sales in between.
// A shift runs from just after the handover before it to its own handover, both to the second;
// the first shift recorded starts where its period text says. Articles are matched by type and
// name, as the detail rows name them. Reads only.
enum class BookRule { ShiftCounters = 1, Snapshots = 2, StockMovement = 3 };

struct BookMismatch {
    BookRule rule;
    QString shift;   // the handover ID and its period, or "当前班"
    QString article; // type and name
    QString detail;  // what differs: the figure kept against the figure of the detail rows
};

struct BookCheck {
    bool readFailed = false; // a read of the shop failed: nothing can be said
    QString damage;          // what SQLite's full check found in a damaged shop file (nothing else is checked then)
    QStringList foreign;     // triggers, views and unknown tables of a shop file (ShopDatabase::foreignObjects())
    int handovers = 0;
    int articles = 0;
    QList<BookMismatch> mismatches;
    QStringList lostBarcodes; // barcodes whose article is missing: "code（商品ID n）"
    // Cash counts of handovers that do not add up: 差额 ≠ 实点现金 − 应有现金, 上交 ≠ 实点现金 −
    // 留存备用金, or a 上班留存 that is not the 留存备用金 of the count before it (0 before the first).
    QStringList cashMismatches;
    // Rows of the owner's journal (管理日志) without a readable time or a kind, or written at a time
    // before the row before them (a clock set back, or a row put in afterwards).
    QStringList journalBreaks;
    bool addsUp() const
    {
        return !readFailed && damage.isEmpty() && foreign.isEmpty() && mismatches.isEmpty() && lostBarcodes.isEmpty() &&
               cashMismatches.isEmpty() && journalBreaks.isEmpty();
    }
    QList<BookMismatch> of(BookRule rule) const;
};

// The cash counts (in the order of their handovers) that do not add up, one line each.
QStringList cashCountMismatches(const QList<CashCountRow>& counts);
// The breaks of the journal, one line each: "ID n：…".
QStringList journalBreaks(const QList<JournalEntry>& rows);

// A shop file is first given SQLite's full check and searched for triggers, views and tables that
// are not the shop's own; a damaged file is not read any further.
BookCheck checkBooks(ShopDatabase& db, const QDateTime& now);

// The check as text for an owner: "数据库文件已损坏" for a damaged file; else the objects that are
// not the shop's own, then one line per rule with 正确 or the count of mismatches, each mismatch
// indented below its rule.
QStringList bookCheckReport(const BookCheck& check);

} // namespace tavrin
