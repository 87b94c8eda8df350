#include "settlements/rozliczenieimport.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlements/rozliczenie.h"
#include "shell/functions.h"
#include <QDateTime>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const QString kOwner = QStringLiteral("RozliczenieImport");
const QString kCrLf = QStringLiteral("\r\n");

QString badFormat(const QString &file, const QString &what)
{
    return QStringLiteral("Niepoprawny format pliku: ") + file + QStringLiteral(" !") + kCrLf + what;
}

// A refusal with its own reason for the user (a value out of range, a text too long).
struct Odmowa : std::runtime_error {
    explicit Odmowa(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

QString attr(const xml::Node &n, const char *name)
{
    return n.attribute(QString::fromLatin1(name)).value_or(QString()).trimmed();
}

// A whole number of an attribute within [min, max]; an absent or empty one is 0. `where`
// names the element for the refusal (made only then).
template <typename Where>
std::int64_t number(const xml::Node &n, const char *name, std::int64_t min, std::int64_t max, const Where &where)
{
    const QString v = attr(n, name);
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong x = v.toLongLong(&ok);
    if (!ok || x < min || x > max)
        throw Odmowa(QStringLiteral("%1: wartość \"%2\" atrybutu %3 jest niepoprawna lub poza zakresem.")
                         .arg(QString(where()), v, QString::fromLatin1(name)));
    return x;
}

template <typename Where>
std::optional<QString> text(const xml::Node &n, const char *name, int size, const Where &where)
{
    const QString v = attr(n, name);
    if (v.isEmpty())
        return std::nullopt;
    if (v.size() > size)
        throw Odmowa(QStringLiteral("%1: atrybut %2 ma więcej niż %3 znaków.")
                         .arg(QString(where()), QString::fromLatin1(name))
                         .arg(size));
    return v;
}

constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

const QString RozliczenieImport::OpisBledowPozycji = QStringLiteral("Rozliczenie zawiera błędne pozycje");

RozliczenieImport::RozliczenieImport(QObject *parent) : QObject(parent) {}

bool RozliczenieImport::CheckXMLHead(const QString &xmlFile, std::int64_t &idRozliczenia, QString &msg)
{
    msg.clear();
    m_doc.reset();
    m_id = 0;
    const QString catchAll = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile;
    try {
        QString error;
        std::optional<xml::Document> doc = xml::Document::parseFile(xmlFile, &error, MaxBytes);
        if (!doc) {
            Functions::LogMsg(error, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
            msg = catchAll + kCrLf + error;
            return false;
        }
        const xml::Node root = doc->root();
        if (root.localName() != QLatin1String("komunikat")) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono główny element komunikatu."));
            return false;
        }
        if (!root.hasAttribute(QStringLiteral("typ"))) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o typie komunikatu."));
            return false;
        }
        if (attr(root, "typ") != QLatin1String("P_QRT")) {
            msg = QStringLiteral("Niepoprawny typ komunikatu.");
            return false;
        }
        const xml::Node swd = root.firstChildElement(QStringLiteral("swiadczeniodawca"));
        if (swd.isNull()) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o świadczeniodawcy."));
            return false;
        }
        if (!swd.hasAttribute(QStringLiteral("id-swd"))) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o identyfikatorze świadczeniodawcy."));
            return false;
        }
        std::shared_ptr<ustawieniaProps> settings;
        QString ignored;
        ustawienia::Load(settings, ignored);
        if (!settings || attr(swd, "id-swd") != settings->KodDuzedavivaa()) {
            msg = QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf
                + QStringLiteral("Identyfikator świadczeniodawcy zawarty w komunikacie nie zgadza się z "
                                 "identyfikatorem świadczeniodawcy wczytującego potwierdzenie.");
            return false;
        }
        const xml::Node spr = root.firstChildElement(QStringLiteral("potw-spraw-rozlicz-qrtek"));
        if (spr.isNull()) {
            msg = badFormat(xmlFile, QStringLiteral("Nie odnaleziono informacji o sprawozdaniu."));
            return false;
        }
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
        m_doc = std::move(doc);
        m_file = xmlFile;
        m_id = id;
        return true;
    } catch (const Odmowa &e) {
        msg = catchAll + kCrLf + e.reason();
        return false;
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        msg = catchAll;
        return false;
    }
}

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
        if (!m_doc || m_file != xmlFile || m_id != idRozliczenie || idRozliczenie <= 0 || idRozliczenie > kInt32Max)
            throw Odmowa(QStringLiteral("Plik nie został sprawdzony przed importem."));
        const xml::Node root = m_doc->root();
        PotwierdzenieRozliczenia p;
        p.idRozliczenie = std::int32_t(idRozliczenie);
        if (const std::optional<QString> czas = root.attribute(QStringLiteral("czas-gen"))) {
            const QString t = czas->trimmed();
            QDate d = QDateTime::fromString(t, Qt::ISODate).date();
            if (!d.isValid())
                d = QDate::fromString(t.left(10), Qt::ISODate);
            p.dataGen = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        const xml::Node spr = root.firstChildElement(QStringLiteral("potw-spraw-rozlicz-qrtek"));
        const auto naglowek = [] { return QStringLiteral("Sprawozdanie"); };
        p.nrPrzeslania = std::int32_t(number(spr, "nr-przeslania", kInt32Min, kInt32Max, naglowek));

        bool wagaRaportu = false;
        const xml::Node problem = spr.firstChildElement(QStringLiteral("problem"));
        if (!problem.isNull()) {
            wagaRaportu = problem.hasAttribute(QStringLiteral("waga"));
            p.Waga = text(problem, "waga", 1, naglowek).value_or(QString());
            p.Kod = text(problem, "kod", 10, naglowek).value_or(QString());
            p.Opis = text(problem, "opis", 250, naglowek).value_or(QString());
        }

        QList<std::int32_t> obce;
        // A failed look-up leaves every position without its order: stored, marking nothing.
        std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> wnioski;
        QString ignored;
        rozliczenie::GetIdWniosek4IdPozycjaRozliczenia(idRozliczenie, wnioski, ignored);
        const xml::Node lista = spr.firstChildElement(QStringLiteral("potw-poz-spraw-qrtek"));
        const std::vector<xml::Node> dzieci = lista.childNodes();
        if (!dzieci.empty()) {
            p.pozycje.emplace();
            emit InitProgresBar(int(dzieci.size()));
            for (const xml::Node &n : dzieci) {
                if (n.isElement() && n.localName() == QLatin1String("potw-poz-rozl-qrtek")) {
                    const auto pozycja = [&n] { return QStringLiteral("Pozycja w linii %1").arg(n.line()); };
                    PozycjaPotwierdzenia wzor;
                    wzor.IdPozycjaRozliczenia = std::int32_t(number(n, "id-poz-rozl", kInt32Min, kInt32Max, pozycja));
                    const auto gdzie = [&wzor] { return QStringLiteral("Pozycja %1").arg(wzor.IdPozycjaRozliczenia); };
                    wzor.IdInstalacji = text(n, "id-inst", 38, gdzie);
                    const auto found = wnioski.find(wzor.IdPozycjaRozliczenia);
                    if (found != wnioski.end()) {
                        wzor.IdWniosek = found->second.first;
                        wzor.IdWniosekPozycja = found->second.second;
                    } else if (!obce.contains(wzor.IdPozycjaRozliczenia)) {
                        obce << wzor.IdPozycjaRozliczenia;
                    }
                    for (const xml::Node &pr : n.childElements(QStringLiteral("problem"))) {
                        PozycjaPotwierdzenia r = wzor;
                        r.Waga = text(pr, "waga", 1, gdzie);
                        r.Kod = text(pr, "kod", 10, gdzie);
                        r.Opis = text(pr, "opis", 250, gdzie);
                        if (!wagaRaportu && r.Waga && waga::severity(*r.Waga) > waga::severity(p.Waga)) {
                            p.Waga = *r.Waga;
                            p.Opis = OpisBledowPozycji;
                        }
                        p.pozycje->push_back(std::move(r));
                    }
                }
                emit ChangeProgresBar();
            }
        }
        if (!rozliczenie::SavePotwierdzenie(p, msg))
            return false;
        msg = QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie.");
        if (!obce.isEmpty()) {
            QStringList ids;
            for (const std::int32_t id : obce)
                ids << QString::number(id);
            msg += kCrLf + kCrLf
                + QStringLiteral("Komunikat wskazuje pozycje, których nie ma w tym sprawozdaniu (nie oznaczono "
                                 "wniosków): ")
                + ids.join(QStringLiteral(", "));
        }
        return true;
    } catch (const Odmowa &e) {
        msg = catchAll + kCrLf + e.reason();
        return false;
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(kOwner, QStringLiteral("ImportXML")));
        msg = catchAll;
        return false;
    }
}
