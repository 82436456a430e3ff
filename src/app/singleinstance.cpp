#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(const QString& folder)
    : m_folder(folder), m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(u"tavrinsingleton.lock"_s)))
{
    // A lock is stale only when its process is gone, never by age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_lock->isLocked() || m_lock->tryLock(100))
        return Outcome::Acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Failed;
}

QString SingleInstance::socketName() const
{
    // One name per program folder, short enough for any socket path.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    return u"tavrin-"_s +
           QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

void SingleInstance::listen(std::function<void()> show)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a crashed program is in the way; this program holds the lock now.
    QLocalServer::removeServer(socketName());
    if (!m_server->listen(socketName())) {
        qWarning("single instance: cannot listen for later starts: %s", qPrintable(m_server->errorString()));
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this, show = std::move(show)] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, show] {
                // Only the one request is understood; anything else is dropped.
                if (peer->readAll().startsWith(kShow))
                    show();
                peer->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunningToShow()
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kShow);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(1000);
    return sent;
}

QString SingleInstance::refusal(Outcome outcome) const
{
    if (outcome == Outcome::HeldByAnother)
        return u"本程序已运行,不能重复运行!"_s;
    return u"无法在程序文件夹中建立运行锁文件，请检查文件夹是否存在并且可以写入：\n"_s +
           QDir::toNativeSeparators(m_folder);
}

} // namespace tavrin
