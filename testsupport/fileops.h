#pragma once
// Watches the system calls under AtomicFile for the life of the guard: each call is
// passed on to the real system and noted in order as "sync <file name>",
// "rename <from> -> <to>" (file names only) or "syncdir <folder name>". A test can make
// one kind of call fail, or run something of its own just before one.
#include "platform/core/atomicfile.h"
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport {

class RecordingFileOps : public AtomicFile::Operations {
public:
    QStringList calls;
    // "sync", "rename" or "syncdir": that call fails with "injected failure".
    QString failOn;
    // Runs once, just before the next call of that kind (then it is cleared).
    QString hookOn;
    std::function<void()> hook;

    bool syncFile(int fd, const QString &path, QString &error) override;
    bool rename(const QString &from, const QString &to, bool keepExisting, QString &error) override;
    bool syncFolder(const QString &folder, QString &error) override;

private:
    bool before(const QString &call, QString &error);
};

// Installs a RecordingFileOps and puts the previous operations back on destruction.
class FileOpsGuard {
public:
    FileOpsGuard();
    ~FileOpsGuard();
    FileOpsGuard(const FileOpsGuard &) = delete;
    FileOpsGuard &operator=(const FileOpsGuard &) = delete;
    RecordingFileOps &ops() { return *m_ops; }

private:
    std::shared_ptr<RecordingFileOps> m_ops;
    std::shared_ptr<AtomicFile::Operations> m_previous;
};

}  // namespace testsupport
