/*
 * Builds the rows of leftover lock-file contents and keeps the processes they name. A `sleep`
 * child is forked and at once killed and reaped to give the number of an ended process. A second
 * one runs until destruction, when it is killed and reaped the same way. put() writes a row's
 * bytes into a data-folder file, replacing whatever the file held.
 */
#include "testsupport/leftlocks.h"

#include "platform/core/datafolder.h"
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A `sleep` of its own, outside QProcess, so that it outlives no object and needs no event loop.
pid_t startSleep()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "3600", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return child;
}

void end(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace

LeftLocks::LeftLocks()
{
    const pid_t ended = startSleep();
    // If either fork fails, the constructor returns with no rows, so ok() is false.
    if (ended <= 0)
        return;
    // Killed and reaped before the second fork, so the process this number named has ended when
    // the row is built.
    end(ended);
    const pid_t running = startSleep();
    if (running <= 0)
        return;
    m_running = running;
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    m_rows = {
        {"empty", QByteArray()},
        {"a number cut after its first digit", QByteArray("4")},
        {"foreign bytes", QByteArray("\x00\xff\x13PK\x03\x04garbage\x81\n", 17)},
        {"the number of a process that has ended, from another computer",
         QByteArray::number(qint64(ended)) + "\nDuzedaviva\nstary-komputer\n"},
        {"the number of a running process that is not the program",
         QByteArray::number(qint64(running)) + "\nsleep\n" + host + "\n"},
    };
}

LeftLocks::~LeftLocks()
{
    // Zero means the second fork never succeeded, so there is nothing to end.
    if (m_running > 0)
        end(pid_t(m_running));
}

bool LeftLocks::put(const QString &name, const QByteArray &bytes)
{
    QFile file(DataFolder::file(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace testsupport
