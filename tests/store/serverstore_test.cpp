// What only a shop database on a server has: its address, several programs on one database, and
// copies between the server and shop files.

#include "store/dialect.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ServerDatabase;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

TEST(ServerAddress, WrongAddressesAreRefusedWithAReason)
{
    const struct {
        const char16_t* address;
        const char16_t* reason;
    } cases[] = {
        {u"postgresql://owner:secret@db.local/shop", u"不能写密码"},
        {u"postgresql://owner:secret@db.local:99999/shop", u"不能写密码"},
        {u"postgresql://owner:se/cret@db.local/shop", u"不能写密码"},
        {u"postgresql://owner@db.local:99999/shop", u"写得不对"},
        {u"mysql://owner@db.local/shop", u"postgresql://"},
        {u"postgresql://owner@db.local/", u"数据库名"},
        {u"postgresql://owner@/shop", u"数据库名"},
        {u"postgresql://owner@db.local/shop?host=evil", u"不认识的选项"},
        {u"postgresql://owner@db.local/shop?sslmode=require%20host=evil", u"不允许的字符"},
        {u"postgresql://owner@db.local/shop?application_name=a;b", u"不允许的字符"},
        // Another computer is reached encrypted, and either the password exchange is bound to the
        // channel or the certificate is checked.
        {u"postgresql://owner@db.local/shop?sslmode=disable", u"必须加密"},
        {u"postgresql://owner@db.local/shop?sslmode=allow", u"必须加密"},
        {u"postgresql://owner@db.local/shop?sslmode=prefer", u"必须加密"},
        {u"postgresql://owner@192.168.1.10/shop?sslmode=prefer", u"必须加密"},
        {u"postgresql://owner@127.0.0.1.evil.example/shop?sslmode=disable", u"必须加密"},
        {u"postgresql://owner@[::2]/shop?sslmode=disable", u"必须加密"},
        {u"postgresql://owner@db.local/shop?sslmode=sometimes", u"sslmode 的值不认识"},
        {u"postgresql://owner@db.local/shop?channel_binding=disable", u"channel_binding 只能是 require"},
        {u"postgresql://owner@db.local/shop?sslmode=require&channel_binding=prefer", u"channel_binding 只能是 require"},
        {u"postgresql://owner@db.local/shop?channel_binding=always", u"channel_binding 的值不认识"},
        {u"postgresql://owner@db.local/shop?sslmode=verify-full&sslmode=disable", u"写了两次"},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        QString why;
        EXPECT_FALSE(dialect::parseServerAddress(address, &why)) << address.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf16(c.reason))) << address.toStdString() << " → " << why.toStdString();
        EXPECT_FALSE(why.contains(u"cret"_s)) << why.toStdString();
        if (dialect::looksLikeServerAddress(address)) {
            ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
            EXPECT_FALSE(ShopDatabase::open(address, &error));
            EXPECT_EQ(error, ShopDatabase::OpenError::BadAddress) << address.toStdString();
        }
    }
    const auto good = dialect::parseServerAddress(u"postgresql://owner@db.local:6543/shop?connect_timeout=5"_s);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->host, u"db.local"_s);
    EXPECT_EQ(good->port, 6543);
    EXPECT_EQ(good->user, u"owner"_s);
    EXPECT_EQ(good->database, u"shop"_s);
    EXPECT_EQ(good->options, u"connect_timeout=5;sslmode=require;channel_binding=require"_s);
    EXPECT_EQ(dialect::parseServerAddress(u"postgres://owner@db.local/shop"_s)->port, 5432);
}

TEST(ServerAddress, ConnectsEncryptedWithTheServerProven)
{
    const struct {
        const char16_t* address;
        const char16_t* options;
    } cases[] = {
        {u"postgresql://owner@db.local/shop", u"sslmode=require;channel_binding=require"},
        {u"postgresql://owner@127.0.0.1/shop", u"sslmode=require;channel_binding=require"},
        {u"postgresql://owner@db.local/shop?sslmode=require", u"sslmode=require;channel_binding=require"},
        {u"postgresql://owner@db.local/shop?channel_binding=require", u"channel_binding=require;sslmode=require"},
        {u"postgresql://owner@db.local/shop?sslmode=verify-full&sslrootcert=/etc/tavrin/ca.crt",
         u"sslmode=verify-full;sslrootcert=/etc/tavrin/ca.crt"},
        {u"postgresql://owner@db.local/shop?sslmode=verify-ca&sslrootcert=/etc/tavrin/ca.crt&channel_binding=disable",
         u"sslmode=verify-ca;sslrootcert=/etc/tavrin/ca.crt;channel_binding=disable"},
        // This computer itself may be reached as its owner likes.
        {u"postgresql://owner@127.0.0.1/shop?sslmode=disable", u"sslmode=disable"},
        {u"postgresql://owner@127.8.9.10/shop?sslmode=allow", u"sslmode=allow"},
        {u"postgresql://owner@localhost/shop?sslmode=prefer", u"sslmode=prefer"},
        {u"postgresql://owner@[::1]/shop?sslmode=disable", u"sslmode=disable"},
        {u"postgresql://owner@localhost/shop?sslmode=require&channel_binding=disable",
         u"sslmode=require;channel_binding=disable"},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        QString why;
        const auto parsed = dialect::parseServerAddress(address, &why);
        ASSERT_TRUE(parsed) << address.toStdString() << " → " << why.toStdString();
        EXPECT_EQ(parsed->options, QString::fromUtf16(c.options)) << address.toStdString();
        // What messages show is read back the same.
        const auto again = dialect::parseServerAddress(parsed->text());
        ASSERT_TRUE(again) << parsed->text().toStdString();
        EXPECT_EQ(again->host, parsed->host);
        EXPECT_EQ(again->options, parsed->options);
    }
}

TEST(ServerAddress, TheLoopbackAddressIsThisComputerOnly)
{
    for (const char16_t* host : {u"localhost", u"LocalHost", u"127.0.0.1", u"127.255.0.3", u"::1", u"::ffff:127.0.0.1"})
        EXPECT_TRUE(dialect::isLoopbackHost(QString::fromUtf16(host))) << QString::fromUtf16(host).toStdString();
    for (const char16_t* host : {u"db.local", u"128.0.0.1", u"10.127.0.1", u"::2", u"localhost.evil.example",
                                 u"127.0.0.1.evil.example", u"localhost,db.local", u""})
        EXPECT_FALSE(dialect::isLoopbackHost(QString::fromUtf16(host))) << QString::fromUtf16(host).toStdString();
}

TEST(ServerAddress, TextsMadeFromAnAddressNeverShowItsPassword)
{
    const struct {
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        {u"postgresql://owner:secret@db.local:5432/shop", u"postgresql://owner:***@db.local:5432/shop"},
        {u"cannot open postgresql://owner:secret@db.local:99999/shop",
         u"cannot open postgresql://owner:***@db.local:99999/shop"},
        {u"postgresql://owner:s@c:r/et@db.local/shop", u"postgresql://owner:***@db.local/shop"},
        {u"source was \"postgres://owner:secret@db.local:99999/shop\"; port was 99999",
         u"source was \"postgres://owner:***@db.local:99999/shop\"; port was 99999"},
        {u"postgresql://owner@db.local:5432/shop", u"postgresql://owner@db.local:5432/shop"},
        {u"/home/shop/bat.mdb", u"/home/shop/bat.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect::withoutPassword(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown));
}

class OnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ServerDatabase::available())
            GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
        f = std::make_unique<ShopFixture>(StoreKind::Server);
        ASSERT_TRUE(f->db);
    }
    std::unique_ptr<ShopFixture> f;
};

TEST_F(OnServer, AServerThatCannotBeReachedSaysSo)
{
    ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
    QString why;
    EXPECT_FALSE(
        ShopDatabase::open(u"postgresql://tavrin@127.0.0.1:1/shop"_s, &error, ShopDatabase::Access::ReadWrite, &why));
    EXPECT_EQ(error, ShopDatabase::OpenError::Unreachable);
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(OnServer, AShopThatChecksTheServersCertificateConnects)
{
    const QString certificate = qEnvironmentVariable("TAVRIN_TEST_SERVER_CERT");
    if (certificate.isEmpty())
        GTEST_SKIP() << "the test server names no certificate (TAVRIN_TEST_SERVER_CERT)";
    QUrl address(f->location());
    address.setQuery(u"sslmode=verify-full&sslrootcert="_s + certificate);
    QString why;
    EXPECT_TRUE(ShopDatabase::open(address.toString(), nullptr, ShopDatabase::Access::ReadWrite, &why))
        << why.toStdString();
}

TEST_F(OnServer, ANewShopNeedsAnEmptyDatabase)
{
    QString why;
    EXPECT_FALSE(ShopDatabase::create(f->location(), {u"另一家"_s, u"小李"_s, at(2024, 5, 1), u"1"_s}, &why));
    EXPECT_TRUE(why.contains(u"已经有数据表"_s)) << why.toStdString();
    EXPECT_EQ(f->db->shopName(), u"测试网吧"_s);
    // A database without the shop's tables is not a shop.
    ServerDatabase empty;
    ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
    EXPECT_FALSE(ShopDatabase::open(empty.address(), &error));
    EXPECT_EQ(error, ShopDatabase::OpenError::NotAShop);
}

TEST_F(OnServer, OneCounterAtATime)
{
    auto other = ShopDatabase::open(f->location());
    ASSERT_TRUE(other);
    EXPECT_TRUE(f->db->claimCounter());
    EXPECT_TRUE(f->db->claimCounter()); // taking it again keeps it
    EXPECT_FALSE(other->claimCounter());
    f->db.reset(); // the program ends
    EXPECT_TRUE(test::eventually([&] { return other->claimCounter(); }));
}

TEST_F(OnServer, ABookingThatReadsAnArticleHoldsItAgainstAnother)
{
    const qint64 id = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    // A sale as the counter books it: read the figures, write them back one piece further.
    auto sell = [id](ShopDatabase& db) {
        auto tx = db.transaction();
        const auto a = db.article(id);
        return a && db.setBarAndSold(id, a->bar.toLongLong() - 1, a->sold.toLongLong() + 1) && tx.commit();
    };
    std::atomic<bool> otherBooked = false;
    {
        auto tx = f->db->transaction();
        const auto a = f->db->article(id);
        ASSERT_TRUE(a);
        std::thread office([&] {
            auto db = ShopDatabase::open(f->location());
            otherBooked = db && sell(*db);
        });
        QThread::msleep(300); // the other booking now waits for the row
        EXPECT_FALSE(otherBooked);
        ASSERT_TRUE(f->db->setBarAndSold(id, a->bar.toLongLong() - 1, a->sold.toLongLong() + 1));
        ASSERT_TRUE(tx.commit());
        office.join();
    }
    EXPECT_TRUE(otherBooked);
    const auto after = f->db->article(id);
    EXPECT_EQ(after->bar, u"-2"_s);
    EXPECT_EQ(after->sold, u"2"_s);
}

TEST_F(OnServer, AReadOnlyConnectionReadsInsideATransactionAndWritesNothing)
{
    f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    auto reader = ShopDatabase::open(f->location(), nullptr, ShopDatabase::Access::ReadOnly);
    ASSERT_TRUE(reader);
    {
        auto tx = reader->transaction(); // as the check of the books reads
        EXPECT_EQ(reader->articles().size(), 1);
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(reader->insertArticle({u"饮料"_s, u"雪碧"_s, u"3"_s, 0, {}, {}}), 0);
    EXPECT_EQ(f->db->articles().size(), 1);
}

// Ends the server sessions of the program on the fixture's database, as a server restart does.
void dropProgramConnections(const QString& location)
{
    const auto address = dialect::parseServerAddress(location);
    ASSERT_TRUE(address);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, u"admin"_s);
        admin.setHostName(address->host);
        admin.setPort(address->port);
        admin.setUserName(address->user);
        admin.setDatabaseName(address->database);
        ASSERT_TRUE(admin.open());
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           u"WHERE application_name = 'tavrin' AND datname = current_database()"_s));
        EXPECT_TRUE(test::eventually([&] {
            return q.exec(u"SELECT count(*) FROM pg_stat_activity WHERE application_name = 'tavrin'"_s) && q.next() &&
                   q.value(0).toInt() == 0;
        }));
        admin.close();
    }
    QSqlDatabase::removeDatabase(u"admin"_s);
}

TEST_F(OnServer, ALostConnectionIsMadeAgainForTheNextReadAndBooking)
{
    const qint64 id = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    ASSERT_TRUE(f->db->claimCounter());
    dropProgramConnections(f->location());
    EXPECT_EQ(f->db->articles().size(), 1);
    dropProgramConnections(f->location());
    {
        auto tx = f->db->transaction();
        ASSERT_TRUE(f->db->moveToBar(id, 2));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(f->db->article(id)->bar, u"2"_s);
    // The program holds the counter again.
    auto other = ShopDatabase::open(f->location());
    EXPECT_FALSE(other->claimCounter());
}

TEST_F(OnServer, ACopyRestoredReplacesEveryRow)
{
    const qint64 cola = f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    ASSERT_TRUE(f->db->insertSale({at(2024, 3, 7, 9), {}, u"饮料"_s, u"可乐"_s, 2, u"3"_s, u"6"_s, u"小王"_s}));
    const QString copy = f->dir.filePath(u"copy.mdb"_s);
    ASSERT_TRUE(f->db->copyTo(copy));
    // Later bookings, undone by the restore.
    ASSERT_TRUE(f->db->deleteArticle(cola));
    f->db->insertArticle({u"零食"_s, u"薯片"_s, u"5"_s, 0, {}, {}});
    ASSERT_TRUE(f->db->insertSale({at(2024, 3, 8, 9), {}, u"零食"_s, u"薯片"_s, 1, u"5"_s, u"5"_s, u"小王"_s}));
    ASSERT_TRUE(f->db->setOwnerPassword(u"999"_s));

    QString why;
    ASSERT_TRUE(f->db->replaceRowsFrom(copy, &why)) << why.toStdString();
    const auto articles = f->db->articles();
    ASSERT_EQ(articles.size(), 1);
    EXPECT_EQ(articles[0].id, cola);
    EXPECT_EQ(f->db->sales({at(2024, 1, 1), at(2025, 1, 1)}).size(), 1);
    EXPECT_TRUE(f->db->verifyOwnerPassword(u"168"_s));
    EXPECT_GT(f->db->insertArticle({u"零食"_s, u"饼干"_s, u"4"_s, 0, {}, {}}), cola);
}

TEST_F(OnServer, ACopyThatDoesNotFitChangesNothing)
{
    f->db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    const QString copy = f->dir.filePath(u"copy.mdb"_s);
    ASSERT_TRUE(f->db->copyTo(copy));
    {
        // A file keeps any text in a money column; the server takes numbers only.
        QSqlDatabase file = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"spoil"_s);
        file.setDatabaseName(copy);
        ASSERT_TRUE(file.open());
        QSqlQuery q(file);
        ASSERT_TRUE(q.exec(u"INSERT INTO 销售明细表 (时间,单价) VALUES ('2024-03-07 09:00:00','三块')"_s));
        file.close();
    }
    QSqlDatabase::removeDatabase(u"spoil"_s);
    f->db->insertArticle({u"零食"_s, u"薯片"_s, u"5"_s, 0, {}, {}});
    QString why;
    EXPECT_FALSE(f->db->replaceRowsFrom(copy, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(f->db->articles().size(), 2);
    EXPECT_TRUE(f->db->insertSale({at(2024, 3, 8, 9), {}, u"零食"_s, u"薯片"_s, 1, u"5"_s, u"5"_s, u"小王"_s}));
}

} // namespace
} // namespace tavrin
