// Rules over the positions of one order: repairs and supplies, monthly supply items,
// supply periods, zero values, benefit codes, commercial products and contract items.
#include "catalogue/srodekpersist.h"
#include "orders/wniosekokresy.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "orders/wniosekrulesdetail.h"
#include "platform/core/reasons.h"
#include <functional>

using namespace wniosekRulesDetail;

namespace {

// Appends one code to a comma list, skipping empty codes and putting ", " only between entries: ""
// then "A" gives "A", then "B" gives "A, B", then "" leaves "A, B".
void dopisz(QString &kody, const QString &kod)
{
    if (kod.isEmpty())
        return;
    if (!kody.isEmpty())
        kody += QStringLiteral(", ");
    kody += kod;
}

// The codes of the positions that `nalezy` picks, joined by ", ".
bool wybierzKody(const char *rule, const wniosekProps &props, QString &kody,
                 const std::function<bool(const Recordset &)> &nalezy, bool gdyPuste)
{
    // With no positions the result is false whatever gdyPuste asks, and kody keeps what the caller
    // passed, since it is cleared only after this check.
    return Functions::Logged(RulesOwner, rule, [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return false;
        kody.clear();
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            if (nalezy(*rs))
                dopisz(kody, str(*rs, "KodSrodka"));
        // gdyPuste picks the sense: true means the rule holds when no row was picked, false means
        // it holds when at least one was. A picked row with an empty code adds nothing, so it
        // counts as not picked, and a code picked on several rows is listed each time.
        return kody.isEmpty() == gdyPuste;
    });
}

// The common frame of the list rules: each run of qualifying rows of one code lists the
// code once.
bool listaKodow(const char *rule, const wniosekProps &props, QStringList &lista,
                const std::function<bool(const Recordset &)> &kwalifikuje)
{
    // lista is cleared before the logged body, so it is empty when there are no positions.
    lista.clear();
    return Functions::Logged(RulesOwner, rule, [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return false;
        QString ostatni;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            if (!kwalifikuje(*rs))
                continue;
            const QString kod = str(*rs, "KodSrodka");
            // Only qualifying rows move ostatni, so A (qualifying), B (not), A (qualifying) lists
            // A once, while A, B, A all qualifying lists A, B, A. Because ostatni starts empty, a
            // first qualifying row with an empty code is not listed.
            if (kod != ostatni) {
                lista.append(kod);
                ostatni = kod;
            }
        }
        return !lista.isEmpty();
    });
}

}  // namespace

bool wniosekRules::WszystkiePozycjeToNaprawa(const wniosekProps &props, QString &kody)
{
    // Picks rows whose Typ, upper-cased, is not "N"; with gdyPuste true the result is true only
    // when every position is a repair, and otherwise kody holds the other codes.
    return wybierzKody(
        "WszystkiePozycjeToNaprawa", props, kody,
        [](const Recordset &rs) { return str(rs, "Typ").toUpper() != QLatin1String("N"); }, true);
}

bool wniosekRules::SaPozycjeNaprawy(const wniosekProps &props, QString &kody)
{
    // Picks repair rows (Typ "N" in any case); true when at least one such row has a code.
    return wybierzKody(
        "SaPozycjeNaprawy", props, kody,
        [](const Recordset &rs) { return str(rs, "Typ").toUpper() == QLatin1String("N"); }, false);
}

bool wniosekRules::SaPozycjeZaopatrzenieComiesieczne(const wniosekProps &props, QString &kody)
{
    // kody is not cleared here: codes are appended to what it holds and the result is true
    // whenever it ends non-empty, so the callers below pass an empty string.
    return Functions::Logged(RulesOwner, "SaPozycjeZaopatrzenieComiesieczne", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return false;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString kod = str(*rs, "KodSrodka");
            // The catalogue item is looked up for every row, repeated codes included, against the
            // order's contract and date; only a flag value of exactly 1 selects the code.
            if (wczytajSrodek(kod, props.idUmowa(), props.Data())->ZaopatrzenieComiesieczne() == 1)
                dopisz(kody, kod);
        }
        return !kody.isEmpty();
    });
}

bool wniosekRules::JednakoweOkresyVivedizirade(const wniosekProps &props)
{
    // Starts true so that missing or empty positions count as equal periods; the logged call's own
    // result is ignored.
    bool jednakowe = true;
    Functions::Logged(RulesOwner, "JednakoweOkresyVivedizirade", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return;
        rs->moveFirst();
        // Every row, the first included, is compared with the first row's period length, and the
        // first difference stops the loop.
        const Decimal wzorzec = dec(*rs, "OkresVivediziradeDlugosc");
        for (; !rs->eof(); rs->moveNext()) {
            if (dec(*rs, "OkresVivediziradeDlugosc") != wzorzec) {
                jednakowe = false;
                break;
            }
        }
    });
    return jednakowe;
}

bool wniosekRules::ZeroweWartosci(const wniosekProps &props, QStringList &lista)
{
    return listaKodow("ZeroweWartosci", props, lista, [](const Recordset &rs) {
        // A row qualifies when either its gross value or its quantity is zero.
        return dec(rs, "Brutto").isZero() || dec(rs, "Ilosc").isZero();
    });
}

bool wniosekRules::BrakOkresuObowiazywania(const wniosekProps &props, QStringList &lista)
{
    return listaKodow("BrakOkresuObowiazywania", props, lista,
                      [](const Recordset &rs) { return str(rs, "OkresVivediziradeOd").isEmpty(); });
}

bool wniosekRules::BrakIdProduktuHandlowego(const wniosekProps &props, QStringList &lista)
{
    return listaKodow("BrakIdProduktuHandlowego", props, lista,
                      [](const Recordset &rs) { return dec(rs, "IdProdHandl").isZero(); });
}

bool wniosekRules::BrakKoduSwiadczenia(const wniosekProps &props, QStringList &lista)
{
    return listaKodow("BrakKoduSwiadczenia", props, lista,
                      [](const Recordset &rs) { return str(rs, "KodSwiadczenia").isEmpty(); });
}

QString wniosekRules::GetKodSwiadczeniaSrodka(const QString &KodSrodka, const wniosekProps &props)
{
    return wczytajSrodek(KodSrodka, props.idUmowa(), props.Data())->KodSwiadczenia();
}

bool wniosekRules::NiepoprawnyKoduSwiadczenia(const wniosekProps &props, QStringList &lista)
{
    // Rows with no benefit code are left out here, as BrakKoduSwiadczenia reports them; each row
    // with a code costs one catalogue lookup.
    return listaKodow("NiepoprawnyKoduSwiadczenia", props, lista, [&](const Recordset &rs) {
        const QString kod = str(rs, "KodSwiadczenia");
        return !kod.isEmpty() && kod != GetKodSwiadczeniaSrodka(str(rs, "KodSrodka"), props);
    });
}

bool wniosekRules::BrakSrodkaNaUmowie(const wniosekProps &props, QStringList &lista)
{
    // Unlike listaKodow, runs are formed over all rows, and pierwszy makes the first row looked up
    // even when its code is empty; each looked-up item whose id is 0 puts its code on the list.
    lista.clear();
    return Functions::Logged(RulesOwner, "BrakSrodkaNaUmowie", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return false;
        QString poprzedni;
        bool pierwszy = true;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString kod = str(*rs, "KodSrodka");
            // Each run of equal codes is looked up once.
            if (!pierwszy && kod == poprzedni)
                continue;
            pierwszy = false;
            poprzedni = kod;
            if (wczytajSrodek(kod, props.idUmowa(), props.Data())->id() == 0)
                lista.append(kod);
        }
        return !lista.isEmpty();
    });
}

bool wniosekRules::SaPokrywajaceSieOkresyVivedizirade(const wniosekProps &props, QStringList &lista)
{
    bool znaleziono = false;
    return Functions::Logged(RulesOwner, "SaPokrywajaceSieOkresyVivedizirade", [&] {
        auto rs = props.Pozycje();
        // A missing recordset throws instead of returning false; an empty one simply finds
        // nothing.
        if (!rs)
            throw reasons::Failure(QStringLiteral("brak pozycji wniosku"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString kod = str(*rs, "KodSrodka");
            Recordset wczesniejsze;
            // Earlier issues of the same code are searched by the order's PESEL, document number
            // and id; when the call returns false the row is skipped.
            if (!srodekPersist::SaJuzPobraneTakiePrzedmioty(kod, props.Pesel(), props.NrDokumentu(), props.id(),
                                                            wczesniejsze))
                continue;
            const QString od = str(*rs, "OkresVivediziradeOd");
            const auto dlugosc = std::int32_t(whole(*rs, "OkresVivediziradeDlugosc"));
            for (wczesniejsze.moveFirst(); !wczesniejsze.eof(); wczesniejsze.moveNext()) {
                // The row's start and length are compared with each earlier issue. A code that
                // overlaps several times is listed once, and lista is appended to without being
                // cleared, so callers pass it empty.
                if (!wniosekOkresy::PokrywajaSieOkresy(od, dlugosc, str(wczesniejsze, "OkresVivediziradeOd"),
                                                       std::int32_t(whole(wczesniejsze, "OkresVivediziradeDlugosc"))))
                    continue;
                znaleziono = true;
                if (!lista.contains(kod))
                    lista.append(kod);
            }
        }
        return znaleziono;
    });
}
