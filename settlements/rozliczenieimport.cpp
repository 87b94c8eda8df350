#include "settlements/rozliczenieimport.h"
#include "platform/core/reasons.h"
#include "platform/xml/elementwalk.h"
#include "platform/xml/xmldocument.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlements/rozliczenie.h"
#include "shell/functions.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const QString kOwner = QStringLiteral("RozliczenieImport");
const QString kCrLf = QStringLiteral("\r\n");

QString badFormat(const QString &file, const QString &what)
{
    return QStringLiteral("Niepoprawny format pliku: ") + file + QStringLiteral(" !") + kCrLf + what;
}

// A refusal with its own reason for the user (a value out of range, a text too long).
struct Odmowa : reasons::Failure {
    explicit Odmowa(const QString &reason) : reasons::Failure(reason) {}
};

using Atrybuty = std::vector<xml::Node::Attribute>;

// Attributes are matched by their local name, as elements are.
const QString *find(const Atrybuty &a, const char *name)
{
    const QLatin1String wanted(name);
    for (const xml::Node::Attribute &x : a)
        if (x.localName == wanted)
            return &x.value;
    return nullptr;
}

bool has(const Atrybuty &a, const char *name) { return find(a, name) != nullptr; }

// The header's attributes are kept; a position's are read where the walk stands, by the
// same rule of local names.
QString attr(const Atrybuty &a, const char *name)
{
    const QString *v = find(a, name);
    return v ? v->trimmed() : QString();
}

QString attr(const xml::ElementWalk::Attributes &a, const char *name)
{
    const std::optional<QString> v = a.value(name);
    return v ? v->trimmed() : QString();
}

// A whole number of an attribute within [min, max]; an absent or empty one is 0. `where`
// names the element for the refusal (made only then).
template <typename A, typename Where>
std::int64_t number(const A &a, const char *name, std::int64_t min, std::int64_t max, const Where &where)
{
    const QString v = attr(a, name);
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong x = v.toLongLong(&ok);
    if (!ok || x < min || x > max)
        throw Odmowa(QStringLiteral("%1: wartość \"%2\" atrybutu %3 jest niepoprawna lub poza zakresem.")
                         .arg(QString(where()), v, QString::fromLatin1(name)));
    return x;
}

template <typename A, typename Where>
std::optional<QString> text(const A &a, const char *name, int size, const Where &where)
{
    const QString v = attr(a, name);
    if (v.isEmpty())
        return std::nullopt;
    if (v.size() > size)
        throw Odmowa(QStringLiteral("%1: atrybut %2 ma więcej niż %3 znaków.")
                         .arg(QString(where()), QString::fromLatin1(name))
                         .arg(size));
    return v;
}

// A long walk lets the window repaint its progress once it is under way and then every 50 ms
// or so; what the user does meanwhile waits until the import is done, so nothing can change
// the data under it. The first repaint waits for no clock, so a walk of some thousand nodes
// shows its progress however fast the machine is.
class Repaint {
public:
    void operator()()
    {
        if ((++m_nodes & 1023) != 0 || (m_last.isValid() && m_last.elapsed() < 50))
            return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_last.restart();
    }

private:
    QElapsedTimer m_last;
    unsigned m_nodes = 0;
};

bool is(const char *name, const char *wanted) { return std::strcmp(name, wanted) == 0; }

const char *const kSprawozdanie = "potw-spraw-rozlicz-qrtek";
const char *const kProblem = "problem";
const char *const kKontener = "potw-poz-spraw-qrtek";
const char *const kPozycja = "potw-poz-rozl-qrtek";

// Where the walk stands among the elements it reads: the first report element under the
// root and the first position container in it (later ones are ignored). Both walks
// feed it every element at depth 2 or less.
struct Miejsce {
    bool wSprawozdaniu = false, sprawozdanieBylo = false;
    bool wKontenerze = false, kontenerByl = false;

    enum class Co { Nic, Sprawozdanie, Problem, Kontener };
    Co poczatek(int d, const char *name)
    {
        if (d == 1 && !sprawozdanieBylo && is(name, kSprawozdanie)) {
            sprawozdanieBylo = wSprawozdaniu = true;
            return Co::Sprawozdanie;
        }
        if (d == 2 && wSprawozdaniu) {
            if (is(name, kProblem))
                return Co::Problem;
            if (is(name, kKontener) && !kontenerByl) {
                kontenerByl = wKontenerze = true;
                return Co::Kontener;
            }
        }
        return Co::Nic;
    }
    void koniec(int d)
    {
        if (d == 2)
            wKontenerze = false;
        else if (d == 1)
            wSprawozdaniu = false;
    }
};

constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

// What the check found in the file, for the import of the same bytes.
struct RozliczenieImport::Naglowek {
    QString korzen;  // the root's local name
    Atrybuty komunikat;
    std::optional<Atrybuty> swiadczeniodawca;
    std::optional<Atrybuty> sprawozdanie;
    std::optional<Atrybuty> problem;  // the first finding on the whole report
    int dzieci = -1;                  // child nodes of the position container; -1: none
};

const QString RozliczenieImport::OpisBledowPozycji = QStringLiteral("Rozliczenie zawiera błędne pozycje");

RozliczenieImport::RozliczenieImport(QObject *parent) : QObject(parent) {}

bool RozliczenieImport::CheckXMLHead(const QString &xmlFile, std::int64_t &idRozliczenia, QString &msg)
{
    msg.clear();
    m_bytes.reset();
    m_naglowek.reset();
    m_id = 0;
    const QString catchAll = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile;
    const auto unreadable = [&](const QString &error) {
        Functions::LogMsg(error, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        msg = catchAll + kCrLf + error;
        return false;
    };
    try {
        QString error;
        std::optional<QByteArray> bytes = xml::Document::readFile(xmlFile, &error, MaxBytes);
        if (!bytes)
            return unreadable(error);

        // The whole file is walked: one that is not well-formed XML is refused here, before
        // the user is asked anything.
        auto h = std::make_shared<Naglowek>();
        {
            xml::ElementWalk walk;
            Miejsce m;
            Repaint repaint;
            walk.onStart = [&](int d, const char *name, const xml::ElementWalk::Attributes &a) {
                repaint();
                if (d == 3 && m.wKontenerze)
                    ++h->dzieci;
                if (d > 2)
                    return;
                if (d == 0) {
                    h->korzen = QString::fromUtf8(name);
                    h->komunikat = a.all();
                    return;
                }
                if (d == 1 && !h->swiadczeniodawca && is(name, "swiadczeniodawca")) {
                    h->swiadczeniodawca = a.all();
                    return;
                }
                switch (m.poczatek(d, name)) {
                case Miejsce::Co::Sprawozdanie: h->sprawozdanie = a.all(); break;
                case Miejsce::Co::Problem:
                    if (!h->problem)
                        h->problem = a.all();
                    break;
                case Miejsce::Co::Kontener: h->dzieci = 0; break;
                case Miejsce::Co::Nic: break;
                }
            };
            walk.onEnd = [&](int d) {
                repaint();
                m.koniec(d);
            };
            // Text, comments and the like are the container's child nodes too.
            walk.onOther = [&](int d) {
                repaint();
                if (d == 3 && m.wKontenerze)
                    ++h->dzieci;
            };
            if (const QString error = walk.run(*bytes); !error.isEmpty())
                return unreadable(error);
            if (h->korzen.isEmpty())
                return unreadable(QStringLiteral("Dokument XML nie ma elementu głównego."));
        }
        if (h->korzen != QLatin1String("komunikat")) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono główny element komunikatu."));
            return false;
        }
        if (!has(h->komunikat, "typ")) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o typie komunikatu."));
            return false;
        }
        if (attr(h->komunikat, "typ") != QLatin1String("P_QRT")) {
            msg = QStringLiteral("Niepoprawny typ komunikatu.");
            return false;
        }
        if (!h->swiadczeniodawca) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o świadczeniodawcy."));
            return false;
        }
        if (!has(*h->swiadczeniodawca, "id-swd")) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o identyfikatorze świadczeniodawcy."));
            return false;
        }
        std::shared_ptr<ustawieniaProps> settings;
        QString settingsMsg;
        // Settings that cannot be read are told as the failure they are, not as a
        // provider the file does not match.
        if (!ustawienia::Load(settings, settingsMsg) && !settingsMsg.isEmpty()) {
            msg = QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf + settingsMsg;
            return false;
        }
        if (!settings || attr(*h->swiadczeniodawca, "id-swd") != settings->KodDuzedavivaa()) {
            msg = QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf
                + QStringLiteral("Identyfikator świadczeniodawcy zawarty w komunikacie nie zgadza się z "
                                 "identyfikatorem świadczeniodawcy wczytującego potwierdzenie.");
            return false;
        }
        if (!h->sprawozdanie) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o sprawozdaniu."));
            return false;
        }
        const Atrybuty &spr = *h->sprawozdanie;
        const auto where = [] { return QStringLiteral("Sprawozdanie"); };
        const QString idDokRozl = attr(spr, "id-dok-rozl");
        // The report is the correction's successor number, which must itself fit.
        const std::int64_t nrKorekty = number(spr, "nr-korekty", kInt16Min, kInt16Max - 1, where);
        number(spr, "nr-przeslania", kInt16Min, kInt16Max, where);
        number(spr, "rok", kInt32Min, kInt32Max, where);
        number(spr, "miesiac", 0, 255, where);

        std::int64_t id = 0;
        if (!rozliczenie::GetIdRozliczenia(idDokRozl, int(nrKorekty + 1), id, msg))
            return false;
        if (id == 0) {
            msg = QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf
                + QStringLiteral("Nie odnaleziono sprawozdania, którego wczytywany komunikat dotyczy.");
            return false;
        }
        bool istnieje = false;
        if (!rozliczenie::IstniejePotwierdzenie4Rozliczenia(id, istnieje, msg))
            return false;
        const QString raport = idDokRozl + QStringLiteral("/nr dok.:") + QString::number(nrKorekty + 1);
        msg = QStringLiteral("Potwierdzenie dotyczy sprawozdania: ") + raport + kCrLf;
        msg += istnieje ? QStringLiteral("Dla tego sprawozdania zostało już wczytane potwierdzenie.") + kCrLf
                + QStringLiteral("Ponowny import nadpisze wcześniej wczytane informacje o błędach. "
                                 "Czy kontynuować?")
                        : QStringLiteral("Czy kontynuować import?");
        idRozliczenia = id;
        m_bytes = std::move(bytes);
        m_naglowek = std::move(h);
        m_file = xmlFile;
        m_id = id;
        return true;
    } catch (const Odmowa &e) {
        msg = catchAll + kCrLf + e.reason();
        return false;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        msg = catchAll + kCrLf + QLatin1Char('[') + told.reason + QLatin1Char(']');
        return false;
    }
}

namespace {

// The positions the message names that this report does not hold: each counted once, the
// first few kept in the order of the message for the success text.
class Obce {
public:
    void add(std::int32_t id)
    {
        if (!m_seen.insert(id).second)
            return;
        if (int(m_first.size()) < RozliczenieImport::ObcePokazane)
            m_first.push_back(id);
    }
    // Empty when there were none.
    QString text() const
    {
        if (m_seen.empty())
            return QString();
        QStringList ids;
        for (const std::int32_t id : m_first)
            ids << QString::number(id);
        QString t = QStringLiteral("Komunikat wskazuje pozycje, których nie ma w tym sprawozdaniu (nie oznaczono "
                                   "wniosków): ")
            + ids.join(QStringLiteral(", "));
        if (m_seen.size() > m_first.size())
            t += QStringLiteral(" i inne, razem %1.").arg(m_seen.size());
        return t;
    }

private:
    std::unordered_set<std::int32_t> m_seen;
    std::vector<std::int32_t> m_first;
};

}  // namespace

bool RozliczenieImport::ImportXML(const QString &xmlFile, std::int64_t idRozliczenie, QString &msg)
{
    msg.clear();
    struct End {
        RozliczenieImport *self;
        ~End() { emit self->EndProgressBar(); }
    } end{this};
    const QString catchAll = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + xmlFile;
    try {
        // Only what the check has read and accepted is stored.
        if (!m_bytes || !m_naglowek || m_file != xmlFile || m_id != idRozliczenie || idRozliczenie <= 0
            || idRozliczenie > kInt32Max)
            throw Odmowa(QStringLiteral("Plik nie został sprawdzony przed importem."));
        const Naglowek &h = *m_naglowek;
        PotwierdzenieRozliczenia p;
        p.idRozliczenie = std::int32_t(idRozliczenie);
        if (const QString *czas = find(h.komunikat, "czas-gen")) {
            const QString t = czas->trimmed();
            QDate d = QDateTime::fromString(t, Qt::ISODate).date();
            if (!d.isValid())
                d = QDate::fromString(t.left(10), Qt::ISODate);
            p.dataGen = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        const auto naglowek = [] { return QStringLiteral("Sprawozdanie"); };
        p.nrPrzeslania = std::int32_t(number(*h.sprawozdanie, "nr-przeslania", kInt32Min, kInt32Max, naglowek));

        const bool wagaRaportu = h.problem && has(*h.problem, "waga");
        if (h.problem) {
            p.Waga = text(*h.problem, "waga", 1, naglowek).value_or(QString());
            p.Kod = text(*h.problem, "kod", 10, naglowek).value_or(QString());
            p.Opis = text(*h.problem, "opis", 250, naglowek).value_or(QString());
        }

        // A failed look-up leaves every position without its order: stored, marking nothing.
        std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> wnioski;
        QString ignored;
        rozliczenie::GetIdWniosek4IdPozycjaRozliczenia(idRozliczenie, wnioski, ignored);
        Obce obce;
        // The refusal of a value met on the way; the storage then undoes what it wrote.
        std::optional<QString> odmowa;
        if (h.dzieci > 0) {
            p.pozycje = [&](PotwierdzenieRozliczenia &wynik, const PotwierdzenieRozliczenia::Dodaj &dodaj) {
                try {
                    emit InitProgresBar(h.dzieci);
                    int najgorsza = 0;
                    QString litera;
                    xml::ElementWalk walk;
                    Miejsce m;
                    Repaint repaint;
                    bool wPozycji = false;
                    PozycjaPotwierdzenia wzor;
                    const auto problem = [&](const xml::ElementWalk::Attributes &a) {
                        const auto gdzie = [&wzor] {
                            return QStringLiteral("Pozycja %1").arg(wzor.IdPozycjaRozliczenia);
                        };
                        PozycjaPotwierdzenia f = wzor;
                        f.Waga = text(a, "waga", 1, gdzie);
                        f.Kod = text(a, "kod", 10, gdzie);
                        f.Opis = text(a, "opis", 250, gdzie);
                        if (f.Waga && waga::severity(*f.Waga) > najgorsza) {
                            najgorsza = waga::severity(*f.Waga);
                            litera = *f.Waga;
                        }
                        dodaj(f);
                    };
                    const auto pozycja = [&](const xml::ElementWalk::Attributes &a) {
                        const int line = walk.line();
                        const auto wLinii = [line] { return QStringLiteral("Pozycja w linii %1").arg(line); };
                        wzor = PozycjaPotwierdzenia();
                        wzor.IdPozycjaRozliczenia =
                            std::int32_t(number(a, "id-poz-rozl", kInt32Min, kInt32Max, wLinii));
                        const auto gdzie = [&wzor] {
                            return QStringLiteral("Pozycja %1").arg(wzor.IdPozycjaRozliczenia);
                        };
                        wzor.IdInstalacji = text(a, "id-inst", 38, gdzie);
                        const auto found = wnioski.find(wzor.IdPozycjaRozliczenia);
                        if (found != wnioski.end()) {
                            wzor.IdWniosek = found->second.first;
                            wzor.IdWniosekPozycja = found->second.second;
                        } else {
                            obce.add(wzor.IdPozycjaRozliczenia);
                        }
                    };
                    // Each child node of the container moves the progress on: a position
                    // once its findings are stored, any other node at once.
                    walk.onStart = [&](int d, const char *name, const xml::ElementWalk::Attributes &a) {
                        repaint();
                        if (d == 4 && wPozycji && is(name, kProblem)) {
                            problem(a);
                        } else if (d == 3 && m.wKontenerze) {
                            if (is(name, kPozycja)) {
                                pozycja(a);
                                wPozycji = true;
                            } else {
                                emit ChangeProgresBar();
                            }
                        } else if (d < 3) {
                            m.poczatek(d, name);
                        }
                    };
                    walk.onEnd = [&](int d) {
                        repaint();
                        if (d == 3 && wPozycji) {
                            wPozycji = false;
                            emit ChangeProgresBar();
                        }
                        m.koniec(d);
                    };
                    walk.onOther = [&](int d) {
                        repaint();
                        if (d == 3 && m.wKontenerze)
                            emit ChangeProgresBar();
                    };
                    // The bytes the check walked, kept since: the attribute guard passed them.
                    if (const QString error = walk.run(*m_bytes, xml::Guard::PassedBefore); !error.isEmpty())
                        throw Odmowa(error);  // the bytes the check walked whole
                    if (!wagaRaportu && najgorsza > 0) {
                        wynik.Waga = litera;
                        wynik.Opis = OpisBledowPozycji;
                    }
                } catch (const Odmowa &e) {
                    odmowa = e.reason();
                    throw;
                }
            };
        }
        if (!rozliczenie::SavePotwierdzenie(p, msg)) {
            if (odmowa)
                msg = catchAll + kCrLf + *odmowa;
            return false;
        }
        msg = QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie.");
        if (const QString o = obce.text(); !o.isEmpty())
            msg += kCrLf + kCrLf + o;
        return true;
    } catch (const Odmowa &e) {
        msg = catchAll + kCrLf + e.reason();
        return false;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        msg = catchAll + kCrLf + QLatin1Char('[') + told.reason + QLatin1Char(']');
        return false;
    }
}
