// The positions list of the order dialog: the grid over a copy of the order's positions,
// the totals, and adding, correcting and deleting positions through the order rules.
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "contracts/prodhandl.h"
#include "controls/ui/listgrid.h"
#include "orders/wniosek.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek_impl.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "patients/pacjent.h"
#include "platform/recordset/recordsetmodel.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>

using namespace Global;

namespace {

// "#0.00 zł" with the locale's decimal separator.
QString money(Currency c)
{
    // Formats with two decimals. After roundedTo2, (abs + 50) / 100 turns raw into whole
    // hundredths, so raw carries four decimals. E.g. raw -123456 gives abs 123456, cents 1235, and
    // the text "-12,35 zł" where the separator is a comma. The sign comes from raw and the digits
    // from its absolute value.
    const std::int64_t raw = c.roundedTo2().raw();
    const std::int64_t abs = raw < 0 ? -raw : raw;
    const std::int64_t cents = (abs + 50) / 100;
    return QStringLiteral("%1%2%3%4 zł")
        .arg(raw < 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(QLocale().decimalPoint())
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

int asInt(const Value &v)
{
    // Falls back to 0 when the value has no 64-bit integer form; the result is narrowed to int.
    return int(Functions::NzDec(v).toInt64().value_or(0));
}

}  // namespace

bool dlgWniosek::Impl::hasPozycje() const
{
    return m_rsPozycje && m_rsPozycje->recordCount() > 0;
}

// Replaces the grid's copy with the order's current positions on every call, so each add, edit or
// delete ends in a full rebind. Every field is hidden, only the listed ones are shown, in the
// listed order, and the first row is selected.
void dlgWniosek::Impl::bindPozycje()
{
    // Shown, in this order: the remark weight, product, item, quantity and the amounts.
    static const char *const shown[] = {"Waga", "IdProdHandl", "KodSrodka", "Ilosc", "Refundacja", "Doplata", "Brutto"};
    auto rs = m_WniosekProps->Pozycje();
    if (rs) {
        // The positions the order returns are moved into a new shared Recordset, which the model
        // and the handlers both use.
        m_rsPozycje = std::make_shared<Recordset>(std::move(*rs));
    } else {
        // An order without positions shows the grid's captions all the same.
        std::vector<Field> fields;
        // An empty Recordset with just the seven shown fields, so the column loop below still
        // finds them.
        for (const char *f : shown)
            fields.push_back(Field{QLatin1String(f)});
        m_rsPozycje = std::make_shared<Recordset>(std::move(fields));
    }
    m_PozycjeModel->setRecordset(m_rsPozycje);
    if (m_rsPozycje) {
        // The weight column has no caption; a blank one keeps the field's name out of it.
        static const char *const captions[] = {" ",          "Id produktu", "Kod środka", "Ilość",
                                               "Refundacja", "Dopłata",     "Brutto"};
        QHeaderView *h = dgPozycje->horizontalHeader();
        // Hides every field first, so fields outside the list, such as Id and IdWniosku read by
        // the handlers, stay out of view.
        for (int c = 0; c < m_rsPozycje->fieldCount(); ++c)
            dgPozycje->setColumnHidden(c, true);
        int visual = 0;
        for (int i = 0; i < 7; ++i) {
            const int c = m_rsPozycje->fieldIndex(QLatin1String(shown[i]));
            // A field the order's Recordset lacks is skipped, and the next shown field takes its
            // place.
            if (c < 0)
                continue;
            dgPozycje->setColumnHidden(c, false);
            m_PozycjeModel->setCaption(c, QString::fromUtf8(captions[i]));
            // Moves the column to the next free place from the left. The first field found goes to
            // visual 0 and the second to 1, whatever their indexes in the Recordset; e.g. Waga at
            // index 5 ends up as the leftmost column.
            h->moveSection(h->visualIndex(c), visual++);
        }
        // Each column as wide as its caption and its texts: an order holds a few positions,
        // and the weight's mark then takes no more than its letter.
        for (int i = 0; i < 7; ++i) {
            const int c = m_rsPozycje->fieldIndex(QLatin1String(shown[i]));
            if (c >= 0)
                listgrid::fitSectionToAllRows(*dgPozycje, c, 0);
        }
        if (m_rsPozycje->recordCount() > 0) {
            // Puts the current record on the selected first row, which showPozycjaOpis, edit and
            // delete read; an empty list keeps no selection.
            m_rsPozycje->moveFirst();
            dgPozycje->selectRow(0);
        }
    }
    showPozycjaOpis();
}

void dlgWniosek::Impl::showPozycjaOpis()
{
    lbOpisPozycji->clear();
    lbNazwaProduktu->clear();
    // With no position or no current record, both labels stay blank.
    if (!hasPozycje() || m_rsPozycje->bof() || m_rsPozycje->eof())
        return;
    lbOpisPozycji->setText(GetSrodekOpis(Functions::NzStr(m_rsPozycje->value(QStringLiteral("KodSrodka")))));
    lbNazwaProduktu->setText(GetProduktNazwa(asInt(m_rsPozycje->value(QStringLiteral("IdProdHandl")))));
}

QString dlgWniosek::Impl::GetSrodekOpis(const QString &kod) const
{
    // The item's description is looked up by the order's contract and date as well as its code, so
    // all three are set before loading. A failed load shows nothing, and its message is dropped.
    srodekProps s;
    s.setKod(kod);
    s.setidUmowa(m_WniosekProps->idUmowa());
    s.setdataWydania(m_WniosekProps->Data());
    QString msg;
    return srodek::Load(s, msg) ? s.Opis() : QString();
}

QString dlgWniosek::Impl::GetProduktNazwa(int id)
{
    return prodHandl::GetNazwaProduktuById(id);
}

void dlgWniosek::Impl::WyswietlPodsumowanie()
{
    const wniosekProps &w = *m_WniosekProps;
    lbIlosc->setText(QString::number(w.Ilosc()));
    lbRefundacja->setText(money(w.Refundacja()));
    lbDoplata->setText(money(w.Doplata()));
    lbBrutto->setText(money(w.Brutto()));
}

void dlgWniosek::Impl::cmdAdd_Click()
{
    wniosekProps &w = *m_WniosekProps;
    // Except for the one literal PESEL excluded here, the register check runs when the PESEL is
    // empty or the UI version is 0. With version 1 and a filled PESEL it is skipped.
    if (w.Pesel() != QStringLiteral("00000000000") && (w.Pesel().isEmpty() || gUIVersion == 0)) {
        QString msg;
        // A lookup with no answer counts as a missing patient.
        if (!pacjent::ExistPesel(w.Pesel(), msg).value_or(false)) {
            Functions::ShowMsg(QStringLiteral("Przed dodaniem środka należy wybrać pacjenta!"), ui::MsgInformation,
                               &q);
            return;
        }
    }
    // In UI version 1, the entitlement must be chosen and the branch given before any position is
    // added.
    if (gUIVersion == 1 && w.Uprawnienie() == QStringLiteral("Empty")) {
        Functions::ShowMsg(QStringLiteral("Przed dodaniem środka należy określić rodzaj uprawnienia dla pacjenta!"),
                           ui::MsgInformation, &q);
        return;
    }
    if (gUIVersion == 1 && w.KodOddzialu().isEmpty()) {
        Functions::ShowMsg(QStringLiteral("Przed dodaniem środka należy wybrać filie!"), ui::MsgInformation, &q);
        return;
    }
    // The new position inherits the entitlement, the order type and whether the order is of kind
    // "K"; the position dialog fills in the rest.
    wniosekPozycjaProps poz;
    poz.setUprawnienie(w.Uprawnienie());
    poz.setNowyTypWniosku(w.NowyTypWniosku());
    poz.setKartaVivedizirade(w.Rodzaj() == QStringLiteral("K"));
    dlgWniosekPozycja dlg(&q);
    dlg.Init(poz, w);
    // Nothing changes unless the dialog was not cancelled and the order rules accepted the
    // position; only then are the grid and totals rebuilt.
    if (!dlg.Cancel() && wniosek::AddPozycja(w, poz)) {
        bindPozycje();
        WyswietlPodsumowanie();
    }
}

void dlgWniosek::Impl::cmdEdit_Click()
{
    // Needs a current position; with none, the button does nothing.
    if (!hasPozycje() || m_rsPozycje->bof() || m_rsPozycje->eof())
        return;
    wniosekProps &w = *m_WniosekProps;
    const Recordset &rs = *m_rsPozycje;
    srodekProps s;
    s.setKod(Functions::NzStr(rs.value(QStringLiteral("KodSrodka"))));
    s.setidUmowa(w.idUmowa());
    s.setdataWydania(w.Data());
    QString msg;
    // Loaded for the refund percentage set below.
    srodek::Load(s, msg);

    wniosekPozycjaProps poz;
    // The position is rebuilt field by field from the grid's current record, with empty numbers
    // read as 0.
    poz.setid(asInt(rs.value(QStringLiteral("Id"))));
    poz.setIdWniosku(asInt(rs.value(QStringLiteral("IdWniosku"))));
    poz.setKodSrodka(Functions::NzStr(rs.value(QStringLiteral("KodSrodka"))));
    poz.setIdProdHandl(asInt(rs.value(QStringLiteral("IdProdHandl"))));
    poz.setTypPrzedmiotu(Functions::NzStr(rs.value(QStringLiteral("Typ"))));
    poz.setIlosc(asInt(rs.value(QStringLiteral("Ilosc"))));
    const auto amount = [&](const char *f) {
        const auto d = Functions::NzDec(rs.value(QLatin1String(f))).toDecimal();
        // An empty or non-convertible amount becomes a default Currency.
        return d ? Currency::fromDecimal(*d).value_or(Currency()) : Currency();
    };
    const Value limit = rs.value(QStringLiteral("Limit"));
    // A missing price limit stays unset rather than becoming zero.
    if (limit.isNothing())
        poz.setLimitCenowy(std::nullopt);
    else
        poz.setLimitCenowy(amount("Limit"));
    poz.setBrutto(amount("Brutto"));
    poz.setRefundacja(amount("Refundacja"));
    poz.setUprawnienie(w.Uprawnienie());
    // Full-refund positions get 100 percent; the others take the item's refund rate.
    poz.setRefundacjaProcent(poz.Refundacja100Procent() ? Decimal(100) : s.Refundacja().toDecimal());
    const QString okres = Functions::NzStr(rs.value(QStringLiteral("OkresVivediziradeOd")));
    // The period is read as text: the first four characters are the year and the last two the
    // month. Its length stays unset when that field is empty.
    if (!okres.isEmpty()) {
        poz.setOkresVivediziradeOdRok(okres.left(4).toInt());
        poz.setOkresVivediziradeOdMiesiac(quint8(okres.right(2).toInt()));
        const auto dl = Functions::DecOrNull(rs.value(QStringLiteral("OkresVivediziradeDlugosc"))).toInt64();
        poz.setOkresVivediziradeDlugosc(dl ? std::optional<int>(int(*dl)) : std::nullopt);
    }
    poz.setUmiejscowienieAsStr(Functions::NzStr(rs.value(QStringLiteral("Umiejscowienie"))));
    poz.setKodSwiadczenia(Functions::NzStr(rs.value(QStringLiteral("KodSwiadczenia"))));
    poz.setNowyTypWniosku(w.NowyTypWniosku());
    poz.setKartaVivedizirade(w.Rodzaj() == QStringLiteral("K"));
    // Marks the position as stored and unchanged, so the dialog starts from a clean state.
    poz.setIsDirty(false);
    poz.setIsNew(false);

    dlgWniosekPozycja dlg(&q);
    dlg.Init(poz, w);
    if (!dlg.Cancel() && wniosek::UpdatePozycja(w, poz)) {
        bindPozycje();
        WyswietlPodsumowanie();
    }
}

void dlgWniosek::Impl::cmdDelete_Click()
{
    if (!hasPozycje() || m_rsPozycje->bof() || m_rsPozycje->eof())
        return;
    // The default answer is No, so Enter does not delete.
    if (Functions::ShowMsg(QStringLiteral("Czy usunąć wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, &q) != ui::MsgYes)
        return;
    // Deletes by the current record's Id; the grid and totals are rebuilt only if the order
    // accepted the deletion.
    if (wniosek::DeletePozycja(*m_WniosekProps, asInt(m_rsPozycje->value(QStringLiteral("Id"))))) {
        bindPozycje();
        WyswietlPodsumowanie();
    }
}
