// The kill test. The parent creates a shop, then in every round starts a child that books in a
// loop through the program's own logic (checkouts, count saves, stock-in, moves to the bar,
// handovers, backups and restores) and kills it with SIGKILL at a random moment, most often while
// the child is committing. After each kill the parent opens the shop as the next start would and
// checks that every booking is either entirely there or entirely absent, that none the child saw
// committed is missing, and that the books, the backups and the operation log agree.
//
//   tavrin_stress [--rounds N] [--seed S] [--keep DIR]
//   tavrin_stress --child DIR FIRST_SEQ CLOCK_START SELF_KILL_AT_OPERATION
//
// The child writes one line per step to its standard output, unbuffered:
//   begin SEQ KIND ROWS TIME   before a booking (TIME is the date-time text of its moment)
//   committing                 when the store is about to commit (from the fault hook)
//   done SEQ                   after the booking returned success
//   failed SEQ                 after the booking returned a failure

#include "counter/booking.h"
#include "handover/handover.h"
#include "maintenance/backup.h"
#include "maintenance/bookcheck.h"
#include "maintenance/restore.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/operationlog.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Handed to posix_spawn so that each child starts with the parent's environment.
extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// The order matters twice over. kKindNames must follow it, because the child writes
// kKindNames[kind] and the parent maps the word back by position. The parent also treats every
// kind up to Move as one that writes detail rows (b.kind <= Kind::Move). Count_ is not a kind: it
// only gives the number of kinds.
enum class Kind { Checkout, Count, StockIn, Move, Handover, Backup, Restore, Count_ };
constexpr int kKinds = static_cast<int>(Kind::Count_);
// Each name is one word with no space, because the parent reads it back with %31s.
const char* const kKindNames[kKinds] = {"checkout", "count",  "stock-in", "move-to-bar",
                                        "handover", "backup", "restore"};

// Every article gets this one type.
const QString kType = u"饮料"_s;
// Also the number of snapshots a whole handover must leave: the child announces a handover with
// this many rows.
constexpr int kArticles = 6;
// Round r uses sequence numbers from r × 100000 upward, and its clock starts at kEpoch plus as
// many seconds. Booking s therefore happens at kEpoch + s seconds. A child makes at most 5000
// bookings, so no round runs into the next.
constexpr qint64 kSecondsPerRound = 100000; // each booking takes one second of the shop's clock
const QDateTime kEpoch(QDate(2030, 1, 1), QTime(8, 0));

// The tag goes into the user field of every row a booking writes. The leading T lets checkTotals
// tell the child's rows apart from the opening rows tagged otherwise.
QString tagOf(qint64 seq)
{
    return u"T"_s + QString::number(seq);
}

// ---------------------------------------------------------------- the child

void say(const std::string& text)
{
    // Uses write(2) rather than stdio, so a line said is already in the pipe when SIGKILL arrives.
    // Short writes are retried; on an error the rest of the line is given up.
    const std::string line = text + "\n";
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}

// The child side: it books in a loop and announces each step on stdout for the parent to read.
class Child {
public:
    // The random generator is seeded with firstSeq. Each round's child therefore draws its own
    // sequence, and the same sequence again for the same round and seed.
    Child(const QString& dir, qint64 firstSeq, qint64 clockStart, int selfKillAt)
        : m_folder(dir), m_seq(firstSeq), m_clock(QDateTime::fromSecsSinceEpoch(clockStart)),
          m_random(static_cast<std::mt19937::result_type>(firstSeq)), m_selfKillAt(selfKillAt)
    {
    }

    // Returns 0 after its 5000 bookings, 2 when the shop does not open, and 3 when a booking
    // cannot even be attempted.
    int run()
    {
        m_db = ShopDatabase::open(m_folder.database());
        if (!m_db) {
            std::fprintf(stderr, "stress child: cannot open the shop\n");
            return 2;
        }
        // The store calls this hook at its operations. In mode 1 the child kills itself when the
        // count of calls reaches m_selfKillAt. For example, with m_selfKillAt 17 it dies at the
        // seventeenth call. The hook returns false on every call.
        m_db->setFaultHook([this](QStringView operation) {
            if (m_selfKillAt > 0 && ++m_operations == m_selfKillAt)
                ::raise(SIGKILL);
            // Said before the commit runs, so that a parent in mode 0 can kill the child while the
            // commit is under way.
            if (operation == u"commit")
                say("committing");
            return false;
        });
        m_log = std::make_unique<OperationLog>(m_folder.operationLog());
        for (int i = 0; i < 5000; ++i) {
            m_clock.advance(1);
            ++m_seq;
            // Shares of the 100 draws: checkout 35, count 15, stock-in 18, move 15, handover 10,
            // backup 4, restore 3.
            const int pick = std::uniform_int_distribution<int>(0, 99)(m_random);
            const Kind kind = pick < 35   ? Kind::Checkout
                              : pick < 50 ? Kind::Count
                              : pick < 68 ? Kind::StockIn
                              : pick < 83 ? Kind::Move
                              : pick < 93 ? Kind::Handover
                              : pick < 97 ? Kind::Backup
                                          : Kind::Restore;
            // book fails only when the articles cannot be read, when no shift is current, or when
            // the shop does not reopen after a restore.
            if (!book(kind))
                return 3;
        }
        return 0;
    }

private:
    // TIME is the clock's moment for this booking. The parent uses it to find the booking's
    // entries in the operation log.
    void begin(Kind kind, qsizetype rows)
    {
        say("begin " + std::to_string(m_seq) + " " + kKindNames[static_cast<int>(kind)] + " " + std::to_string(rows) +
            " " + dateTimeText(Clock::now()).toStdString());
    }
    // Said after the booking returns. A kill between the commit and this line leaves a whole
    // booking that the parent never sees reported, which is allowed.
    void finish(bool ok) { say((ok ? "done " : "failed ") + std::to_string(m_seq)); }

    // The log entries of a booking, stamped as the main window stamps them.
    void log(QList<LogEntry> entries)
    {
        for (LogEntry& e : entries)
            e.time = dateTimeText(Clock::now());
        // Appended only after the booking succeeded. A kill before this leaves a whole booking
        // with no entries, which the parent accepts.
        m_log->append(entries);
    }

    int randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    bool book(Kind kind)
    {
        // Read afresh for each booking, so the quantities follow earlier bookings and restores.
        const QList<Article> articles = m_db->articles();
        if (articles.isEmpty())
            return false;
        const QString tag = tagOf(m_seq);
        switch (kind) {
        case Kind::Checkout:
        case Kind::Count: {
            // Sales (and now and then a return) that the cart would accept, or the differences of
            // a count: each article counted a little below what the bar holds.
            QList<QStringList> lines;
            for (const Article& a : articles) {
                const double bar = readNumber(a.bar);
                const double sold = readNumber(a.sold);
                double quantity = 0;
                // A count gives one article in three a difference of min(bar, 1). An article with
                // nothing at the bar yields 0 and is skipped below.
                if (kind == Kind::Count)
                    quantity = randomInt(0, 2) == 0 ? std::min(bar, 1.0) : 0;
                else if (randomInt(0, 2) == 0)
                    quantity = randomInt(0, 9) == 0 ? -1 : randomInt(1, 3);
                // A line the cart would refuse is left out rather than changed, so every announced
                // line can be booked.
                if (quantity != 0 && stockAllows(quantity, bar, sold))
                    lines.append(saleLine(QString::number(a.id), a.name, numberText(quantity), a.price, a.type));
            }
            // Nothing to book: no begin line is said. The sequence number is still used up and
            // leaves no rows.
            if (lines.isEmpty())
                return true;
            begin(kind, lines.size());
            // The parent expects exactly lines.size() rows under this tag when the booking is
            // whole.
            const bool ok = bookSales(*m_db, lines, tag) == Booking::Booked;
            finish(ok);
            if (ok)
                log(saleLogEntries(lines));
            return true;
        }
        case Kind::StockIn: {
            QList<QStringList> lines;
            // Each article has an even chance of a purchase line.
            for (const Article& a : articles)
                if (randomInt(0, 1) == 0)
                    lines.append(pendingLine(QString::number(a.id), a.name, a.type, QString::number(randomInt(1, 3)),
                                             u"12"_s, QString::number(randomInt(20, 60))));
            if (lines.isEmpty())
                return true;
            begin(kind, lines.size());
            // The fourth argument is false, so the parent counts these rows as purchases and
            // nothing else.
            const bool ok = bookPurchases(*m_db, lines, tag, false) == PurchaseBooking::Booked;
            finish(ok);
            if (ok)
                log(purchaseLogEntries(lines, false));
            return true;
        }
        case Kind::Move: {
            const Article& a = articles[randomInt(0, static_cast<int>(articles.size()) - 1)];
            // Capped by what the warehouse held when read. With 5 pieces there and a draw of 9, it
            // moves 5; an empty warehouse gives 0 and the move is skipped.
            const double pieces = std::min<double>(randomInt(1, 12), readNumber(a.warehouse));
            if (pieces <= 0)
                return true;
            begin(kind, 1);
            const TransferResult moved = moveToBar(*m_db, a.id, pieces, tag);
            finish(moved.result == Transfer::Moved);
            if (moved.result == Transfer::Moved)
                log({transferLogEntry(moved.name, pieces)});
            return true;
        }
        case Kind::Handover: {
            // The handover needs the start of the current shift. Without one the child stops with
            // 3.
            const auto shift = m_db->currentShift();
            if (!shift)
                return false;
            // Announced as kArticles rows: the parent expects one snapshot per article.
            begin(kind, kArticles);
            HandoverInput input;
            input.user = tag;
            input.successor = u"小王"_s;
            input.shiftStart = shift->start;
            input.fees = u"100"_s;
            input.cards = u"0"_s;
            input.goodsTakings = u"0"_s;
            const bool ok = bookHandover(*m_db, input, Clock::now()).outcome == HandoverOutcome::HandedOver;
            finish(ok);
            // A handover empties the log. The parent still knows the older times through m_times,
            // which it keeps across rounds.
            if (ok)
                m_log->clear();
            return true;
        }
        case Kind::Backup: {
            begin(kind, 1);
            // makeDatedCopy gives an empty path on failure. The parent finds the copy by the name
            // backupFileName gives for the booking's moment.
            finish(!makeDatedCopy(*m_db, m_folder.autoBackupFolder()).isEmpty());
            return true;
        }
        case Kind::Restore: {
            // A restore of a copy of the present state: whether the kill falls before or after the
            // file is replaced, the shop holds the same bookings.
            begin(kind, 1);
            // The copy goes into the restore folder, which is kept apart from the dated backups
            // the parent lists.
            const QString copy = makeDatedCopy(*m_db, m_folder.file(u"restore"));
            const bool ok = !copy.isEmpty() && restoreShop(*m_db, m_folder, copy).restored;
            finish(ok);
            // The copy is removed whether or not the restore succeeded.
            QFile::remove(copy);
            // What reopen returns becomes book's result, so a shop that does not reopen ends the
            // child with 3.
            return m_db->reopen();
        }
        // Count_ is never drawn. It falls through to false and ends the child.
        case Kind::Count_:
            break;
        }
        return false;
    }

    ShopFolder m_folder;
    // The sequence number of the current booking. It is raised before each booking, so the first
    // one is firstSeq + 1.
    qint64 m_seq;
    FixedClock m_clock;
    std::mt19937 m_random;
    // 0 turns self-killing off; otherwise it is the number of hook calls after which the child
    // dies.
    int m_selfKillAt;
    // The hook calls counted so far.
    int m_operations = 0;
    std::unique_ptr<ShopDatabase> m_db;
    std::unique_ptr<OperationLog> m_log;
};

// ---------------------------------------------------------------- the parent

struct Booked {
    // One entry per begin line of the child.
    qint64 seq = 0;
    Kind kind = Kind::Checkout;
    int rows = 0;
    QString time; // date-time text
    // A done line followed the begin line.
    bool reported = false;
    // Set by check when the rows present match the rows announced.
    bool whole = false;
};

struct Tally {
    // A lost booking is an absent one that the child reported done. It is counted among the absent
    // ones as well.
    qint64 whole = 0, absent = 0, partial = 0, lost = 0;
};

class Parent {
public:
    Parent(QString program, QString dir, quint32 seed) : m_program(std::move(program)), m_folder(dir), m_random(seed) {}

    // The opening bookings are dated an hour before kEpoch, so they fall outside every round's
    // period and every total. Both copy folders are made here, before any child needs them.
    bool createShop()
    {
        FixedClock clock(kEpoch.addSecs(-3600));
        if (!ShopDatabase::create(m_folder.database(), {u"压力测试"_s, u"小王"_s, clock.current(), u"168"_s}))
            return false;
        QDir().mkpath(m_folder.autoBackupFolder());
        QDir().mkpath(m_folder.file(u"restore"));
        auto db = ShopDatabase::open(m_folder.database());
        QList<QStringList> purchases;
        for (int i = 0; i < kArticles; ++i) {
            const QString name = u"商品"_s + QString::number(i + 1);
            const qint64 id = db->insertArticle({kType, name, u"3.5"_s, 5, u"12"_s, {}});
            if (id == 0)
                return false;
            purchases.append(pendingLine(QString::number(id), name, kType, u"10"_s, u"12"_s, u"240"_s));
        }
        if (bookPurchases(*db, purchases, u"开店"_s, false) != PurchaseBooking::Booked)
            return false;
        // Stocks the bar of each article before the first round.
        for (const Article& a : db->articles())
            if (moveToBar(*db, a.id, 60, u"开店"_s).result != Transfer::Moved)
                return false;
        return true;
    }

    int run(int rounds)
    {
        QElapsedTimer timer;
        timer.start();
        for (int round = 0; round < rounds; ++round)
            runRound(round);
        checkAll();
        // Every fault() raised counts as a partial booking. The run fails on any partial or lost
        // booking.
        qint64 whole = 0, absent = 0, partial = m_faults, lost = 0;
        for (int k = 0; k < static_cast<int>(Kind::Count_); ++k) {
            const Tally& t = m_tallies[k];
            std::printf("%-12s %6lld whole, %4lld absent, %lld partial, %lld lost\n", kKindNames[k],
                        static_cast<long long>(t.whole), static_cast<long long>(t.absent),
                        static_cast<long long>(t.partial), static_cast<long long>(t.lost));
            whole += t.whole;
            absent += t.absent;
            partial += t.partial;
            lost += t.lost;
        }
        // The three counts follow the kill modes 0, 1 and 2 of runRound.
        std::printf("(%lld kills inside a commit, %lld at a statement, %lld at a random moment; %.1f s)\n",
                    static_cast<long long>(m_kills[0]), static_cast<long long>(m_kills[1]),
                    static_cast<long long>(m_kills[2]), static_cast<double>(timer.elapsed()) / 1000.0);
        std::printf("%d rounds: %lld whole, %lld absent, %lld partial, %lld lost\n", rounds,
                    static_cast<long long>(whole), static_cast<long long>(absent), static_cast<long long>(partial),
                    static_cast<long long>(lost));
        std::fflush(stdout);
        return partial > 0 || lost > 0 ? 1 : 0;
    }

private:
    int randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void fault(int round, const QString& what)
    {
        ++m_faults;
        std::fprintf(stderr, "round %d: %s\n", round, qPrintable(what));
    }

    void runRound(int round)
    {
        // Round 3, for example, starts at sequence 300000, with its clock at kEpoch + 300000 s.
        const qint64 firstSeq = qint64(round) * kSecondsPerRound;
        const QDateTime start = kEpoch.addSecs(firstSeq);
        // How this child dies: 0 a few milliseconds into a commit, 1 at a chosen statement (from
        // the store's hook), 2 at a random moment, start-up and recovery included.
        const int mode = randomInt(0, 99) < 55 ? 0 : randomInt(0, 1) + 1;
        const int selfKillAt = mode == 1 ? randomInt(1, 80) : 0;
        // Mode 0 kills at this numbered "committing" line, from the first to the sixth.
        const int commitToKill = randomInt(1, 6);
        // The pause between that line and the kill: 0 to 2000 µs.
        const int delayMicros = randomInt(0, 2000);
        // Mode 2 kills after 0 to 60 ms, which may fall in start-up or recovery.
        const int deadlineMillis = randomInt(0, 60);
        ++m_kills[mode];

        int out[2];
        if (::pipe(out) != 0)
            std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child keeps only the write end, as its stdout.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = m_program.toStdString();
        const std::string dir = m_folder.root().toStdString();
        const std::string seqText = std::to_string(firstSeq);
        const std::string clockText = std::to_string(start.toSecsSinceEpoch());
        const std::string killText = std::to_string(selfKillAt);
        // Six arguments, as main expects after --child.
        const char* argv[] = {program.c_str(),   "--child",        dir.c_str(), seqText.c_str(),
                              clockText.c_str(), killText.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            std::abort();
        // The parent closes its write end. read then returns 0 once the child has died and its end
        // is closed.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        QElapsedTimer alive;
        alive.start();
        QList<Booked> booked;
        std::string pending;
        int commits = 0;
        bool killed = false;
        // Handles one whole line from the child.
        auto handle = [&](const std::string& line) {
            char kind[32] = {};
            char time[64] = {};
            long long seq = 0;
            int rows = 0;
            if (std::sscanf(line.c_str(), "begin %lld %31s %d %63s", &seq, kind, &rows, time) == 4) {
                Booked b;
                b.seq = seq;
                // A name that matches none leaves the kind at Checkout.
                for (int k = 0; k < static_cast<int>(Kind::Count_); ++k)
                    if (std::strcmp(kind, kKindNames[k]) == 0)
                        b.kind = static_cast<Kind>(k);
                b.rows = rows;
                b.time = QString::fromUtf8(time);
                booked.append(b);
            } else if (std::sscanf(line.c_str(), "done %lld", &seq) == 1 && !booked.isEmpty()) {
                booked.last().reported = true;
            } else if (std::sscanf(line.c_str(), "failed %lld", &seq) == 1) {
                // Nothing fails on purpose here: a refused booking is a fault of its own.
                fault(round, u"booking %1 failed"_s.arg(seq));
            } else if (line == "committing" && mode == 0 && !killed && ++commits == commitToKill) {
                // At most 2 000 000 ns, within the nanosecond field's limit of under one second.
                const timespec pause{0, delayMicros * 1000L};
                ::nanosleep(&pause, nullptr);
                ::kill(pid, SIGKILL);
                killed = true;
            }
        };
        // Reads until the child's end of the pipe closes.
        for (;;) {
            if (mode == 2 && !killed && alive.elapsed() >= deadlineMillis) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
            pollfd p{out[0], POLLIN, 0};
            // While a mode-2 deadline is pending, it polls every millisecond so the kill lands
            // close to its moment; otherwise every 100 ms. A timeout or an error just loops.
            if (::poll(&p, 1, mode == 2 && !killed ? 1 : 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0)
                continue;
            pending.append(buffer, static_cast<size_t>(n));
            // A partial line stays in pending until its newline arrives. Text after the last
            // newline at the end is never handled.
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                handle(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
            // A child that is still alive after 20 s is killed, whatever the mode.
            if (!killed && alive.elapsed() > 20000) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Death by a signal is expected. A normal exit counts only when its status is nonzero.
        if (!WIFSIGNALED(status) && WEXITSTATUS(status) != 0)
            fault(round, u"the child ended with status %1"_s.arg(WEXITSTATUS(status)));
        // The round's period covers the seconds of all sequence numbers the round can use.
        check(round, {start, start.addSecs(kSecondsPerRound - 1)}, booked);
    }

    // The present rows of each booking of the round, by the tag in their 经手 / 用户名 field.
    void check(int round, const Period& period, QList<Booked>& booked)
    {
        // The shop is opened as the next start of the program opens it: read and write, which
        // recovers what the killed child left in the journal. Only then is its integrity checked
        // (a read-only connection cannot do that recovery).
        auto db = ShopDatabase::open(m_folder.database());
        // Each failed check below records a fault and moves on, or returns when nothing further
        // can be read.
        if (!db) {
            fault(round, u"the shop does not open"_s);
            return;
        }
        QString why;
        if (!ShopDatabase::checkFile(m_folder.database(), true, &why)) {
            fault(round, u"integrity: "_s + why);
            return;
        }
        // The check runs up to a century past kEpoch, beyond every round's clock.
        const BookCheck books = checkBooks(*db, kEpoch.addYears(100));
        if (!books.addsUp())
            for (const QString& line : bookCheckReport(books))
                fault(round, u"books: "_s + line);

        // Detail rows of the round, counted by the tag in their user field.
        QHash<QString, int> rows;
        for (const SaleLine& s : db->sales(period))
            ++rows[s.user];
        for (const PurchaseLine& p : db->purchases(period))
            ++rows[p.user];
        for (const TransferLine& t : db->transfers(period))
            ++rows[t.user];
        QHash<QString, QString> handovers; // tag → handover ID
        for (const HandoverRecord& r : db->handoverRecords(period))
            handovers[r.user] = r.id;
        // The dated backups present, matched below against each backup booking's name.
        const QStringList backups = QDir(m_folder.autoBackupFolder()).entryList({u"*.mdb"_s}, QDir::Files);

        // Covers the whole log, including entries of earlier rounds that no handover has cleared
        // yet.
        QHash<QString, int> logged; // time text → entries
        for (const LogEntry& e : OperationLog(m_folder.operationLog()).load())
            ++logged[e.time];
        if (!QDir(m_folder.root()).entryList({u"*.damaged"_s}).isEmpty())
            fault(round, u"the operation log was set aside as damaged"_s);

        for (Booked& b : booked) {
            int present = 0;
            // The rows the child announced for this booking.
            int expected = b.rows;
            bool logs = true;
            switch (b.kind) {
            case Kind::Handover:
                // Present is the number of snapshots of the handover booked under this tag. A
                // record with none is set to -1, so it counts as partial rather than absent.
                if (handovers.contains(tagOf(b.seq))) {
                    present = static_cast<int>(db->snapshots(handovers[tagOf(b.seq)]).size());
                    present = present == 0 ? -1 : present; // a record without snapshots is partial
                }
                logs = false;
                break;
            // The copy is looked up by the name for kEpoch + seq, the moment the booking ran.
            case Kind::Backup:
                present =
                    backups.contains(backupFileName(QDateTime::fromSecsSinceEpoch(kEpoch.toSecsSinceEpoch() + b.seq)))
                        ? 1
                        : 0;
                logs = false;
                break;
            case Kind::Restore:
                // A restore counts as whole exactly when it was reported, and absent otherwise, so
                // it can never be lost.
                present = b.reported ? 1 : 0; // checked by the books and the totals
                logs = false;
                break;
            default:
                // Checkouts, counts, stock-ins and moves: the rows carrying the booking's tag.
                present = rows.value(tagOf(b.seq));
            }
            Tally& t = m_tallies[static_cast<int>(b.kind)];
            const int entries = logged.value(b.time);
            if (present == expected) {
                b.whole = true;
                ++t.whole;
                // Only the kinds that write detail rows add to the totals checkTotals compares.
                m_expected[static_cast<int>(b.kind)] += b.kind <= Kind::Move ? expected : 0;
            } else if (present == 0) {
                ++t.absent;
                // Reported done, yet without rows.
                if (b.reported) {
                    ++t.lost;
                    std::fprintf(stderr, "round %d: %s %lld reported committed but missing\n", round,
                                 kKindNames[static_cast<int>(b.kind)], static_cast<long long>(b.seq));
                }
            } else {
                ++t.partial;
                std::fprintf(stderr, "round %d: %s %lld partial: %d of %d rows\n", round,
                             kKindNames[static_cast<int>(b.kind)], static_cast<long long>(b.seq), present, expected);
            }
            // A booking with no entries always passes. One with entries must be whole and have as
            // many as it has rows. For example, a whole three-row checkout passes with 0 or 3
            // entries but not with 2.
            if (logs && entries != 0 && (!b.whole || entries != expected))
                fault(round, u"the operation log holds %1 entries of booking %2 (%3)"_s.arg(entries).arg(b.seq).arg(
                                 b.whole ? u"whole"_s : u"absent"_s));
            // The last whole handover, which the current shift must name at the end of this check.
            if (b.kind == Kind::Handover && b.whole)
                m_lastHandover = handovers[tagOf(b.seq)];
            if (b.kind == Kind::Backup && b.whole) {
                const QString file =
                    QDir(m_folder.autoBackupFolder())
                        .filePath(backupFileName(QDateTime::fromSecsSinceEpoch(kEpoch.toSecsSinceEpoch() + b.seq)));
                // Each whole backup is opened and checked before it is removed.
                if (!ShopDatabase::checkFile(file, true, &why))
                    fault(round, u"backup "_s + file + u": "_s + why);
                QFile::remove(file); // checked; keeps the folder small
            }
            // Kept across rounds, so log entries of earlier bookings are still recognised.
            m_times.insert(b.time);
        }
        // Every entry in the log must carry the moment of some booking begun so far.
        for (auto it = logged.cbegin(); it != logged.cend(); ++it)
            if (!m_times.contains(it.key()))
                fault(round, u"the operation log holds an entry of no booking: "_s + it.key());
        const auto shift = db->currentShift();
        if (!shift || shift->handoverId != m_lastHandover)
            fault(round, u"info row 1 names handover "_s + (shift ? shift->handoverId : QString()) +
                             u", the last booked is "_s + m_lastHandover);
        // checkAll uses the last round checked.
        m_round = round;
        // Rounds 99, 199, 299 and so on.
        if (round % 100 == 99)
            checkTotals(*db, round);
    }

    // No booking of an earlier round went missing since: the detail tables hold exactly the rows of
    // the whole bookings.
    void checkTotals(ShopDatabase& db, int round)
    {
        // From one second before kEpoch to the end of the round after this one. For round 99 that
        // is kEpoch + 10 100 000 s, past this round's last second.
        const Period all{kEpoch.addSecs(-1), kEpoch.addSecs(qint64(round + 2) * kSecondsPerRound)};
        qint64 sales = 0, purchases = 0, transfers = 0;
        // Only rows tagged T count, which leaves out the opening rows.
        for (const SaleLine& s : db.sales(all))
            sales += s.user.startsWith(u'T') ? 1 : 0;
        for (const PurchaseLine& p : db.purchases(all))
            purchases += p.user.startsWith(u'T') ? 1 : 0;
        for (const TransferLine& t : db.transfers(all))
            transfers += t.user.startsWith(u'T') ? 1 : 0;
        const qint64* e = m_expected;
        // Sales must match the checkouts and counts, purchases the stock-ins, and transfers the
        // moves of all whole bookings.
        if (sales != e[int(Kind::Checkout)] + e[int(Kind::Count)] || purchases != e[int(Kind::StockIn)] ||
            transfers != e[int(Kind::Move)])
            fault(round, u"detail rows %1/%2/%3, whole bookings wrote %4/%5/%6"_s.arg(sales)
                             .arg(purchases)
                             .arg(transfers)
                             .arg(e[int(Kind::Checkout)] + e[int(Kind::Count)])
                             .arg(e[int(Kind::StockIn)])
                             .arg(e[int(Kind::Move)]));
    }

    void checkAll()
    {
        // A final total check, which also covers rounds after the last hundredth.
        auto db = ShopDatabase::open(m_folder.database());
        if (db)
            checkTotals(*db, m_round);
        else
            fault(m_round, u"the shop does not open"_s);
    }

    QString m_program;
    ShopFolder m_folder;
    std::mt19937 m_random;
    Tally m_tallies[kKinds]{};
    // Detail rows written by whole bookings, by kind.
    qint64 m_expected[kKinds]{};
    // Rounds by kill mode: 0 within a commit, 1 at a hook call, 2 at a random moment.
    qint64 m_kills[3]{};
    // The begin moments of all bookings of all rounds.
    QSet<QString> m_times;
    QString m_lastHandover;
    qint64 m_faults = 0;
    int m_round = 0;
};

} // namespace
} // namespace tavrin

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The same program runs as the child when its first argument is --child and there are exactly
    // six arguments.
    if (args.value(1) == u"--child"_s && args.size() == 6)
        return tavrin::Child(args[2], args[3].toLongLong(), args[4].toLongLong(), args[5].toInt()).run();

    int rounds = 100;
    // Drawn at random unless given. It is printed below so a run can be repeated.
    quint32 seed = std::random_device{}();
    QString keep;
    // Options come in pairs. Unknown options and a final option without a value are ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rounds"_s)
            rounds = args[i + 1].toInt();
        else if (args[i] == u"--seed"_s)
            seed = args[i + 1].toUInt();
        else if (args[i] == u"--keep"_s)
            keep = args[i + 1];
    }
    // A missing, zero, negative or unreadable count of rounds gives the usage.
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: tavrin_stress [--rounds N] [--seed S] [--keep DIR]\n");
        return 2;
    }
    QTemporaryDir temporary;
    // A directory given with --keep is used and left behind; otherwise the shop lives in a
    // temporary directory that is removed at the end.
    const QString dir = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(dir);
    std::printf("seed %u, shop in %s\n", seed, qPrintable(dir));
    std::fflush(stdout);
    // The parent spawns its own executable as each round's child.
    tavrin::Parent parent(QCoreApplication::applicationFilePath(), dir, seed);
    if (!parent.createShop()) {
        std::fprintf(stderr, "cannot create the shop in %s\n", qPrintable(dir));
        return 2;
    }
    return parent.run(rounds);
}
