#include "store/shopdatabase.h"
#include "store/words.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::EitherStore;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

QStringList columnsOf(const QString& file, const QString& table)
{
    QStringList columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"inspect"_s);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(u"PRAGMA table_info("_s + table + u")"_s);
        while (q.next())
            columns << q.value(1).toString();
    }
    QSqlDatabase::removeDatabase(u"inspect"_s);
    return columns;
}

TEST(ShopDatabaseFile, NewShopHasTheEightTablesWithTheirColumns)
{
    ShopFixture f;
    const std::pair<QString, QString> tables[] = {
        {u"销售主表"_s, u"ID,类型,商品名称,预设售价,警告,规格,备注,库存,吧台,销售数量,进货,加货,入货单价"_s},
        {u"销售明细表"_s, u"时间,类型,商品名称,数量,单价,总价,经手"_s},
        {u"入货详细表"_s, u"时间,类型,商品名称,单价,数量,总价,经手,位置"_s},
        {u"加货详细表"_s, u"时间,类型,商品名称,数量,单价,库存量,吧台实存,经手"_s},
        {u"交班状态表"_s, u"真实ID,时间,时段,用户名,网费,点卡,金额,备注"_s},
        {u"交班情况表"_s, u"真实ID,类型,商品名称,入货,库存,加货,吧台,数量,单价,小计"_s},
        {u"员工表"_s, u"ID,用户名,密码,电话号码,身份证号码,上班时间,权限"_s},
        {u"信息表"_s, u"ID,用户名,密码,时间,金额"_s},
    };
    for (const auto& [table, columns] : tables)
        EXPECT_EQ(columnsOf(f.path(), table).join(u','), columns) << table.toStdString();
}

using Store = EitherStore;

TEST_P(Store, NewShopHasTheThreeInfoRows)
{
    const auto shift = f->db->currentShift();
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->onDuty, u"小王"_s);
    EXPECT_EQ(shift->start, u"2024年3月1日8时"_s);
    EXPECT_EQ(shift->handoverId, QString());
    EXPECT_EQ(f->db->shopName(), u"测试网吧"_s);
    EXPECT_TRUE(f->db->verifyOwnerPassword(u"168"_s));
    EXPECT_FALSE(f->db->verifyOwnerPassword(u"169"_s));
    EXPECT_FALSE(f->db->verifyOwnerPassword(QString()));
}

TEST(ShopDatabaseFile, OpeningNeverCreatesAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
    const QString missing = dir.filePath(u"bat.mdb"_s);
    EXPECT_EQ(ShopDatabase::open(missing, &error), nullptr);
    EXPECT_EQ(error, ShopDatabase::OpenError::Missing);
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath(u"text.mdb"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no database at all, just some text\n");
    file.close();
    EXPECT_EQ(ShopDatabase::open(text, &error), nullptr);
    EXPECT_EQ(error, ShopDatabase::OpenError::NotAShop);

    const QString empty = dir.filePath(u"empty.mdb"_s);
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(ShopDatabase::open(empty, &error), nullptr);
    EXPECT_EQ(error, ShopDatabase::OpenError::NotAShop);
}

TEST(ShopDatabaseFile, CreateRefusesAnExistingFile)
{
    ShopFixture f;
    QString error;
    EXPECT_FALSE(ShopDatabase::create(f.path(), {}, &error));
    EXPECT_TRUE(f.db->currentShift());
}

TEST_P(Store, ArticlesNewArticleTakesTheDefaults)
{
    const qint64 id = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"24\\12"_s, u"3"_s});
    ASSERT_GT(id, 0);
    const auto a = f->db->article(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->price, u"2.5"_s);
    EXPECT_EQ(a->warning, u"5"_s);
    EXPECT_EQ(a->spec, u"24\\12"_s);
    for (const QString& v : {a->warehouse, a->bar, a->sold, a->purchased, a->added, a->purchasePrice})
        EXPECT_EQ(v, u"0"_s);
    EXPECT_FALSE(f->db->article(id + 1));
}

TEST_P(Store, ArticlesUnusualTextsAreStoredAndReadBackUnchanged)
{
    const QString texts[] = {u"O'Brien's"_s,    u"back\\slash"_s, u"100%"_s,
                             u"like _ and %"_s, u"笑😀"_s,         u"'; DROP TABLE 销售主表; --"_s,
                             u"\"quoted\""_s};
    for (const QString& t : texts) {
        const qint64 id = f->db->insertArticle({t, t, u"1"_s, 0, t, t});
        ASSERT_GT(id, 0) << t.toStdString();
        const auto a = f->db->articleByTypeAndName(t, t);
        ASSERT_TRUE(a) << t.toStdString();
        EXPECT_EQ(a->name, t);
        EXPECT_EQ(a->remark, t);
        EXPECT_EQ(f->db->articlesOfType(t).size(), 1);
        ASSERT_TRUE(f->db->insertStaff(t, t, t, t, t));
        EXPECT_TRUE(f->db->verifyStaffPassword(t, t)) << t.toStdString();
        ASSERT_TRUE(f->db->setNotes(t));
        EXPECT_EQ(f->db->currentShift()->notes, t);
    }
    EXPECT_EQ(f->db->articles().size(), static_cast<qsizetype>(std::size(texts)));
}

TEST_P(Store, ArticlesStockUpdatesAndCounterReset)
{
    const qint64 a = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    const qint64 b = f->db->insertArticle({u"饮料"_s, u"雪碧"_s, u"3"_s, 0, {}, {}});
    ASSERT_TRUE(f->db->setWarehousePurchase(a, 24, 24, u"1.8"_s));
    ASSERT_TRUE(f->db->setTransfer(a, 12, 12, 12));
    ASSERT_TRUE(f->db->setBarAndSold(a, 9, 3));
    ASSERT_TRUE(f->db->setBarPurchase(b, 6, 6, u"2"_s));
    auto ra = *f->db->article(a);
    EXPECT_EQ((QStringList{ra.warehouse, ra.bar, ra.sold, ra.purchased, ra.added, ra.purchasePrice}),
              (QStringList{u"12"_s, u"9"_s, u"3"_s, u"24"_s, u"12"_s, u"1.8"_s}));
    ASSERT_TRUE(f->db->resetShiftCounters());
    for (const Article& r : f->db->articles()) {
        EXPECT_EQ(r.sold, u"0"_s);
        EXPECT_EQ(r.purchased, u"0"_s);
        EXPECT_EQ(r.added, u"0"_s);
    }
    EXPECT_EQ(f->db->article(a)->bar, u"9"_s);
    ASSERT_TRUE(f->db->deleteArticle(a));
    EXPECT_EQ(f->db->articles().size(), 1);
}

TEST_P(Store, PeriodsOneDayIncludesBothEndsAndNothingElse)
{
    const std::pair<QDateTime, qint64> sales[] = {
        {at(2024, 3, 6, 23, 59, 59), 1},    {at(2024, 3, 7, 0, 0, 0), 10},    {at(2024, 3, 7, 9, 5, 3), 100},
        {at(2024, 3, 7, 23, 59, 59), 1000}, {at(2024, 3, 8, 0, 0, 0), 10000},
    };
    for (const auto& [time, quantity] : sales)
        ASSERT_TRUE(f->db->insertSale({time,
                                       {},
                                       u"饮料"_s,
                                       u"可乐"_s,
                                       quantity,
                                       u"2.50"_s,
                                       QString::number(2.5 * static_cast<double>(quantity)),
                                       u"小王"_s}));
    const Period day = dayPeriod(QDate(2024, 3, 7));
    const auto rows = f->db->sales(day);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].timeText, u"2024-03-07 00:00:00"_s);
    EXPECT_EQ(rows[1].timeText, u"2024-03-07 09:05:03"_s);
    EXPECT_EQ(rows[2].quantity, 1000);
    EXPECT_EQ(rows[1].price, u"2.5"_s);
    EXPECT_EQ(rows[1].total, u"250"_s);
    EXPECT_DOUBLE_EQ(f->db->salesQuantity(day), 1110);
    EXPECT_DOUBLE_EQ(f->db->salesTotal(day), 2775);
    EXPECT_DOUBLE_EQ(f->db->salesQuantity(day, u"饮料"_s, u"可乐"_s), 1110);
    EXPECT_DOUBLE_EQ(f->db->salesQuantity(day, u"饮料"_s, u"雪碧"_s), 0);
    EXPECT_EQ(f->db->sales(day, u"零食"_s).size(), 0);
    EXPECT_DOUBLE_EQ(f->db->salesTotal(dayPeriod(QDate(2020, 1, 1))), 0);
}

TEST_P(Store, PeriodsPurchasesTransfersAndHandoversByPeriod)
{
    const QDateTime t = at(2024, 3, 7, 9, 5, 3);
    ASSERT_TRUE(f->db->insertPurchase({t, {}, u"饮料"_s, u"可乐"_s, u"1.8"_s, 24, u"43.2"_s, u"小王"_s, u"仓库"_s}));
    ASSERT_TRUE(f->db->insertTransfer({t, {}, u"饮料"_s, u"可乐"_s, 12, u"3"_s, 12, 12, u"小王"_s}));
    ASSERT_TRUE(f->db->insertHandoverRecord({u"JB20243795r3"_s,
                                             t,
                                             {},
                                             u"2024年3月1日8时 至 2024年3月7日9时5分3秒"_s,
                                             u"小王"_s,
                                             u"100"_s,
                                             u"20.5"_s,
                                             u"7.50"_s,
                                             u"一切正常"_s}));
    ASSERT_TRUE(
        f->db->insertSnapshot({u"JB20243795r3"_s, u"饮料"_s, u"可乐"_s, 24, 12, 12, 9, 3, u"2.50"_s, u"7.5"_s}));
    const Period day = dayPeriod(t.date());
    EXPECT_EQ(f->db->purchases(day).value(0).location, u"仓库"_s);
    EXPECT_DOUBLE_EQ(f->db->purchasesTotal(day), 43.2);
    EXPECT_DOUBLE_EQ(f->db->purchasesQuantity(day), 24);
    EXPECT_EQ(f->db->transfers(day).value(0).barAfter, 12);
    EXPECT_EQ(f->db->handoverRecords(day).size(), 1);
    EXPECT_EQ(f->db->handoverRecords(day, u"小李"_s).size(), 0);
    const auto record = f->db->handoverRecord(u"JB20243795r3"_s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->timeText, u"2024-03-07 09:05:03"_s);
    EXPECT_EQ(record->goods, u"7.5"_s);
    EXPECT_EQ(record->remark, u"一切正常"_s);
    const auto snapshot = f->db->snapshots(u"JB20243795r3"_s);
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0].subtotal, u"7.5"_s);
    EXPECT_EQ(snapshot[0].sold, 3);
}

TEST_P(Store, StaffPasswordsAreHashedAndVerified)
{
    ASSERT_TRUE(f->db->insertStaff(u"小李"_s, u"2222"_s, u"138"_s, u"110"_s, u"2024-1-1"_s));
    const auto member = f->db->staffMember(u"小李"_s);
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->passwordHash.contains(u"2222"_s));
    EXPECT_EQ(member->flags, allDeniedFlags());
    EXPECT_TRUE(f->db->verifyStaffPassword(u"小李"_s, u"2222"_s));
    EXPECT_FALSE(f->db->verifyStaffPassword(u"小李"_s, u"2223"_s));
    EXPECT_FALSE(f->db->verifyStaffPassword(u"nobody"_s, QString()));
    ASSERT_TRUE(f->db->setStaffPassword(u"小李"_s, u"新密码"_s));
    EXPECT_TRUE(f->db->verifyStaffPassword(u"小李"_s, u"新密码"_s));
    ASSERT_TRUE(f->db->setStaffFlags(u"小李"_s, allGrantedFlags()));
    EXPECT_EQ(f->db->staffMember(u"小李"_s)->flags, allGrantedFlags());
    ASSERT_TRUE(f->db->setOwnerPassword(u"999"_s));
    EXPECT_TRUE(f->db->verifyOwnerPassword(u"999"_s));
    EXPECT_FALSE(f->db->verifyOwnerPassword(u"168"_s));
    ASSERT_TRUE(f->db->deleteStaff(member->id));
    EXPECT_TRUE(f->db->staff().isEmpty());
}

class Transactions : public EitherStore {
protected:
    void SetUp() override
    {
        EitherStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        a = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
        b = f->db->insertArticle({u"饮料"_s, u"雪碧"_s, u"3"_s, 0, {}, {}});
    }
    // Two lines of a checkout, as one booking.
    bool book()
    {
        auto tx = f->db->transaction();
        for (qint64 id : {a, b}) {
            if (!f->db->setBarAndSold(id, -1, 1) ||
                !f->db->insertSale({at(2024, 3, 7, 9), {}, u"饮料"_s, u"x"_s, 1, u"3"_s, u"3"_s, u"小王"_s}))
                return false;
        }
        return tx.commit();
    }
    qsizetype salesCount() { return f->db->sales({at(2024, 1, 1), at(2025, 1, 1)}).size(); }
    qint64 a = 0;
    qint64 b = 0;
};

TEST_P(Transactions, AFailureAnywhereWritesNothing)
{
    for (const QString& failing : {u"setBarAndSold"_s, u"insertSale"_s, u"commit"_s}) {
        int calls = 0;
        // Fail the second call of the operation (or the commit itself).
        f->db->setFaultHook([&](QStringView op) { return op == failing && (++calls == 2 || op == u"commit"); });
        EXPECT_FALSE(book()) << failing.toStdString();
        f->db->setFaultHook({});
        EXPECT_EQ(f->db->article(a)->bar, u"0"_s) << failing.toStdString();
        EXPECT_EQ(f->db->article(b)->sold, u"0"_s);
        EXPECT_EQ(salesCount(), 0);
    }
    EXPECT_TRUE(book());
    EXPECT_EQ(f->db->article(b)->sold, u"1"_s);
    EXPECT_EQ(salesCount(), 2);
}

TEST_P(Transactions, NestedScopesCommitWithTheOutermost)
{
    {
        auto outer = f->db->transaction();
        {
            auto inner = f->db->transaction();
            ASSERT_TRUE(f->db->setBarAndSold(a, 5, 0));
            EXPECT_TRUE(inner.commit());
        }
        // Leaving the outer scope without commit undoes the inner one too.
    }
    EXPECT_EQ(f->db->article(a)->bar, u"0"_s);
    {
        auto outer = f->db->transaction();
        {
            auto inner = f->db->transaction();
            ASSERT_TRUE(f->db->setBarAndSold(a, 5, 0));
        } // inner abandoned: the whole booking must fail
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(f->db->article(a)->bar, u"0"_s);
}

TEST_P(Transactions, AFailedReadFailsTheBooking)
{
    f->db->setFaultHook([](QStringView op) { return op == u"article" || op == u"sales"; });
    for (const auto& read :
         std::initializer_list<std::function<void()>>{[&] { (void)f->db->article(a); }, [&] { (void)salesCount(); }}) {
        auto tx = f->db->transaction();
        ASSERT_TRUE(f->db->setBarAndSold(a, 5, 0));
        read();
        EXPECT_FALSE(tx.commit());
    }
    f->db->setFaultHook({});
    EXPECT_EQ(f->db->article(a)->bar, u"0"_s);
}

TEST_P(Transactions, AFailedBeginFailsOneBookingOnly)
{
    int begins = 0;
    f->db->setFaultHook([&](QStringView op) { return op == u"begin" && ++begins == 1; });
    EXPECT_FALSE(book()); // nothing of it may be kept statement by statement
    EXPECT_EQ(f->db->article(a)->bar, u"0"_s);
    EXPECT_EQ(salesCount(), 0);
    // The next booking and a backup work as usual.
    EXPECT_TRUE(book());
    EXPECT_EQ(salesCount(), 2);
    EXPECT_TRUE(f->db->copyTo(f->dir.filePath(u"copy.mdb"_s)));
    f->db->setFaultHook({});
}

TEST(HandoverIds, OlderFilesWithARepeatedIdStayReadable)
{
    ShopFixture f;
    const QString path = f.db->path();
    f.db->close();
    {
        // A file of an older version: no unique index, and two handovers that got one ID.
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(u"DROP INDEX 交班状态表_唯一ID"_s));
        for (const char16_t* time : {u"2025-01-11 10:05:03", u"2025-11-01 10:05:03"})
            ASSERT_TRUE(q.exec(u"INSERT INTO 交班状态表 (真实ID,时间,用户名) VALUES ('JB2025111105r3','"_s +
                               QString::fromUtf16(time) + u"','小李')"_s));
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"older"_s);
    auto db = ShopDatabase::open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->handoverRecord(u"JB2025111105r3"_s)->timeText, u"2025-11-01 10:05:03"_s);
}

TEST_P(Store, CopiesACopyIsAConsistentShopFile)
{
    const qint64 cola = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.5"_s, 5, {}, {}});
    ASSERT_TRUE(f->db->moveToBar(cola, 1.5)); // a fractional figure stays as it is
    ASSERT_TRUE(f->db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(f->db->insertSale({at(2024, 3, 7, 9), {}, u"饮料"_s, u"可乐"_s, i + 1, u"2.5"_s, {}, u"小王"_s}));
    const QString target = f->dir.filePath(u"copy.mdb"_s);
    QFile(target).open(QIODevice::WriteOnly); // an old file of that name is replaced
    QString error;
    ASSERT_TRUE(f->db->copyTo(target, &error)) << error.toStdString();
    f->db->insertArticle({u"饮料"_s, u"雪碧"_s, u"3"_s, 0, {}, {}});
    EXPECT_FALSE(QFile::exists(target + u".part"_s));
    EXPECT_TRUE(ShopDatabase::checkFile(target, true, &error)) << error.toStdString();
    auto copy = ShopDatabase::open(target);
    ASSERT_TRUE(copy);
    const auto articles = copy->articles();
    ASSERT_EQ(articles.size(), 1);
    EXPECT_EQ(articles[0].price, u"2.5"_s);
    EXPECT_EQ(articles[0].bar, u"1.5"_s);
    EXPECT_EQ(articles[0].warehouse, u"-1.5"_s);
    EXPECT_TRUE(copy->verifyOwnerPassword(u"168"_s));
    EXPECT_TRUE(copy->verifyStaffPassword(u"小李"_s, u"2222"_s));
    const auto sales = copy->sales({at(2024, 3, 7), at(2024, 3, 8)});
    ASSERT_EQ(sales.size(), 3);
    EXPECT_EQ(sales[2].quantity, 3); // in the order they were booked
    EXPECT_EQ(sales[2].total, QString());
    EXPECT_EQ(copy->currentShift()->onDuty, u"小王"_s);
    // The next article of the copy takes an ID after the copied ones.
    EXPECT_GT(copy->insertArticle({u"饮料"_s, u"芬达"_s, u"3"_s, 0, {}, {}}), cola);
}

TEST_P(Store, CopiesRefusedInsideATransaction)
{
    auto tx = f->db->transaction();
    EXPECT_FALSE(f->db->copyTo(f->dir.filePath(u"copy.mdb"_s)));
}

// What the store's own connection to the file runs with: a commit returns once it is flushed to the
// write-ahead log. (Copying the files, below, cannot tell: the page cache keeps unflushed writes. The
// power-cut test in tests/stress drops them.)
TEST(Durability, TheConnectionFlushesEveryCommit)
{
    ShopFixture f;
    int connections = 0;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase c = QSqlDatabase::database(name, false);
        if (!c.isOpen() || QFileInfo(c.databaseName()) != QFileInfo(f.path()))
            continue;
        ++connections;
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(u"PRAGMA journal_mode"_s) && q.next());
        EXPECT_EQ(q.value(0).toString(), u"wal"_s);
        ASSERT_TRUE(q.exec(u"PRAGMA synchronous"_s) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2) << "FULL";
    }
    EXPECT_EQ(connections, 1);
}

TEST(Durability, ACommittedBookingIsOnDiskBeforeTheConnectionCloses)
{
    ShopFixture f;
    const qint64 id = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    {
        auto tx = f.db->transaction();
        ASSERT_TRUE(f.db->setBarAndSold(id, 7, 2));
        ASSERT_TRUE(tx.commit());
    }
    // What a crash leaves behind: the files as they are now, with the connection still open.
    QTemporaryDir crashed;
    for (const QString& suffix : {u""_s, u"-wal"_s}) {
        if (QFile::exists(f.path() + suffix)) {
            ASSERT_TRUE(QFile::copy(f.path() + suffix, crashed.filePath(u"bat.mdb"_s + suffix)));
        }
    }
    auto reopened = ShopDatabase::open(crashed.filePath(u"bat.mdb"_s));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->article(id)->bar, u"7"_s);
}

INSTANTIATE_TEST_SUITE_P(BothStores, Store, ::testing::Values(StoreKind::File, StoreKind::Server), test::storeKindName);
INSTANTIATE_TEST_SUITE_P(BothStores, Transactions, ::testing::Values(StoreKind::File, StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
