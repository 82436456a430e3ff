// Somebody on the café's network who answers at the server's address, with or without a TLS
// certificate of his own, never receives the server password.

#include "store/shopdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// Written into the password file for every case; each case passes only if no password message
// reaches the fake server.
const QByteArray kPassword = "Ge-heim-42";

// A key pair with a self-signed certificate for 127.0.0.1, as anybody can make one.
struct KeyPair {
    // Makes a fresh P-256 key and a certificate signed by that key, whose issuer is its own
    // subject and which is valid from a minute ago for an hour.
    KeyPair()
    {
        key.reset(EVP_EC_gen("P-256"));
        certificate.reset(X509_new());
        X509* c = certificate.get();
        // The field counts from zero, so 2 makes this an X.509 v3 certificate.
        X509_set_version(c, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
        X509_gmtime_adj(X509_getm_notBefore(c), -60);
        X509_gmtime_adj(X509_getm_notAfter(c), 3600);
        X509_set_pubkey(c, key.get());
        X509_NAME* name = X509_get_subject_name(c);
        // The common name matches the host the client dials, so a fake server's certificate fails
        // verification because a different key signed it, not because of its name.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(c, name);
        X509_sign(c, key.get(), EVP_sha256());
    }
    // Writes PEM for use as sslrootcert; it gives false when the file cannot be opened or written,
    // and closes any file it opened.
    bool writeCertificate(const QString& path) const
    {
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
        const bool ok = f && PEM_write_X509(f, certificate.get()) == 1;
        if (f)
            std::fclose(f);
        return ok;
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> certificate{nullptr, X509_free};
};

// A stand-in for the database server on a free port of 127.0.0.1. It speaks the start of the
// protocol: it declines or accepts TLS (with its own certificate), reads the start-up message,
// asks for the password in the way it is told and keeps every password message it is sent.
class FakeServer {
public:
    // Decline answers every TLS request with N. OwnCertificate switches to TLS with the server's
    // own self-signed certificate.
    enum class Tls { Decline, OwnCertificate };
    enum class Ask { ClearText, Md5, ScramWithoutChannelBinding };

    // Binds port 0 on loopback, so the system picks a free port, which getsockname then reads
    // back. On failure the port stays 0 and no thread starts, and the test's port check catches
    // this.
    FakeServer(Tls tls, Ask ask) : m_tls(tls), m_ask(ask)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Each FakeServer makes its own KeyPair, so its certificate never matches the root
        // certificate the test writes.
        m_context.reset(SSL_CTX_new(TLS_server_method()));
        SSL_CTX_use_certificate(m_context.get(), m_keys.certificate.get());
        SSL_CTX_use_PrivateKey(m_context.get(), m_keys.key.get());
        // The thread starts last, once the port and TLS context are ready for serve.
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeServer()
    {
        // serve sees the flag within one 50 ms poll, or once the connection in progress ends; the
        // join comes before the listener is closed.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return m_port; }
    // Counted by the server thread and read by the test thread, hence the atomic.
    int connections() const { return m_connections; }
    // Every password message a client sent, as it came.
    QByteArrayList passwordMessages() const
    {
        std::lock_guard lock(m_mutex);
        return m_passwordMessages;
    }

private:
    // One accepted socket; once tls is set, reads and writes go through the TLS session instead.
    struct Connection {
        int socket = -1;
        SSL* tls = nullptr;
        // Loops until size bytes have arrived, since one call may return fewer; end of stream, an
        // error or the receive timeout gives false.
        bool read(char* into, size_t size)
        {
            while (size > 0) {
                const long got = tls ? SSL_read(tls, into, static_cast<int>(size)) : ::read(socket, into, size);
                if (got <= 0)
                    return false;
                into += got;
                size -= static_cast<size_t>(got);
            }
            return true;
        }
        bool write(const QByteArray& bytes)
        {
            const long put = tls ? SSL_write(tls, bytes.constData(), static_cast<int>(bytes.size()))
                                 : ::write(socket, bytes.constData(), static_cast<size_t>(bytes.size()));
            // A single write call, so a short write counts as a failure.
            return put == bytes.size();
        }
        bool readInt(quint32& value)
        {
            unsigned char b[4];
            if (!read(reinterpret_cast<char*>(b), 4))
                return false;
            // Big-endian, as the protocol sends lengths and codes.
            value = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
            return true;
        }
        bool readBody(quint32 length, QByteArray& body)
        {
            // The length counts its own four bytes, so a length of 8 leaves a 4-byte body; a
            // length below 4 or above 10000 ends the talk.
            if (length < 4 || length > 10000)
                return false;
            body.resize(length - 4);
            return read(body.data(), static_cast<size_t>(body.size()));
        }
    };

    static QByteArray int32(quint32 v)
    {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    }

    // Each R message's length counts itself and the body: 8 for length and code, 12 with the four
    // salt bytes, and 8 plus the mechanism list, whose two zero bytes end the name and then the
    // list.
    QByteArray authenticationRequest() const
    {
        switch (m_ask) {
        case Ask::ClearText:
            return "R" + int32(8) + int32(3);
        case Ask::Md5:
            return "R" + int32(12) + int32(5) + QByteArray("salt");
        case Ask::ScramWithoutChannelBinding: {
            const QByteArray mechanisms = QByteArray("SCRAM-SHA-256") + '\0' + '\0';
            return "R" + int32(quint32(8 + mechanisms.size())) + int32(10) + mechanisms;
        }
        }
        return {};
    }

    // Serves one connection at a time until stopped; the 50 ms poll lets the loop notice m_stop
    // instead of blocking in accept.
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            Connection c;
            c.socket = accept(m_listener, nullptr, nullptr);
            if (c.socket < 0)
                continue;
            ++m_connections;
            // A 5 s receive timeout keeps a silent client from holding up the thread and the
            // destructor.
            timeval timeout{5, 0};
            setsockopt(c.socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            talk(c);
            if (c.tls) {
                SSL_shutdown(c.tls);
                SSL_free(c.tls);
            }
            close(c.socket);
        }
    }

    // Answers the requests that come before start-up, sends one authentication request, then
    // records every 'p' message until 'X' arrives or a read fails.
    void talk(Connection& c)
    {
        QByteArray body;
        quint32 length = 0;
        // Requests for encryption come first; then the start-up message.
        for (;;) {
            // These first messages have no type byte: a length, then a four-byte code.
            if (!c.readInt(length) || !c.readBody(length, body) || body.size() < 4)
                return;
            const quint32 code = quint32(uchar(body[0])) << 24 | quint32(uchar(body[1])) << 16 |
                                 quint32(uchar(body[2])) << 8 | uchar(body[3]);
            if (code == 80877104) { // GSSAPI encryption
                if (!c.write("N"))
                    return;
            } else if (code == 80877103) { // TLS
                // A second TLS request made inside TLS is also declined.
                if (m_tls == Tls::Decline || c.tls) {
                    if (!c.write("N"))
                        return;
                    continue;
                }
                if (!c.write("S"))
                    return;
                c.tls = SSL_new(m_context.get());
                SSL_set_fd(c.tls, c.socket);
                // A client that rejects the certificate makes the handshake fail, so the talk ends
                // before any authentication request is sent.
                if (SSL_accept(c.tls) != 1)
                    return;
            } else {
                // Any other code is taken as the start-up message, whose contents are not checked.
                break; // the start-up message
            }
        }
        if (!c.write(authenticationRequest()))
            return;
        char type = 0;
        // From here on each message starts with a type byte, followed by its length and body.
        while (c.read(&type, 1) && c.readInt(length) && c.readBody(length, body)) {
            if (type == 'p') {
                std::lock_guard lock(m_mutex);
                m_passwordMessages << body;
            }
            if (type == 'X')
                return;
        }
    }

    Tls m_tls;
    Ask m_ask;
    KeyPair m_keys;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_context{nullptr, SSL_CTX_free};
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QByteArrayList m_passwordMessages;
    std::thread m_thread;
};

// The password of the shop's database user in a password file, as the README sets it up; the
// previous PGPASSFILE comes back at the end.
class PasswordFile {
public:
    // Records the previous PGPASSFILE and whether it was set, so the destructor can restore it or
    // unset it.
    explicit PasswordFile(int port)
        : m_previous(qgetenv("PGPASSFILE")), m_hadPrevious(qEnvironmentVariableIsSet("PGPASSFILE"))
    {
        QFile f(m_dir.filePath(u"pgpass"_s));
        f.open(QIODevice::WriteOnly);
        // A line of the form host:port:database:user:password, with * matching any database, so
        // only this fake server's port is paired with the password.
        f.write("127.0.0.1:" + QByteArray::number(port) + ":*:owner:" + kPassword + "\n");
        // Owner-only permissions, since libpq ignores a password file that others can read.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.close();
        qputenv("PGPASSFILE", QFile::encodeName(f.fileName()));
    }
    ~PasswordFile()
    {
        if (m_hadPrevious)
            qputenv("PGPASSFILE", m_previous);
        else
            qunsetenv("PGPASSFILE");
    }
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

TEST(ServerPassword, AStandInServerNeverReceivesIt)
{
    using Tls = FakeServer::Tls;
    using Ask = FakeServer::Ask;
    const struct {
        Tls tls;
        Ask ask;
        const char16_t* options; // after the address; %1 is a certificate of the real server
    } cases[] = {
        // The address as the README writes it.
        {Tls::Decline, Ask::ClearText, u""},
        {Tls::OwnCertificate, Ask::ClearText, u""},
        {Tls::OwnCertificate, Ask::Md5, u""},
        {Tls::OwnCertificate, Ask::ScramWithoutChannelBinding, u""},
        {Tls::OwnCertificate, Ask::ClearText, u"&sslmode=require"},
        // A shop that checks the server's certificate.
        {Tls::OwnCertificate, Ask::ClearText, u"&sslmode=verify-full&sslrootcert=%1"},
        {Tls::OwnCertificate, Ask::ClearText, u"&sslmode=verify-ca&sslrootcert=%1&channel_binding=disable"},
        {Tls::Decline, Ask::ClearText, u"&sslmode=verify-full&sslrootcert=%1"},
    };
    // The root certificate comes from a key that no fake server holds, so a client that verifies
    // must reject every fake server.
    const KeyPair realServer;
    for (const auto& c : cases) {
        FakeServer fake(c.tls, c.ask);
        ASSERT_GT(fake.port(), 0);
        // Made for each case with that case's port, and restored again before the next case.
        PasswordFile passwords(fake.port());
        const QString certificate = passwords.folder() + u"/root.crt"_s;
        ASSERT_TRUE(realServer.writeCertificate(certificate));
        // connect_timeout keeps a failing case from hanging, and %1 becomes the path of the root
        // certificate.
        const QString address = u"postgresql://owner@127.0.0.1:"_s + QString::number(fake.port()) +
                                u"/shop?connect_timeout=5"_s +
                                QString::fromUtf16(c.options).replace(u"%1"_s, certificate);
        ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
        // Every case must fail as unreachable, whether TLS is declined, the certificate is
        // rejected or the client refuses the authentication asked for.
        EXPECT_FALSE(ShopDatabase::open(address, &error)) << address.toStdString();
        EXPECT_EQ(error, ShopDatabase::OpenError::Unreachable) << address.toStdString();
        // A counted connection shows that the client did reach the fake server, so an empty
        // password list is not just a missed connection.
        EXPECT_GT(fake.connections(), 0) << address.toStdString();
        EXPECT_TRUE(fake.passwordMessages().isEmpty())
            << address.toStdString() << " sent: " << fake.passwordMessages().join("|").toStdString();
    }
}

} // namespace
} // namespace tavrin
