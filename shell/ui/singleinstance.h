#pragma once
// One running program per data folder. The first process takes the lock file
// "duzedaviva.lock" in the folder (a HeldLockFile: held while the process runs, however it
// ends, and taken over whatever a run that ended left in it) and listens on a local socket
// whose name comes from the folder's path, so that programs working on two different
// folders never see each other. A later process finds the lock taken and asks the first
// one, through the socket, to bring its window to the front.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class HeldLockFile;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QString LockFileName = QStringLiteral("duzedaviva.lock");

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process is now the folder's one instance: it holds the lock and
    // takes requests from later processes. False when another process holds the lock.
    // A lock file that cannot be made at all does not stop the program (logged with its
    // path and reason): the folder's other files would fail with their own messages.
    bool tryAcquire();
    bool isPrimary() const { return m_primary; }
    // True when this process holds the folder's lock file, so that no other run of the
    // program works in the folder (false for a primary without a lock file).
    bool holdsFolder() const { return m_lock != nullptr; }

    // Asks the instance holding the folder to come to the front; true when the request
    // was delivered. Does not wait for the other process to act on it.
    bool activateRunning(int timeoutMs = 3000) const;

    // The local socket's name for a folder: the same folder gives the same name.
    static QString serverName(const QString &folder);

signals:
    // A later process asked this one to show itself.
    void activationRequested();

private:
    void listen();
    void onNewConnection();

    QString m_folder;
    std::unique_ptr<HeldLockFile> m_lock;
    QLocalServer *m_server = nullptr;  // child
    bool m_primary = false;
};
