#pragma once
// Another program in the middle of a write to a branch database: the standard sqlcipher
// client, keyed with the program's password, runs an UPDATE in an open transaction with
// a page cache of two pages, so that its changes spill into the database file (the
// journal beside it keeps the old pages) long before it commits or rolls back. Until
// then the file is halfway between two states and only the engine's locks say so.
#include <QProcess>
#include <QString>

namespace testsupport {

class HeldWrite {
public:
    // Starts the client on `path` and waits until `update` has run. With `holdMs` the
    // client rolls back by itself after that time; otherwise when release() is called.
    HeldWrite(const QString &path, const QString &update, int holdMs = -1);
    ~HeldWrite();
    HeldWrite(const HeldWrite &) = delete;
    HeldWrite &operator=(const HeldWrite &) = delete;

    // True once the UPDATE has run without an error and its changes reached the file
    // (a journal stands beside it).
    bool holding() const { return m_holding; }
    // What the client said on its error output, for a failed start.
    QString errors() const { return m_errors; }
    // Rolls the write back and waits for the client to end.
    void release();

private:
    QProcess m_process;
    bool m_holding = false;
    QString m_errors;
};

}  // namespace testsupport
