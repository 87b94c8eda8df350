/*
 * Checks a PXD orders file before import and keeps what those checks need from it. readFile opens
 * the file through PxdFile with a per-order callback that keeps only the lowest and highest
 * nonzero sequence numbers, or the first one that does not read as a number. CheckXMLHead
 * validates the header, refuses a file sent by the own branch or by an unknown one, and on success
 * stores the read file under its absolute path in m_checked. read returns that stored file for the
 * same path, so Nadawca and the range check called after a successful CheckXMLHead do not open the
 * file again. Refusals come back as messages; exceptions are logged and turned into messages.
 */
#include "orders_transfer/wnioskiimport.h"
#include "branches/oddzial.h"
#include "contracts/umowactr.h"
#include "orders_transfer/pxdfile.h"
#include "orders_transfer/pxdread.h"
#include "orders_transfer/transfersupport.h"
#include "platform/core/reasons.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/okresbiezacyprops.h"
#include <QFileInfo>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

using transfer::CrLf;

namespace {

const QString kOwner = QStringLiteral("WnioskiImport");

QString niepoprawny(const QString &path, const QString &reason)
{
    return QStringLiteral("Niepoprawny format pliku: ") + path + QStringLiteral(" !") + CrLf + reason;
}

// A missing attribute gives an empty string, the same as an empty one.
QString attr(const PxdFile::Atrybuty &n, const char *name)
{
    const QString *v = atrybut(n, name);
    return v ? Functions::NzStr(Value(*v)) : QString();
}

// A whole number of the header: missing gives 0, anything unreadable is refused.
qint64 headerWhole(const PxdFile::Atrybuty &n, const char *name, const QString &path)
{
    // An absent "okres-rok" gives 0 here, which readOkres then refuses because 0 is below 1.
    const QString t = attr(n, name);
    if (t.isEmpty())
        return 0;
    const auto v = pxd::readWhole(t);
    if (!v)
        throw reasons::Failure(
            niepoprawny(path, QStringLiteral("Niepoprawna wartość atrybutu %1: %2").arg(QLatin1String(name), t)));
    return *v;
}

// The header's period; a month outside 1..12 or a year a date cannot hold is refused.
struct Okres {
    int rok = 0;
    int miesiac = 0;
    QDate pierwszyDzien() const { return QDate(rok, miesiac, 1); }
};

// Refusal of the range sets msg and returns nullopt, but unreadable text throws from headerWhole,
// so the caller's catch handles that case.
std::optional<Okres> readOkres(const PxdFile::Atrybuty &naglowek, const QString &path, QString &msg)
{
    Okres o;
    o.rok = int(headerWhole(naglowek, "okres-rok", path));
    o.miesiac = int(headerWhole(naglowek, "okres-nr", path));
    // These bounds make pierwszyDzien a valid date; for example, rok 2023 with miesiac 13 is
    // refused here.
    if (o.rok < 1 || o.rok > 9999 || o.miesiac < 1 || o.miesiac > 12) {
        msg = niepoprawny(path, QStringLiteral("Nie udało się odczytać okresu!"));
        return std::nullopt;
    }
    return o;
}

// The sender among the branches of the header year's contract in the contract years,
// else among the program's own branches.
std::shared_ptr<oddzialProps> nadawcaZPliku(const PxdFile::Atrybuty &naglowek, const QString &kod, const QString &path)
{
    auto branch = std::make_shared<oddzialProps>();
    const int rok = int(headerWhole(naglowek, "okres-rok", path));
    const int miesiac = int(headerWhole(naglowek, "okres-nr", path));
    QString ignored;
    // The contract is looked up only from 2008 on and with a real month; the messages of both
    // lookups are discarded, so the caller never learns why a lookup failed.
    if (rok >= 2008 && miesiac >= 1 && miesiac <= 12)
        branch->setidUmowa(umowaCtr::GetUmowaIdByRok(QDate(rok, miesiac, 1), ignored));
    branch->setKod(kod);
    oddzial::Load(branch, ignored);
    return branch;
}

}  // namespace

std::shared_ptr<WnioskiImport::Przeczytany> WnioskiImport::readFile(const QString &xmlFile, QString &error)
{
    // The check reads only the sequence number of each order.
    static constexpr char kLp[] = "lp-zlec-swd";
    auto out = std::make_shared<Przeczytany>();
    NumeryLp &numery = out->numery;
    out->plik = PxdFile::open(xmlFile, MaxFileBytes, error, [&numery](const PxdFile::Wniosek &w) {
        // Once a number fails to read, later orders are ignored. For the numbers 5, "x" and 3, the
        // result is najnizszy 5, najwyzszy 5 and nieczytelny "x".
        if (numery.nieczytelny)
            return;
        const QString t = attr(w.atrybuty, kLp);
        if (t.isEmpty())
            return;
        const auto lp = pxd::readDecimal(t);
        if (!lp) {
            numery.nieczytelny = t;
        } else if (!lp->isZero()) {
            if (!numery.najnizszy || *lp < *numery.najnizszy)
                numery.najnizszy = *lp;
            if (!numery.najwyzszy || *lp > *numery.najwyzszy)
                numery.najwyzszy = *lp;
        }
    }, {kLp});
    // A null result means PxdFile::open gave no file; the reason is whatever it left in error.
    return out->plik ? out : nullptr;
}

std::shared_ptr<WnioskiImport::Przeczytany> WnioskiImport::read(const QString &xmlFile, QString &error) const
{
    // Comparing absolute paths lets a relative and an absolute path to the same file share the
    // stored read; error is left untouched on this path.
    if (m_checked && m_checked->path == QFileInfo(xmlFile).absoluteFilePath())
        return m_checked->plik;
    return readFile(xmlFile, error);
}

std::shared_ptr<oddzialProps> WnioskiImport::Nadawca(const QString &xmlFile, const QString &KodOddzialu)
{
    return Functions::Logged(kOwner, "Nadawca", [&] {
        QString error;
        const auto plik = read(xmlFile, error);
        if (!plik)
            throw reasons::Failure(error);
        return nadawcaZPliku(plik->plik->naglowek(), KodOddzialu, xmlFile);
    });
}

WnioskiImport::WnioskiImport(QObject *parent) : QObject(parent)
{
}

bool WnioskiImport::CheckXMLHead(const QString &xmlFile, QString &KodOddzialu, bool &obowiazkoweLpNaWniosku,
                                 QString &strMsg)
{
    strMsg.clear();
    // The stored file is dropped first, so a failed check leaves nothing cached and later reads
    // open the file again.
    m_checked.reset();
    try {
        QString error;
        auto plik = readFile(xmlFile, error);
        if (!plik) {
            strMsg = transfer::withReason(QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile, error);
            return false;
        }
        const PxdFile::Atrybuty &naglowek = plik->plik->naglowek();
        if (!plik->plik->maNaglowek()) {
            strMsg = niepoprawny(xmlFile, QStringLiteral("Nie odnaleziono nagłówka!"));
            return false;
        }
        // Only presence is checked here: an empty code passes and goes on as an empty sender.
        if (!atrybut(naglowek, "kod-oddzialu")) {
            strMsg = niepoprawny(xmlFile, QStringLiteral("Nie udało się odczytać kodu filii!"));
            return false;
        }
        const QString nadawca = attr(naglowek, "kod-oddzialu");
        const auto okres = readOkres(naglowek, xmlFile, strMsg);
        if (!okres)
            return false;
        const QString taSamaFilia = QStringLiteral("Import nie może zostać wykonany!") + CrLf +
                                    QStringLiteral("Wnioski zostały wyeksportowane z tej samej filii, do której "
                                                   "teraz wykonywany jest import!");
        // A read that fails is told as the failure it is, never as an answer about the file.
        const QString refused = QStringLiteral("Import nie może zostać wykonany!");
        QString readMsg;
        auto branch = std::make_shared<oddzialProps>();
        // From 2008 on, the own branch is the default branch of the contract for the period's
        // first day. Before that, it is the branch code in the settings.
        if (okres->rok >= 2008) {
            branch->setidUmowa(umowaCtr::GetUmowaIdByRok(okres->pierwszyDzien(), readMsg));
            // The contract lookup reports failure only through readMsg, so any message there
            // refuses the import.
            if (!readMsg.isEmpty() || !oddzial::LoadDomyslny(branch, readMsg)) {
                strMsg = refused + CrLf + readMsg;
                return false;
            }
            if (branch->Kod() == nadawca) {
                strMsg = taSamaFilia;
                return false;
            }
            branch->setKod(nadawca);
        } else {
            std::shared_ptr<ustawieniaProps> settings;
            // A settings load that fails without a message does not refuse; settings may then be
            // null, and the own-branch comparison is skipped.
            if (!ustawienia::Load(settings, readMsg) && !readMsg.isEmpty()) {
                strMsg = refused + CrLf + readMsg;
                return false;
            }
            if (settings && settings->KodOddzialu() == nadawca) {
                strMsg = taSamaFilia;
                return false;
            }
            branch->setKod(nadawca);
        }
        // The branch now carries the sender's code, plus the contract id from 2008 on. The Kod and
        // Nazwa read below come from this load.
        if (!oddzial::Load(branch, readMsg)) {
            strMsg = refused + CrLf + readMsg;
            return false;
        }
        KodOddzialu = branch->Kod();
        // An empty code after the load is taken to mean the sender is not in the branch registry.
        if (KodOddzialu.isEmpty()) {
            strMsg = QStringLiteral("Import nie może zostać wykonany!") + CrLf +
                     QStringLiteral("Wnioski zostały wyeksportowane z filii której nie ma w kartotece filii!");
            return false;
        }
        // For example, with the rule in force from some date, a period whose first day is on or
        // after it sets the flag. The flag is never cleared here, so it otherwise keeps the
        // caller's value.
        if (Global::gObowiazujeKomunikat21.isValid() && okres->pierwszyDzien() >= Global::gObowiazujeKomunikat21)
            obowiazkoweLpNaWniosku = true;
        strMsg = QStringLiteral("Wnioski zostały wyeksportowane przez filie: ") + branch->Nazwa() + CrLf +
                 QStringLiteral("Kontynuować import?");
        // The file is stored only after every check has passed, so read reuses only a file that
        // was accepted.
        m_checked = Checked{QFileInfo(xmlFile).absoluteFilePath(), std::move(plik)};
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        KodOddzialu.clear();
        strMsg = transfer::withReason(QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile, told.reason);
        return false;
    }
}

bool WnioskiImport::WszystkieLpWXMLSaZeZdefinowanegoZakresu(const QString &xmlFile, const QString &KodOddzialu,
                                                             QString &strMsg)
{
    try {
        QString error;
        const auto plik = read(xmlFile, error);
        if (!plik)
            throw reasons::Failure(error);
        const auto branch = nadawcaZPliku(plik->plik->naglowek(), KodOddzialu, xmlFile);
        // Without a sender code both bounds are default Decimals, and any nonzero number is
        // compared against them.
        const Decimal od = branch->Kod().isEmpty() ? Decimal() : branch->LpWnioskuOd();
        const Decimal doLp = branch->Kod().isEmpty() ? Decimal() : branch->LpWnioskuDo();
        // The orders in document order stop at the first number outside the range or
        // the first that does not read, whichever comes first.
        const NumeryLp &n = plik->numery;
        // najwyzszy is set together with najnizszy. The lower bound is exclusive and the upper
        // inclusive: with od 100 and doLp 200, 100 and 201 fail, while 101 to 200 pass.
        if (n.najnizszy && (*n.najnizszy <= od || *n.najwyzszy > doLp))
            return false;
        // The range is tested first, so a number out of range before an unreadable one gives false
        // rather than an exception.
        if (n.nieczytelny)
            throw reasons::Failure(QStringLiteral("Niepoprawny numer porządkowy: ") + *n.nieczytelny);
        return true;
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(kOwner, QStringLiteral("WszystkieLpWXMLSaZeZdefinowanegoZakresu")));
        strMsg = QStringLiteral("Wystąpił błąd podczas sprawdzania zakresow Lp w pliku: ") + xmlFile;
        // An error also returns true, with strMsg set, so only strMsg tells it apart from a pass.
        return true;
    }
}
