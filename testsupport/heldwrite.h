#pragma once
// Another program in the middle of a transaction on a branch database: the standard
// sqlcipher client, keyed with the program's password, begins it and runs the statements
// given, then holds it until the test tells it to commit or roll back. The client is a
// process of its own, as another program is: the engine's file locks are the process's,
// shared by every connection of the test's own process.
#include <QProcess>
#include <QString>

namespace testsupport {

class HeldWrite {
public:
    // What the client holds once its statements have run.
    enum class Hold {
        // A write (BEGIN IMMEDIATE) with a page cache of two pages, so that its changes
        // spill into the database file long before it ends (the journal beside it keeps
        // the old pages): the file is halfway between two states, which only the client's
        // exclusive lock says.
        Spilled,
        // A write (BEGIN IMMEDIATE) whose changes stay in the client's cache: the file is
        // as it was and may be read, but no other writer begins, and the client's commit
        // waits for every reader to end.
        InCache,
        // A read transaction (BEGIN and a SELECT): no writer commits until it ends.
        Reading,
    };

    // Starts the client on `path` and waits until `sql` has run within the transaction.
    HeldWrite(const QString &path, const QString &sql, Hold hold = Hold::Spilled);
    ~HeldWrite();
    HeldWrite(const HeldWrite &) = delete;
    HeldWrite &operator=(const HeldWrite &) = delete;

    // True once the statements have run without an error and the client holds what it was
    // asked to (a spilled write: a journal stands beside the file).
    bool holding() const { return m_holding; }
    // What the client said on its error output, for a failed start or commit.
    QString errors() const { return m_errors; }
    // Asks the client to commit now, with no wait for a lock (the client has no busy
    // timeout): true when it committed, false when the engine refused it because another
    // holds the file, the transaction still open (and its commit may be asked for again).
    bool commit();
    // Rolls the transaction back (ends the read) and waits for the client to end.
    void release();

private:
    // Sends `script` and waits for the client to have run it; false when the client ended
    // or never got there.
    bool run(const QString &script);

    QProcess m_process;
    bool m_holding = false;
    int m_steps = 0;
    QString m_errors;
};

}  // namespace testsupport
