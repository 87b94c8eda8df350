/*
 * Unpacks a ZIP archive with libzip in two passes over its entries. The first pass reads only
 * names and directory data. It refuses the whole archive on a bad name, a symbolic link,
 * encryption or a declared size over the limits, and records each file entry with its packed and
 * declared sizes. The second pass creates a temporary folder and streams each recorded entry into
 * it in 64 KiB chunks, checking the bytes really unpacked against the same limits and the
 * compression ratios before each chunk is written. Every failure goes through one lambda, and the
 * folder is kept in the object only after all entries succeeded.
 */
#include "platform/zip/zipextraction.h"
#include "platform/core/reasons.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Deleters for the unique_ptr aliases below, so that every early return in extract closes the open
// entry and discards the read-only archive without saving anything.
struct ArchiveCloser {
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct EntryCloser {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// The reason of a libzip failure in Polish; libzip's own words go to the error log.
QString reasonOf(zip_error_t *error)
{
    using reasons::Archive;
    QString reason;
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP: reason = reasons::archive(Archive::NotAnArchive); break;
    case ZIP_ER_INCONS: reason = reasons::archive(Archive::Inconsistent); break;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA: reason = reasons::archive(Archive::Damaged); break;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK: reason = reasons::archive(Archive::Unsupported); break;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: reason = reasons::archive(Archive::Encrypted); break;
    case ZIP_ER_MEMORY: reason = reasons::archive(Archive::NoMemory); break;
    case ZIP_ER_NOENT: reason = reasons::system(ENOENT); break;
    default:
        // Any other code is shown as the operating system's error when libzip marks it as a system
        // error with a nonzero errno, and otherwise as a generic archive fault.
        reason = zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0
            ? reasons::system(zip_error_code_system(error))
            : reasons::archive(Archive::Other);
    }
    return reasons::logOriginal(reason, QString::fromUtf8(zip_error_strerror(error)));
}

// zip_open reports its failure only as an integer code, so the code is wrapped in a temporary
// zip_error_t to reuse reasonOf, and that error is released before returning.
QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = reasonOf(&error);
    zip_error_fini(&error);
    return text;
}

enum class NameKind { File, Folder, Refused };

// The name a file entry is written under: its last component. Absolute names and names
// that climb with ".." are refused whatever their last component, so that an archive
// made to write elsewhere is not unpacked at all.
NameKind baseNameOf(const QString &entryName, QString &base)
{
    QString name = entryName;
    // Backslashes become slashes first, so that names such as "..\x" or "C:\x" meet the same
    // checks as names with slashes.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return NameKind::Refused;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return NameKind::Refused;
    }
    // For example, "docs/a.txt" gives File with base "a.txt", "docs/" splits into "docs" and ""
    // and is a Folder, while "a/../b" and "/etc/x" were already refused above.
    base = parts.last();
    if (base.isEmpty() || base == QLatin1String("."))
        return NameKind::Folder;
    // Control characters are checked only in the base name, because the folder parts are never
    // used on disk.
    for (QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return NameKind::Refused;
    }
    return NameKind::File;
}

QString tooBigInTotal()
{
    return QStringLiteral("Zawartość archiwum ZIP przekracza dopuszczalny łączny rozmiar po rozpakowaniu.");
}

QString inconsistent(const QString &name)
{
    return QStringLiteral("Plik %1 w archiwum ZIP ma inny rozmiar niż podany w archiwum.").arg(name);
}

// Called right after the failed call, while errno still tells why.
QString cannotWrite(const QFile &out)
{
    return QStringLiteral("Nie udało się zapisać pliku %1\n[%2]")
        .arg(out.fileName(), reasons::ofSystem(errno, out.fileName()));
}

bool isSymlink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    // The upper 16 bits of the external attributes hold a Unix file mode only for entries made on
    // Unix. Entries from other systems, and entries whose attributes cannot be read, count as not
    // links.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

ZipExtraction::ZipExtraction() = default;
ZipExtraction::~ZipExtraction() = default;

QString ZipExtraction::folder() const
{
    // cleanPath drops any trailing separator. Before a successful extraction m_dir is null and the
    // result is empty.
    return m_dir ? QDir::cleanPath(m_dir->path()) : QString();
}

bool ZipExtraction::extract(const QString &archivePath, const Limits &limits)
{
    // Resetting first removes the previous call's folder, so after a failed call folder() and
    // fileNames() show nothing old.
    m_dir.reset();
    m_files.clear();
    m_error.clear();

    // Every failure returns through here. The new folder is still a local unique_ptr in extract,
    // so it is destroyed on return and takes what was written with it.
    auto fail = [this](const QString &reason) {
        m_error = reason;
        m_files.clear();
        return false;
    };

    // The consistency check compares every entry of the central directory with its local
    // header and refuses entries that overlap, so that many entries cannot share one stream.
    int code = 0;
    Archive za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za)
        return fail(
            QStringLiteral("Nie udało się otworzyć archiwum ZIP: %1\n[%2]").arg(archivePath, openError(code)));

    // No entry can claim more packed bytes than the file on disk holds.
    const qint64 archiveSize = std::max<qint64>(QFileInfo(archivePath).size(), 1);
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    // A negative count is libzip's error signal and is refused in the same way as too many
    // entries.
    if (count < 0 || count > limits.maxEntries)
        return fail(QStringLiteral("Archiwum ZIP zawiera zbyt wiele plików: %1").arg(archivePath));

    // Everything is checked before anything is written.
    struct Planned {
        zip_uint64_t index;
        QString name;
        QString base;
        // Clamped to between 1 and the archive's size on disk, and used as the divisor of this
        // entry's ratio.
        qint64 packed;
        qint64 declared;  // -1 when the directory gives no unpacked size
    };
    std::vector<Planned> planned;
    qint64 declaredTotal = 0;
    // The ratio of the whole archive is taken over what its entries hold packed, not over
    // its size on disk: a long archive comment (or any bytes between the entries) would
    // otherwise buy room for unpacked bytes. The consistency check has refused entries
    // that overlap, so the packed sizes cannot count one stream twice.
    qint64 packedTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const char *raw = zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS);
        // A null name means libzip could not read the entry, and the archive's error says why.
        if (!raw)
            return fail(QStringLiteral("Nie udało się odczytać archiwum ZIP: %1\n[%2]")
                            .arg(archivePath, reasonOf(zip_get_error(za.get()))));
        const QString name = QString::fromUtf8(raw);
        QString base;
        const NameKind kind = baseNameOf(name, base);
        if (kind == NameKind::Refused)
            return fail(QStringLiteral("Archiwum ZIP zawiera niedozwoloną nazwę pliku: %1").arg(name));
        // Links are refused before the folder test, so a link whose name ends in a slash is
        // refused too.
        if (isSymlink(za.get(), index))
            return fail(QStringLiteral("Archiwum ZIP zawiera dowiązanie symboliczne: %1").arg(name));
        // Folders pass only the name and link checks. They take no size and write nothing, but
        // they still count against maxEntries.
        if (kind == NameKind::Folder)
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), index, 0, &st) != 0)
            return fail(QStringLiteral("Nie udało się odczytać archiwum ZIP: %1\n[%2]")
                            .arg(archivePath, reasonOf(zip_get_error(za.get()))));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("Archiwum ZIP zawiera plik zaszyfrowany: %1").arg(name));
        // Without a declared size these checks are skipped here and happen only on the bytes read
        // in the second pass.
        if (st.valid & ZIP_STAT_SIZE) {
            if (st.size > zip_uint64_t(limits.maxEntrySize))
                return fail(QStringLiteral("Plik %1 w archiwum ZIP przekracza dopuszczalny rozmiar po rozpakowaniu.")
                                .arg(name));
            declaredTotal += qint64(st.size);
            if (declaredTotal > limits.maxTotalSize)
                return fail(tooBigInTotal());
        }
        // A missing or oversized packed size is taken as the file's size, the most room an entry
        // could have. The max with 1 below keeps an empty stored entry from becoming a zero
        // divisor.
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE)
            ? qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(archiveSize)))
            : archiveSize;
        planned.push_back({index, name, base, std::max<qint64>(packed, 1),
                           (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : qint64(-1)});
        packedTotal += planned.back().packed;
    }
    // Clamped again because the sum over many entries can pass the file size, and raised to at
    // least 1 for an archive that holds only folders.
    packedTotal = std::min(std::max<qint64>(packedTotal, 1), archiveSize);

    // Cleared so that a failure of QTemporaryDir that leaves errno untouched reports 0 rather than
    // an older error.
    errno = 0;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/duzedaviva-XXXXXX"));
    if (!dir->isValid()) {
        const int failed = errno;
        return fail(QStringLiteral("Nie udało się utworzyć folderu tymczasowego.\n[%1]")
                        .arg(reasons::ofSystem(failed, QDir::tempPath())));
    }
    // Owner-only rights on the folder, and on each file below, keep other users from reading the
    // unpacked files.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    qint64 total = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const Planned &p : planned) {
        // Entries are opened by the indexes recorded in the first pass, so the bytes read belong
        // to the entries that were checked.
        Entry zf(zip_fopen_index(za.get(), p.index, 0));
        if (!zf)
            return fail(QStringLiteral("Wystąpił błąd podczas rozpakowywania pliku %1\n[%2]")
                            .arg(p.name, reasonOf(zip_get_error(za.get()))));
        // Only the base name is used. Truncate lets a later entry with the same base name replace
        // an earlier entry's content.
        QFile out(dir->filePath(p.base));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(cannotWrite(out));
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(zf.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                return fail(QStringLiteral("Wystąpił błąd podczas rozpakowywania pliku %1\n[%2]")
                                .arg(p.name, reasonOf(zip_file_get_error(zf.get()))));
            if (n == 0)
                break;
            written += n;
            total += n;
            // Every check runs before the chunk is written, so no bytes past a limit reach the
            // disk.
            if (written > limits.maxEntrySize)
                return fail(QStringLiteral("Plik %1 w archiwum ZIP przekracza dopuszczalny rozmiar po rozpakowaniu.")
                                .arg(p.name));
            if (total > limits.maxTotalSize)
                return fail(tooBigInTotal());
            // A stream longer than its declared size stops here, and a shorter one is caught after
            // the loop.
            if (p.declared >= 0 && written > p.declared)
                return fail(inconsistent(p.name));
            // Integer division: with packed 10240 and maxRatio 200, the entry fails once written
            // is past the 1 MiB floor and reaches 201 * 10240 = 2058240 bytes. The floor lets
            // small, highly compressible files through.
            if (written > limits.ratioFloor && written / p.packed > limits.maxRatio)
                return fail(QStringLiteral("Plik %1 w archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji.")
                                .arg(p.name));
            // The same test over the whole archive catches many entries that each stay under their
            // own ratio.
            if (total > limits.ratioFloor && total / packedTotal > limits.maxRatio)
                return fail(
                    QStringLiteral("Archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji: %1").arg(archivePath));
            if (out.write(buffer.constData(), n) != n)
                return fail(cannotWrite(out));
        }
        if (p.declared >= 0 && written != p.declared)
            return fail(inconsistent(p.name));
        if (!out.flush())
            return fail(cannotWrite(out));
        // A replaced name keeps its first position and is listed once.
        if (!m_files.contains(p.base))
            m_files << p.base;
    }
    // The folder is taken into the object only now, after every entry was written in full.
    m_dir = std::move(dir);
    return true;
}
