#pragma once
// What a lock file may hold when no running program holds its lock: what a power cut or
// a kill between the file's creation and the write of its holder leaves (nothing, or the
// number cut short), what a damaged disk leaves (foreign bytes), the number of a process
// that has ended, written on the computer the data folder was brought from, and the number
// of a running process that is not the program, named as the holder. Each is a file of
// the form a lock that trusts its content never takes over; a lock that the system lets
// go when its holder ends takes over every one of them.
#include <QByteArray>
#include <QString>
#include <vector>

namespace testsupport {

struct LeftLock {
    const char *label;
    QByteArray bytes;
};

// The rows, with the processes they name: one that has ended, and one (a `sleep`) that
// runs for as long as this object lives.
class LeftLocks {
public:
    LeftLocks();
    ~LeftLocks();
    LeftLocks(const LeftLocks &) = delete;
    LeftLocks &operator=(const LeftLocks &) = delete;

    // Empty when the processes could not be started (ok() false).
    const std::vector<LeftLock> &rows() const { return m_rows; }
    bool ok() const { return !m_rows.empty(); }

    // Puts `bytes` as the whole content of the file `name` of the data folder.
    static bool put(const QString &name, const QByteArray &bytes);

private:
    qint64 m_running = 0;
    std::vector<LeftLock> m_rows;
};

}  // namespace testsupport
