#pragma once

#include "datetimetext.h"
#include "dialect.h"
#include "rows.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

namespace tavrin {

// What a new shop database starts with.
struct NewShop {
    QString shopName;      // info row 2
    QString firstOnDuty;   // info row 1 用户名
    QDateTime start;       // info row 1 时间
    QString ownerPassword; // stored hashed in the boss row
};

// The shop database: the file bat.mdb (SQLite), or a database on a PostgreSQL server when the
// settings name one; one connection, open for the whole run. Every statement the program sends is
// one named operation below, with bound parameters; no statement is ever joined from values.
// Writes return true when the statement ran; an update of one row by its key that finds no row
// fails (inside a booking it fails the booking). Where the two kinds differ in SQL is kept in
// dialect.h.
//
// Durability: the file runs in WAL mode with synchronous=FULL, so a committed booking is on disk
// before the call returns and survives a crash or a power loss; an interrupted booking is rolled
// back on the next open. A server does the same for its database.
//
// Several programs may work on one server database at once. Bookings change stock relative to the
// stored figures, and a booking that reads an article to write its figures back holds the row
// locked until it ends; a booking that loses to another one (a deadlock) fails as a whole.
class ShopDatabase {
public:
    enum class OpenError { None, Missing, NotAShop, BadAddress, Unreachable };

    enum class Access { ReadWrite, ReadOnly };
    // Opens an existing shop database, a file path or a server address (postgresql://…); never
    // creates the file. Read-only, nothing of the file is changed (no journal mode, no index added)
    // and every write fails. On failure why, when given, says what went wrong.
    static std::unique_ptr<ShopDatabase> open(const QString& location, OpenError* error = nullptr,
                                              Access access = Access::ReadWrite, QString* why = nullptr);
    // Creates a new shop database with the eight empty tables and the three info rows. Fails when
    // the file exists already, or when the server database holds tables already.
    static bool create(const QString& location, const NewShop& shop, QString* error = nullptr);

    ~ShopDatabase();
    ShopDatabase(const ShopDatabase&) = delete;
    ShopDatabase& operator=(const ShopDatabase&) = delete;

    // The file path, or the server address (without any password).
    const QString& path() const { return m_path; }
    bool onServer() const { return m_engine == dialect::Engine::PostgreSQL; }

    // One counter at a time on a server database: the program whose person on duty logs in takes
    // the counter for the rest of its run, and another program cannot take it meanwhile. Always
    // true for a file (one program per folder is kept by the program's own lock).
    bool claimCounter();

    // All or nothing: the statements run inside a scope are kept only when commit() succeeds.
    // Leaving the scope without commit rolls them back, and so does commit() after any statement
    // of the scope failed. Scopes may nest; only the outermost one touches the file.
    class Transaction {
    public:
        explicit Transaction(ShopDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();

    private:
        ShopDatabase& m_db;
        bool m_done = false;
    };
    Transaction transaction() { return Transaction(*this); }
    // Runs the reads of read in one scope: its rows, or nullopt when any of the reads failed
    // (where a list alone could not tell a failed read from an empty one).
    template <typename Read> auto checkedRead(Read read) -> std::optional<decltype(read())>
    {
        Transaction scope(*this);
        auto rows = read();
        if (!scope.commit())
            return std::nullopt;
        return rows;
    }
    // Inside a booking: whether one of its statements failed already (a read that found no row
    // did not fail).
    bool bookingFailed() const { return m_depth > 0 && m_failedInTransaction; }

    // Tests make chosen operations fail through this hook (it gets the operation's name and
    // returns true to fail it). Empty in the program.
    using FaultHook = std::function<bool(QStringView operation)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }
    // For tests of a full disk: from now on the file may grow by at most pages pages (SQLite's
    // max_page_count); a negative count lifts the limit. A write that needs more fails as on a full
    // disk. Never used by the program.
    bool limitGrowthForTests(int pages);

    // --- what changed ---
    // The articles whose row a committed booking changed, told once the commit is done (a change
    // outside a booking right after its statement). all: every article may have changed (the
    // handover's counter reset, a deletion of all, a restore). elsewhere: another program booked
    // it on the same server database; its programs tell each other through the server.
    struct ArticleChange {
        QList<qint64> ids;
        bool all = false;
        bool elsewhere = false;
    };
    using ArticleListener = std::function<void(const ArticleChange&)>;
    void setArticleListener(ArticleListener listener) { m_articleListener = std::move(listener); }

    // --- 销售主表 (articles) ---
    QList<Article> articles();
    std::optional<Article> article(qint64 id);
    QList<Article> articlesOfType(const QString& type);
    std::optional<Article> articleByTypeAndName(const QString& type, const QString& name);
    // Returns the new article's ID, or 0 when the insert failed.
    qint64 insertArticle(const ArticleDetails& details);
    bool updateArticleDetails(qint64 id, const QString& price, qint64 warning, const QString& spec,
                              const QString& remark);
    bool setBarAndSold(qint64 id, qint64 bar, qint64 sold);
    bool setWarehousePurchase(qint64 id, qint64 purchased, qint64 warehouse, const QString& purchasePrice);
    bool setBarPurchase(qint64 id, qint64 added, qint64 bar, const QString& purchasePrice);
    bool setTransfer(qint64 id, qint64 warehouse, qint64 added, qint64 bar);
    // Stock bookings that move the figures by an amount inside the statement, so that a change made
    // since the caller read the article is kept. A purchase leaves whole numbers (cut toward zero);
    // a move to the bar takes the pieces as they are.
    bool addWarehousePurchase(qint64 id, double pieces, const QString& purchasePrice);
    bool addBarPurchase(qint64 id, double pieces, const QString& purchasePrice);
    bool moveToBar(qint64 id, double pieces);
    bool resetShiftCounters();
    // Inside a booking on a server: locks the articles of these IDs, in the order of their IDs, so
    // that two programs booking the same articles in different orders wait for each other instead
    // of deadlocking. Nothing to do for a file. False when a lock could not be taken.
    bool lockArticles(QList<qint64> ids);
    // Deletes the article and its barcodes in one booking.
    bool deleteArticle(qint64 id);
    // Deletes every article and every barcode.
    bool deleteAllArticles();

    // --- 商品条码 (barcodes; a table of our own: a code belongs to one article, an article may have
    // several) ---
    // The codes of an article, ordered; nothing when the read failed.
    std::optional<QStringList> barcodesOf(qint64 articleId);
    // The article that carries the code: 0 when none does, nothing when the read failed.
    std::optional<qint64> articleOfBarcode(const QString& code);
    // Fails when the code belongs to an article already (its key refuses a second row).
    bool addBarcode(const QString& code, qint64 articleId);
    // Fails when no article carries the code.
    bool deleteBarcode(const QString& code);
    bool deleteBarcodesOf(qint64 articleId);
    bool deleteAllBarcodes();
    // The codes whose article is missing, with the IDs they point at (the check of the books).
    // Nothing when the read failed; empty on a shop opened for reading that has no table of codes yet.
    std::optional<QList<std::pair<QString, qint64>>> barcodesOfNoArticle();

    // --- 销售明细表 (sales) ---
    bool insertSale(const SaleLine& line);
    // Sales in the period, optionally of one type, or of one type and name.
    QList<SaleLine> sales(const Period& period, const QString& type = {}, const QString& name = {});
    double salesTotal(const Period& period);
    double salesQuantity(const Period& period, const QString& type = {}, const QString& name = {});
    bool deleteAllSales();
    // The number of sales rows and the newest of them (by 时间, then by booking); nothing when a
    // read failed. What the preview of a backup copy tells.
    struct SalesSummary {
        qint64 rows = 0;
        std::optional<SaleLine> newest;
    };
    std::optional<SalesSummary> salesSummary();

    // --- 入货详细表 (purchases) ---
    bool insertPurchase(const PurchaseLine& line);
    QList<PurchaseLine> purchases(const Period& period, const QString& type = {}, const QString& name = {});
    double purchasesTotal(const Period& period);
    double purchasesQuantity(const Period& period);
    // Quantity and 总价 of the purchases in the period, added up (handover history).
    PeriodSums purchaseSums(const Period& period);
    // The same for each of several periods (the shifts of the handover history), read with one
    // statement over the span they cover and added up as purchaseSums() adds them.
    QList<PeriodSums> purchaseSums(const QList<Period>& periods);
    bool deleteAllPurchases();

    // --- 加货详细表 (transfers to the bar) ---
    bool insertTransfer(const TransferLine& line);
    QList<TransferLine> transfers(const Period& period);
    // Quantity and 单价 × 数量 of the transfers in the period, added up (handover history).
    PeriodSums transferSums(const Period& period);
    // The same for each of several periods, read with one statement (see purchaseSums()).
    QList<PeriodSums> transferSums(const QList<Period>& periods);
    bool deleteAllTransfers();

    // --- 交班状态表 / 交班情况表 (handovers) ---
    bool insertHandoverRecord(const HandoverRecord& record);
    // The record of that ID; of two records with one ID (older files only), the newest.
    std::optional<HandoverRecord> handoverRecord(const QString& id);
    QList<HandoverRecord> handoverRecords(const Period& period, const QString& user = {});
    bool deleteAllHandoverRecords();
    bool insertSnapshot(const HandoverSnapshot& row);
    QList<HandoverSnapshot> snapshots(const QString& handoverId);
    bool deleteAllSnapshots();

    // --- 收款记录 / 交班现金表 (payments and cash counts; tables of our own, cashstore.cpp) ---
    bool insertPayment(const PaymentRecord& record);
    // The payments of the period, in the order they were written. Nothing when the read failed.
    std::optional<QList<PaymentRecord>> payments(const Period& period);
    // The period's takings per 收款方式 (methods without payments have no entry). Nothing when the
    // read failed.
    std::optional<QList<MethodTakings>> takingsByMethod(const Period& period);
    bool deleteAllPayments();
    bool insertCashCount(const CashCountRow& row);
    // The count of that handover: an empty optional inside when it had none; nothing when the read
    // failed.
    std::optional<std::optional<CashCountRow>> cashCount(const QString& handoverId);
    // The count of the latest counted handover, by the time of its record (what the drawer holds
    // as the float of the next shift); empty inside when no handover was counted.
    std::optional<std::optional<CashCountRow>> latestCashCount();
    // The counts of the handovers whose record lies in the period, optionally of one person, in
    // the order of their records.
    std::optional<QList<CashCountRow>> cashCounts(const Period& period, const QString& user = {});
    // Every count, in the order of its handover's record (the check of the books). Empty on a shop
    // opened for reading that has no table of counts yet.
    std::optional<QList<CashCountRow>> allCashCounts();
    bool deleteAllCashCounts();

    // --- 员工表 (staff) ---
    QList<StaffMember> staff();
    std::optional<StaffMember> staffMember(const QString& name);
    // A new account gets every item denied. The password is stored hashed; an empty password is
    // stored as the empty text, an account without a password that never matches at login.
    bool insertStaff(const QString& name, const QString& password, const QString& phone, const QString& idCard,
                     const QString& startDate);
    bool setStaffPassword(const QString& name, const QString& password);
    bool setStaffFlags(const QString& name, const QString& flags);
    bool deleteStaff(qint64 id);
    // Whether any record names name: a sale, purchase or move to the bar it handled, a handover it
    // made, or the person on duty. Nothing when the read failed.
    std::optional<bool> staffNameInRecords(const QString& name);
    bool deleteAllStaff();
    // Whether the member exists and the typed password is his. No account, or an account
    // without a password, never matches.
    bool verifyStaffPassword(const QString& name, const QString& typed);

    // --- 信息表 (info rows) ---
    std::optional<CurrentShiftRow> currentShift();
    QString shopName();
    bool setNotes(const QString& notes);
    bool setCurrentShift(const QString& startText, const QString& handoverId, const QString& onDuty);
    bool setOwnerPassword(const QString& password);
    bool verifyOwnerPassword(const QString& typed);

    // --- 管理日志 (the owner's journal; a table of our own, journalstore.cpp) ---
    // Who the journal names for the changes made from now on: the person logged in (empty before
    // a login). Set by the login and the boss-mode switch.
    void setJournalUser(const QString& user) { m_journalUser = user; }
    const QString& journalUser() const { return m_journalUser; }
    // Writes one journal row as given (its time from time). Called inside the booking of the change
    // it records, so that a change whose row fails is not booked.
    bool insertJournal(const JournalEntry& entry);
    // Writes a row by the journal user at Clock::now().
    bool journal(const QString& action, const QString& object, const QString& oldValue = {},
                 const QString& newValue = {});
    // The same by user: a booking that names who handled it (经手) names him in the journal too.
    bool journalAs(const QString& user, const QString& action, const QString& object, const QString& oldValue = {},
                   const QString& newValue = {});
    // The rows of the period, optionally of one user and one kind, in the order they were written.
    // Nothing when the read failed.
    std::optional<QList<JournalEntry>> journalEntries(const Period& period, const QString& user = {},
                                                      const QString& action = {});
    // Every row, in the order they were written (a restore keeps them). Nothing when the read failed;
    // empty on a shop opened for reading that has no journal yet.
    std::optional<QList<JournalEntry>> wholeJournal();
    // The names that occur in the journal, sorted. Nothing when the read failed.
    std::optional<QStringList> journalUsers();
    // The newest rows (newest first, at most limit) whose 对象 is object and whose 操作 is one of
    // actions. Nothing when the read failed.
    std::optional<QList<JournalEntry>> journalTail(const QString& object, const QStringList& actions, int limit);
    // Replaces every row of the journal with rows, IDs and all, in one booking (a restored shop
    // takes the journal of the shop it replaced).
    bool replaceJournal(const QList<JournalEntry>& rows);

    // --- statistics (statisticsstore.cpp) ---
    // Each returns nullopt when its statement failed. Standard SQL, grouped in the database.
    // The purchases and sales of the period, one statement per table.
    std::optional<PeriodTotals> periodTotals(const Period& period);
    // Every article of 销售主表 whose present type and name have sales in the period, with its
    // present prices and the pieces sold, by ID: one statement grouped over the sales and joined to
    // the goods table. Sales of deleted or renamed articles have no row here.
    std::optional<QList<ArticleSales>> articleSales(const Period& period);
    // The stock now held, valued at the purchase and at the sale price of each article.
    std::optional<StockValue> stockValue();
    // Sales money per day of the period, for the days that have sales, by day.
    std::optional<QList<DaySales>> dailySales(const Period& period);
    // Every purchase and sale booked up to the end of the period, in one ordered pass: by 时间, a
    // purchase before a sale of the same moment, then in the order they were booked; each marked
    // whether it lies in the period. False when the statement failed.
    bool stockMovements(const Period& period, const std::function<void(const StockMovement&)>& row);
    // The last priced purchase (总价 above 0) of every article that has one, in the order of time;
    // of several at that last moment all come, the one booked last at the end.
    std::optional<QList<LastPurchase>> lastPurchases();

    // --- copies ---
    // Writes a consistent copy of the open database to target (replacing a file of that name), as
    // a shop file; a server database is copied at one moment while other programs go on booking.
    // Not allowed while a transaction is open.
    bool copyTo(const QString& target, QString* error = nullptr);
    // Replaces every row of the open server database with the rows of the shop file source, in
    // one transaction (restoring a copy). Files are replaced as files (shopfile.h) instead.
    // The rows of 管理日志 stay as they are (the journal of the running shop is kept), and note, when
    // given, is added to them in the same transaction.
    bool replaceRowsFrom(const QString& source, QString* error = nullptr, const JournalEntry* note = nullptr);

    // Whether the file at path is a sound shop database: it opens, passes SQLite's check (the
    // full integrity check when thorough, else the quick one) and holds the eight tables. Opens
    // the file read-only and leaves it as it is. On failure why says what is wrong.
    static bool checkFile(const QString& path, bool thorough, QString* why = nullptr);

    // What a shop file holds besides the shop's own tables and indexes: each trigger, view and
    // table the program does not know, as "触发器 名称", "视图 名称" or "数据表 名称". Such objects
    // run or show whatever their author wrote, so a file that has any is never taken in. Of the
    // file at path (read-only), or of the open database (nothing on a server). On a failed read
    // the list holds the one entry "无法读取数据库结构".
    static QStringList foreignObjects(const QString& path);
    QStringList foreignObjects();

    // Writes a new shop file target (which must not exist) with the shop's own schema and the rows
    // of its eight tables read from the shop file source at one moment: nothing else of source
    // (triggers, views, other tables, its pages) comes along. Created readable by its owner only
    // and flushed to disk. Nothing of a failed rebuild stays.
    static bool rebuildFile(const QString& source, const QString& target, QString* why = nullptr);

    // Damage: a shop file that fails SQLite's quick check when it is opened for work, or whose
    // statements meet a damaged page (SQLITE_CORRUPT, SQLITE_NOTADB), is damaged for the rest of
    // the run. It still reads what can be read, but every write and every booking fails, so that
    // nothing is ever booked into it; a restore replaces it.
    bool damaged() const { return m_damaged; }
    // SQLite's full check of the open file: empty when sound, else what it found (also marks the
    // shop damaged). Always empty on a server.
    QString integrityProblem();

    // Every connection this process makes to an SQLite file from now on distrusts the schema of the
    // file (trusted_schema=OFF): functions with side effects never run from a view, trigger or
    // index of a file. Called by every opening of a shop file; harmless to call again.
    static void distrustFileSchemas();

    // Closes the connection; every later operation fails. Used before the file is replaced.
    void close();
    // Opens the connection again on the same path after close() (a refused or failed restore);
    // false when the file is no longer a shop database. Windows that keep a reference stay valid.
    bool reopen();

private:
    ShopDatabase(QString location, QString connection);
    void addConnection();
    OpenError connect(Access access, QString* why);
    bool configure();
    // Copies every row of every table from one open connection to another, inside the target's
    // transaction; from must see one moment throughout.
    bool copyServerTo(const QString& target, QString* why);
    // keep: tables of our own whose rows are not copied (the target keeps its own).
    static bool copyRows(QSqlDatabase& from, QSqlDatabase& to, dialect::Engine toEngine, QString* why,
                         const QStringList& keep = {});
    void upgrade();
    bool isShopDatabase();
    bool faulted(QStringView operation);
    // Whether a statement may run now; and marking the booking in progress failed.
    bool usable() const;
    void failStatement();
    // Marks a shop file damaged when the error of a statement says a page is damaged.
    void noteDamage(const QSqlError& error);
    // The statement of that SQL text, prepared on first use and kept until the connection closes.
    QSqlQuery* prepared(QStringView operation, const QString& sql);
    void bind(QSqlQuery& q, const QVariantList& values) const;
    bool exec(QStringView operation, const QString& sql, const QVariantList& values = {});
    // An UPDATE of rows picked by their key (sql without RETURNING): false, and the booking in
    // progress failed, when it ran but changed no row (articlestore.cpp).
    bool updateByKey(QStringView operation, const QString& sql, const QVariantList& values);
    template <typename Row, typename Reader>
    QList<Row> select(QStringView operation, const QString& sql, const QVariantList& values, Reader read);
    double sum(QStringView operation, const QString& sql, const QVariantList& values);

    // The sums of several periods from one read: sql selects 时间 and the two figures of the lines
    // between two bounds, in the order of 时间 and of booking. Each period's lines, both bounds
    // included, are added up as SQL's sum() adds a column: null figures are left out; while every
    // figure is a whole number the sum is exact, else it is the double sum of all figures in the
    // order of the lines.
    QList<PeriodSums> sumsPerPeriod(QStringView operation, const QString& sql, const QList<Period>& periods);

    QList<Article> readArticles(QStringView operation, const QString& condition, const QVariantList& values);
    // The same on a server, through the connection's libpq handle (serverarticles.cpp).
    QList<Article> readServerArticles(QStringView operation, const QString& sql, const QVariantList& values);
    bool readServerArticlesOnce(const QString& sql, const QVariantList& values, QList<Article>& rows, QString* why);
    // Runs a read and hands each row to row; false when the statement failed. A failure inside a
    // transaction fails the booking. select() collects rows through it.
    bool eachRow(QStringView operation, const QString& sql, const QVariantList& values,
                 const std::function<void(const QSqlQuery&)>& row);
    bool eachRowOnce(QStringView operation, const QString& sql, const QVariantList& values,
                     const std::function<void(const QSqlQuery&)>& row);
    // On a server whose connection no longer answers, connects again (outside a booking only);
    // true when it did.
    bool reconnectIfLost();
    // A shop file's own SQLite handle, for the reads that go around the driver (nothing on a server).
    sqlite3* fileHandle() const;
    // Changes of articles (articlechanges.cpp): noted by each statement that changed them, sent to
    // the other programs of a server inside the booking, told to the listener after the commit.
    bool noteArticle(qint64 id, bool ok);
    bool noteAllArticles(bool ok);
    bool sendArticleNotice();
    void announceArticles();
    void forgetArticleChanges();
    void listenForArticleNotices();

    QString m_path;
    QString m_connection;
    dialect::Engine m_engine = dialect::Engine::SQLite;
    bool m_readOnly = false;
    bool m_counterClaimed = false;
    std::optional<dialect::ServerAddress> m_server;
    sqlite3* m_sqlite = nullptr;
    QHash<QString, sqlite3_stmt*> m_articleStatements;    // by condition, kept for the run
    QHash<QString, QByteArray> m_serverArticleStatements; // by statement: its name on the connection
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
    int m_depth = 0;
    bool m_began = false; // the outermost scope's BEGIN succeeded
    bool m_failedInTransaction = false;
    bool m_damaged = false;
    FaultHook m_faultHook;
    ArticleListener m_articleListener;
    QList<qint64> m_changedArticles;
    bool m_changedAllArticles = false;
    QString m_journalUser;
};

} // namespace tavrin
