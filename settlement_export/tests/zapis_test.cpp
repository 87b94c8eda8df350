// The export action: contract checks, the file question, the encryption modes and the
// files they leave on disk.
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/crypt/cmsenvelope.h"
#include "schema/payerkey.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlement_export/rozliczeniezapis.h"
#include "settlement_export/tests/exportdb.h"
#include "settlements/rozliczenie.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "testsupport/filefaults.h"
#include "testsupport/scripted.h"
#include "testsupport/wait.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace exporttest {
namespace {

// Expected messages are given as parts of the prompt; "klucz" and "już istnieje" below stand for
// longer messages.
const QString kSaved = QStringLiteral("Generacja komunikatu XML została wykonana poprawnie.");
// What the warning before an export to the stand-in key and the message after it say.
const QString kStandIn = QStringLiteral("zaszyfrowany kluczem testowym, którego JUV nie może odczytać");
// The closing sentence of the success message after an export with the program's test key.
const QString kStandInSaved =
    QStringLiteral("Uwaga! Plik zaszyfrowano zastępczym kluczem testowym programu, którego JUV nie może odczytać.");
// The stand-in's name in the messages, and the certificate's own subject, which is English.
const QString kStandInName = QStringLiteral("zastępczym kluczem testowym programu");
// Must never appear in what the user is shown.
const QString kStandInSubject = QStringLiteral("JUV payer stand-in (not a real key)");

// Names of the files in dir, hidden ones included and folders left out, sorted by name so they
// compare with sorted lists.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Adds reports to the ExportDb database and checks what RozliczenieZapis::exportReport asks, shows
// and leaves in dir. dir is a temporary folder removed after each test.
class Zapis : public ExportDb {
protected:
    // An approved older-format report of 2007 (no contract check) with one position.
    int oldReport()
    {
        const int id = addReport(QStringLiteral("2007"), QStringLiteral("11"));
        // One position, so the message has one row.
        addPosition(id, QStringLiteral("P01"), QStringLiteral("Z/1/2007"), QDate(2007, 11, 3));
        return id;
    }
    // The plain message of a report as the exporter writes it.
    QByteArray messageOf(int id)
    {
        // The plain bytes that every saved or decrypted file of the report must equal.
        RozliczeniaEksport e;
        QByteArray out;
        QString name, msg;
        EXPECT_TRUE(e.Eksport2XML(id, 1, name, out, true, msg)) << msg.toStdString();
        return out;
    }
    // Decrypts a DER envelope with the private key file DZ_PAYER_KEY and the program's built-in
    // certificate, recording any error.
    QByteArray decrypt(const QByteArray &der)
    {
        QByteArray plain;
        QString error;
        EXPECT_TRUE(cms::decrypt(der, readFile(QStringLiteral(DZ_PAYER_KEY)), PayerKey::certificateDer(), plain, &error))
            << error.toStdString();
        return plain;
    }

    QTemporaryDir dir;
};

// Runs 3 modes × 3 key states × 4 chosen names, 36 cases in all. Each case gets a numbered folder
// of its own, so filesIn sees only that case's files.
TEST_F(Zapis, ModeKeyAndChosenNameGiveTheseFiles)
{
    const int id = oldReport();
    const QByteArray plain = messageOf(id);
    enum Key { Present, Absent, Corrupt };
    enum Kind { Plain, Encrypted };
    struct Expected {
        QString name;
        Kind kind;
    };
    // Chosen names without an extension, with .xms in either letter case, and with .xml.
    const char *names[] = {"x", "x.xms", "x.XMS", "x.xml"};
    // The plain copy of mode 2, by chosen name.
    const QString copies[] = {QStringLiteral("x.xml"), QStringLiteral("x.xml"), QStringLiteral("x.xml"),
                              QStringLiteral("x.xml.xml")};

    int caseNo = 0;
    for (int mode : {0, 1, 2}) {
        for (Key key : {Present, Absent, Corrupt}) {
            for (int n = 0; n < 4; ++n) {
                const QString chosenName = QString::fromLatin1(names[n]);
                SCOPED_TRACE(QStringLiteral("mode %1, key %2, name %3").arg(mode).arg(int(key)).arg(chosenName).toStdString());
                const QString folder = dir.filePath(QString::number(++caseNo));
                ASSERT_TRUE(QDir().mkpath(folder));
                setSetting("Szyfrowanie", mode);
                // Absent puts the key's start far in the future, so no version is current. Corrupt
                // stores "00" as the R part. Present stores the real one.
                conn->execute(QStringLiteral("Update LIB_CRYPT_CONFIG Set DataOd = ?, Binary_Value_R = ?"),
                              {Value(QDateTime(QDate(key == Absent ? 2990 : 2005, 11, 1), QTime(0, 0))),
                               key == Corrupt ? QStringLiteral("00") : PayerKey::partR()});

                std::vector<Expected> expected;
                // Modes 1 and 2 need a usable key. Without one, a warning mentioning the key is
                // shown and nothing is asked or written. Mode 0 writes whatever the key's state.
                const bool refused = mode != 0 && key != Present;
                // PassedIn: the scripted answers reach the code only through s.pytania().
                testsupport::Scripted s(testsupport::Scripted::PassedIn);
                if (refused) {
                    s.expectMessage(QStringLiteral("klucz"), ui::MsgOk, ui::MsgWarning);
                } else {
                    if (mode != 0)
                        s.expectMessage(kStandIn, ui::MsgYes, ui::MsgWarningYesNoDefaultNo);
                    // The file question is answered with the chosen name inside the case's folder.
                    s.expectFile({true, folder + QLatin1Char('/') + chosenName, 1});
                    s.expectMessage(kSaved, ui::MsgOk, ui::MsgInformation);
                    // Mode 0 writes the plain message under the chosen name and mode 1 the
                    // encrypted one. Mode 2 writes the encrypted file there plus a plain copy
                    // named by plainCopyPath.
                    expected.push_back({chosenName, mode == 0 ? Plain : Encrypted});
                    if (mode == 2)
                        expected.push_back({copies[n], Plain});
                }
                EXPECT_EQ(RozliczenieZapis::exportReport(id, s.pytania()), !refused);

                QStringList want;
                for (const Expected &e : expected)
                    want << e.name;
                want.sort();
                EXPECT_EQ(filesIn(folder), want);
                for (const Expected &e : expected) {
                    const QByteArray bytes = readFile(folder + QLatin1Char('/') + e.name);
                    EXPECT_EQ(e.kind == Plain ? bytes : decrypt(bytes), plain) << e.name.toStdString();
                    // Every written file lacks read permission for group and others.
                    EXPECT_EQ(QFile::permissions(folder + QLatin1Char('/') + e.name) & (QFile::ReadOther | QFile::ReadGroup),
                              QFile::Permissions());
                }
                if (!refused) {
                    ASSERT_FALSE(s.fileQuestions().empty());
                    const ui::FileQuestion &q = s.fileQuestions().front();
                    EXPECT_TRUE(q.save);
                    // The suggested name ends in ".xml" for plain files and "_S1.xms" for
                    // encrypted ones. With the README certificate below it ends in "_S2.xms"
                    // instead.
                    EXPECT_EQ(q.fileName, mode == 0 ? QStringLiteral("ABC_2007_11_1.xml") : QStringLiteral("ABC_2007_11_1_S1.xms"));
                    EXPECT_TRUE(q.filter.endsWith(mode == 0 ? QStringLiteral("|*.xml") : QStringLiteral("|*.xms")));
                }
            }
        }
    }
}

// The file written in mode 1 is CMS in DER. The openssl tool opens it with the private key and
// gets the same bytes as the exporter and as decrypt().
TEST_F(Zapis, EncryptedFileOpensWithTheOpensslTool)
{
    const int id = oldReport();
    setSetting("Szyfrowanie", 1);
    const QString path = dir.filePath(QStringLiteral("raport.xms"));
    {
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectMessage(kStandIn, ui::MsgYes);
        s.expectFile({true, path, 1});
        s.expectMessage(kSaved);
        ASSERT_TRUE(RozliczenieZapis::exportReport(id, s.pytania()));
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("cms"), QStringLiteral("-decrypt"), QStringLiteral("-inform"),
                                              QStringLiteral("DER"), QStringLiteral("-binary"), QStringLiteral("-in"), path,
                                              QStringLiteral("-inkey"), QStringLiteral(DZ_PAYER_KEY)});
    ASSERT_TRUE(testsupport::finished(openssl));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QByteArray viaTool = openssl.readAllStandardOutput();
    EXPECT_EQ(viaTool, messageOf(id));
    EXPECT_EQ(viaTool, decrypt(readFile(path)));
}

// In mode 2 the encrypted file and its plain copy are each asked about if they exist, the
// encrypted one first. A No to either writes neither, and only a Yes to every question writes
// both.
TEST_F(Zapis, OverwriteQuestionCoversBothFiles)
{
    const int id = oldReport();
    setSetting("Szyfrowanie", 2);
    const QString enc = dir.filePath(QStringLiteral("r.xms"));
    const QString copy = dir.filePath(QStringLiteral("r.xml"));
    struct Case {
        const char *what;
        bool encExists, copyExists;
        std::vector<int> answers;  // to the questions, in order
        bool written;
    };
    // Only existing files are asked about, so answers holds one entry per existing file.
    const Case cases[] = {
        {"copy exists, declined", false, true, {ui::MsgNo}, false},
        {"both exist, second declined", true, true, {ui::MsgYes, ui::MsgNo}, false},
        {"both exist, both agreed", true, true, {ui::MsgYes, ui::MsgYes}, true},
        {"encrypted exists, declined", true, false, {ui::MsgNo}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with neither file, then creates the ones it names.
        QFile::remove(enc);
        QFile::remove(copy);
        for (const auto &[exists, path] : {std::pair{c.encExists, enc}, {c.copyExists, copy}}) {
            if (exists) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("old");
            }
        }
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectMessage(kStandIn, ui::MsgYes);
        s.expectFile({true, enc, 1});
        for (int a : c.answers)
            s.expectMessage(QStringLiteral("już istnieje.\nCzy chcesz go zastąpić?"), a, ui::MsgQuestionYesNo);
        if (c.written)
            s.expectMessage(kSaved);
        EXPECT_EQ(RozliczenieZapis::exportReport(id, s.pytania()), c.written);
        for (const auto &[exists, path] : {std::pair{c.encExists, enc}, {c.copyExists, copy}}) {
            // When declined, old contents stay and a missing file stays missing, which readFile
            // shows as empty.
            if (!c.written) {
                EXPECT_EQ(readFile(path), exists ? QByteArray("old") : QByteArray()) << path.toStdString();
            } else {
                EXPECT_NE(readFile(path), QByteArray("old"));
            }
        }
    }
}

// While the current key is the stand-in shipped with the program, an encrypted export says
// so before anything is asked or written, and once more when the file is saved; both
// messages name it in Polish, not by the certificate's subject.
TEST_F(Zapis, StandInKeyIsNamedBeforeAndAfterAnEncryptedExport)
{
    // Mode 1 writes only r.xms and mode 2 also the plain r.xml; a No writes nothing.
    const int id = oldReport();
    const struct {
        int mode;
        int answer;
        QStringList files;
    } cases[] = {
        {1, ui::MsgNo, {}},
        {2, ui::MsgNo, {}},
        {1, ui::MsgYes, {QStringLiteral("r.xms")}},
        {2, ui::MsgYes, {QStringLiteral("r.xml"), QStringLiteral("r.xms")}},
    };
    int caseNo = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1, answer %2").arg(c.mode).arg(c.answer).toStdString());
        const QString folder = dir.filePath(QString::number(++caseNo));
        ASSERT_TRUE(QDir().mkpath(folder));
        setSetting("Szyfrowanie", c.mode);
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        // The whole warning is expected, with No as its default button.
        s.expectMessage(QStringLiteral("Uwaga! Bieżący klucz szyfrowania jest zastępczym kluczem testowym programu, "
                                       "a nie certyfikatem JUV.\n"
                                       "Plik zostanie zaszyfrowany kluczem testowym, którego JUV nie może odczytać.\n"
                                       "Czy mimo to zapisać sprawozdanie?"),
                        c.answer, ui::MsgWarningYesNoDefaultNo);
        if (c.answer == ui::MsgYes) {
            s.expectFile({true, folder + QStringLiteral("/r.xms"), 1});
            s.expectMessage(kSaved, ui::MsgOk, ui::MsgInformation);
        }
        EXPECT_EQ(RozliczenieZapis::exportReport(id, s.pytania()), c.answer == ui::MsgYes);
        EXPECT_EQ(filesIn(folder), c.files);
        // Every message shown names the test key in Polish, and none shows the certificate's
        // subject.
        ASSERT_FALSE(s.messages().empty());
        for (const auto &m : s.messages()) {
            EXPECT_TRUE(m.prompt.contains(kStandInName)) << m.prompt.toStdString();
            EXPECT_FALSE(m.prompt.contains(kStandInSubject)) << m.prompt.toStdString();
        }
        if (c.answer == ui::MsgYes) {
            // With Yes, exactly two messages appear: the warning, and the success message ending
            // with kStandInSaved.
            ASSERT_EQ(s.messages().size(), 2u);
            EXPECT_TRUE(s.messages().back().prompt.endsWith(kStandInSaved)) << s.messages().back().prompt.toStdString();
        } else {
            // With No, the file question is never reached.
            EXPECT_TRUE(s.fileQuestions().empty());
        }
    }
}

// Runs a program with the given input; its exit code and output.
std::pair<int, QByteArray> run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    // Starts program, writes input to its standard input and closes it, so that a program reading
    // to the end can finish, then waits. Returns the exit code with standard output; a non-zero
    // code is recorded as a failure together with standard error.
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(testsupport::started(p)) << program.toStdString();
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(testsupport::finished(p));
    const QByteArray errors = p.readAllStandardError();
    if (p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << ": " << errors.toStdString();
    return {p.exitCode(), p.readAllStandardOutput()};
}

// The shell commands of the README's section on the payer's certificate: its first
// fenced "sh" block, as a user copies it.
QString readmeCertificateCommands()
{
    // Each failure is recorded and yields an empty text, which the caller asserts against.
    QFile readme(QStringLiteral(DZ_README));
    if (!readme.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << DZ_README;
        return {};
    }
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    // The heading must be a whole line, exactly as written.
    const qsizetype heading = lines.indexOf(QStringLiteral("### The payer's certificate"));
    if (heading < 0) {
        ADD_FAILURE() << "the README has no section \"The payer's certificate\"";
        return {};
    }
    QStringList block;
    bool inBlock = false;
    // Outside a block, a line starting with '#' is the next heading. Inside a block such lines are
    // shell comments and are kept.
    for (qsizetype i = heading + 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (!inBlock && line.startsWith(QLatin1Char('#')))
            break;  // the next section: the block must be in this one
        if (!inBlock) {
            // Only an exact "```sh" line opens the block; other fences are skipped.
            inBlock = line == QLatin1String("```sh");
            continue;
        }
        // The closing fence returns the lines between, joined with newlines and ended by one,
        // ready to run as a script file.
        if (line == QLatin1String("```"))
            return block.join(QLatin1Char('\n')) + QLatin1Char('\n');
        block << line;
    }
    ADD_FAILURE() << "no complete fenced sh block in the README's section on the payer's certificate";
    return {};
}

// The payer's certificate put in place by running the README's commands as written, in
// the data folder of a test database, on a certificate of a second key pair that came as
// PEM. The export then encrypts to it, asks nothing, and the openssl tool opens the file
// with that pair's private key.
TEST_F(Zapis, PayerCertificateFromTheReadmeCommandsIsUsedWithoutAQuestion)
{
    const int id = oldReport();
    const QString key = dir.filePath(QStringLiteral("platnik.key"));
    // A fresh RSA key pair: the certificate goes as PEM into the test's data folder as
    // platnik.pem, and the private key into dir for decrypting later.
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
         QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-set_serial"),
         QStringLiteral("4242"), QStringLiteral("-subj"), QStringLiteral("/C=PL/O=JUV/CN=JUV test payer"),
         QStringLiteral("-out"), migrated.file(QStringLiteral("platnik.pem")), QStringLiteral("-keyout"), key});
    ASSERT_TRUE(readFile(migrated.file(QStringLiteral("platnik.pem"))).startsWith("-----BEGIN CERTIFICATE-----"));

    const QString commands = readmeCertificateCommands();
    ASSERT_FALSE(commands.isEmpty());
    // The sqlcipher client must be on PATH.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        << "the sqlcipher client is not installed";
    // The data folder is the test's own: DUZEDAVIVA_HOME names it for the commands too.
    ASSERT_EQ(qEnvironmentVariable("DUZEDAVIVA_HOME"), migrated.path());
    const QString script = dir.filePath(QStringLiteral("platnik.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(commands.toUtf8());
    }
    // bash stops on the first failing command, unset variable or failing pipe stage, so rc is zero
    // only if every command ran.
    const auto [rc, shown] =
        run(QStringLiteral("bash"),
            {QStringLiteral("-e"), QStringLiteral("-u"), QStringLiteral("-o"), QStringLiteral("pipefail"), script});
    ASSERT_EQ(rc, 0);
    // The listing the README's last line prints: the stand-in, then the new version.
    const QList<QByteArray> versions = shown.trimmed().split('\n');
    // Two lines: version 1 first, then version 2.
    ASSERT_EQ(versions.size(), 2) << shown.toStdString();
    EXPECT_TRUE(versions[0].startsWith("1|")) << shown.toStdString();
    EXPECT_TRUE(versions[1].startsWith("2|")) << shown.toStdString();

    // Mode 1 with version 2 current, so no test-key warning is expected.
    setSetting("Szyfrowanie", 1);
    // A moment after the README's DataOd, whatever the machine's date.
    const dzclock::Pin later(QDateTime(QDate(2027, 1, 15), QTime(12, 0)));
    const QString path = dir.filePath(QStringLiteral("raport.xms"));
    {
        // Asked as the report window asks, through the program's file dialogs, which
        // choose where the dialog starts.
        testsupport::Scripted s;
        s.expectFile({true, path, 1});
        s.expectMessage(kSaved, ui::MsgOk, ui::MsgInformation);
        // PytaniaOkna(nullptr) gives the window's own questions, which the default Scripted
        // captures.
        ASSERT_TRUE(RozliczenieZapis::exportReport(id, Functions::PytaniaOkna(nullptr)));
        ASSERT_EQ(s.fileQuestions().size(), 1u);
        // S2: the new version's number appears in the suggested name.
        EXPECT_EQ(s.fileQuestions()[0].fileName, QStringLiteral("ABC_2007_11_1_S2.xms"));
        // Never the program's own folder, which the user cannot write to.
        EXPECT_NE(s.fileQuestions()[0].initialDir, QCoreApplication::applicationDirPath());
        EXPECT_FALSE(s.fileQuestions()[0].initialDir.isEmpty());
        // The success message does not mention the test key.
        EXPECT_FALSE(s.messages().back().prompt.contains(QStringLiteral("testowym")));
    }
    const auto [decrypted, plain] =
        run(QStringLiteral("openssl"),
            {QStringLiteral("cms"), QStringLiteral("-decrypt"), QStringLiteral("-inform"), QStringLiteral("DER"),
             QStringLiteral("-binary"), QStringLiteral("-in"), path, QStringLiteral("-inkey"), key});
    EXPECT_EQ(decrypted, 0);
    EXPECT_EQ(plain, messageOf(id));
    QByteArray ignored;
    // The program's test key cannot open a file encrypted to the new certificate.
    EXPECT_FALSE(
        cms::decrypt(readFile(path), readFile(QStringLiteral(DZ_PAYER_KEY)), PayerKey::certificateDer(), ignored));
}

// Each case makes the write fail after the user agrees to overwrite r.xml. A warning naming the
// path is shown, the old content stays, and no other file appears in dir.
TEST_F(Zapis, FailedWriteShowsAMessageAndKeepsTheOldFile)
{
    const int id = oldReport();
    const QString path = dir.filePath(QStringLiteral("r.xml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    struct Case {
        const char *what;
        bool applicable;
        std::function<void()> breakIt, mendIt;
    };
    // Saved so that the size limit can be put back after its case.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const QFile::Permissions perms = QFile::permissions(dir.path());
    const Case cases[] = {
        // Root writes into any folder whatever its mode; a file size limit fails the write for anyone.
        {"folder without write permission", geteuid() != 0,
         [&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(dir.path(), perms); }},
        {"write cut short", true,
         [&] {
             // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the
             // process.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // 16 bytes: the message is longer, so its write is cut short.
             small.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &saved); }},
    };
    for (const Case &c : cases) {
        if (!c.applicable)
            continue;
        SCOPED_TRACE(c.what);
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectFile({true, path, 1});
        s.expectMessage(QStringLiteral("już istnieje"), ui::MsgYes);
        s.expectMessage(QStringLiteral("Nie można zapisać pliku ") + path, ui::MsgOk, ui::MsgWarning);
        // Broken only around the export call and mended before any check, so the checks and the
        // folder's cleanup are unaffected.
        c.breakIt();
        const bool ok = RozliczenieZapis::exportReport(id, s.pytania());
        c.mendIt();
        EXPECT_FALSE(ok);
        EXPECT_EQ(readFile(path), "old report");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("r.xml")});
    }
}

// A key that cannot encrypt and a file that cannot be written are told with the reason
// from the program's table: OpenSSL's and the C library's words go to the error log only.
TEST_F(Zapis, AKeyThatCannotEncryptAndATargetThatCannotBeWrittenAreToldInPolish)
{
    // Each case ends in a warning that starts with the case's sentence and contains the table's
    // reason followed by ']'. It contains no words from OpenSSL or the C library.
    const int id = oldReport();
    // A certificate of a signing key (DSA), which CMS cannot encrypt to.
    const QString params = dir.filePath(QStringLiteral("dsa.pem"));
    // DSA parameters first, then a self-signed certificate of a DSA key, written in DER.
    run(QStringLiteral("openssl"),
        {QStringLiteral("genpkey"), QStringLiteral("-genparam"), QStringLiteral("-algorithm"), QStringLiteral("DSA"),
         QStringLiteral("-pkeyopt"), QStringLiteral("dsa_paramgen_bits:1024"), QStringLiteral("-out"), params});
    const QString dsaCert = dir.filePath(QStringLiteral("dsa.der"));
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("dsa:") + params,
         QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=JUV podpis"), QStringLiteral("-keyout"),
         dir.filePath(QStringLiteral("dsa.key")), QStringLiteral("-outform"), QStringLiteral("DER"),
         QStringLiteral("-out"), dsaCert});
    const QByteArray dsa = readFile(dsaCert);
    ASSERT_FALSE(dsa.isEmpty());
    // Bytes that are no certificate, under a digest that matches them.
    const QByteArray blob = QByteArray::fromHex("3082010a0282010100c0ffee");
    // The program's own text for EACCES, expected in the message for the locked folder.
    const QString denied = reasons::system(EACCES);
    const QString locked = dir.filePath(QStringLiteral("zamkniety"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // A folder holding another folder, standing where raport.xml should be written.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("raport.xml/folder"))));

    struct Case {
        const char *label;
        QByteArray certificate;  // empty: a plain export
        QString target;
        QString sentence;
        QString reason;
        bool lock = false;
    };
    // The two certificate cases fail before any file question; the two file cases export plain to
    // a target that cannot be written.
    const std::vector<Case> cases{
        {"a certificate whose key cannot encrypt",
         dsa,
         {},
         QStringLiteral("Nie można zaszyfrować sprawozdania."),
         reasons::encryption(reasons::Encryption::KeyUnsuitable)},
        {"a certificate that is no certificate",
         blob,
         {},
         QStringLiteral("Nie można zaszyfrować sprawozdania."),
         reasons::encryption(reasons::Encryption::BadCertificate)},
        {"a target folder without write permission",
         {},
         locked + QStringLiteral("/raport.xml"),
         QStringLiteral("Nie można zapisać pliku"),
         denied,
         true},
        {"a folder where the file should be",
         {},
         dir.filePath(QStringLiteral("raport.xml")),
         QStringLiteral("Nie można zapisać pliku"),
         reasons::system(EISDIR)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        setSetting("Szyfrowanie", c.certificate.isEmpty() ? 0 : 1);
        if (!c.certificate.isEmpty()) {
            // P gets the certificate as uppercase hex and R its SHA-256 digest in the same form.
            // The start date is in the past, so this version is current.
            conn->execute(QStringLiteral(
                              "Update LIB_CRYPT_CONFIG Set DataOd = ?, Binary_Value_P = ?, Binary_Value_R = ?"),
                          {Value(QDateTime(QDate(2005, 11, 1), QTime(0, 0))),
                           QString::fromLatin1(c.certificate.toHex().toUpper()),
                           QString::fromLatin1(
                               QCryptographicHash::hash(c.certificate, QCryptographicHash::Sha256).toHex().toUpper())});
        }
        // Unwritable keeps the folder unwritable while held. Where that cannot be arranged, the
        // case is skipped and the reason printed.
        std::unique_ptr<testsupport::Unwritable> held;
        if (c.lock) {
            held = std::make_unique<testsupport::Unwritable>(locked, testsupport::Unwritable::Kind::Folder);
            if (!held->ok()) {
                std::cout << "not run here: " << held->why().toStdString() << std::endl;
                continue;
            }
        }
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        if (!c.target.isEmpty()) {
            // The overwrite question comes only when a regular file, not a folder, stands at the
            // target.
            s.expectFile({true, c.target, 1});
            if (QFileInfo(c.target).isFile())
                s.expectMessage(QStringLiteral("już istnieje"), ui::MsgYes);
        }
        s.expectMessage(c.sentence, ui::MsgOk, ui::MsgWarning);

        EXPECT_FALSE(RozliczenieZapis::exportReport(id, s.pytania()));

        ASSERT_FALSE(s.messages().empty());
        const QString shown = s.messages().back().prompt;
        EXPECT_TRUE(shown.startsWith(c.sentence)) << shown.toStdString();
        // The reason stands inside the message's closing brackets.
        EXPECT_TRUE(shown.contains(c.reason + QLatin1Char(']'))) << shown.toStdString();
        EXPECT_TRUE(testsupport::noLibraryWords(shown));
    }
}

// Exporting the fixture report runs the contract checks first. With no contract a warning ends it;
// with items off the contract the user decides. Nothing is written unless the export goes on.
TEST_F(Zapis, ContractChecksBeforeAnythingIsWritten)
{
    // reportId: March 2008 with positions P01, P02, P03 (on the contract) and P99 (not).
    const QString path = dir.filePath(QStringLiteral("r.xml"));
    struct Case {
        const char *what;
        bool withContract;
        int answer;  // to the question about items off the contract; 0: no question
        bool written;
    };
    const Case cases[] = {
        {"no contract for the year", false, 0, false},
        {"items off the contract, user stops", true, ui::MsgNo, false},
        {"items off the contract, user goes on", true, ui::MsgYes, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.withContract)
            removeContract();
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        // The warning is built by KomunikatBrakUmowy from the same leading sentence the export
        // uses.
        if (!c.withContract)
            s.expectMessage(rozliczenie::KomunikatBrakUmowy(
                                QStringLiteral("Nie można wykonać funkcji Eksport do JUV. ")),
                            ui::MsgOk, ui::MsgWarning);
        // An answer of 0 means no question is expected.
        if (c.answer)
            s.expectMessage(QStringLiteral("Czy chcesz kontynuować?"), c.answer, ui::MsgQuestionYesNoDefaultNo);
        if (c.written) {
            s.expectFile({true, path, 1});
            // An incremental correction reminds the user to send the whole set.
            s.expectMessage(QStringLiteral("Uwaga! W przypadku wygenerowania korekty"), ui::MsgOk, ui::MsgInformation);
        }
        EXPECT_EQ(RozliczenieZapis::exportReport(reportId, s.pytania()), c.written);
        EXPECT_EQ(QFile::exists(path), c.written);
        // The contract is put back so the following cases have one.
        if (!c.withContract)
            conn->execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (?, 'U-2008', 2008)"),
                          {ContractId});
    }
}

// Traced: no codes passes, and repeated listed codes pass. Any unlisted, empty or blank code fails
// wherever it stands. A date outside the contract's period fails even for a listed code.
TEST_F(Zapis, ItemsOnTheContract)
{
    struct Case {
        const char *what;
        QStringList kody;
        QDate date;
        bool onContract;
    };
    const QDate march(2008, 3, 1);
    const Case cases[] = {
        {"no positions", {}, march, true},
        {"all listed, repeats", {"P01", "P01", "P02", "P03"}, march, true},
        {"one not listed", {"P01", "P99"}, march, false},
        {"empty code first", {"", "P01"}, march, false},
        {"empty code later", {"P01", ""}, march, false},
        {"blank code", {"   "}, march, false},
        {"outside the contract period", {"P01"}, QDate(2009, 1, 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RozliczenieZapis::SaWszystkieSrodkiNaUmowie(c.kody, ContractId, c.date), c.onContract);
    }
}

// A final ".xms" in any letter case becomes ".xml". Any other name gets ".xml" appended, including
// one already ending in ".xml" and one whose dot is in the folder, not the file name.
TEST_F(Zapis, PlainCopyPath)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/d/x", "/d/x.xml"},          {"/d/x.xms", "/d/x.xml"},         {"/d/x.XMS", "/d/x.xml"},
        {"/d/x.Xms", "/d/x.xml"},      {"/d/x.xml", "/d/x.xml.xml"},     {"/d/x.xms.txt", "/d/x.xms.txt.xml"},
        {"/d/a.b/xms", "/d/a.b/xms.xml"},
    };
    for (const auto &[chosen, copy] : cases)
        EXPECT_EQ(RozliczenieZapis::plainCopyPath(QString::fromLatin1(chosen)), QString::fromLatin1(copy)) << chosen;
}

// Z/late has the later date but the lower sequence number, so its place in the saved file shows
// which order was used.
TEST_F(Zapis, MonthFromTheVersionDateOnOrdersBySequenceNumber)
{
    const int id = addReport(QStringLiteral("2007"), QStringLiteral("11"));
    const int early = addPosition(id, QStringLiteral("P01"), QStringLiteral("Z/early"), QDate(2007, 11, 2));
    const int late = addPosition(id, QStringLiteral("P01"), QStringLiteral("Z/late"), QDate(2007, 11, 20));
    setPositionColumn(early, "LpWniosku", Value(Decimal(9)));
    setPositionColumn(late, "LpWniosku", Value(Decimal(1)));
    struct Case {
        QDate versionDate;
        bool lateFirst;
    };
    // The first two version dates give sequence-number order; the third, a day after the first,
    // keeps date order.
    const Case cases[] = {{QDate(2007, 11, 1), true}, {QDate(2007, 10, 15), true}, {QDate(2007, 11, 2), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.versionDate.toString(Qt::ISODate).toStdString());
        // The value is set directly in Global rather than through the setting.
        Global::gObowiazujeKomunikat21 = c.versionDate;
        const QString path = dir.filePath(QStringLiteral("order.xml"));
        // Removed so that no overwrite question comes.
        QFile::remove(path);
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectFile({true, path, 1});
        s.expectMessage(kSaved);
        ASSERT_TRUE(RozliczenieZapis::exportReport(id, s.pytania()));
        const QByteArray saved = readFile(path);
        ASSERT_TRUE(saved.contains("Z/early") && saved.contains("Z/late"));
        EXPECT_EQ(saved.indexOf("Z/late") < saved.indexOf("Z/early"), c.lateFirst);
    }
}

TEST_F(Zapis, CancelledQuestionWritesNothing)
{
    const int id = oldReport();
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    // The file question is cancelled: exportReport returns false without a message, and dir stays
    // empty.
    s.expectFile({false, QString(), 1});
    EXPECT_FALSE(RozliczenieZapis::exportReport(id, s.pytania()));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

}  // namespace
}  // namespace exporttest
