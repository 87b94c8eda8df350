#pragma once
// File failures a user can meet, made for real in a test, and the check that what the
// user reads of them holds no library's words. The tests run as root in CI, where taking
// a write permission away refuses nothing: as root a path is made immutable instead (the
// attribute chattr +i sets), which refuses root too.
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// While it lives, nothing in the folder `path` can be created or deleted by this process,
// or, for a file, the file cannot be deleted or written. Undone when destroyed.
class Unwritable {
public:
    enum class Kind { Folder, File };
    Unwritable(const QString &path, Kind kind);
    ~Unwritable();
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;
    // False when this system allows neither way (no permission to set the attribute);
    // why() says so, for the test to skip with.
    bool ok() const { return m_ok; }
    QString why() const { return m_why; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ok = false;
    int m_mode = -1;
    QString m_why;
};

// While it lives, the file `path` cannot be opened by this thread (the system answers
// "permission denied"), as a file of another user is refused: its permissions are taken
// away and, as root, the thread gives up the capabilities that let root past them.
// Undone when destroyed. Other threads of the process keep their capabilities.
class Unreadable {
public:
    explicit Unreadable(const QString &path);
    ~Unreadable();
    Unreadable(const Unreadable &) = delete;
    Unreadable &operator=(const Unreadable &) = delete;
    // False when this system allows it not (no permission to change the capabilities);
    // why() says so, for the test to skip with.
    bool ok() const { return m_ok; }
    QString why() const { return m_why; }

private:
    QString m_path;
    int m_mode = -1;
    bool m_capsDropped = false;
    bool m_ok = false;
    QString m_why;
};

// Passes when `text` holds none of the words the libraries give for a failure: the C
// library's text for every error number (which Qt passes on for what it does not
// translate), SQLite's for its result codes and OpenSSL's "error:" codes.
::testing::AssertionResult noLibraryWords(const QString &text);

}  // namespace testsupport
