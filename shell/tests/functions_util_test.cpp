/*
 * Tests the general helpers: PESEL check-digit validation and when it logs, GUID text generation,
 * left zero padding, the process's user name, the temporary folder, file existence, path
 * splitting, extensions, writing bytes to a file, and select-all in line edits. Tests that change
 * the environment put it back with EnvGuard, and tests that write files use temporary folders.
 */
#include "shell/functions_util.h"
#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Functions;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Restores an environment variable at the end of a test.
class EnvGuard {
public:
    // Whether the variable was set is stored apart from its value, so an unset variable is unset
    // again rather than left set to empty.
    explicit EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {}
    ~EnvGuard() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

}  // namespace

TEST(PeselIsOK, CheckDigitAndShape)
{
    struct Case {
        const char *pesel;
        bool ok;
        bool logged;
    };
    // Eleven digits with a correct check digit pass, including all zeros. A wrong check digit, a
    // wrong length, a leading blank or a letter in the first ten places fail quietly. A letter in
    // the last place is the one case that is logged.
    const Case cases[] = {
        {"12345678903", true, false},
        {"44051401359", true, false},
        {"00000000000", true, false},
        {"12345678904", false, false},
        {"1234567890", false, false},
        {"123456789031", false, false},
        {" 2345678903", false, false},
        {"1234a678903", false, false},
        {"", false, false},
        {"1234567890a", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pesel);
        // A fresh data folder for each case means the log holds only that case's lines.
        testsupport::TempDataFolder home;
        EXPECT_EQ(PeselIsOK(c.pesel), c.ok);
        const QByteArray log = readAll(home.file("Error.Log"));
        EXPECT_EQ(log.contains("[Duzedaviva.functions.PeselIsOK] [13] :: "), c.logged) << log.constData();
    }
}

TEST(GetGloballyUniqueIdentifier, RegistryFormUpperCaseAndNew)
{
    // The expected form is braces around upper-case hex in 8-4-4-4-12 groups, 38 characters in
    // all.
    const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString id = GetGloballyUniqueIdentifier();
        EXPECT_EQ(id.size(), 38);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // All twenty identifiers must differ.
    EXPECT_EQ(seen.size(), 20);
}

TEST(PadLeftZero, Widths)
{
    struct Case {
        const char *text;
        int width;
        const char *expected;
    };
    // Padding only adds zeros at the left and never cuts a longer text.
    const Case cases[] = {{"AB", 4, "00AB"}, {"ABCD", 4, "ABCD"}, {"", 2, "00"}, {"ABCDE", 4, "ABCDE"}};
    for (const Case &c : cases)
        EXPECT_EQ(PadLeftZero(c.text, c.width), c.expected) << c.text << " " << c.width;
}

TEST(GetWindowsUserName, AccountOfTheProcessNotTheEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvGuard user("USER");
    EnvGuard logname("LOGNAME");
    // USER and LOGNAME are both set to a false name. The result must still match the owner of a
    // folder this process created.
    qputenv("USER", "podszyty");
    qputenv("LOGNAME", "podszyty");
    const QString name = GetWindowsUserName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QChar(0)));
    // The owner of a file this process made is the same account.
    EXPECT_EQ(name, QFileInfo(dir.path()).owner());
}

TEST(GetTempDir, FollowsTheSystemAndEndsWithASeparator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvGuard tmp("TMPDIR");
    // With TMPDIR pointing at a temporary folder, GetTempDir must give that folder with a trailing
    // slash.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    EXPECT_EQ(GetTempDir(), dir.path() + "/");
}

TEST(FileExists, RegularReadableFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("baza.mdb");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A symbolic link to the file and a FIFO are made to check which kinds of path count as files.
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.mdb")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("kolejka")).constData(), 0600), 0);

    struct Case {
        QString path;
        bool exists;
    };
    // Blanks and surrounding quotes are trimmed, and a trailing slash or backslash is ignored. A
    // link to a file counts, but folders, missing paths, the FIFO and texts that are empty after
    // trimming do not. A leading tab is not trimmed, so that path fails.
    const Case cases[] = {
        {file, true},
        {"  \"" + file + "\"  ", true},
        {file + "/", true},
        {file + "\\", true},
        {dir.filePath("link.mdb"), true},
        {dir.path(), false},
        {dir.path() + "/", false},
        {dir.filePath("brak.mdb"), false},
        {dir.filePath("kolejka"), false},  // opening a FIFO would block
        {"", false},
        {"   ", false},
        {"\"", false},
        {"\"\"", false},
        {"\t" + file, false},  // only blanks are trimmed
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST(SplitPath, FolderAndName)
{
    struct Case {
        const char *path;
        const char *folder;
        const char *name;
    };
    // The split is at the last separator of either kind: a trailing separator gives an empty name
    // and no separator gives an empty folder. In the mixed case the folder keeps its inner
    // backslash.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir", "file.txt"},
        {"file.txt", "", "file.txt"},
        {"C:\\dir\\", "C:\\dir", ""},
        {"/home/dz/Backup/baza.mdb", "/home/dz/Backup", "baza.mdb"},
        {"/home/dz\\mieszany/a.xml", "/home/dz\\mieszany", "a.xml"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        // Both outputs start non-empty to show that SplitPath always overwrites them, even for the
        // empty path.
        QString folder = "stare", name = "stare";
        SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(GetFileExt, TextAfterTheLastDot)
{
    struct Case {
        const char *name;
        const char *ext;
    };
    // The extension is whatever follows the last dot, even across a backslash. A dot that is the
    // first or the last character gives the empty text.
    const Case cases[] = {
        {"export.2024.csv", "csv"}, {"C:\\a.b\\export", "b\\export"}, {"export", ""},
        {".csv", ""},               {"Lista.XLS", "XLS"},             {"export.", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFileExt(c.name), c.ext) << c.name;
}

TEST(SaveBytesToFile, WritesReplacesAndReportsFailure)
{
    testsupport::TempDataFolder home;
    const QString path = home.file("szablon.xls");
    // Nine bytes, including a NUL and bytes above 0x7F, check that the data is written as binary.
    const QByteArray bytes("\x00\xd0\xcf\x11\xe0\xa1\xb1\x1a\xff", 9);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new bytes, so a file that was not truncated would
        // fail the comparison.
        old.write("stara, dłuższa zawartość pliku");
    }
    QString error;
    // The umask is set to 022 around the call; the file must still end up readable and writable by
    // the owner only.
    const mode_t umaskBefore = ::umask(022);
    EXPECT_TRUE(SaveBytesToFile(bytes, path, &error));
    ::umask(umaskBefore);
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_TRUE(error.isEmpty());
    // An exported file is the user's only, whatever the umask.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

    const QString missing = home.file("brak/szablon.xls");
    // A path whose folder does not exist fails, fills the error text, creates no file and logs
    // under SaveBytesToFile.
    EXPECT_FALSE(SaveBytesToFile(bytes, missing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(readAll(home.file("Error.Log")).contains("[Duzedaviva.functions.SaveBytesToFile] "));
    // A folder path is refused, and the folder is left in place.
    EXPECT_FALSE(SaveBytesToFile(bytes, home.path()));  // a folder is never replaced
    EXPECT_TRUE(QFileInfo(home.path()).isDir());
}

TEST(TextSel, SelectsOnlyEditableLineEdits)
{
    struct Case {
        bool enabled;
        bool readOnly;
        bool selectsAll;
    };
    // Select-all happens only in an enabled, writable line edit; otherwise the earlier selection
    // "ow" (from position 1, length 2) stays.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " read-only " << c.readOnly);
        QLineEdit edit("Kowalski");
        edit.setEnabled(c.enabled);
        edit.setReadOnly(c.readOnly);
        edit.setSelection(1, 2);
        TextSel(&edit);
        EXPECT_EQ(edit.selectedText(), c.selectsAll ? "Kowalski" : "ow");
    }
    // A widget that is not a line edit is left unselected, and a null pointer is accepted.
    QPlainTextEdit other("Uwagi");
    TextSel(&other);
    EXPECT_FALSE(other.textCursor().hasSelection());
    TextSel(nullptr);
}
