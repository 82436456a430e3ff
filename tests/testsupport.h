#pragma once

#include "store/shopdatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tavrin::test {

inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A new, empty database on the test server whose maintenance database TAVRIN_TEST_SERVER names
// (scripts/testserver starts one), dropped again at the end. Without a test server there is none,
// and address() is empty.
class ServerDatabase {
public:
    ServerDatabase()
    {
        const QString server = qEnvironmentVariable("TAVRIN_TEST_SERVER");
        if (server.isEmpty())
            return;
        m_name = QStringLiteral("shop_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (!maintenance(QStringLiteral("CREATE DATABASE ") + m_name)) {
            m_name.clear();
            return;
        }
        QUrl url(server);
        url.setPath(QStringLiteral("/") + m_name);
        m_address = url.toString();
    }
    ~ServerDatabase()
    {
        if (!m_name.isEmpty())
            maintenance(QStringLiteral("DROP DATABASE ") + m_name + QStringLiteral(" WITH (FORCE)"));
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& address() const { return m_address; }
    static bool available() { return !qEnvironmentVariable("TAVRIN_TEST_SERVER").isEmpty(); }

private:
    static bool maintenance(const QString& sql)
    {
        const QUrl url(qEnvironmentVariable("TAVRIN_TEST_SERVER"));
        const QString connection = QStringLiteral("maintenance-") + QUuid::createUuid().toString();
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(sql);
                if (!ok)
                    qWarning("test server: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            } else {
                qWarning("test server: %s", qPrintable(db.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    QString m_name;
    QString m_address;
};

// Whether condition comes true within a few seconds: a server lets go of what a closed connection
// held only once that connection's server process has ended.
inline bool eventually(const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Where a fixture's shop database lives.
enum class StoreKind { File, Server };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::File ? "File" : "Server";
}

// A fresh, empty shop database in a temporary folder, or on the test server. db stays empty when
// there is no test server, or the shop could not be made (TAVRIN_REQUIRE_SHOP tells the two apart).
struct ShopFixture {
    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<ShopDatabase> db;

    explicit ShopFixture(StoreKind kind = StoreKind::File)
    {
        if (kind == StoreKind::Server) {
            server = std::make_unique<ServerDatabase>();
            if (server->address().isEmpty())
                return;
        }
        ShopDatabase::create(
            location(), {QStringLiteral("测试网吧"), QStringLiteral("小王"), at(2024, 3, 1, 8), QStringLiteral("168")});
        db = ShopDatabase::open(location());
    }
    // The file of a shop in a file.
    QString path() const { return dir.filePath(QStringLiteral("bat.mdb")); }
    // The file, or the server address.
    QString location() const { return server ? server->address() : path(); }
};

// In the SetUp of a fixture that holds a ShopFixture: a case on the server skips when no test server
// is configured; a shop that cannot be made fails the case (a configured server that does not
// answer, a folder that cannot be written), so that an unreachable server is never a quiet skip.
#define TAVRIN_REQUIRE_SHOP(fixture)                                                                                   \
    do {                                                                                                               \
        if ((fixture).server && !::tavrin::test::ServerDatabase::available())                                          \
            GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";                                                     \
        ASSERT_TRUE((fixture).db)                                                                                      \
            << "cannot make a shop database at "                                                                       \
            << ((fixture).server ? qEnvironmentVariable("TAVRIN_TEST_SERVER") : (fixture).path()).toStdString();       \
    } while (false)

// The fixture of a suite run on both kinds of shop database.
class EitherStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        f = std::make_unique<ShopFixture>(GetParam());
        TAVRIN_REQUIRE_SHOP(*f);
    }
    ShopDatabase& db() { return *f->db; }
    std::unique_ptr<ShopFixture> f;
};

} // namespace tavrin::test
