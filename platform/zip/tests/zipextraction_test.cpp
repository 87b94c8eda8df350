#include "platform/core/reasons.h"
#include "platform/zip/tests/testarchive.h"
#include "platform/zip/zipextraction.h"
#include "testsupport/filesizelimit.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

using ziptest::ZipEntry;
using ziptest::writeZip;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Points the temporary folder of the process at a folder of the test, so that the
// test sees everything an extraction leaves behind.
class ZipExtractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(tmp()));
        m_previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp()));
    }
    void TearDown() override { qputenv("TMPDIR", m_previous); }

    QString tmp() const { return work.filePath(QStringLiteral("tmp")); }
    QString archive() const { return work.filePath(QStringLiteral("umowa.kwl")); }
    QStringList leftInTmp() const { return QDir(tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir work;

private:
    QByteArray m_previous;
};

// An archive the extraction must refuse, under the limits, with the error.
struct Refused {
    const char *what;
    std::vector<ZipEntry> entries;
    ZipExtraction::Limits limits;
    QString error;
};

}  // namespace

TEST_F(ZipExtractionTest, FilesLandUnderTheirBaseNamesInAPrivateFolderThatGoesAway)
{
    ASSERT_TRUE(writeZip(archive(), {{"umowy/2024/umowa.xml", "<komunikat/>"},
                                     {"umowy/", ""},
                                     {"readme.txt", "pierwszy"},
                                     {"inne\\readme.txt", "drugi"}}));
    QString folder;
    {
        ZipExtraction z;
        ASSERT_TRUE(z.extract(archive())) << z.errorMessage().toStdString();
        EXPECT_TRUE(z.errorMessage().isEmpty());
        folder = z.folder();
        EXPECT_EQ(QFileInfo(folder).dir().absolutePath(), QDir(tmp()).absolutePath());
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(folder + "/umowa.xml"), 0600);
        EXPECT_EQ(z.fileNames(), QStringList({"umowa.xml", "readme.txt"}));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"readme.txt", "umowa.xml"}));
        EXPECT_EQ(readAll(folder + "/umowa.xml"), "<komunikat/>");
        // A later entry of the same base name replaces the earlier one.
        EXPECT_EQ(readAll(folder + "/readme.txt"), "drugi");

        // A second extraction by the same object drops the first folder.
        ASSERT_TRUE(z.extract(archive()));
        EXPECT_NE(z.folder(), folder);
        EXPECT_FALSE(QFileInfo::exists(folder));
        folder = z.folder();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(leftInTmp().isEmpty());
}

TEST_F(ZipExtractionTest, RefusedArchivesLeaveNothingBehind)
{
    const QByteArray zeros(3 << 20, '\0');
    const auto symlink = [](zip_t *za, zip_uint64_t i) {
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    };
    const auto encrypted = [](zip_t *za, zip_uint64_t i) { zip_file_set_encryption(za, i, ZIP_EM_AES_256, "tajne"); };
    const auto stored = [](zip_t *za, zip_uint64_t i) { zip_set_file_compression(za, i, ZIP_CM_STORE, 0); };
    ZipExtraction::Limits small;
    small.maxEntrySize = 1000;
    small.maxTotalSize = 1500;
    small.maxEntries = 3;

    const std::vector<Refused> cases = {
        {"climbing out", {{"ok.xml", "a"}, {"../evil", "x"}}, {}, "niedozwoloną nazwę pliku: ../evil"},
        {"climbing inside a path", {{"a/../../evil", "x"}}, {}, "niedozwoloną nazwę pliku: a/../../evil"},
        {"absolute", {{"/etc/evil", "x"}}, {}, "niedozwoloną nazwę pliku: /etc/evil"},
        {"drive letter", {{"C:\\evil.xml", "x"}}, {}, "niedozwoloną nazwę pliku: C:\\evil.xml"},
        {"control character", {{"zla\tnazwa", "x"}}, {}, "niedozwoloną nazwę pliku"},
        {"symbolic link", {{"link.xml", "/etc/passwd", symlink}}, {}, "dowiązanie symboliczne: link.xml"},
        {"encrypted", {{"umowa.xml", "<komunikat/>", encrypted}}, {}, "plik zaszyfrowany: umowa.xml"},
        {"one entry too big", {{"ok.xml", "a"}, {"duzy.xml", QByteArray(1001, 'x')}}, small,
         "Plik duzy.xml w archiwum ZIP przekracza dopuszczalny rozmiar"},
        {"all entries too big", {{"a.xml", QByteArray(800, 'x')}, {"b.xml", QByteArray(800, 'y')}}, small,
         "przekracza dopuszczalny łączny rozmiar"},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, small, "zbyt wiele plików"},
        {"compression ratio", {{"bomba.xml", zeros}}, {}, "Plik bomba.xml w archiwum ZIP ma niedopuszczalnie wysoki"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeZip(archive(), c.entries));
        ZipExtraction z;
        EXPECT_FALSE(z.extract(archive(), c.limits));
        EXPECT_TRUE(z.errorMessage().contains(c.error)) << z.errorMessage().toStdString();
        EXPECT_TRUE(z.folder().isEmpty());
        EXPECT_TRUE(z.fileNames().isEmpty());
        EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(work.filePath("evil")));
    }

    // The same three megabytes stored without compression pass the ratio guard.
    ASSERT_TRUE(writeZip(archive(), {{"bomba.xml", zeros, stored}}));
    ZipExtraction z;
    EXPECT_TRUE(z.extract(archive())) << z.errorMessage().toStdString();
}

TEST_F(ZipExtractionTest, AFileThatIsNoArchiveIsReported)
{
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK to nie jest archiwum");
    f.close();
    ZipExtraction z;
    EXPECT_FALSE(z.extract(archive()));
    EXPECT_TRUE(z.errorMessage().startsWith("Nie udało się otworzyć archiwum ZIP: " + archive()))
        << z.errorMessage().toStdString();
    EXPECT_FALSE(z.extract(work.filePath("brak.zip")));
    EXPECT_TRUE(leftInTmp().isEmpty());
}

// Archives whose directory lies about their entries: forty entries sharing one deflated
// megabyte, and an entry that claims four kilobytes unpacked and a gigabyte packed but
// unpacks to eight megabytes. Each passes guards that believe the directory's numbers.
TEST_F(ZipExtractionTest, ArchivesWhoseDirectoryLiesAreRefusedAndLeaveNothing)
{
    const QString data = QStringLiteral(DZ_ZIP_TEST_DATA);
    for (const char *file : {"overlapping.zip", "understated.zip"}) {
        SCOPED_TRACE(file);
        ZipExtraction z;
        EXPECT_FALSE(z.extract(data + '/' + file));
        EXPECT_FALSE(z.errorMessage().isEmpty());
        EXPECT_TRUE(z.folder().isEmpty());
        EXPECT_TRUE(z.fileNames().isEmpty());
        EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
    }
}

// Entries each below the floor of the per-entry ratio guard still add up: the whole
// archive may unpack to at most maxRatio times what its entries hold packed.
TEST_F(ZipExtractionTest, TheWholeArchiveIsHeldToTheRatioOfItsPackedEntries)
{
    ZipExtraction::Limits limits;
    limits.ratioFloor = 64 * 1024;
    const QByteArray zeros(limits.ratioFloor, '\0');
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({QByteArray("czesc") + QByteArray::number(i) + ".xml", zeros});
    ASSERT_TRUE(writeZip(archive(), entries));
    ZipExtraction z;
    EXPECT_FALSE(z.extract(archive(), limits));
    EXPECT_TRUE(z.errorMessage().startsWith("Archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji"))
        << z.errorMessage().toStdString();
    EXPECT_TRUE(leftInTmp().isEmpty());

    // The same entries with text that does not squeeze so well are unpacked.
    entries.clear();
    for (int i = 0; i < 8; ++i) {
        QByteArray text;
        for (int n = 0; text.size() < limits.ratioFloor; ++n)
            text += QByteArray::number(qint64(n) * 2654435761LL % 1000003) + ' ';
        entries.push_back({QByteArray("czesc") + QByteArray::number(i) + ".xml", text.left(limits.ratioFloor)});
    }
    ASSERT_TRUE(writeZip(archive(), entries));
    EXPECT_TRUE(z.extract(archive(), limits)) << z.errorMessage().toStdString();
}

// Each limit at its edge: the allowed number of entries passes and one more does not; an
// entry of exactly the per-entry limit is unpacked, and so are entries each within it
// however far together they pass it (that limit is each entry's own); the ratio of each
// entry is its own, so one squeezed entry among incompressible ones is refused though the
// whole archive keeps well under the ratio; an entry that unpacks to more than its
// directory declares is refused at the first piece beyond it, before any limit further
// on (here the ratio of the whole) is reached.
TEST_F(ZipExtractionTest, LimitsHoldAtTheirEdges)
{
    const auto stored = [](zip_t *za, zip_uint64_t i) { zip_set_file_compression(za, i, ZIP_CM_STORE, 0); };
    QByteArray noise;
    for (qint64 n = 0; noise.size() < (1 << 20); ++n)
        noise += QByteArray::number(n * 2654435761LL % 1000003, 36);
    noise.truncate(1 << 20);
    ZipExtraction::Limits three;
    three.maxEntries = 3;
    ZipExtraction::Limits thousand;
    thousand.maxEntrySize = 1000;
    ZipExtraction::Limits squeezed;
    squeezed.ratioFloor = 64 * 1024;

    struct Case {
        const char *what;
        std::vector<ZipEntry> entries;
        QString archive;  // a fixture of the test data instead of the entries
        ZipExtraction::Limits limits;
        QString error;  // empty: unpacked
    };
    const std::vector<Case> cases = {
        {"as many entries as allowed", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {}, three, {}},
        {"one entry more",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         {},
         three,
         "Archiwum ZIP zawiera zbyt wiele plików: " + archive()},
        {"an entry of exactly the per-entry limit", {{"a.xml", QByteArray(1000, 'x')}}, {}, thousand, {}},
        {"entries each within the per-entry limit and together past it",
         {{"a.xml", QByteArray(600, 'x')}, {"b.xml", QByteArray(600, 'y')}, {"c.xml", QByteArray(1000, 'z')}},
         {},
         thousand,
         {}},
        {"one squeezed entry among incompressible ones",
         {{"a.xml", noise, stored}, {"b.xml", noise, stored}, {"bomba.xml", QByteArray(1 << 20, '\0')}},
         {},
         squeezed,
         QStringLiteral("Plik bomba.xml w archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji.")},
        {"more bytes than declared",
         {},
         QStringLiteral(DZ_ZIP_TEST_DATA "/oversize.zip"),
         {},
         QStringLiteral("Plik umowa.xml w archiwum ZIP ma inny rozmiar niż podany w archiwum.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.archive.isEmpty()) {
            ASSERT_TRUE(writeZip(archive(), c.entries));
        }
        ZipExtraction z;
        EXPECT_EQ(z.extract(c.archive.isEmpty() ? archive() : c.archive, c.limits), c.error.isEmpty());
        EXPECT_EQ(z.errorMessage().toStdString(), c.error.toStdString());
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
        }
    }
}

// A long archive comment swells the file but holds nothing unpacked: it buys no room
// under either ratio, the one of an entry or the one of all entries together.
TEST_F(ZipExtractionTest, AnArchiveCommentBuysNoRoomUnderTheRatio)
{
    QByteArray comment;
    for (qint64 n = 0; comment.size() < 65000; ++n)
        comment += QByteArray::number(n * 2654435761LL % 1000003, 36);
    comment.truncate(65000);
    const auto commented = [&comment](zip_t *za, zip_uint64_t) {
        zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size()));
    };
    ZipExtraction::Limits squeezed;
    squeezed.ratioFloor = 64 * 1024;
    std::vector<ZipEntry> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back({QByteArray("czesc") + QByteArray::number(i) + ".xml", QByteArray(squeezed.ratioFloor, '\0')});
    parts.back().tweak = commented;

    const std::vector<Refused> cases = {
        {"one entry past the ratio",
         {{"bomba.xml", QByteArray(2 << 20, '\0'), commented}},
         {},
         QStringLiteral("Plik bomba.xml w archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji.")},
        {"entries each below the floor, together past the ratio", parts, squeezed,
         "Archiwum ZIP ma niedopuszczalnie wysoki stopień kompresji: " + archive()},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeZip(archive(), c.entries));
        ASSERT_GT(QFileInfo(archive()).size(), comment.size());
        ZipExtraction z;
        EXPECT_FALSE(z.extract(archive(), c.limits));
        EXPECT_EQ(z.errorMessage().toStdString(), c.error.toStdString());
        EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
    }
}

// The reasons a user reads are Polish, whatever libzip or the C library said; their own
// words go to the error log.
TEST_F(ZipExtractionTest, ReasonsAreGivenInPolishAndTheLibrarysWordsAreLogged)
{
    QStringList logged;
    reasons::setLogSink([&logged](const QString &text) { logged << text; });
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK to nie jest archiwum");
    f.close();
    const QString disagreeing = QStringLiteral(DZ_ZIP_TEST_DATA "/disagreeing.zip");
    ZipExtraction::Limits limits;
    limits.maxRatio = 1 << 30;
    struct Case {
        const char *what;
        QString archive;  // empty: an archive of one file larger than the disk takes
        QString before;   // the message up to the reason
        QString reason;
        QString original;
    };
    const std::vector<Case> cases = {
        {"no archive", archive(), "Nie udało się otworzyć archiwum ZIP: " + archive(), "plik nie jest archiwum ZIP",
         "Not a zip archive"},
        {"no file", work.filePath("brak.zip"), "Nie udało się otworzyć archiwum ZIP: " + work.filePath("brak.zip"),
         "plik lub folder nie istnieje", "No such file"},
        {"headers that disagree", disagreeing, "Nie udało się otworzyć archiwum ZIP: " + disagreeing,
         "spis zawartości archiwum ZIP nie zgadza się z jego plikami", "Zip archive inconsistent"},
        {"a full disk", QString(), "Nie udało się zapisać pliku " + tmp() + "/duzedaviva-",
         "plik przekracza dopuszczalny rozmiar", "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        logged.clear();
        ZipExtraction z;
        if (c.archive.isEmpty()) {
            ASSERT_TRUE(writeZip(archive(), {{"umowa.xml", QByteArray(100000, 'x')}}));
            const testsupport::FileSizeLimit full(50000);
            EXPECT_FALSE(z.extract(archive(), limits));
        } else {
            EXPECT_FALSE(z.extract(c.archive, limits));
        }
        const QString error = z.errorMessage();
        EXPECT_TRUE(error.startsWith(c.before)) << error.toStdString();
        EXPECT_EQ(error.section(QLatin1Char('\n'), 1).toStdString(), ("[" + c.reason + "]").toStdString());
        EXPECT_TRUE(logged.join(' ').contains(c.original, Qt::CaseInsensitive)) << logged.join(' ').toStdString();
    }
    reasons::setLogSink({});
}
