/*
 * Handles an order and its positions. Load, Save, Delete and UnDelete leave storage to
 * WniosekPersist and add branch data, rules and report bookkeeping around it. Each position change
 * edits the positions set, then ustaw stores a copy of it together with totals summed anew over
 * the quantity, Brutto, Refundacja and Doplata. Ids of stored positions leaving a reported order
 * are collected in DeletePoz. GetLp4Wniosek chooses the number range, from the settings or from a
 * branch depending on Global::gUIVersion, before WniosekPersist assigns the number.
 */
#include "orders/wniosek.h"
#include "branches/oddzial.h"
#include "orders/wnioseklplicznik.h"
#include "orders/wniosekpersist.h"
#include "orders/wniosekpozycje.h"
#include "orders/wniosekrules.h"
#include "platform/core/reasons.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/persistsupport.h"
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {
// The owner name that each operation passes to Functions::Logged.
const QString kOwner = QStringLiteral("wniosek");

// Finds the first row whose Id is `id`; the set stands on it.
bool findId(Recordset &rs, int id)
{
    // The search starts from the top whatever the cursor was on; an id that is not present gives
    // false.
    rs.moveFirst();
    return rs.find([id](const Recordset::RowView &row) { return row[QStringLiteral("Id")].toInt64() == id; });
}

struct Sumy {
    int ilosc = 0;
    Currency brutto, refundacja, doplata;
};

// The order's totals over a positions set; throws when a sum leaves its range (the money
// range, or the whole numbers of the order's quantity).
Sumy zsumuj(const Recordset *set)
{
    // The quantity adds up in 64 bits so the int range check sees an overflow before it wraps. For
    // example, two rows of 2,000,000,000 make 4,000,000,000, which is above INT32_MAX and throws.
    std::int64_t ilosc = 0;
    Sumy s;
    // A null set gives zero totals.
    if (set) {
        const int fIlosc = set->fieldIndex(QStringLiteral("Ilosc"));
        const int fBrutto = set->fieldIndex(QStringLiteral("Brutto"));
        const int fRefundacja = set->fieldIndex(QStringLiteral("Refundacja"));
        const int fDoplata = set->fieldIndex(QStringLiteral("Doplata"));
        for (int row = 0; row < set->recordCount(); ++row) {
            // A null quantity, or one with no int64 form, adds 0.
            ilosc += Functions::NzDec(set->valueAt(row, fIlosc)).toInt64().value_or(0);
            if (ilosc > INT32_MAX || ilosc < INT32_MIN)
                throw std::overflow_error("liczba sztuk poza zakresem");
            s.brutto += PersistSupport::money(set->valueAt(row, fBrutto));
            s.refundacja += PersistSupport::money(set->valueAt(row, fRefundacja));
            s.doplata += PersistSupport::money(set->valueAt(row, fDoplata));
        }
    }
    // The range check in the loop guarantees the sum fits an int here.
    s.ilosc = int(ilosc);
    return s;
}

void przypisz(wniosekProps &props, const Sumy &s)
{
    props.setIlosc(s.ilosc);
    props.setBrutto(s.brutto);
    props.setRefundacja(s.refundacja);
    props.setDoplata(s.doplata);
}

// The changed set and its totals go into the order together, or neither: a change whose
// totals cannot be worked out leaves the order as it was.
void ustaw(wniosekProps &props, Recordset set)
{
    // The totals are worked out first, so a throw happens before the set is stored.
    const Sumy s = zsumuj(&set);
    props.setPozycje(std::move(set));
    przypisz(props, s);
}
}  // namespace

bool wniosek::Load(wniosekProps &props, QString &msg)
{
    msg.clear();
    // The persistence result is returned whatever the branch loading below does, and messages from
    // that loading are discarded.
    const bool result = WniosekPersist::Load(props, msg);
    Functions::Logged(kOwner, "Load", [&] {
        // A new order takes its branch code from the settings in UI version 0, or from the
        // contract's default branch in version 1. Other versions leave the code untouched.
        if (props.IsNew()) {
            QString ignored;
            if (Global::gUIVersion == 0) {
                std::shared_ptr<ustawieniaProps> settings;
                if (ustawienia::Load(settings, ignored) && settings)
                    props.setKodOddzialu(settings->KodOddzialu());
            } else if (Global::gUIVersion == 1) {
                auto branch = std::make_shared<oddzialProps>();
                branch->setidUmowa(props.idUmowa());
                oddzial::LoadDomyslny(branch, ignored);
                props.setKodOddzialu(branch->Kod());
                props.setoddzialProps(branch);
            }
            // The defaults filled in above do not count as a change, so an untouched new order
            // reaches Save as not dirty.
            props.setIsDirty(false);
        } else if (!props.KodOddzialu().isEmpty()) {
            auto branch = std::make_shared<oddzialProps>();
            branch->setKod(props.KodOddzialu());
            branch->setidUmowa(props.idUmowa());
            QString ignored;
            oddzial::Load(branch, ignored);
            props.setoddzialProps(branch);
        }
    });
    return result;
}

bool wniosek::Save(wniosekProps &props, QString &msg)
{
    msg.clear();
    // A clean order returns true without writing anything.
    if (!props.IsDirty())
        return true;
    return Functions::Logged(kOwner, "Save", [&] {
        // The dates are set before either the insert or the update, so both store them.
        wniosekRules::WyznaczDatyKarencjiDlaPrzedmiotow(props);
        if (props.IsNew())
            return WniosekPersist::Insert(props, msg);
        // An existing order whose IsWniosekChanged is false returns true without calling Update.
        if (props.IsWniosekChanged())
            return WniosekPersist::Update(props, msg);
        return true;
    });
}

bool wniosek::Delete(wniosekProps &props, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Delete", [&] {
        // A reported order's positions all leave the report.
        if (props.IdRaport() != 0) {
            if (auto pozycje = props.Pozycje()) {
                for (pozycje->moveFirst(); !pozycje->eof(); pozycje->moveNext())
                    props.DeletePoz().push_back(int(pozycje->value(QStringLiteral("Id")).toInt64().value_or(0)));
            }
        }
        return WniosekPersist::Delete(props, msg);
    });
}

bool wniosek::UnDelete(wniosekProps &props, QString &msg)
{
    msg.clear();
    return WniosekPersist::UnDelete(props, msg);
}

std::optional<Recordset> wniosek::CreatePozycje()
{
    return wniosekPozycje::Create();
}

bool wniosek::AddPozycja(wniosekProps &props, wniosekPozycjaProps &poz)
{
    return Functions::Logged(kOwner, "AddPozycja", [&] {
        // An order without a positions set starts from a fresh one made by CreatePozycje.
        auto set = props.Pozycje();
        if (!set)
            set = CreatePozycje();
        // A temporary id below every id of the set: stored ids are positive, so the two
        // never meet.
        std::int64_t lowest = 0;
        for (int row = 0; row < set->recordCount(); ++row)
            lowest = std::min(lowest, set->valueAt(row, set->fieldIndex(QStringLiteral("Id"))).toInt64().value_or(0));
        // For example, ids 5, -1 and -3 give lowest -3 and a new id of -4; an empty set gives -1.
        poz.setid(int(lowest - 1));
        set->addNew();
        // false marks a new row; a row that WriteRow cannot take throws reasons::Failure out of
        // the lambda.
        if (!wniosekPozycje::WriteRow(*set, poz, false))
            throw reasons::Failure(QStringLiteral("Pozycja nie mieści się w zestawie pozycji."));
        // The new row is committed before the copy is taken, so the copy and its totals include
        // it.
        set->update();
        ustaw(props, set->copy());
        return true;
    });
}

bool wniosek::UpdatePozycja(wniosekProps &props, const wniosekPozycjaProps &poz)
{
    return Functions::Logged(kOwner, "UpdatePozycja", [&] {
        auto set = props.Pozycje();
        if (!set)
            set = CreatePozycje();
        // An unknown id returns false without changing the order.
        if (!findId(*set, poz.id()))
            return false;
        if (!wniosekPozycje::WriteRow(*set, poz, true))
            throw reasons::Failure(QStringLiteral("Pozycja nie mieści się w zestawie pozycji."));
        set->update();
        ustaw(props, set->copy());
        return true;
    });
}

bool wniosek::DeletePozycja(wniosekProps &props, int IdPozycja)
{
    return Functions::Logged(kOwner, "DeletePozycja", [&] {
        auto set = props.Pozycje();
        if (!set)
            set = CreatePozycje();
        if (!findId(*set, IdPozycja))
            return false;
        // findId left the cursor on the matching row, so this removes that row.
        set->deleteCurrent();
        ustaw(props, set->copy());
        // Only positive ids, which are stored positions, are recorded for a reported order. The
        // negative ids given by AddPozycja are not recorded.
        if (props.IdRaport() != 0 && IdPozycja > 0)
            props.DeletePoz().push_back(IdPozycja);
        return true;
    });
}

bool wniosek::PrzeliczPozycje(wniosekProps &props)
{
    // The totals are set only when all of them could be worked out.
    return Functions::Logged(kOwner, "PrzeliczPozycje", [&] {
        przypisz(props, zsumuj(props.PozycjeDoOdczytu()));
        return true;
    });
}

bool wniosek::GetWniosekKomunikaty(int IdWniosek, std::optional<Recordset> &rsPozycje, QString &msg)
{
    return WniosekPersist::GetWniosekKomunikaty(IdWniosek, rsPozycje, msg);
}

bool wniosek::GetLp4Wniosek(wniosekProps &props, QString &msg, WniosekLpLicznik *licznik)
{
    // An order without a mandatory number returns true untouched.
    if (!props.IsObowiazkoweLpNaWniosku())
        return true;
    return Functions::Logged(kOwner, "GetLp4Wniosek", [&] {
        std::shared_ptr<ustawieniaProps> settings;
        QString ignored;
        // The counter's settings are used when a counter is given; otherwise they are loaded, and
        // a failed load falls back to default settings below.
        if (licznik)
            settings = licznik->ustawienia();
        else
            ustawienia::Load(settings, ignored);
        if (!settings)
            settings = std::make_shared<ustawieniaProps>();
        auto branch = std::make_shared<oddzialProps>();
        if (Global::gUIVersion == 0) {
            if (props.KodOddzialu().isEmpty())
                props.setKodOddzialu(settings->KodOddzialu());
            // With ranges on and the order on another branch, that branch's range replaces the
            // settings' range; a branch that loads with an empty Kod clears both ends.
            if (settings->UzywajZakresowPrzyGeneracjiLp() == 1 && props.KodOddzialu() != settings->KodOddzialu()) {
                branch->setKod(props.KodOddzialu());
                oddzial::Load(branch, ignored);
                settings->setLpWnioskuOd(branch->Kod().isEmpty() ? Decimal() : branch->LpWnioskuOd());
                settings->setLpWnioskuDo(branch->Kod().isEmpty() ? Decimal() : branch->LpWnioskuDo());
            }
        } else if (Global::gUIVersion == 1) {
            branch->setidUmowa(props.idUmowa());
            // In version 1, failing to load the default branch fails the call, with Load's message
            // in msg.
            if (!oddzial::LoadDomyslny(branch, msg))
                return false;
            if (props.KodOddzialu().isEmpty()) {
                props.setKodOddzialu(branch->Kod());
                props.setoddzialProps(branch);
            }
            // An order on another branch than the default takes its range from its own branch; a
            // failed load is ignored.
            if (props.KodOddzialu() != branch->Kod()) {
                branch = std::make_shared<oddzialProps>();
                branch->setKod(props.KodOddzialu());
                branch->setidUmowa(props.idUmowa());
                oddzial::Load(branch, ignored);
            }
            // The range is used only when both ends are nonzero. For example, Od 100 with Do 0
            // sets the flag to 0 and clears both ends.
            const bool range = !branch->LpWnioskuOd().isZero() && !branch->LpWnioskuDo().isZero();
            settings->setUzywajZakresowPrzyGeneracjiLp(range ? 1 : 0);
            settings->setLpWnioskuOd(range ? branch->LpWnioskuOd() : Decimal());
            settings->setLpWnioskuDo(range ? branch->LpWnioskuDo() : Decimal());
        }
        return WniosekPersist::GetLp4Wniosek(props, *settings, msg, licznik);
    });
}
