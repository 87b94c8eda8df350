// The patient register at one, four and ten times a large supplier's (100,000 patients):
//   - the list's first load in a new process, beside one plain SELECT of the same rows in
//     a new process of its own;
//   - warm loads of the list beside the same SELECT, paired in one process;
//   - a search in the list window, from Enter in the search box to the repainted grid,
//     beside a bare scan of the same texts held in plain strings.
// Each figure is the min and median of at least five runs. The run fails when the first
// or a warm load takes more than twice its floor, or a search 50 ms or more at one time
// the register (150 ms at ten times), medians compared. `--fast` runs the same at a fifth
// of the sizes, as CTest does beside the build; it compares the mins, which a busy machine
// disturbs least.
#include "bench/benchmain.h"
#include "patients/pacjenci.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogrunner.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

const QString kListSql = QStringLiteral(
    "Select Id, Pesel, Nazwisko, Imie, Uprawnienie As Upr, AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto "
    "From T_Pacjenci Where Aktywny = ?");

QString pesel(int n)
{
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const QString digits = QString::number(4405000000LL + n).right(10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits[i].digitValue() * kWeights[i];
    return digits + QString::number((10 - sum % 10) % 10);
}

// A migrated branch database holding a register of `patients`.
bool makeRegister(const QString &file, int patients)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    static const std::array<const char *, 8> surnames{"NOWAK", "KOWALSKA", "WIŚNIEWSKI", "WÓJCIK", "KOWALCZYK",
                                                      "KAMIŃSKA", "LEWANDOWSKI", "ZIELIŃSKA"};
    static const std::array<const char *, 6> names{"JAN", "ANNA", "PIOTR", "MAŁGORZATA", "ŁUKASZ", "ŻANETA"};
    static const std::array<const char *, 5> towns{"GDAŃSK", "ŁÓDŹ", "KRAKÓW", "WROCŁAW", "SZCZECIN"};
    static const std::array<const char *, 4> entitlements{"U", "IB", "IW", "OB"};
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    db::Statement st = c.prepare(QStringLiteral(
        "Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, ZgodaNaPrzetwarzanie) "
        "Values (?,?,?,?,?,?,?,1)"));
    for (int i = 0; i < patients; ++i) {
        st.bindAll({pesel(i), QString::fromUtf8(surnames[i % surnames.size()]) + QString::number(i / 97),
                    QString::fromUtf8(names[i % names.size()]), QString::fromUtf8(entitlements[i % entitlements.size()]),
                    QStringLiteral("%1-%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')),
                    QStringLiteral("DŁUGA %1").arg(i % 300), QString::fromUtf8(towns[i % towns.size()])});
        st.execute();
        st.reset();
    }
    tx.commit();
    return true;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figure {
    std::vector<double> ms;
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    // The figure a goal is checked on.
    double checked(bool fast) const { return fast ? min() : median(); }
};

// The list as the window loads it.
int loadList()
{
    Recordset rs;
    QString msg;
    if (!pacjenci::Load(rs, msg))
        return -1;
    return rs.recordCount();
}

// The floor: the same rows read with one plain query, every column read, nothing kept.
int plainQuery()
{
    db::Statement st = Global::gDBConnection->prepare(kListSql);
    st.bind(1, Value(QStringLiteral("1")));
    int rows = 0;
    while (st.step()) {
        for (int col = 0; col < 8; ++col) {
            const Value v = st.value(col);
            if (v.isMissing())
                return -1;
        }
        ++rows;
    }
    return rows;
}

// A child process timing one first load: prints the milliseconds.
int firstLoadChild(int argc, char **argv, const char *what, const char *file)
{
    dzclock::keepLocalZone();  // as the program starts
    heap::keepFreedMemory();
    QCoreApplication app(argc, argv);
    Global::gDBConnection = db::Connection::open(QString::fromLocal8Bit(file), AppConfig::databasePassword());
    QElapsedTimer t;
    t.start();
    const int rows = std::strcmp(what, "floor") == 0 ? plainQuery() : loadList();
    const double ms = msSince(t);
    if (rows <= 0)
        return 1;
    std::printf("%.3f\n", ms);
    return 0;
}

bool firstLoadInNewProcess(const QString &self, const QString &file, const char *what, Figure &into)
{
    QProcess p;
    p.start(self, {QStringLiteral("--first-load"), QString::fromLatin1(what), file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    bool ok = false;
    const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (ok)
        into.ms.push_back(ms);
    return ok;
}

// The window's search, measured from Enter to the repainted grid, for each text.
class SearchRunner : public ui::DialogRunner {
public:
    SearchRunner(std::vector<QString> texts, std::vector<Figure> &into) : m_texts(std::move(texts)), m_into(into) {}
    int exec(QDialog &d) override
    {
        d.show();
        QApplication::processEvents();
        auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        auto *grid = d.findChild<QTableView *>(QStringLiteral("dgPacjenci"));
        m_into.assign(m_texts.size(), Figure());
        for (int run = 0; run < kRuns && box && grid; ++run) {
            for (std::size_t i = 0; i < m_texts.size(); ++i) {
                box->setText(m_texts[i]);
                QElapsedTimer t;
                t.start();
                QTest::keyClick(box, Qt::Key_Return);
                QApplication::processEvents();
                grid->viewport()->repaint();
                m_into[i].ms.push_back(msSince(t));
                m_shown = grid->model()->rowCount();
            }
        }
        d.hide();
        return QDialog::Rejected;
    }
    int shown() const { return m_shown; }

private:
    std::vector<QString> m_texts;
    std::vector<Figure> &m_into;
    int m_shown = 0;
};

// The floor of a search: the searched texts in plain strings, scanned once.
Figure bareScan(const std::vector<QString> &texts)
{
    std::vector<std::vector<QString>> columns(7);
    db::Statement st = Global::gDBConnection->prepare(kListSql);
    st.bind(1, Value(QStringLiteral("1")));
    while (st.step()) {
        for (int c = 1; c < 8; ++c)
            columns[std::size_t(c - 1)].push_back(st.value(c).text());
    }
    Figure f;
    for (int run = 0; run < kRuns; ++run) {
        for (const QString &text : texts) {
            QElapsedTimer t;
            t.start();
            std::size_t hits = 0;
            for (std::size_t r = 0; r < columns[0].size(); ++r) {
                for (const auto &column : columns) {
                    if (column[r].contains(text, Qt::CaseInsensitive)) {
                        ++hits;
                        break;
                    }
                }
            }
            f.ms.push_back(msSince(t));
            if (hits == 0)
                return {};
        }
    }
    return f;
}

void row(const char *what, int size, const Figure &path, const Figure *floor)
{
    std::printf("%-34s %9d  path %9.1f / %9.1f ms", what, size, path.min(), path.median());
    if (floor)
        std::printf("  floor %9.1f / %9.1f ms  ratio %5.2f", floor->min(), floor->median(),
                    path.median() / floor->median());
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0)
        return firstLoadChild(argc, argv, argv[2], argv[3]);
    const bool fast = argc > 1 && std::strcmp(argv[1], "--fast") == 0;

    dzclock::keepLocalZone();  // as the program starts
    heap::keepFreedMemory();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    const int base = fast ? 20000 : 100000;
    const std::vector<QString> texts{QStringLiteral("wiśniewski1"), QStringLiteral("łódź")};

    const double room = benchmain::allowance();
    bool failed = false;
    auto goal = [&](bool met, const char *what, int size) {
        if (!met) {
            std::printf("  GOAL MISSED: %s at %d patients\n", what, size);
            failed = true;
        }
    };
    std::printf("%-34s %9s  %s\n", "path", "patients", "min / median of 5 runs");
    for (const int times : {1, 4, 10}) {
        const int size = base * times;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("baza%1.mdb").arg(times));
        if (!makeRegister(file, size)) {
            std::fprintf(stderr, "cannot make the patient register\n");
            return 1;
        }

        // In new processes, the path and its floor taking turns.
        Figure first, firstFloor;
        for (int run = 0; run < kRuns; ++run) {
            if (!firstLoadInNewProcess(QCoreApplication::applicationFilePath(), file, "floor", firstFloor)
                || !firstLoadInNewProcess(QCoreApplication::applicationFilePath(), file, "path", first)) {
                std::fprintf(stderr, "a first load failed\n");
                return 1;
            }
        }
        row("first load (new process)", size, first, &firstFloor);
        goal(first.checked(fast) <= 2 * room * firstFloor.checked(fast), "first load within twice one plain SELECT", size);

        Figure warm, warmFloor;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            if (plainQuery() != size)
                return 1;
            warmFloor.ms.push_back(msSince(t));
            t.restart();
            if (loadList() != size)
                return 1;
            warm.ms.push_back(msSince(t));
        }
        row("warm load", size, warm, &warmFloor);
        goal(warm.checked(fast) <= 2 * room * warmFloor.checked(fast), "warm load within twice one plain SELECT", size);

        std::vector<Figure> searches;
        auto previous = ui::setDialogRunner(std::make_unique<SearchRunner>(texts, searches));
        {
            frmPacjenci w;
            w.setworkMode(1);
            w.Show();
        }
        ui::setDialogRunner(std::move(previous));
        const Figure scan = bareScan(texts);
        if (searches.size() != texts.size() || searches[0].ms.empty() || scan.ms.empty()) {
            std::fprintf(stderr, "the search did not run\n");
            return 1;
        }
        const double budget = (times == 10 ? 150 : 50) * room;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QByteArray what = "search \"" + texts[i].toUtf8() + "\" (Enter to paint)";
            row(what.constData(), size, searches[i], &scan);
            if (times != 4)
                goal(searches[i].checked(fast) < budget, "search within its budget", size);
        }
        Global::gDBConnection.reset();
    }
    return failed ? 1 : 0;
}
