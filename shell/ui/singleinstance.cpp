/*
 * Keeps one running process per data folder. tryAcquire takes the folder's lock file and, when it
 * gets it or when no lock file can be made at all, marks the object primary and listens on a local
 * socket named from the folder. When the lock is held elsewhere, tryAcquire returns false and the
 * caller uses activateRunning, which sends the request line to that socket. The primary reads the
 * first bytes of each connection and emits activationRequested when they match. The lock lives in
 * m_lock for the object's lifetime, and the server is the object's child.
 */
#include "shell/ui/singleinstance.h"
#include "platform/core/heldlockfile.h"
#include "shell/functions_log.h"
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Both sides use this exact line: the sender writes all of it, and the receiver reads exactly its
// length.
const QByteArray Request = QByteArrayLiteral("raise\n");

QString location(const char *operation)
{
    return Functions::Location(QStringLiteral("SingleInstance"), QString::fromLatin1(operation));
}

}  // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &folder)
{
    QString path = QDir(folder).canonicalPath();
    // canonicalPath is empty for a folder that does not exist, so the cleaned absolute path stands
    // in and the name stays stable.
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(folder).absolutePath());
    // Socket paths are short; a digest of the path keeps the name short and unique.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The name keeps 24 hex digits, which are 96 bits of the digest.
    return QStringLiteral("duzedaviva-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::tryAcquire()
{
    // A repeated call makes no second lock or server.
    if (m_primary)
        return true;
    auto lock = std::make_unique<HeldLockFile>(QDir(m_folder).filePath(LockFileName));
    // A timeout of 0 means the call does not wait for another holder to let go.
    if (lock->tryLock(0))
        m_lock = std::move(lock);
    else if (lock->heldElsewhere())
        return false;
    else
        Functions::LogMsg(lock->errorMessage(), location("tryAcquire"));
    // This is reached both with the lock held and when the lock file could not be made.
    m_primary = true;
    listen();
    return true;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_folder);
    // Holding the lock, any socket of that name was left by an instance that ended.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(name)) {
        // Its kind, by Qt's number: no library's own words go into the program's texts.
        Functions::LogMsg(QStringLiteral(
                              "Nie można przyjmować wywołań drugiego uruchomienia programu (błąd gniazda nr %1).")
                              .arg(int(m_server->serverError())),
                          location("listen"));
        delete m_server;
        m_server = nullptr;
    }
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The handler does nothing until all 6 bytes have arrived, so a request split across reads
        // is read only once it is complete.
        auto handle = [this, socket] {
            // Only the short request is of interest; anything longer is not ours.
            if (socket->bytesAvailable() < Request.size())
                return;
            const QByteArray data = socket->read(Request.size());
            socket->disconnectFromServer();
            if (data == Request)
                emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        // Bytes may already be waiting before readyRead is connected, so the handler is called
        // once at once.
        handle();
    }
}

bool SingleInstance::activateRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(Request) != Request.size())
        return false;
    // waitForBytesWritten can return false when everything was already flushed, so an empty write
    // buffer also counts as delivered.
    const bool written = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}
