#pragma once
// Runs dz_lockholder: a second process that holds the lock of one file of the current
// data folder until this object lets it go.
#include <QProcess>
#include <QString>

namespace testsupport {

class LockHolderProcess {
public:
    // Starts the holder and waits until it reports that it holds the lock; with
    // `holdMs` the holder lets go by itself after that time.
    explicit LockHolderProcess(const QString &fileName, int holdMs = -1) { start({fileName}, holdMs); }
    // The lock file itself of that name, as the single instance takes "duzedaviva.lock".
    struct LockFile {
        QString name;
    };
    explicit LockHolderProcess(const LockFile &lockFile) { start({QStringLiteral("--lock-file"), lockFile.name}, -1); }
    ~LockHolderProcess() { release(); }
    LockHolderProcess(const LockHolderProcess &) = delete;
    LockHolderProcess &operator=(const LockHolderProcess &) = delete;

    bool holdsLock() const { return m_locked; }

    // Lets the holder end normally (it unlocks on its way out).
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Ends the holder without letting it unlock, as a crash would.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    void start(QStringList args, int holdMs)
    {
        if (holdMs >= 0)
            args << QString::number(holdMs);
        m_process.start(QStringLiteral(DZ_LOCKHOLDER), args);
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_locked = m_process.readAllStandardOutput().trimmed() == "locked";
    }

    QProcess m_process;
    bool m_locked = false;
};

}  // namespace testsupport
