// The patient register at one, four and ten times a large supplier's (100,000 patients):
//   - the list's first load in a new process, beside one plain SELECT of the same rows in
//     a new process of its own;
//   - warm loads of the list beside the same SELECT, paired in one process;
//   - in the list window, what a user waits for, each beside a floor doing the same
//     essential work with plain strings and statements and then painting the same grid,
//     the two taking turns which goes first:
//       a header click on "Nazwisko", from the click to the repainted grid, beside the
//         surnames ordered by the same Polish collation;
//       a search in the list sorted by surname, from Enter to the repainted grid, beside a
//         scan of the same texts for the same search text, hits gathered in sorted order;
//       saving an edited patient and adding one, from the click on "Zapisz" to the
//         repainted grid, beside the same record's write in plain SQL through the same
//         connection (its PESEL looked up, the row and its log row written in one
//         transaction) and a read of its one row.
// Each figure is the min and median of the runs; a ratio is the median of the ratios of
// paired runs. By hand the run fails when a ratio is over its goal (a load more than twice
// its floor, an operation in the window more than its goal beside its floor), or when a
// sorted search or a save takes 50 ms or more at one time the register (a search 150 ms at
// ten times). Under CTest, where a ratio of two kinds of work moves with the machine, it
// fails instead when a path's instructions stray from their record or grow faster than the register
// (benchmain::Growth), or a step finds or shows the wrong rows. `--fast` runs the same at
// a fifth of the sizes (one and four times; CTest a twentieth). `--times N` runs one size
// alone (`--times 10` by hand: a million).
//
// A first load runs in a new process, which reads the whole database file through before
// its clock starts, so that the path and its floor both find it in the page cache; the two
// take turns which goes first. The floor used to run first in every pair, right after the
// process of the path before it had let go of its memory, and found the file in the page
// cache or not as the machine's other work had left it: its median moved between runs
// (126 to 717 ms at 100,000 patients), and the ratio with it.
#include "bench/benchmain.h"
#include "patients/pacjenci.h"
#include "patients/pacjencipersist.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "platform/core/textsearch.h"
#include "platform/db/connection.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

const int kRuns = benchmain::runs(7);
const int kWindowRuns = benchmain::runs(7);

// Each path's goal beside its floor, held by hand.
struct Goal {
    const char *what;
    double goal;
};
constexpr Goal kFirstLoad{"first load within twice one plain SELECT", 2.0};
constexpr Goal kWarmLoad{"warm load within twice one plain SELECT", 2.0};
constexpr Goal kSort{"header click within its ratio to the collation sort", 2.5};
constexpr Goal kSearch{"sorted search within its ratio to the scan", 3.75};
constexpr Goal kSave{"save within its ratio to the record's write", 6};
constexpr Goal kAdd{"addition within its ratio to the record's write", 6};

QString pesel(int n)
{
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const QString digits = QString::number(4405000000LL + n).right(10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits[i].digitValue() * kWeights[i];
    return digits + QString::number((10 - sum % 10) % 10);
}

const std::array<const char *, 8> kSurnames{"NOWAK",     "KOWALSKA", "WIŚNIEWSKI",  "WÓJCIK",
                                            "KOWALCZYK", "KAMIŃSKA", "LEWANDOWSKI", "ZIELIŃSKA"};

// A migrated branch database holding a register of `patients`.
bool makeRegister(const QString &file, int patients)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    static const std::array<const char *, 6> names{"JAN", "ANNA", "PIOTR", "MAŁGORZATA", "ŁUKASZ", "ŻANETA"};
    static const std::array<const char *, 5> towns{"GDAŃSK", "ŁÓDŹ", "KRAKÓW", "WROCŁAW", "SZCZECIN"};
    static const std::array<const char *, 4> entitlements{"U", "IB", "IW", "OB"};
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    db::Statement st = c.prepare(QStringLiteral(
        "Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, ZgodaNaPrzetwarzanie) "
        "Values (?,?,?,?,?,?,?,1)"));
    for (int i = 0; i < patients; ++i) {
        st.bindAll(
            {pesel(i), QString::fromUtf8(kSurnames[i % kSurnames.size()]) + QString::number(i / 97),
             QString::fromUtf8(names[i % names.size()]), QString::fromUtf8(entitlements[i % entitlements.size()]),
             QStringLiteral("%1-%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')),
             QStringLiteral("DŁUGA %1").arg(i % 300), QString::fromUtf8(towns[i % towns.size()])});
        st.execute();
        st.reset();
    }
    tx.commit();
    return true;
}

double ms(const std::vector<double> &seconds, bool least)
{
    return 1000 * (least ? benchmain::minimum(seconds) : benchmain::median(seconds));
}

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
    db::Statement st = Global::gDBConnection->prepare(PacjenciPersist::ListSql());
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

// Reads the whole file once, so that the page cache holds it: what the disk does then
// falls on neither side of a pair.
bool readThrough(const char *file)
{
    QFile f(QString::fromLocal8Bit(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd())
        if (f.read(1 << 20).isEmpty())
            return false;
    return true;
}

// A child process timing one first load: prints the seconds of the wall clock and of the
// thread's processor time, and the instructions it executed (under valgrind; else nan).
int firstLoadChild(int argc, char **argv, const char *what, const char *file)
{
    dzclock::keepLocalZone();  // as the program starts
    heap::keepFreedMemory();
    QCoreApplication app(argc, argv);
    if (!readThrough(file))
        return 1;
    Global::gDBConnection = db::Connection::open(QString::fromLocal8Bit(file), AppConfig::databasePassword());
    std::vector<double> wall, cpu, count;
    benchmain::Stopwatch clock(std::strcmp(what, "path") == 0);
    const int rows = std::strcmp(what, "floor") == 0 ? plainQuery() : loadList();
    clock.stop(wall, cpu, &count);
    if (rows <= 0)
        return 1;
    std::printf("%.6f %.6f %.0f\n", wall[0], cpu[0], count.empty() ? std::nan("") : count[0]);
    return 0;
}

bool firstLoadInNewProcess(const QString &self, const QString &file, const char *what, std::vector<double> &wall,
                           std::vector<double> &cpu, std::vector<double> &count)
{
    QProcess p;
    p.start(self, {QStringLiteral("--first-load"), QString::fromLatin1(what), file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    const QStringList figures = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    bool wallRead = false, cpuRead = false;
    const double w = figures.value(0).toDouble(&wallRead);
    const double c = figures.value(1).toDouble(&cpuRead);
    if (!wallRead || !cpuRead)
        return false;
    bool counted = false;
    const double n = figures.value(2).toDouble(&counted);
    wall.push_back(w);
    cpu.push_back(c);
    count.push_back(counted ? n : std::numeric_limits<double>::quiet_NaN());
    return true;
}

// The floors' own copy of the list: the searched texts in plain strings, the ids beside.
struct PlainList {
    std::vector<qint64> ids;
    // Pesel .. Miasto, as the list's query gives them; each column's texts end to end in
    // one string, as the list holds them, so that neither side pays for scattered memory.
    std::vector<QString> chars;
    std::vector<std::vector<QStringView>> columns;
    std::vector<int> bySurname;  // the rows in the order of the last floor sort

    static constexpr int kSurname = 1;

    void read()
    {
        chars.assign(7, QString());
        columns.assign(7, {});
        ids.clear();
        std::vector<std::vector<std::pair<qsizetype, qsizetype>>> places(7);
        db::Statement st = Global::gDBConnection->prepare(PacjenciPersist::ListSql());
        st.bind(1, Value(QStringLiteral("1")));
        while (st.step()) {
            ids.push_back(st.value(0).toInt64().value_or(0));
            for (std::size_t c = 0; c < 7; ++c) {
                const QString text = st.value(int(c) + 1).text();
                places[c].emplace_back(chars[c].size(), text.size());
                chars[c] += text;
            }
        }
        for (std::size_t c = 0; c < 7; ++c) {
            for (const auto &[at, length] : places[c])
                columns[c].push_back(QStringView(chars[c]).mid(at, length));
        }
    }

    // A header click's essential work: the rows ordered by surname in the Polish
    // collation, ties in the order read. The collator compares the texts in place: its
    // sort keys cost more to make than the comparisons they save here.
    void sortBySurname(bool descending)
    {
        QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const std::vector<QStringView> &surnames = columns[kSurname];
        bySurname.resize(surnames.size());
        std::iota(bySurname.begin(), bySurname.end(), 0);
        std::stable_sort(bySurname.begin(), bySurname.end(), [&](int a, int b) {
            const int c = collator.compare(surnames[std::size_t(a)], surnames[std::size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
    }

    // A search's essential work: every searched text of every row looked at for the search
    // text, the hits gathered in the sorted order. Returns the hits.
    std::size_t search(const QString &text) const
    {
        const TextSearch wanted(text);
        std::vector<char> hit(ids.size(), 0);
        for (std::size_t r = 0; r < ids.size(); ++r) {
            for (const auto &column : columns) {
                if (wanted.foundIn(column[r])) {
                    hit[r] = 1;
                    break;
                }
            }
        }
        std::vector<int> shown;
        for (int r : bySurname) {
            if (hit[std::size_t(r)])
                shown.push_back(r);
        }
        return shown.size();
    }
};

// A save's essential work in plain SQL through the program's connection, none of the
// path's own code: the PESEL looked up among the others, the row and its log row written in
// one transaction, and its one row read back as the list shows it. An edited patient
// (`id` not 0) is updated, a new one inserted. False when a statement failed or the row is
// not there.
bool saveFloor(std::int64_t id, const QString &pesel, const QString &surname, const QString &name)
{
    try {
        db::Connection &c = *Global::gDBConnection;
        if (c.scalar(QStringLiteral("Select Count(*) From T_Pacjenci Where Pesel = ? And Id <> ?"), {pesel, Value(id)})
                .toInt64()
                .value_or(-1)
            != 0)
            return false;
        const Value user(QStringLiteral("Admin"));
        const Value now(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        const Value gid(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        db::Transaction tx(c);
        if (id != 0) {
            c.execute(QStringLiteral("Update T_Pacjenci Set Pesel = ?, Nazwisko = ?, Imie = ?, Uprawnienie = ?, "
                                     "AdrKod = ?, AdrUlica = ?, AdrMiasto = ?, Inne = ?, ZgodaNaPrzetwarzanie = 1, "
                                     "UpdUser = ?, UpdData = ? Where Id = ?"),
                      {pesel, surname, name, QStringLiteral("U"), QStringLiteral("00-950"), QStringLiteral("DŁUGA 1"),
                       QStringLiteral("ŁÓDŹ"), Value::null(), user, now, Value(id)});
            c.execute(QStringLiteral("Insert Into T_Pacjenci_Log (GID, Id, Pesel, DataUrodzenia, Nazwisko, Imie, "
                                     "Uprawnienie, AdrKod, AdrUlica, AdrMiasto, Inne, Aktywny, ZgodaNaPrzetwarzanie, "
                                     "InsUser, UpdUser, InsData, UpdData) Select ?, Id, Pesel, DataUrodzenia, Nazwisko, "
                                     "Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, Inne, Aktywny, "
                                     "ZgodaNaPrzetwarzanie, InsUser, UpdUser, InsData, UpdData From T_Pacjenci "
                                     "Where Id = ?"),
                      {gid, Value(id)});
        } else {
            const std::vector<Value> row{pesel, surname, name, QStringLiteral("U"), Value::null(), Value::null(),
                                         Value::null(), Value::null(), Value(1), user, now, user, now};
            c.execute(QStringLiteral("Insert Into T_Pacjenci (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, "
                                     "AdrMiasto, Inne, ZgodaNaPrzetwarzanie, InsUser, InsData, UpdUser, UpdData) "
                                     "Values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      row);
            id = c.lastInsertRowId();
            std::vector<Value> log{gid, Value(id)};
            log.insert(log.end(), row.begin(), row.end());
            c.execute(QStringLiteral("Insert Into T_Pacjenci_Log (GID, Id, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, "
                                     "AdrUlica, AdrMiasto, Inne, ZgodaNaPrzetwarzanie, InsUser, InsData, UpdUser, "
                                     "UpdData) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      log);
        }
        tx.commit();
        db::Statement st = c.prepare(QStringLiteral("Select Id, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, "
                                                    "AdrMiasto From T_Pacjenci Where Aktywny = '1' And Id = ?"));
        st.bind(1, Value(id));
        int rows = 0;
        while (st.step()) {
            for (int col = 0; col < 8; ++col) {
                if (st.value(col).isMissing())
                    return false;
            }
            ++rows;
        }
        return rows == 1;
    } catch (const db::Error &) {
        return false;
    }
}

bool complete(const benchmain::Pairs &p) { return !p.path.empty() && p.path.size() == p.floor.size(); }

struct WindowFigures {
    benchmain::Pairs sort;
    std::vector<benchmain::Pairs> searches;
    benchmain::Pairs save;
    benchmain::Pairs add;
    bool ok = true;
    const char *failed = "";
};

// Plays the user in the list window and in the patient dialog it opens, timing each step
// to the repainted grid, its floor run after it.
class WindowRunner : public ui::DialogRunner {
public:
    WindowRunner(int size, const std::vector<QString> &texts, PlainList &plain, WindowFigures &into)
        : m_size(size),
          m_texts(texts),
          m_plain(plain),
          m_into(into)
    {
    }

    int exec(QDialog &d) override
    {
        d.show();
        QApplication::processEvents();
        if (std::strcmp(d.metaObject()->className(), "frmPacjenci") == 0)
            list(d);
        else if (m_patient)
            m_patient(d);
        d.hide();
        return d.result();
    }

private:
    int m_size;
    const std::vector<QString> &m_texts;
    PlainList &m_plain;
    WindowFigures &m_into;
    std::function<void(QDialog &)> m_patient;
    benchmain::Stopwatch m_clock{false};

    void fail(const char *what)
    {
        if (m_into.ok)
            m_into.failed = what;
        m_into.ok = false;
    }

    static QString currentText(QTableView &grid, const char *field)
    {
        const auto *m = static_cast<const RecordsetModel *>(grid.model());
        return m->recordset()->value(QLatin1String(field)).text();
    }

    void list(QDialog &d)
    {
        auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        auto *grid = d.findChild<QTableView *>(QStringLiteral("dgPacjenci"));
        if (!box || !grid)
            return fail("the list window has no grid");
        const auto *model = static_cast<const RecordsetModel *>(grid->model());
        const int surname = model->recordset()->fieldIndex(QStringLiteral("Nazwisko"));
        QHeaderView *header = grid->horizontalHeader();
        const QPoint onSurname(header->sectionViewportPosition(surname) + 5, header->height() / 2);

        // An odd number of clicks leaves the list sorted ascending.
        for (int run = 0; run < kWindowRuns; ++run) {
            const bool pathFirst = run % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool path = (turn == 0) == pathFirst;
                m_clock.restart(path);
                if (path) {
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSurname);
                    QApplication::processEvents();
                } else {
                    m_plain.sortBySurname(run % 2 == 1);
                }
                grid->viewport()->repaint();
                m_clock.stop(m_into.sort, path);
            }
        }
        const QString first = model->index(0, surname).data().toString();
        if (first != m_plain.columns[PlainList::kSurname][std::size_t(m_plain.bySurname.front())].toString())
            return fail("the header click sorted otherwise than the collation");

        m_into.searches.assign(m_texts.size(), benchmain::Pairs());
        for (int run = 0; run < kWindowRuns; ++run) {
            const bool pathFirst = run % 2 == 0;
            for (std::size_t i = 0; i < m_texts.size(); ++i) {
                int shown = -1;
                std::size_t hits = 0;
                for (int turn = 0; turn < 2; ++turn) {
                    const bool path = (turn == 0) == pathFirst;
                    if (path)
                        box->setText(m_texts[i]);
                    m_clock.restart(path);
                    if (path) {
                        QTest::keyClick(box, Qt::Key_Return);
                        QApplication::processEvents();
                    } else {
                        hits = m_plain.search(m_texts[i]);
                    }
                    grid->viewport()->repaint();
                    m_clock.stop(m_into.searches[i], path);
                    if (path)
                        shown = grid->model()->rowCount();
                }
                if (hits == 0 || std::size_t(shown) != hits)
                    return fail("the search found otherwise than the scan");
            }
        }

        // Back to the whole list, sorted by surname.
        box->clear();
        QTest::keyClick(box, Qt::Key_Return);
        for (int run = 0; run < kWindowRuns; ++run) {
            const bool pathFirst = run % 2 == 0;
            // Each save moves its patient to another place in the sorted list.
            const QString renamed = QStringLiteral("ŻUK%1").arg(run);
            const std::int64_t floorId = m_plain.ids[std::size_t(m_size / 2 + run)];
            if (!pathFirst && !saveFloorRun(m_into.save, floorId, renamed, *grid))
                return fail("the floor of a save failed");
            grid->setCurrentIndex(model->index(grid->model()->rowCount() / 3 + run, surname));
            m_patient = [&](QDialog &dlg) {
                auto *text = dlg.findChild<QLineEdit *>(QStringLiteral("txtNazwisko"));
                auto *save = dlg.findChild<QPushButton *>(QStringLiteral("cmdZapisz"));
                if (!text || !save)
                    return fail("the patient dialog has no surname or no save");
                text->setText(renamed);
                m_clock.restart();
                save->click();
            };
            QTest::keyClick(grid, Qt::Key_F6);
            QApplication::processEvents();
            grid->viewport()->repaint();
            m_clock.stop(m_into.save, true);
            if (currentText(*grid, "Nazwisko") != renamed)
                return fail("the saved patient is not the current row");
            if (pathFirst && !saveFloorRun(m_into.save, floorId, renamed, *grid))
                return fail("the floor of a save failed");
        }

        for (int run = 0; run < kWindowRuns; ++run) {
            const bool pathFirst = run % 2 == 0;
            const QString surnameAdded = QStringLiteral("DODANY%1").arg(run);
            const QString peselAdded = pesel(m_size + 2 * run);
            if (!pathFirst && !addFloorRun(m_into.add, pesel(m_size + 2 * run + 1), surnameAdded, *grid))
                return fail("the floor of an addition failed");
            m_patient = [&](QDialog &dlg) {
                auto *peselBox = dlg.findChild<QLineEdit *>(QStringLiteral("txtPesel"));
                auto *text = dlg.findChild<QLineEdit *>(QStringLiteral("txtNazwisko"));
                auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("txtImie"));
                auto *save = dlg.findChild<QPushButton *>(QStringLiteral("cmdZapisz"));
                if (!peselBox || !text || !name || !save)
                    return fail("the patient dialog lacks a field");
                peselBox->setText(peselAdded);
                text->setText(surnameAdded);
                name->setText(QStringLiteral("JAN"));
                m_clock.restart();
                save->click();
            };
            QTest::keyClick(grid, Qt::Key_F7);
            QApplication::processEvents();
            grid->viewport()->repaint();
            m_clock.stop(m_into.add, true);
            if (currentText(*grid, "Nazwisko") != surnameAdded)
                return fail("the added patient is not the current row");
            if (pathFirst && !addFloorRun(m_into.add, pesel(m_size + 2 * run + 1), surnameAdded, *grid))
                return fail("the floor of an addition failed");
        }
        m_patient = {};
    }

    // The floor of a save of the patient `id` renamed: his PESEL and first name read
    // before the clock, as the dialog has them when its save is clicked.
    bool saveFloorRun(benchmain::Pairs &into, std::int64_t id, const QString &renamed, QTableView &grid)
    {
        db::Statement st = Global::gDBConnection->prepare(QStringLiteral("Select Pesel, Imie From T_Pacjenci Where Id = ?"));
        st.bind(1, Value(id));
        if (!st.step())
            return false;
        const QString peselOf = st.value(0).text(), name = st.value(1).text();
        st.reset();
        m_clock.restart(false);
        const bool ok = saveFloor(id, peselOf, renamed, name);
        grid.viewport()->repaint();
        m_clock.stop(into, false);
        return ok;
    }

    bool addFloorRun(benchmain::Pairs &into, const QString &peselAdded, const QString &surnameAdded, QTableView &grid)
    {
        m_clock.restart(false);
        const bool ok = saveFloor(0, peselAdded, surnameAdded, QStringLiteral("JAN"));
        grid.viewport()->repaint();
        m_clock.stop(into, false);
        return ok;
    }
};

// One line of the table: min / median of path and floor, the ratio and its goal (`bound`,
// held by hand); by hand also the ratio of CPU time, which the load of a busy machine moves
// less.
void row(const char *what, int size, const benchmain::Pairs &p, double held, double bound)
{
    const std::vector<double> &path = p.pathHeld(), &floor = p.floorHeld();
    std::printf("%-38s %9d  path %9.2f / %9.2f ms  floor %9.2f / %9.2f ms (%s)  ratio %6.2f", what, size,
                ms(path, true), ms(path, false), ms(floor, true), ms(floor, false), benchmain::Pairs::clock(),
                held);
    if (!benchmain::underCTest())
        std::printf(" (of CPU time %5.2f)", p.cpuRatio());
    std::printf("  goal %6.2f%s\n", bound, benchmain::underCTest() ? " (held by hand)" : "");
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0)
        return firstLoadChild(argc, argv, argv[2], argv[3]);
    const bool fast = argc > 1 && std::strcmp(argv[1], "--fast") == 0;
    // CTest's run (`--fast`) leaves out ten times: its ratios are checked at the smaller
    // sizes, and on a machine busy four times over the largest register alone takes
    // minutes to make.
    const std::vector<int> sizes =
        benchmain::sizes(argc, argv, fast ? std::vector<int>{1, 4} : std::vector<int>{1, 4, 10});
    if (sizes.empty())
        return 2;
    const bool budgets = !fast && !benchmain::underCTest();

    dzclock::keepLocalZone();  // as the program starts
    heap::keepFreedMemory();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also from a run cut short
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    // Under CTest a twentieth: valgrind counts its run some fifty times slower, and the
    // register of 1x and 4x both stay in SQLite's page cache, so that a warm load reads
    // the pages at both sizes or at neither.
    const int base = fast ? (benchmain::underCTest() ? 5000 : 20000) : 100000;
    const std::vector<QString> texts{QStringLiteral("wiśniewski1"), QStringLiteral("łódź")};

    bool failed = false;
    auto goal = [&](bool met, const char *what, int size) {
        if (!met) {
            std::printf("  GOAL MISSED: %s at %d patients\n", what, size);
            failed = true;
        }
    };
    // How each path grows with the register (benchmain::Growth), by its line's name.
    std::map<std::string, benchmain::Growth> growths;
    // A line of the table, the ratio held to its goal (by hand) and the growth of the path's
    // instructions (held under CTest). `fastest`: the ratio of the least run of each side
    // rather than the median of the pairs'.
    auto ratio = [&](const char *what, int times, int size, const benchmain::Pairs &p, const Goal &g,
                     bool fastest = false) {
        const double held = fastest ? p.fastestRatio() : p.ratio();
        row(what, size, p, held, g.goal);
        goal(benchmain::goalMet(held, g.goal), g.what, size);
        goal(growths.try_emplace(what, what, 100000.0 / base).first->second.add(times, p),
             "the instructions within their record, at the real size and in their growth", size);
    };
    std::printf("%-38s %9s  %s\n", "path", "patients", "min / median of the runs; ratio: median of paired runs");
    for (const int times : sizes) {
        const int size = base * times;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("baza%1.mdb").arg(times));
        if (!makeRegister(file, size)) {
            std::fprintf(stderr, "cannot make the patient register\n");
            return 1;
        }

        // In new processes, the path and its floor taking turns which goes first.
        benchmain::Pairs first;
        for (int run = 0; run < kRuns; ++run) {
            const QString self = QCoreApplication::applicationFilePath();
            for (int turn = 0; turn < 2; ++turn) {
                const bool path = (turn == 0) == (run % 2 == 1);
                std::vector<double> uncounted;  // a floor's instructions, never held
                if (!(path ? firstLoadInNewProcess(self, file, "path", first.path, first.pathCpu, first.pathCount)
                           : firstLoadInNewProcess(self, file, "floor", first.floor, first.floorCpu, uncounted))) {
                    std::fprintf(stderr, "a first load failed\n");
                    return 1;
                }
            }
        }
        // Each run is a process of its own, of a tenth of a second: whatever else the machine
        // does (another process on the core's sibling, its memory's first touch) only adds to
        // it, and under CTest the median of the pairs moved between 1.3 and 2.3 from run to
        // run while the least of each side held its ratio to a few hundredths. So the first
        // load is held by its fastest runs.
        ratio("first load (new process)", times, size, first, kFirstLoad, true);

        benchmain::Pairs warm;
        for (int run = 0; run < kRuns; ++run) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool path = (turn == 0) == (run % 2 == 1);
                benchmain::Stopwatch clock(path);
                if ((path ? loadList() : plainQuery()) != size)
                    return 1;
                clock.stop(warm, path);
            }
        }
        ratio("warm load", times, size, warm, kWarmLoad);

        PlainList plain;
        plain.read();
        WindowFigures window;
        auto previous = ui::setDialogRunner(std::make_unique<WindowRunner>(size, texts, plain, window));
        {
            frmPacjenci w;
            w.setworkMode(1);
            w.Show();
        }
        ui::setDialogRunner(std::move(previous));
        if (!window.ok || !complete(window.sort) || !complete(window.save) || !complete(window.add)
            || window.searches.size() != texts.size()) {
            std::fprintf(stderr, "the window's steps did not run: %s\n", window.failed);
            return 1;
        }
        ratio("header click on Nazwisko (to paint)", times, size, window.sort, kSort);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const benchmain::Pairs &s = window.searches[i];
            const QByteArray what = "sorted search \"" + texts[i].toUtf8() + "\" (Enter to paint)";
            ratio(what.constData(), times, size, s, kSearch);
            if (budgets && times != 4)
                goal(ms(s.path, false) < (times == 10 ? 150 : 50), "sorted search within its budget", size);
        }
        ratio("save an edited patient (to paint)", times, size, window.save, kSave);
        ratio("add a patient (to paint)", times, size, window.add, kAdd);
        if (budgets && times == 1) {
            goal(ms(window.save.path, false) < 50, "save within 50 ms", size);
            goal(ms(window.add.path, false) < 50, "addition within 50 ms", size);
        }
        Global::gDBConnection.reset();
    }
    return failed ? 1 : 0;
}
