#pragma once
// The one way the program puts a file in place: the new content is written to a
// temporary file in the target's own folder (created owner-only), flushed and synced
// to the disk, renamed over the target in one step, and then the folder itself is
// synced so that the rename survives a power cut. A reader - or the program after a
// crash - finds either the old file or the complete new one, never a part of it.
//
//   QString error;
//   if (!AtomicFile::write(path, bytes, &error)) ...           // bytes in memory
//   AtomicFile::produce(path, [&](const QString &tmp, QString &err) {
//       return writeWithLibrary(tmp, err);                      // a library writes `tmp`
//   }, &error);
//   AtomicFile::copy(source, path, &error);                      // a copy of a file
//   AtomicFile::fill(path, writeTo, checkAt, &error);            // written to a descriptor, checked
//   AtomicFile::install(workFile, path, &error);                 // a finished file beside
//
// With Mode::KeepExisting a file already at the target is never replaced: the call
// fails and the target stays as it was.
//
// A process killed midway leaves no readable part of the new content behind. Bytes
// that pass through here (write, copy, fill) go into an unnamed file that gets a name only
// once it is complete and synced. A library that writes by name (produce, WorkFile)
// gets a work file ".<name>.p<process>.XXXXXX.dz-tmp" held locked while it is in use;
// such files of a process that has ended are removed before the next replacement in
// their folder (and by removeLeftovers at start-up).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace AtomicFile {

enum class Mode { Replace, KeepExisting };

// Writes `bytes` as the new content of `path`.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr, Mode mode = Mode::Replace);

// Hands `producer` the path of an empty owner-only temporary file beside `path`; when
// it answers true the file is synced and takes the place of `path`. The temporary file
// is removed whatever happens otherwise. The producer may write the path anew (open it
// for writing, truncate it, or attach it as a database).
using Producer = std::function<bool(const QString &tempPath, QString &error)>;
bool produce(const QString &path, const Producer &producer, QString *error = nullptr, Mode mode = Mode::Replace);

// Writes the new content of `path` through `fill`, which is handed the descriptor of an
// empty owner-only file beside it, and lets `check` (when given) look at the whole file
// by a path that reads it before it takes the place of `path`: "/proc/self/fd/N" for an
// unnamed file, which a process ended midway leaves nothing of, or the name of the work
// file where the folder takes no unnamed file. A fill or a check that answers false
// (with its error) leaves `path` as it was.
using Filler = std::function<bool(int fd, QString &error)>;
using Check = std::function<bool(const QString &readPath, QString &error)>;
bool fill(const QString &path, const Filler &filler, const Check &check, QString *error = nullptr,
          Mode mode = Mode::Replace);

// Copies the file `source` into `path`.
bool copy(const QString &source, const QString &path, QString *error = nullptr, Mode mode = Mode::Replace);

// Puts `workFile`, a complete file in the same folder as `path`, in its place: syncs
// it, renames it and syncs the folder. On failure `workFile` is left where it is.
bool install(const QString &workFile, const QString &path, QString *error = nullptr, Mode mode = Mode::Replace);

// A work file beside `path` for a library that writes by name: owner-only, created
// empty, locked for its lifetime so that no other replacement takes it for a leftover,
// and removed when the object goes unless it was installed.
class WorkFile {
public:
    explicit WorkFile(const QString &path);
    ~WorkFile();
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    QString error() const { return m_error; }  // why it could not be made
    QString path() const { return m_path; }
    // Puts the finished work file in place of the target (as install() does).
    bool install(QString *error = nullptr, Mode mode = Mode::Replace);

private:
    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;  // holds the lock
};

// Removes the work files that replacements of ended processes left in `folder`; the
// files of a live process, anyone else's file and any other name are left alone.
void removeLeftovers(const QString &folder);

// Syncs a folder's entry list (after files were created, renamed or removed in it).
bool syncFolder(const QString &folder, QString *error = nullptr);

// Creates a folder (and any missing parent) owner-only; true when it exists.
bool makeFolder(const QString &folder, QString *error = nullptr);

// Deletes the file (a link itself, even one that leads nowhere) when it is there; a file
// already gone counts as deleted. On failure `why` (when given) receives the table's reason.
bool removeIfThere(const QString &path, QString *why = nullptr);

// The system calls underneath, so that a test can watch their order or make one fail.
class Operations {
public:
    virtual ~Operations() = default;
    virtual bool syncFile(int fd, const QString &path, QString &error);
    virtual bool rename(const QString &from, const QString &to, bool keepExisting, QString &error);
    virtual bool syncFolder(const QString &folder, QString &error);
    // A new unnamed file in `folder` open for writing (O_TMPFILE), or -1 with errno set.
    virtual int openUnnamed(const QString &folder);
};
// Installs `ops` (nullptr: the real calls); returns the one in use before.
std::shared_ptr<Operations> setOperations(std::shared_ptr<Operations> ops);

}  // namespace AtomicFile
