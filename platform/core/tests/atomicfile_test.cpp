#include "platform/core/atomicfile.h"
#include "platform/core/ownerfiles.h"
#include "platform/core/reasons.h"
#include "testsupport/fileops.h"
#include "testsupport/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::perms modeOf(const QString &path)
{
    return fs::status(path.toStdString()).permissions() & fs::perms::mask;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(folder));
        target = folder + QStringLiteral("/list.dat");
    }

    QStringList leftovers() const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("list.dat"));
        return names;
    }
    void put(const QByteArray &bytes) const
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    QTemporaryDir tmp;
    QString folder;
    QString target;
    testsupport::FileOpsGuard guard;
    testsupport::RecordingFileOps *ops = &guard.ops();
};

// Every way of putting a file in place: what ends up there, and that the file is synced
// before the rename and the folder after it.
TEST_F(AtomicFileTest, EachWaySyncsTheFileBeforeAndTheFolderAfterTheRename)
{
    const QString source = tmp.filePath(QStringLiteral("source.bin"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 << 20, 'c'));  // more than one copy block
    }
    struct Case {
        const char *name;
        std::function<bool(QString &)> run;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"bytes", [&](QString &e) { return AtomicFile::write(target, "new bytes", &e); }, "new bytes"},
        {"producer",
         [&](QString &e) {
             return AtomicFile::produce(
                 target,
                 [](const QString &path, QString &) {
                     QFile f(path);  // a library opening the path it was handed
                     return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("produced") == 8;
                 },
                 &e);
         },
         "produced"},
        {"copy", [&](QString &e) { return AtomicFile::copy(source, target, &e); }, QByteArray(3 << 20, 'c')},
    };
    for (const Case &c : cases) {
        put("old");
        ops->calls.clear();
        QString error;
        ASSERT_TRUE(c.run(error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(contentOf(target), c.expected) << c.name;
        EXPECT_EQ(modeOf(target), fs::perms::owner_read | fs::perms::owner_write) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << ": " << leftovers().join(' ').toStdString();
        ASSERT_EQ(ops->calls.size(), 3) << c.name << ": " << ops->calls.join(" | ").toStdString();
        EXPECT_TRUE(ops->calls[0].startsWith(QStringLiteral("sync .list.dat."))) << c.name;
        EXPECT_TRUE(ops->calls[1].startsWith(QStringLiteral("rename .list.dat.")) && ops->calls[1].endsWith(" -> list.dat"))
            << c.name << ": " << ops->calls[1].toStdString();
        EXPECT_EQ(ops->calls[2], QStringLiteral("syncdir work")) << c.name;
    }
}

TEST_F(AtomicFileTest, InstallSyncsAFinishedFileAndTheFolder)
{
    put("old");
    const QString work = folder + QStringLiteral("/tmpdb.mdb");
    {
        QFile f(work);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("compacted");
    }
    QString error;
    ASSERT_TRUE(AtomicFile::install(work, target, &error)) << error.toStdString();
    EXPECT_EQ(ops->calls, (QStringList{"sync tmpdb.mdb", "rename tmpdb.mdb -> list.dat", "syncdir work"}));
    EXPECT_EQ(contentOf(target), "compacted");
    EXPECT_EQ(modeOf(target), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(QFileInfo::exists(work));
}

// A failure at any step leaves the old file whole and no temporary file behind, and says
// what went wrong. A folder that cannot be synced is reported although the file is new.
TEST_F(AtomicFileTest, AFailedStepKeepsTheOldFileAndReportsIt)
{
    struct Case {
        const char *failOn;
        QByteArray expected;
    };
    for (const Case &c : {Case{"sync", "old"}, Case{"rename", "old"}, Case{"syncdir", "new"}}) {
        put("old");
        ops->failOn = QString::fromLatin1(c.failOn);
        QString error;
        EXPECT_FALSE(AtomicFile::write(target, "new", &error)) << c.failOn;
        EXPECT_TRUE(error.contains(QStringLiteral("injected failure"))) << c.failOn << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(target)) << c.failOn;
        EXPECT_EQ(contentOf(target), c.expected) << c.failOn;
        EXPECT_TRUE(leftovers().isEmpty()) << c.failOn;
    }
    ops->failOn.clear();
    put("old");
    QString error;
    EXPECT_FALSE(AtomicFile::produce(
        target, [](const QString &, QString &why) { why = QStringLiteral("library refused"); return false; }, &error));
    EXPECT_EQ(error, QStringLiteral("library refused"));
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_TRUE(leftovers().isEmpty());

    EXPECT_FALSE(AtomicFile::write(tmp.filePath(QStringLiteral("missing/x.dat")), "new", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/x.dat")));
}

// A disk that fills up while the file is written: the user reads why in Polish from the
// program's table, the C library's own words go to the error log only, and the old file
// stays.
TEST_F(AtomicFileTest, AFullDiskIsToldInPolishAndTheLibrarysWordsAreLogged)
{
    QStringList logged;
    reasons::setLogSink([&](const QString &line) { logged << line; });
    put("old");
    QString error;
    {
        testsupport::FileSizeLimit full(1024);
        EXPECT_FALSE(AtomicFile::write(target, QByteArray(64 * 1024, 'x'), &error));
    }
    reasons::setLogSink({});
    const QString library = QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_TRUE(error.contains(reasons::system(EFBIG))) << error.toStdString();
    EXPECT_FALSE(error.contains(library)) << error.toStdString();
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(library)) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(AtomicFileTest, KeepExistingNeverReplaces)
{
    put("old");
    QString error;
    EXPECT_FALSE(AtomicFile::write(target, "new", &error, AtomicFile::Mode::KeepExisting));
    EXPECT_EQ(contentOf(target), "old");
    // A file appearing between the check and the rename is not replaced either.
    const QString other = folder + QStringLiteral("/other.dat");
    ops->hookOn = QStringLiteral("rename");
    ops->hook = [&] {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("racer");
    };
    EXPECT_FALSE(AtomicFile::write(other, "new", &error, AtomicFile::Mode::KeepExisting));
    EXPECT_EQ(contentOf(other), "racer");
    QFile::remove(other);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    QFile::remove(target);
    ASSERT_TRUE(AtomicFile::write(target, "new", &error, AtomicFile::Mode::KeepExisting)) << error.toStdString();
    EXPECT_EQ(contentOf(target), "new");
}

// A process killed in the middle of a replacement (after the content was written, or
// between the sync and the rename) leaves the old file whole and no readable part of
// the new one: nothing at all where the bytes go through the program itself, and what
// a library was writing is gone before the next replacement in that folder is done.
TEST_F(AtomicFileTest, AReplacementKilledMidwayLeavesNothingBehind)
{
    const QString source = tmp.filePath(QStringLiteral("source.bin"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PESEL 80010112345 complete");
    }
    struct Case {
        const char *way;
        const char *killAt;  // the call before which the process ends
        bool nothingRightAway;
    };
    const Case cases[] = {
        {"bytes", "sync", true},   {"bytes", "rename", false},    {"copy", "sync", true},
        {"copy", "rename", false}, {"producer", "sync", false},   {"producer", "rename", false},
        {"producer", "inside", false},
    };
    // A file of the user's that only looks like a temporary name is never touched, nor the
    // work file of a process that is still running (process 1 always is).
    const QString stranger = folder + QStringLiteral("/.notes.txt.abcdef");
    const QString running = folder + QStringLiteral("/.report.pdf.p1.abcdef.dz-tmp");
    for (const QString &keep : {stranger, running}) {
        QFile f(keep);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    for (const Case &c : cases) {
        const std::string what = std::string(c.way) + " killed at " + c.killAt;
        put("old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const QString way = QString::fromLatin1(c.way);
            ops->hookOn = QString::fromLatin1(c.killAt);
            ops->hook = [] { ::_exit(0); };
            if (way == QLatin1String("bytes"))
                AtomicFile::write(target, "PESEL 80010112345 partial");
            else if (way == QLatin1String("copy"))
                AtomicFile::copy(source, target);
            else
                AtomicFile::produce(target, [&](const QString &path, QString &) {
                    QFile f(path);
                    if (!f.open(QIODevice::WriteOnly) || f.write("PESEL 80010112345 partial") < 0 || !f.flush())
                        ::_exit(2);
                    if (qstrcmp(c.killAt, "inside") == 0)
                        ::_exit(0);
                    return true;
                });
            ::_exit(1);  // never reached when the kill came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << what;
        ASSERT_EQ(WEXITSTATUS(status), 0) << what;
        EXPECT_EQ(contentOf(target), "old") << what;
        QStringList left = leftovers();
        left.removeAll(QStringLiteral(".notes.txt.abcdef"));
        left.removeAll(QStringLiteral(".report.pdf.p1.abcdef.dz-tmp"));
        if (c.nothingRightAway) {
            EXPECT_TRUE(left.isEmpty()) << what << ": " << left.join(' ').toStdString();
        }
        QString error;
        ASSERT_TRUE(AtomicFile::write(folder + QStringLiteral("/next.dat"), "next", &error)) << error.toStdString();
        QFile::remove(folder + QStringLiteral("/next.dat"));
        left = leftovers();
        EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), ".notes.txt.abcdef .report.pdf.p1.abcdef.dz-tmp") << what;
    }
    EXPECT_EQ(contentOf(stranger), "mine");
    EXPECT_EQ(contentOf(running), "mine");
}

// A file filled through its descriptor is checked whole, by the path the check is given,
// before it takes the target's place; a check that refuses it leaves the old file and
// nothing else, where the folder takes an unnamed file and where it takes none.
TEST_F(AtomicFileTest, AFilledFileIsCheckedWholeBeforeItTakesThePlace)
{
    class NoUnnamedFiles : public AtomicFile::Operations {
    public:
        int openUnnamed(const QString &) override
        {
            errno = EOPNOTSUPP;
            return -1;
        }
    };
    const QByteArray whole("PESEL 80010112345 whole");
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "an unnamed file" : "a named work file");
        const auto previous = unnamed ? std::shared_ptr<AtomicFile::Operations>()
                                      : AtomicFile::setOperations(std::make_shared<NoUnnamedFiles>());
        for (const bool accepted : {false, true}) {
            SCOPED_TRACE(accepted ? "accepted" : "refused");
            put("old");
            QString checkedAt, error;
            QByteArray seen;
            const bool done = AtomicFile::fill(
                target, [&](int fd, QString &) { return ::write(fd, whole.constData(), whole.size()) == whole.size(); },
                [&](const QString &path, QString &why) {
                    checkedAt = path;
                    seen = contentOf(path);
                    if (!accepted)
                        why = QStringLiteral("kopia odrzucona");
                    return accepted;
                },
                &error);
            EXPECT_EQ(done, accepted);
            EXPECT_EQ(seen, whole);
            EXPECT_EQ(checkedAt.startsWith(QStringLiteral("/proc/self/fd/")), unnamed) << checkedAt.toStdString();
            EXPECT_EQ(contentOf(target), accepted ? whole : QByteArray("old"));
            if (!accepted) {
                EXPECT_EQ(error.toStdString(), "kopia odrzucona");
            }
            EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        }
        if (previous)
            AtomicFile::setOperations(previous);
    }
}

// What another replacement in the same folder is still writing is not taken for a
// leftover.
TEST_F(AtomicFileTest, AReplacementUnderWayKeepsItsWorkFile)
{
    QString error;
    QString work;
    bool survived = false;
    ASSERT_TRUE(AtomicFile::produce(
        target,
        [&](const QString &path, QString &) {
            work = path;
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("first half ") < 0)
                return false;
            f.close();
            QString inner;
            if (!AtomicFile::write(folder + QStringLiteral("/other.dat"), "other", &inner))
                return false;
            survived = QFileInfo::exists(path);
            if (!f.open(QIODevice::Append) || f.write("second half") < 0)
                return false;
            return true;
        },
        &error))
        << error.toStdString();
    EXPECT_TRUE(survived) << work.toStdString();
    EXPECT_EQ(contentOf(target), "first half second half");
}

TEST(OwnerFiles, TheProcessCreatesOwnerOnlyFilesAndFolders)
{
    const mode_t before = ::umask(022);
    OwnerFiles::restrictProcess();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(file);  // created with the library's default 0666
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString sub = tmp.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(AtomicFile::makeFolder(sub));
    ASSERT_TRUE(QDir().mkdir(tmp.filePath(QStringLiteral("c"))));
    ::umask(before);
    EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
    for (const char *folder : {"a", "a/b", "c"})
        EXPECT_EQ(modeOf(tmp.filePath(QString::fromLatin1(folder))), fs::perms::owner_all) << folder;
}

}  // namespace
