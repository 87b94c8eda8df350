#pragma once
// Unpacks a ZIP archive that came from outside into a private temporary folder (mode
// 0700, removed again with this object). Every file lands directly in that folder
// under the base name of its entry: the folders stored in the archive are dropped, and
// a later entry of the same base name replaces an earlier one.
//
// An archive is refused as a whole, with nothing left on disk, when an entry name is
// absolute or climbs out with "..", when an entry is a symbolic link or encrypted, or
// when the unpacked sizes pass the limits (per entry, all entries together, the number
// of entries, and the ratio of unpacked to packed size that marks a "zip bomb": for each
// entry against its own packed size, for the whole archive against its entries' packed
// sizes together, never against the file's size, which a comment can swell), when
// entries overlap or disagree with their local headers, or when an entry unpacks to
// another size than the directory gives. Sizes are counted on the bytes actually
// unpacked, not taken from the archive's directory.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class QTemporaryDir;

class ZipExtraction {
public:
    struct Limits {
        qint64 maxEntrySize = qint64(64) << 20;   // bytes of one unpacked file
        qint64 maxTotalSize = qint64(256) << 20;  // bytes of all unpacked files together
        int maxEntries = 1000;                    // entries of the archive, folders included
        // An entry that grows beyond ratioFloor bytes may unpack to at most maxRatio
        // times its packed size.
        qint64 maxRatio = 200;
        qint64 ratioFloor = qint64(1) << 20;
    };

    ZipExtraction();
    ~ZipExtraction();
    ZipExtraction(const ZipExtraction &) = delete;
    ZipExtraction &operator=(const ZipExtraction &) = delete;

    // Unpacks every file entry of the archive into a new private temporary folder; the
    // folder of an earlier extraction by this object is removed first. False with
    // errorMessage() when the archive cannot be read or is refused; then no folder stays.
    bool extract(const QString &archivePath, const Limits &limits);
    bool extract(const QString &archivePath) { return extract(archivePath, Limits()); }

    // The reason of the last failure, in the program's language; empty after a success.
    QString errorMessage() const { return m_error; }
    // The folder holding the unpacked files, without a final separator; empty when
    // nothing has been unpacked.
    QString folder() const;
    // The base names written, in archive order, each once.
    QStringList fileNames() const { return m_files; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_files;
    QString m_error;
};
