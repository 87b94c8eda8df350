/*
 * Defines the two column layouts of a positions set, and copies one position record into and out
 * of the current row. Both layouts share one block of value columns from withValues and differ
 * only in the columns around it. Create builds new sets from the first layout. WriteRow and
 * ReadRow find columns by name, so they work on a row of either layout.
 */
#include "orders/wniosekpozycje.h"
#include "orders/wniosekpozycjaprops.h"
#include "shell/functions.h"

using namespace Qt::StringLiterals;

namespace wniosekPozycje {

namespace {
Field f(const char *name, FieldType type, int size = 0)
{
    return Field{QString::fromLatin1(name), type, size, true};
}
// The position's own values, in the same order in both sets.
std::vector<Field> withValues(std::vector<Field> head, std::vector<Field> tail = {})
{
    std::vector<Field> values{
        f("KodSrodka", FieldType::Text, 20),
        f("Ilosc", FieldType::Integer),
        f("Limit", FieldType::Currency),
        f("Brutto", FieldType::Currency),
        f("Refundacja", FieldType::Currency),
        f("Doplata", FieldType::Currency),
        f("Karencja", FieldType::Date),
        f("WyliczonaRefundacja", FieldType::Currency),
        f("Typ", FieldType::Text, 1),
        f("OkresVivediziradeOd", FieldType::Text, 6),
        f("OkresVivediziradeDlugosc", FieldType::Integer),
        f("Umiejscowienie", FieldType::Text, 1),
        f("KodSwiadczenia", FieldType::Text, 5)};
    // Head, then the shared block, then tail: Fields gives 3 + 13 = 16 columns and StoredFields
    // gives 3 + 13 + 1 = 17.
    head.insert(head.end(), values.begin(), values.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
}  // namespace

std::vector<Field> Fields()
{
    return withValues({f("Id", FieldType::Integer), f("IdWniosku", FieldType::Integer),
                       f("IdProdHandl", FieldType::Integer)});
}

std::vector<Field> StoredFields()
{
    return withValues({f("Waga", FieldType::Text, 1), f("Id", FieldType::Integer),
                       f("IdWniosku", FieldType::Integer)},
                      {f("IdProdHandl", FieldType::Integer)});
}

Recordset Create()
{
    // Every order read from a message starts an empty set: the shape is built once and
    // each new set shares its look-up of the field names.
    thread_local const Recordset shape(Fields());
    return shape.copy();
}

bool WriteRow(Recordset &rs, const wniosekPozycjaProps &poz, bool keepId)
{
    // setValue runs before the && test, so every column is attempted even after one fails. ok ends
    // false if any of them failed.
    bool ok = true;
    // The names as literals: a set is written for every position of every order taken in.
    auto set = [&](const QString &name, const Value &v) { ok = rs.setValue(name, v) && ok; };
    // With keepId the row's existing Id is left untouched.
    if (!keepId)
        set(u"Id"_s, poz.id());
    set(u"IdProdHandl"_s, std::int64_t(poz.IdProdHandl()));
    set(u"IdWniosku"_s, poz.IdWniosku());
    set(u"KodSrodka"_s, poz.KodSrodka());
    set(u"Ilosc"_s, poz.Ilosc());
    set(u"Limit"_s, poz.LimitCenowy() ? Value(*poz.LimitCenowy()) : Value::null());
    set(u"Brutto"_s, poz.Brutto());
    set(u"Refundacja"_s, poz.Refundacja());
    set(u"Doplata"_s, poz.Doplata());
    // The refund the limit allows, as the position dialog computed it.
    Value wyliczona = Value::null();
    if (poz.LimitCenowy() && poz.RefundacjaProcent()) {
        // Limit times percentage divided by 100, kept to 4 places: a limit of 500.00 at 70 percent
        // gives 350.0000. A missing limit or percentage, or a failed division or conversion,
        // writes null.
        const auto d = Decimal::divide(poz.LimitCenowy()->toDecimal() * *poz.RefundacjaProcent(), Decimal(100), 4);
        if (d)
            if (const auto c = Currency::fromDecimal(*d))
                wyliczona = *c;
    }
    set(u"WyliczonaRefundacja"_s, wyliczona);
    set(u"Typ"_s, poz.TypPrzedmiotu());
    // A period is written only when a year is held, with the month zero-padded: year 2030 and
    // month 4 become "203004". The length written is the difference plus one, or 0 when no
    // difference is held.
    const QString rok = poz.OkresVivediziradeOdRok() ? QString::number(*poz.OkresVivediziradeOdRok()) : QString();
    if (!rok.isEmpty()) {
        set(u"OkresVivediziradeOd"_s, rok + QStringLiteral("%1").arg(poz.OkresVivediziradeOdMiesiac(), 2, 10, QLatin1Char('0')));
        set(u"OkresVivediziradeDlugosc"_s, poz.OkresVivediziradeDlugosc().value_or(0));
    } else {
        set(u"OkresVivediziradeOd"_s, QString());
        set(u"OkresVivediziradeDlugosc"_s, Value::null());
    }
    set(u"Umiejscowienie"_s, poz.UmiejscowienieAsStr());
    const QString kod = poz.KodSwiadczenia();
    set(u"KodSwiadczenia"_s, kod == QLatin1String("Empty") ? QString() : kod);
    return ok;
}

void ReadRow(const Recordset &rs, wniosekPozycjaProps &poz)
{
    auto val = [&](const char *name) { return rs.value(QString::fromLatin1(name)); };
    // Unreadable numbers and amounts read as 0, so a null or bad column never stops the read.
    auto whole = [&](const char *name) { return val(name).toInt64().value_or(0); };
    auto money = [&](const char *name) {
        const auto d = val(name).toDecimal();
        return d ? Currency::fromDecimal(*d).value_or(Currency()) : Currency();
    };
    poz.setid(int(whole("Id")));
    poz.setIdWniosku(int(whole("IdWniosku")));
    poz.setIdProdHandl(whole("IdProdHandl"));
    poz.setKodSrodka(Functions::NzStr(val("KodSrodka")));
    poz.setIlosc(int(whole("Ilosc")));
    const Value limit = val("Limit");
    // A column holding nothing gives no limit. Any other content goes through money, so an
    // unreadable value becomes a limit of 0.
    poz.setLimitCenowy(limit.isNothing() ? std::nullopt : std::optional<Currency>(money("Limit")));
    poz.setBrutto(money("Brutto"));
    poz.setRefundacja(money("Refundacja"));
    poz.setDoplata(money("Doplata"));
    const Value karencja = val("Karencja");
    poz.setKarencja(karencja.kind() == Value::Kind::Date ? std::optional<QDate>(karencja.dateTime().date())
                                                         : std::nullopt);
    poz.setTypPrzedmiotu(Functions::NzStr(val("Typ")));
    const QString od = Functions::NzStr(val("OkresVivediziradeOd"));
    // Example: "203004" with length 3 gives year 2030, month 4 and a stored difference of 2. Text
    // of another size, a month outside 1 to 12 or a length below 1 clears the whole period.
    const int rok = od.size() == 6 ? od.left(4).toInt() : 0;
    const int miesiac = od.size() == 6 ? od.mid(4, 2).toInt() : 0;
    const int dlugosc = int(whole("OkresVivediziradeDlugosc"));
    if (rok > 0 && miesiac >= 1 && miesiac <= 12 && dlugosc > 0) {
        // These plain setters neither mark the record dirty nor emit ChangeDlugoscOkresu.
        poz.setOkresVivediziradeOdRok(rok);
        poz.setOkresVivediziradeOdMiesiac(quint8(miesiac));
        poz.setOkresVivediziradeDlugosc(dlugosc);
    } else {
        poz.setOkresVivediziradeOdRok(std::nullopt);
        poz.setOkresVivediziradeOdMiesiac(0);
        poz.setOkresVivediziradeDlugosc(std::nullopt);
    }
    poz.setUmiejscowienieAsStr(Functions::NzStr(val("Umiejscowienie")));
    poz.setKodSwiadczenia(Functions::NzStr(val("KodSwiadczenia")));
    // Must come after every setter, because the tracked ones raise the dirty flag while the row is
    // copied in.
    poz.setIsDirty(false);
    poz.setIsNew(false);
}

}  // namespace wniosekPozycje
