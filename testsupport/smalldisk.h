#pragma once
// A disk of its own for a folder of a test: a small tmpfs mounted on the folder, which
// the test can fill up (a write then fails with ENOSPC, as on a full disk) or make
// read-only (every change fails with EROFS, as on a read-only disk). Only root may
// mount; where the machine refuses it, ok() is false and why() says so, for the test to
// skip the case with. The folder is left empty and unmounted when the object goes.
#include <QString>

namespace testsupport {

class SmallDisk {
public:
    // Mounts a disk of `bytes` on `folder`, which is created when missing and must be empty.
    SmallDisk(const QString &folder, qint64 bytes = 4 << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ok() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_folder; }

    // Takes every byte that is left; false (with why()) when it could not.
    bool fill();
    // From now on nothing on the disk can be changed; no file may be open for writing on it.
    bool makeReadOnly();

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

}  // namespace testsupport
