// ZIP extraction under small limits. Whatever the archive claims, the files written
// must keep to the limits (each, together, and against the archive's size on disk),
// and a refusal must leave no folder behind.
#include "fuzz/fuzzsupport.h"
#include "platform/zip/zipextraction.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {
// The work folder lasts for the whole process. Its "tmp" subfolder is what TMPDIR names, so
// temporary folders made through the system temp path land there, and every input checks that this
// subfolder ends up empty.
std::unique_ptr<QTemporaryDir> gWork;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    gWork = std::make_unique<QTemporaryDir>();
    // The subfolder is created before TMPDIR points at it. gWork was already made under the old
    // temp path, so the work folder and the archive stay outside the folder that must end up
    // empty.
    QDir().mkpath(gWork->filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(gWork->filePath(QStringLiteral("tmp"))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every input overwrites the same archive file in gWork, not in tmp, so the archive never
    // counts against the emptiness checks.
    const QString archive = gWork->filePath(QStringLiteral("archiwum.zip"));
    fuzzing::writeInput(archive, fuzzing::bytes(data, size));
    ZipExtraction::Limits limits;
    limits.maxEntrySize = 256 * 1024;
    limits.maxTotalSize = 1024 * 1024;
    limits.maxEntries = 64;
    limits.maxRatio = 50;
    // The ratio is checked only when the unpacked total passes 16 KiB. For example, 60,000 bytes
    // from a 1,000-byte archive gives 60 > 50 and breaks the rule, while 10,000 bytes from 100
    // bytes stays under the floor and passes.
    limits.ratioFloor = 16 * 1024;
    const QDir tmp(gWork->filePath(QStringLiteral("tmp")));
    {
        // The inner scope ends the extraction object's life before the final check, so that check
        // sees what its destruction leaves behind.
        ZipExtraction zip;
        if (zip.extract(archive, limits)) {
            qint64 total = 0;
            QDirIterator it(zip.folder(), QDir::Files | QDir::Hidden);
            while (it.hasNext()) {
                const qint64 one = QFileInfo(it.next()).size();
                if (one > limits.maxEntrySize)
                    fuzzing::broken("an unpacked file keeps to the entry limit", it.filePath());
                total += one;
            }
            if (total > limits.maxTotalSize)
                fuzzing::broken("the unpacked files keep to the total limit");
            // Integer division; the max with 1 keeps an empty input from dividing by zero.
            if (total > limits.ratioFloor && total / std::max<qint64>(qint64(size), 1) > limits.maxRatio)
                fuzzing::broken("the unpacked files keep to the ratio of the archive's size");
        } else {
            if (zip.errorMessage().isEmpty())
                fuzzing::broken("a refused archive comes with its reason");
            // Checked while the refused extraction object still exists: a refusal must clean up at
            // once, not on destruction.
            if (!tmp.isEmpty())
                fuzzing::broken("a refused archive leaves no folder");
        }
    }
    // Even a successful extraction's folder must be gone once the object is destroyed.
    if (!tmp.isEmpty())
        fuzzing::broken("the folder goes with the extraction");
    return 0;
}
