// Where the file and folder questions start: the folder last chosen for that kind of file
// in this run, the documents folder before that, never the program's own folder.
#include "platform/ui/messageservice.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>

using namespace ui;

// Paths read as text when a check fails.
void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }

namespace {

// Answers from a list and keeps the folder each question started in.
class Recorder final : public FileDialogService {
public:
    FileAnswer ask(const FileQuestion &q, QWidget *) override
    {
        started.push_back(q.initialDir);
        const QString answer = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return {!answer.isEmpty(), answer, q.filterIndex};
    }
    QString askFolder(const QString &, const QString &initialDir, QWidget *) override
    {
        started.push_back(initialDir);
        const QString answer = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    std::deque<QString> answers;  // empty text: the user cancels
    std::vector<QString> started;
};

// A home of its own, with or without a documents folder, for one test.
class StartFolder : public ::testing::Test {
protected:
    StartFolder() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        install();
    }
    ~StartFolder() override
    {
        setFileDialogService(nullptr);
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    Recorder &install()
    {
        auto r = std::make_unique<Recorder>();
        recorder = r.get();
        setFileDialogService(std::move(r));
        return *recorder;
    }
    QString folder(const char *name) const
    {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }
    static FileQuestion question(const char *filter, const QString &name = QStringLiteral("plik"))
    {
        FileQuestion q;
        q.save = true;
        q.initialDir = QCoreApplication::applicationDirPath();
        q.fileName = name;
        q.filter = QString::fromLatin1(filter);
        return q;
    }

    QTemporaryDir home;
    Recorder *recorder = nullptr;

private:
    QByteArray m_home, m_config;
};

const char *const kPdf = "Pliki PDF (*.pdf)|*.pdf";
const char *const kListing = "CSV (rozdzielony przecinkami) (*.csv)|*.csv|Arkusz Excel (*.xlsx)|*.xlsx";

TEST_F(StartFolder, LastChosenFolderOfTheKindElseTheDocumentsFolder)
{
    const QString documents = folder("Documents");
    const QString raporty = folder("raporty");
    const QString listy = folder("listy");
    const QString kopie = folder("kopie");
    const struct {
        const char *filter;
        QString name;     // the proposed name
        QString answer;   // empty: cancelled
        QString started;  // where the question must start
    } steps[] = {
        {kPdf, QStringLiteral("raport.pdf"), raporty + QStringLiteral("/raport.pdf"), documents},
        {kPdf, QStringLiteral("raport.pdf"), QString(), raporty},   // the choice of this run
        {kListing, QStringLiteral("lista"), QString(), documents},  // another kind of file
        {kListing, QStringLiteral("lista"), listy + QStringLiteral("/lista.xlsx"), documents},  // a cancel is no choice
        {kListing, QStringLiteral("lista"), QString(), listy},
        {kPdf, QStringLiteral("raport.pdf"), QString(), raporty},  // each kind keeps its own
        // A file the window already holds (a backup's path) starts where it lies.
        {"", kopie + QStringLiteral("/baza.bak"), QString(), kopie},
        {"", QStringLiteral("baza.bak"), QString(), documents},
    };
    for (const auto &s : steps)
        recorder->answers.push_back(s.answer);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name.toStdString() + " " + s.filter);
        fileDialogs().ask(question(s.filter, s.name), nullptr);
        ASSERT_FALSE(recorder->started.empty());
        EXPECT_EQ(recorder->started.back(), s.started);
        EXPECT_NE(recorder->started.back(), QCoreApplication::applicationDirPath());
    }

    // Folder questions keep the folder last chosen under the same title.
    recorder->answers = {kopie, QString()};
    fileDialogs().askFolder(QStringLiteral("Kopia"), QCoreApplication::applicationDirPath(), nullptr);
    fileDialogs().askFolder(QStringLiteral("Kopia"), QCoreApplication::applicationDirPath(), nullptr);
    ASSERT_GE(recorder->started.size(), 2u);
    EXPECT_EQ(recorder->started[recorder->started.size() - 2], documents);
    EXPECT_EQ(recorder->started.back(), kopie);

    // The next run remembers nothing.
    install();
    fileDialogs().ask(question(kPdf), nullptr);
    ASSERT_EQ(recorder->started.size(), 1u);
    EXPECT_EQ(recorder->started.back(), documents);
}

TEST_F(StartFolder, WithoutADocumentsFolderTheHomeFolder)
{
    fileDialogs().ask(question(kPdf), nullptr);
    ASSERT_EQ(recorder->started.size(), 1u);
    EXPECT_EQ(recorder->started.back(), home.path());
}

}  // namespace
