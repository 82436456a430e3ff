/*
 * Checks the shop's books for consistency and turns the result into report lines. checkBooks stops
 * at an integrity problem; otherwise it lists foreign objects and, inside one read transaction,
 * walks every handover in time order. Each snapshot is compared with the sale, purchase and
 * transfer rows of its shift. The current articles are compared with the rows since the last
 * handover. The step from the previous snapshot is checked against those rows. Barcodes without an
 * article, cash counts and the journal's time order follow. Checker collects the mismatches into
 * BookCheck, and bookCheckReport renders them as six numbered rules.
 */
#include "bookcheck.h"

#include "store/datetimetext.h"
#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Articles are matched across snapshots, articles and detail rows by the text of type and name,
// not by any id.
QString key(const QString& type, const QString& name)
{
    return type + u" / "_s + name;
}

// What the detail rows of one period hold for one article.
struct Moves {
    qint64 sold = 0;
    qint64 boughtIntoWarehouse = 0;
    qint64 boughtIntoBar = 0;
    qint64 transferred = 0;
    qint64 addedToBar() const { return transferred + boughtIntoBar; }
};

// A purchase whose location is "吧台" goes straight to the bar; any other location counts as the
// warehouse.
QHash<QString, Moves> movesIn(ShopDatabase& db, const Period& period)
{
    QHash<QString, Moves> moves;
    for (const SaleLine& l : db.sales(period))
        moves[key(l.type, l.name)].sold += l.quantity;
    for (const PurchaseLine& l : db.purchases(period)) {
        Moves& m = moves[key(l.type, l.name)];
        (l.location == u"吧台"_s ? m.boughtIntoBar : m.boughtIntoWarehouse) += l.quantity;
    }
    for (const TransferLine& l : db.transfers(period))
        moves[key(l.type, l.name)].transferred += l.quantity;
    return moves;
}

// Article figures are held as text and snapshot figures as integers; both are brought to whole
// numbers before they are compared.
qint64 whole(const QString& text)
{
    return wholeNumber(readNumber(text));
}

// The figures that describe one article at one moment (a snapshot row or the article now).
struct Standing {
    qint64 warehouse = 0;
    qint64 bar = 0;
    qint64 sold = 0;
    qint64 purchased = 0;
    qint64 added = 0;
};

Standing standing(const HandoverSnapshot& s)
{
    return {s.warehouse, s.bar, s.sold, s.purchased, s.added};
}

Standing standing(const Article& a)
{
    return {whole(a.warehouse), whole(a.bar), whole(a.sold), whole(a.purchased), whole(a.added)};
}

// For example, ("销售", 12, 10) gives "销售 记录 12，明细 10".
QString figures(const QString& what, qint64 kept, qint64 fromDetails)
{
    return what + u" 记录 "_s + QString::number(kept) + u"，明细 "_s + QString::number(fromDetails);
}

class Checker {
public:
    explicit Checker(BookCheck& result) : m_result(result) {}

    // Rules 1 and 2: the counters of a shift against its detail rows.
    void counters(BookRule rule, const QString& shift, const QString& article, const Standing& kept, const Moves& moves)
    {
        QStringList off;
        if (kept.sold != moves.sold)
            off << figures(u"销售"_s, kept.sold, moves.sold);
        if (kept.purchased != moves.boughtIntoWarehouse)
            off << figures(u"进货"_s, kept.purchased, moves.boughtIntoWarehouse);
        if (kept.added != moves.addedToBar())
            off << figures(u"加货"_s, kept.added, moves.addedToBar());
        report(rule, shift, article, off);
    }

    // Rule 3: the step from one standing to the next against the detail rows in between.
    void movement(const QString& shift, const QString& article, const Standing& before, const Standing& after,
                  const Moves& moves)
    {
        QStringList off;
        // For example, with 20 bought into the warehouse and 8 transferred to the bar, a warehouse
        // of 50 must stand at 62 afterwards. With 11 added to the bar and 10 sold, the bar must
        // rise by 1.
        const qint64 warehouseMove = moves.boughtIntoWarehouse - moves.transferred;
        const qint64 barMove = moves.addedToBar() - moves.sold;
        if (after.warehouse - before.warehouse != warehouseMove)
            off << u"库存 "_s + QString::number(before.warehouse) + u" → "_s + QString::number(after.warehouse) +
                       u"，明细变动 "_s + QString::number(warehouseMove);
        if (after.bar - before.bar != barMove)
            off << u"吧台 "_s + QString::number(before.bar) + u" → "_s + QString::number(after.bar) + u"，明细变动 "_s +
                       QString::number(barMove);
        report(BookRule::StockMovement, shift, article, off);
    }

private:
    // Nothing is recorded for an empty list. Otherwise one mismatch per rule, shift and article is
    // recorded, with its details joined by "；".
    void report(BookRule rule, const QString& shift, const QString& article, const QStringList& off)
    {
        if (!off.isEmpty())
            m_result.mismatches.append({rule, shift, article, off.join(u"；"_s)});
    }

    BookCheck& m_result;
};

} // namespace

// The rows are compared in list order. Each float taken in must equal the float left by the row
// before, and the first row must take in 0. For example, counted 1000 and expected 950 need a
// difference of 50; with 200 left as float, 800 must be handed in, and the next row's float taken
// in must be 200.
QStringList cashCountMismatches(const QList<CashCountRow>& counts)
{
    QStringList found;
    qint64 floatBefore = 0;
    for (const CashCountRow& c : counts) {
        QStringList off;
        if (c.difference != c.counted - c.expected)
            off << u"差额 "_s + fenText(c.difference) + u"，实点现金 − 应有现金 = "_s + fenText(c.counted - c.expected);
        if (c.handedIn != c.counted - c.floatOut)
            off << u"上交 "_s + fenText(c.handedIn) + u"，实点现金 − 留存备用金 = "_s + fenText(c.counted - c.floatOut);
        if (c.floatIn != floatBefore)
            off << u"上班留存 "_s + fenText(c.floatIn) + u"，上次留存备用金 "_s + fenText(floatBefore);
        if (!off.isEmpty())
            found << c.id + u" ("_s + c.handoverTime + u")："_s + off.join(u"；"_s);
        floatBefore = c.floatOut;
    }
    return found;
}

QList<BookMismatch> BookCheck::of(BookRule rule) const
{
    QList<BookMismatch> found;
    for (const BookMismatch& m : mismatches)
        if (m.rule == rule)
            found.append(m);
    return found;
}

BookCheck checkBooks(ShopDatabase& db, const QDateTime& now)
{
    BookCheck result;
    // A damaged file stops the check before any other read, so every other part of the result
    // stays empty.
    result.damage = db.integrityProblem();
    if (!result.damage.isEmpty())
        return result;
    result.foreign = db.foreignObjects();
    Checker check(result);
    // One read transaction: every read counts, and all of them see the same moment of the shop.
    auto tx = db.transaction();
    // The earliest bound, so the first handover's period covers every detail row before it.
    const QDateTime beginning(QDate(1900, 1, 1), QTime(0, 0));
    const QList<HandoverRecord> records = db.handoverRecords({beginning, now});
    const QList<Article> articles = db.articles();
    result.handovers = static_cast<int>(records.size());
    result.articles = static_cast<int>(articles.size());

    // The previous handover's snapshots by article. An article that first appears in a shift has
    // no earlier standing, so only its counters are checked.
    QHash<QString, HandoverSnapshot> previous;
    QDateTime shiftFrom = beginning;
    for (const HandoverRecord& record : records) {
        const QString shift = record.id + u" ("_s + dateTimeText(record.time) + u")"_s;
        const QHash<QString, Moves> moves = movesIn(db, {shiftFrom, record.time});
        QHash<QString, HandoverSnapshot> current;
        for (const HandoverSnapshot& s : db.snapshots(record.id)) {
            const QString article = key(s.type, s.name);
            current.insert(article, s);
            const Moves m = moves.value(article);
            check.counters(BookRule::Snapshots, shift, article, standing(s), m);
            if (const auto before = previous.constFind(article); before != previous.constEnd())
                check.movement(shift, article, standing(*before), standing(s), m);
        }
        previous = std::move(current);
        // The next period starts one second after the handover time, so the two periods do not
        // share the handover's second.
        shiftFrom = record.time.addSecs(1);
    }

    // The counters of the current articles cover only the open shift, which is rule 1. Snapshots
    // fall under rule 2.
    const QString shift = u"当前班"_s;
    const QHash<QString, Moves> moves = movesIn(db, {shiftFrom, now});
    for (const Article& a : articles) {
        const QString article = key(a.type, a.name);
        const Moves m = moves.value(article);
        check.counters(BookRule::ShiftCounters, shift, article, standing(a), m);
        if (const auto before = previous.constFind(article); before != previous.constEnd())
            check.movement(shift, article, standing(*before), standing(a), m);
    }
    const auto lost = db.barcodesOfNoArticle();
    // A failed read is treated as empty here, so the remaining checks still run. The outcome is
    // discarded below.
    for (const auto& [code, id] : lost.value_or(QList<std::pair<QString, qint64>>{}))
        result.lostBarcodes << code + u"（商品ID "_s + QString::number(id) + u"）"_s;
    const auto counts = db.allCashCounts();
    result.cashMismatches = cashCountMismatches(counts.value_or(QList<CashCountRow>{}));
    const auto journal = db.wholeJournal();
    result.journalBreaks = journalBreaks(journal.value_or(QList<JournalEntry>{}));
    // If any read or the transaction's commit fails, the counts and foreign objects stay but every
    // finding is cleared, so a partial check is never reported as a result.
    if (!lost || !counts || !journal || !tx.commit()) {
        result.readFailed = true;
        result.mismatches.clear();
        result.lostBarcodes.clear();
        result.cashMismatches.clear();
        result.journalBreaks.clear();
    }
    return result;
}

// A row whose time cannot be read or whose action is empty is reported and skipped; the rows after
// it are compared with the last readable time. Equal times are allowed.
QStringList journalBreaks(const QList<JournalEntry>& rows)
{
    QStringList breaks;
    std::optional<QDateTime> previous;
    for (const JournalEntry& e : rows) {
        const QString id = u"ID "_s + QString::number(e.id) + u"："_s;
        const auto time = parseStoreDateTimeText(e.timeText);
        if (!time || e.action.isEmpty()) {
            breaks << id + u"没有时间或操作"_s;
            continue;
        }
        if (previous && *time < *previous)
            breaks << id + dateTimeText(*time) + u" 早于前一条的 "_s + dateTimeText(*previous);
        previous = time;
    }
    return breaks;
}

QStringList bookCheckReport(const BookCheck& check)
{
    if (!check.damage.isEmpty())
        return {u"数据库文件已损坏"_s, u"    "_s + check.damage.section(u'\n', 0, 2)};
    if (check.readFailed)
        return {u"读取数据库失败，无法核对。"_s};
    QStringList lines;
    if (!check.foreign.isEmpty()) {
        lines << u"发现本软件不使用的触发器、视图或数据表 "_s + QString::number(check.foreign.size()) + u" 个："_s;
        for (const QString& object : check.foreign)
            lines << u"    "_s + object;
    }
    lines << u"核对 "_s + QString::number(check.articles) + u" 种商品、"_s + QString::number(check.handovers) +
                 u" 次交班"_s;
    // Rules 1 to 3 come from the mismatch list. Rules 4 to 6 come from their own lists below, and
    // each rule shows its details indented beneath it.
    const std::pair<BookRule, QString> rules[] = {
        {BookRule::ShiftCounters, u"1 本班计数与本班明细相符"_s},
        {BookRule::Snapshots, u"2 交班快照与该班明细相符"_s},
        {BookRule::StockMovement, u"3 库存与吧台的变动与明细相符"_s},
    };
    for (const auto& [rule, title] : rules) {
        const QList<BookMismatch> found = check.of(rule);
        lines << title + (found.isEmpty() ? u"：正确"_s : u"：不符 "_s + QString::number(found.size()) + u" 处"_s);
        for (const BookMismatch& m : found)
            lines << u"    "_s + m.shift + u"  "_s + m.article + u"："_s + m.detail;
    }
    lines << (check.lostBarcodes.isEmpty()
                  ? u"4 商品条码都属于现有商品：正确"_s
                  : u"4 商品条码都属于现有商品：不符 "_s + QString::number(check.lostBarcodes.size()) + u" 处"_s);
    for (const QString& code : check.lostBarcodes)
        lines << u"    条码 "_s + code + u" 指向不存在的商品"_s;
    lines << (check.cashMismatches.isEmpty() ? u"5 交班现金清点前后相接、差额相符：正确"_s
                                             : u"5 交班现金清点前后相接、差额相符：不符 "_s +
                                                   QString::number(check.cashMismatches.size()) + u" 处"_s);
    for (const QString& line : check.cashMismatches)
        lines << u"    "_s + line;
    lines << (check.journalBreaks.isEmpty()
                  ? u"6 管理日志按时间先后记录：正确"_s
                  : u"6 管理日志按时间先后记录：不符 "_s + QString::number(check.journalBreaks.size()) + u" 处"_s);
    for (const QString& line : check.journalBreaks)
        lines << u"    "_s + line;
    return lines;
}

} // namespace tavrin
