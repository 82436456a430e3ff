/*
 * Fills a shop database with a week of made-up trade: a fixed café shelf of articles with
 * barcodes, two staff accounts, an opening purchase moved partly to the bar, then alternating
 * twelve-hour shifts of restocking, random checkouts and handovers, and last a few sales in the
 * shift now on duty. Each booking goes through the ordinary booking functions after a FixedClock
 * is set to a past moment, so the stored times run in order across the week. The random generator
 * has a fixed seed, so two runs started at the same moment produce the same week. Any failed step
 * stops the fill and returns false.
 */
#include "demoshop.h"

#include "counter/booking.h"
#include "handover/handover.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "store/words.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

struct DemoArticle {
    const char16_t* type;
    const char16_t* name;
    double price;
    double cost; // purchase price of one piece
    // warning is the stock level at or below which restock buys for the warehouse or moves more to
    // the bar.
    int warning;
    const char16_t* spec;
    int warehouse;         // the opening purchase goes to the warehouse…
    int bar;               // …and this much of it on to the bar
    bool restocked = true; // bought and moved to the bar again when it runs low
};

// A small café's shelf: prices in yuan, purchase cost per piece, warning threshold, pack sizes.
const DemoArticle kDemoArticles[] = {
    {u"饮料", u"可乐(罐)", 3.00, 1.80, 12, u"24\\12", 96, 30},
    {u"饮料", u"雪碧(罐)", 3.00, 1.80, 12, u"24\\12", 72, 26},
    {u"饮料", u"红牛", 6.00, 4.20, 10, u"24\\6", 48, 20},
    {u"饮料", u"冰红茶", 3.00, 1.90, 12, u"15\\5", 60, 25},
    {u"饮料", u"绿茶", 3.00, 1.90, 12, u"15\\5", 45, 18},
    {u"饮料", u"矿泉水", 2.00, 0.80, 20, u"24\\12", 120, 40},
    {u"饮料", u"运动饮料", 5.00, 3.20, 8, u"15", 30, 12},
    {u"饮料", u"凉茶", 4.00, 2.60, 8, u"24\\12", 48, 16},
    {u"饮料", u"酸奶饮品", 5.00, 3.30, 6, u"15\\5", 20, 10, false},
    {u"饮料", u"咖啡(瓶)", 6.00, 4.00, 6, u"15", 6, 4, false},
    {u"零食", u"薯片", 6.00, 3.80, 5, u"12\\6", 24, 10},
    {u"零食", u"夹心饼干", 5.00, 3.20, 5, u"12", 24, 8},
    {u"零食", u"巧克力棒", 5.00, 3.00, 5, u"24\\12", 24, 12},
    {u"零食", u"辣条", 2.00, 1.00, 10, u"40\\20", 80, 30},
    {u"零食", u"火腿肠", 2.00, 1.10, 10, u"30\\10", 60, 24},
    {u"零食", u"雪饼", 3.00, 1.80, 5, u"20\\10", 40, 12},
    {u"零食", u"蛋黄派", 2.50, 1.50, 6, u"20\\10", 40, 15},
    {u"零食", u"瓜子", 5.00, 3.00, 5, u"10", 5, 4, false},
    {u"零食", u"口香糖", 2.00, 1.10, 6, u"20\\10", 40, 14},
    {u"零食", u"卤蛋", 2.00, 1.20, 8, u"30\\10", 30, 12},
    {u"泡面", u"红烧牛肉面", 5.00, 2.80, 6, u"12", 36, 12},
    {u"泡面", u"老坛酸菜面", 5.00, 2.80, 6, u"12", 36, 12},
    {u"泡面", u"香辣牛肉面", 5.00, 2.80, 6, u"12", 24, 10},
    {u"泡面", u"杯面", 7.00, 4.20, 4, u"12", 4, 3, false},
    {u"泡面", u"泡面加蛋", 2.00, 1.00, 5, u"30", 30, 10},
    {u"泡面", u"泡面加肠", 2.00, 1.10, 5, u"30", 30, 10},
    {u"香烟", u"红塔(软)", 10.00, 8.50, 5, u"10", 30, 8},
    {u"香烟", u"白沙(硬)", 10.00, 8.50, 5, u"10", 30, 8},
    {u"香烟", u"云烟(紫)", 12.00, 10.20, 5, u"10", 20, 6},
    {u"香烟", u"利群(新版)", 15.00, 12.80, 5, u"10", 20, 6},
    {u"香烟", u"黄金叶", 16.00, 13.60, 4, u"10", 20, 5},
    {u"香烟", u"玉溪(软)", 23.00, 19.60, 3, u"10", 3, 3, false},
    {u"香烟", u"打火机", 1.00, 0.40, 10, u"50", 50, 20},
    {u"游戏点卡", u"通用点卡10元", 10.00, 9.20, 3, u"", 20, 8},
    {u"游戏点卡", u"通用点卡30元", 30.00, 27.60, 3, u"", 10, 5},
    {u"游戏点卡", u"一卡通15元", 15.00, 13.80, 3, u"", 10, 5},
    // Bought above its selling price since the supplier's rise: every sale is a loss.
    {u"游戏点卡", u"一卡通50元", 50.00, 51.00, 2, u"", 5, 3},
    {u"游戏点卡", u"月卡", 30.00, 27.00, 2, u"", 6, 3},
    {u"其它", u"耳机套", 5.00, 2.00, 3, u"10", 10, 5},
    {u"其它", u"纸巾", 1.00, 0.40, 10, u"50\\10", 60, 20},
};

struct DemoStaff {
    const char16_t* name;
    const char16_t* password;
    const char16_t* phone;
    const char16_t* start;
    // Positions granted (1 to 13).
    QList<int> granted;
};

// Positions are numbered from 1; fillDemoShop sets index p − 1 of the flag list for each one.
const DemoStaff kDemoStaff[] = {
    {u"小王", u"1111", u"13800000001", u"2025-03-01", {4, 5, 6, 7, 8, 9, 10, 13}},
    {u"小李", u"2222", u"13800000002", u"2026-06-15", {5, 13}},
};

// The most recent handover moment before now: shifts change at 8:00 and 20:00.
QDateTime lastShiftChange(const QDateTime& now)
{
    // Candidates are tried newest first, and the first one strictly before now wins: at 14:30 that
    // is today 8:00, and at 07:00 or exactly 08:00 it is yesterday 20:00.
    const QDate today = now.date();
    for (const QDateTime& t :
         {QDateTime(today, QTime(20, 0)), QDateTime(today, QTime(8, 0)), QDateTime(today.addDays(-1), QTime(20, 0))})
        if (t < now)
            return t;
    return QDateTime(today.addDays(-1), QTime(8, 0));
}

// The EAN-13 codes printed on the drinks and snacks (a Chinese prefix, one maker's number, the
// article's number and the check digit).
const std::pair<const char16_t*, const char16_t*> kDemoBarcodes[] = {
    {u"可乐(罐)", u"6908523010107"}, {u"雪碧(罐)", u"6908523010176"}, {u"红牛", u"6908523010244"},
    {u"冰红茶", u"6908523010312"},   {u"绿茶", u"6908523010381"},     {u"矿泉水", u"6908523010459"},
    {u"运动饮料", u"6908523010527"}, {u"凉茶", u"6908523010596"},     {u"酸奶饮品", u"6908523010664"},
    {u"咖啡(瓶)", u"6908523010732"}, {u"薯片", u"6908523010800"},     {u"夹心饼干", u"6908523010879"},
    {u"巧克力棒", u"6908523010947"}, {u"辣条", u"6908523011012"},     {u"火腿肠", u"6908523011081"},
    {u"雪饼", u"6908523011159"},     {u"蛋黄派", u"6908523011227"},   {u"瓜子", u"6908523011296"},
    {u"口香糖", u"6908523011364"},   {u"卤蛋", u"6908523011432"},
};

// The week, booked one step after the other at the moments the clock is set to.
class DemoWeek {
public:
    // addArticles fills m_ids in the order of kDemoArticles, so an index i into the table is also
    // an index into m_ids. Every other method relies on addArticles having run first.
    DemoWeek(ShopDatabase& db, FixedClock& clock) : m_db(db), m_clock(clock) {}

    bool addArticles()
    {
        // Custom order numbers run 1, 2, 3 … in table order.
        int order = 1;
        for (const DemoArticle& a : kDemoArticles) {
            const qint64 id =
                m_db.insertArticle({QString::fromUtf16(a.type), QString::fromUtf16(a.name), fixedText(a.price, 2),
                                    a.warning, QString::fromUtf16(a.spec), QString::number(order++)});
            // An id of 0 is taken as a failed insert.
            if (id == 0)
                return false;
            m_ids.append(id);
            // An article gets a barcode only if its name appears in kDemoBarcodes; the names are
            // compared as UTF-16 text.
            for (const auto& [name, code] : kDemoBarcodes)
                if (QStringView(name) == QStringView(a.name) && !m_db.addBarcode(QString::fromUtf16(code), id))
                    return false;
        }
        return true;
    }

    // Buys pieces of the chosen articles at their cost, changed by up to the given share.
    bool buy(const QDateTime& at, const QList<int>& which, const QList<int>& pieces, double costSpread,
             const QString& user)
    {
        // Setting the clock first makes the purchase carry the moment at.
        m_clock.set(at);
        QList<QStringList> lines;
        for (int k = 0; k < which.size(); ++k) {
            const int i = which[k];
            const DemoArticle& a = kDemoArticles[i];
            // between(-100, 100) gives a share from −1 to 1 in steps of 0.01. A cost of 1.80 with
            // spread 0.05 and a draw of 40 becomes 1.80 × 1.02 = 1.836, which rounds to 1.84.
            const double change = 1.0 + costSpread * (between(-100, 100) / 100.0);
            const double cost = std::round(a.cost * change * 100.0) / 100.0;
            lines.append(pendingLine(QString::number(m_ids[i]), QString::fromUtf16(a.name), QString::fromUtf16(a.type),
                                     QString::number(pieces[k]), u"1"_s,
                                     numberText(cost * static_cast<double>(pieces[k]))));
        }
        // An empty selection books nothing and counts as success.
        return lines.isEmpty() || bookPurchases(m_db, lines, user, false) == PurchaseBooking::Booked;
    }

    bool moveToTheBar(QDateTime at, int i, int pieces, const QString& user)
    {
        m_clock.set(at);
        // Zero or negative pieces skip the move and count as success.
        return pieces <= 0 || moveToBar(m_db, m_ids[i], pieces, user).result == Transfer::Moved;
    }

    // One customer's checkout of one to three articles the bar still holds; adds its amount to
    // takings.
    bool checkout(const QDateTime& at, const QString& user, double* takings)
    {
        m_clock.set(at);
        QList<QStringList> lines;
        QList<int> taken;
        // There are up to three draws; a repeated article or one sold out on the bar is skipped,
        // so a checkout can end with fewer lines or none.
        const int wanted = between(1, 3);
        for (int l = 0; l < wanted; ++l) {
            const int i = between(0, static_cast<int>(m_ids.size()) - 1);
            if (taken.contains(i))
                continue;
            const auto article = m_db.article(m_ids[i]);
            if (!article)
                return false;
            const int onBar = static_cast<int>(wholeNumber(readNumber(article->bar)));
            // The quantity is capped by the bar stock just read from the database.
            const int quantity = std::min(between(1, 3), onBar);
            if (quantity <= 0)
                continue; // sold out: the customer takes something else or nothing
            // takings grows by quantity times price before the booking; if the booking then fails,
            // the whole fill stops anyway.
            taken.append(i);
            lines.append(saleLine(QString::number(m_ids[i]), article->name, QString::number(quantity),
                                  fixedText(readNumber(article->price), 2), article->type));
            *takings += quantity * readNumber(article->price);
        }
        return lines.isEmpty() || bookSales(m_db, lines, user) == Booking::Booked;
    }

    // What a shift does at its start: moves pieces to the bar where it runs low and, in the
    // morning, buys what the warehouse runs short of.
    bool restock(const QDateTime& shiftStart, bool morning, const QString& user)
    {
        QList<int> toBuy;
        QList<int> pieces;
        for (int i = 0; i < m_ids.size(); ++i) {
            const DemoArticle& a = kDemoArticles[i];
            const auto article = m_db.article(m_ids[i]);
            if (!article)
                return false;
            // A purchase needs all three: the article is marked restocked, the shift is the
            // morning one, and the warehouse is at or below the warning. Cola with warehouse 96
            // and warning 12 orders max(48, 24) = 48 pieces.
            if (a.restocked && morning && readNumber(article->warehouse) <= a.warning) {
                toBuy.append(i);
                pieces.append(std::max(a.warehouse / 2, 2 * a.warning));
            }
        }
        // The purchase is booked five minutes into the shift, before the moves, so the second pass
        // can move the new pieces.
        if (!buy(shiftStart.addSecs(5 * 60), toBuy, pieces, 0.05, user))
            return false;
        QDateTime at = shiftStart.addSecs(10 * 60);
        for (int i = 0; i < m_ids.size(); ++i) {
            const DemoArticle& a = kDemoArticles[i];
            // The article is read again so that the purchase just booked is counted.
            const auto article = m_db.article(m_ids[i]);
            if (!article)
                return false;
            const int onBar = static_cast<int>(wholeNumber(readNumber(article->bar)));
            const int inWarehouse = static_cast<int>(wholeNumber(readNumber(article->warehouse)));
            if (!a.restocked || onBar > a.warning)
                continue;
            // The bar is refilled to its opening amount plus the warning, capped by the warehouse:
            // cola with 10 on the bar moves 30 − 10 + 12 = 32 pieces.
            if (!moveToTheBar(at, i, std::min(inWarehouse, a.bar - onBar + a.warning), user))
                return false;
            // Each move gets its own moment, seven seconds after the one before.
            at = at.addSecs(7);
        }
        return true;
    }

    // Checkouts at distinct moments of [from, to], in order.
    bool trade(const QDateTime& from, const QDateTime& to, int customers, const QString& user, double* takings)
    {
        const qint64 span = from.secsTo(to);
        // A span shorter than the number of customers, a negative one included, means no trade at
        // all; otherwise the loop drawing distinct offsets could not finish.
        if (span < customers)
            return true;
        // Offsets are drawn until there are that many distinct ones, then sorted so the checkouts
        // are booked in time order.
        QList<qint64> offsets;
        while (offsets.size() < customers) {
            const qint64 offset = between(0, static_cast<int>(span));
            if (!offsets.contains(offset))
                offsets.append(offset);
        }
        std::sort(offsets.begin(), offsets.end());
        for (qint64 offset : offsets)
            if (!checkout(from.addSecs(offset), user, takings))
                return false;
        return true;
    }

    bool handOver(const QDateTime& start, const QDateTime& end, const QString& user, const QString& successor,
                  double takings)
    {
        HandoverInput input;
        input.user = user;
        input.successor = successor;
        input.shiftStart = dateTimeText(start);
        // The fees are a whole amount from 300 to 900, the cards a multiple of 10 up to 60, and
        // the goods takings are the shift's summed checkouts with two decimals.
        input.fees = numberText(between(300, 900));
        input.cards = numberText(between(0, 6) * 10.0);
        input.goodsTakings = fixedText(takings, 2);
        // The handover is booked at the shift's end moment.
        return bookHandover(m_db, input, end).outcome == HandoverOutcome::HandedOver;
    }

    // Both bounds are inclusive.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    const QList<qint64>& ids() const { return m_ids; }

private:
    ShopDatabase& m_db;
    FixedClock& m_clock;
    // The fixed seed gives the same sequence of draws on every run.
    std::mt19937 m_random{20261213};
    QList<qint64> m_ids;
};

} // namespace

bool fillDemoShop(ShopDatabase& db, QStringList* report)
{
    const QDateTime now = Clock::now();
    // Each booking of the week is made at its own moment in the past.
    FixedClock clock(now);
    DemoWeek week(db, clock);

    {
        // Articles and staff are added inside one transaction and committed together; a failure
        // returns before the commit.
        ShopDatabase::Transaction tx(db);
        if (!week.addArticles())
            return false;
        for (const DemoStaff& s : kDemoStaff) {
            // Starts with kFlagCount flags all off, then switches on the granted positions.
            QList<bool> granted(kFlagCount, false);
            for (int p : s.granted)
                granted[p - 1] = true;
            const QString name = QString::fromUtf16(s.name);
            if (!db.insertStaff(name, QString::fromUtf16(s.password), QString::fromUtf16(s.phone), QString(),
                                QString::fromUtf16(s.start)) ||
                !db.setStaffFlags(name, flagsText(granted)))
                return false;
            if (report)
                report->append(u"staff account: "_s + name + u"  password: "_s + QString::fromUtf16(s.password));
        }
        if (!tx.commit())
            return false;
    }

    // The week opens with the first purchase and the shelves of the bar filled; then two shifts a
    // day, each handed over to the other member of staff.
    const QDateTime lastChange = lastShiftChange(now);
    // Starting a week before the last change, shifts of twelve hours each are booked up to that
    // change.
    QDateTime shiftStart = lastChange.addDays(-7);
    const QString first = QString::fromUtf16(kDemoStaff[0].name);
    // The first shift is opened for the first staff member before any booking is made.
    if (!db.setCurrentShift(dateTimeText(shiftStart), QString(), first))
        return false;
    QList<int> all;
    QList<int> opening;
    for (int i = 0; i < week.ids().size(); ++i) {
        all.append(i);
        opening.append(kDemoArticles[i].warehouse);
    }
    // The opening purchase buys each article's warehouse amount at exact cost, two minutes into
    // the first shift; the moves to the bar follow from minute three, five seconds apart.
    if (!week.buy(shiftStart.addSecs(2 * 60), all, opening, 0.0, first))
        return false;
    for (int i = 0; i < all.size(); ++i)
        if (!week.moveToTheBar(shiftStart.addSecs(3 * 60 + i * 5), i, kDemoArticles[i].bar, first))
            return false;

    // shift counts from 0: even shifts are worked by the first staff member and odd ones by the
    // second, each handing over to the other.
    int shift = 0;
    while (shiftStart < lastChange) {
        const QDateTime shiftEnd = shiftStart.addSecs(12 * 3600);
        const QString user = QString::fromUtf16(kDemoStaff[shift % 2].name);
        const QString successor = QString::fromUtf16(kDemoStaff[(shift + 1) % 2].name);
        double takings = 0;
        // Shift 0 skips restocking because the opening purchase and moves have just filled the
        // shelves. A shift starting at 8:00 is the morning one that also buys. Trading runs from
        // 20 minutes after the start to 5 minutes before the end, with 8 to 16 customers.
        if ((shift > 0 && !week.restock(shiftStart, shiftStart.time().hour() == 8, user)) ||
            !week.trade(shiftStart.addSecs(20 * 60), shiftEnd.addSecs(-5 * 60), week.between(8, 16), user, &takings) ||
            !week.handOver(shiftStart, shiftEnd, user, successor, takings))
            return false;
        shiftStart = shiftEnd;
        ++shift;
    }
    // The shift on duty now has sold a little already.
    const QString onDuty = QString::fromUtf16(kDemoStaff[shift % 2].name);
    double takings = 0;
    // min(3, between(1, 3)) gives 1 to 3 customers. Within a few minutes of the last change the
    // window is too short for them, and no sale is booked.
    if (!week.trade(lastChange.addSecs(5 * 60), now.addSecs(-60), std::min(3, week.between(1, 3)), onDuty, &takings))
        return false;
    if (report)
        report->append(u"on duty now: "_s + onDuty);
    return true;
}

} // namespace tavrin
