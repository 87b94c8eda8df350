/*
 * Reads the attributes of the contract message elements into the contract records. Each read
 * method empties its record's fields and then scans the element, matching each attribute's name to
 * a field. An absent attribute therefore leaves the reset value, never one from an earlier
 * element. Numbers, amounts and dates go through the shared contract conversions. Their db::Error
 * failures are rethrown as KomunikatKWL::Error, so the import handles one failure type from the
 * message.
 */
#include "contracts/komunikatkwl.h"
#include "contracts/contractsql.h"
#include "platform/db/connection.h"
#include "shell/functions_sql.h"
#include "shell/persistsupport.h"

namespace {

// Runs a conversion of the shared routines, whose failures are database errors, as a
// failure of reading the message.
template <typename F> auto converted(F &&convert) -> decltype(convert())
{
    // Only db::Error is translated, and its logged reason becomes the new Error's description. Any
    // other exception passes through unchanged.
    try {
        return convert();
    } catch (const db::Error &e) {
        throw KomunikatKWL::Error(e.loggedReason());
    }
}

}  // namespace

std::optional<QString> KomunikatKWL::byName(const xml::Node &element, const char *name)
{
    // Only an attribute without a prefix can match. The name is compared exactly, without the
    // trimming that scan applies, and the first match in attribute order wins.
    for (const xml::Node::Attribute &a : element.attributes()) {
        if (a.prefix.isEmpty() && a.localName == QLatin1String(name))
            return a.value;
    }
    return std::nullopt;
}

QString KomunikatKWL::required(const xml::Node &element, const char *name)
{
    const std::optional<QString> v = byName(element, name);
    // The message names the attribute, the element's local name and the element's line, so a
    // broken message can be located.
    if (!v)
        throw Error(QStringLiteral("Brak atrybutu %1 w elemencie %2 (wiersz %3).")
                        .arg(QLatin1String(name), element.localName())
                        .arg(element.line()));
    return *v;
}

void KomunikatKWL::scan(const xml::Node &element, const std::function<void(const QString &, const QString &)> &visit)
{
    // Prefixed attributes are visited too. A name that appears twice reaches the callback twice,
    // so in the read methods the later value overwrites the earlier one.
    for (const xml::Node::Attribute &a : element.attributes())
        visit(a.localName.trimmed(), a.value);
}

QString KomunikatKWL::text(const QString &v)
{
    return Functions::NzStr(Value(v));
}

std::int16_t KomunikatKWL::int16(const QString &v)
{
    // For example, "40000" is outside the int16 range, so contractsql throws its overflow
    // db::Error and the caller gets a KomunikatKWL::Error with the same text.
    return converted([&] { return contractsql::toInt16(Value(v)); });
}

std::int32_t KomunikatKWL::int32(const QString &v)
{
    return converted([&] { return contractsql::toInt32(Value(v)); });
}

std::uint8_t KomunikatKWL::byte(const QString &v)
{
    return converted([&] { return contractsql::toByte(Value(v)); });
}

Currency KomunikatKWL::money(const QString &v)
{
    return converted([&] { return PersistSupport::money(Value(v)); });
}

QDateTime KomunikatKWL::date(const QString &v)
{
    // The general date parsing is tried first. The ISO form below is tried only when that parsing
    // yields no date.
    const Value d = Functions::DateOrNull(Value(v));
    if (d.kind() == Value::Kind::Date)
        return d.dateTime();
    // The XML form of a date and time, "2024-01-01T00:00:00".
    const QDateTime iso = QDateTime::fromString(v.trimmed(), Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time());
    throw Error(QStringLiteral("Wartość \"%1\" nie jest datą.").arg(v));
}

void KomunikatKWL::readDates(const xml::Node &element, umowaProps &header)
{
    // Unlike the other readers, this one resets nothing first. A date the element does not carry
    // keeps the header's current value, so an annex changes only the dates it gives.
    scan(element, [&](const QString &name, const QString &value) {
        if (name == QLatin1String("data-podpisania"))
            header.setDataPodpisania(date(value));
        else if (name == QLatin1String("data-od"))
            header.setDataOd(date(value));
        else if (name == QLatin1String("data-do"))
            header.setDataDo(date(value));
    });
}

void KomunikatKWL::readSrodek(const xml::Node &element, umowaSrodekProps &item)
{
    // What an item does not say is empty: it never takes the value of the item before.
    item.KodSrodka.clear();
    item.Nazwa.clear();
    item.KodSwiadczenia.clear();
    item.KodWGRozp.clear();
    item.setTypSrodka(QString());
    item.RodzajVivedizirade.clear();
    // This field is a byte, so an umiej-wyk value outside 0 to 255 throws.
    item.WymaganeUmiejscowienie = 0;
    item.PodstawaRealizacji.clear();
    scan(element, [&](const QString &name, const QString &value) {
        if (name == QLatin1String("kod-srodka"))
            item.KodSrodka = text(value);
        else if (name == QLatin1String("nazwa"))
            item.Nazwa = text(value);
        else if (name == QLatin1String("kod-swiadcz-mz"))
            item.KodSwiadczenia = text(value);
        else if (name == QLatin1String("kod-srodka-mz"))
            item.KodWGRozp = text(value);
        else if (name == QLatin1String("typ"))
            item.setTypSrodka(text(value));
        else if (name == QLatin1String("rodzaj-zaopatrz"))
            item.RodzajVivedizirade = text(value);
        else if (name == QLatin1String("umiej-wyk"))
            item.WymaganeUmiejscowienie = byte(value);
        else if (name == QLatin1String("podstawa_real"))
            item.PodstawaRealizacji = text(value);
    });
}

void KomunikatKWL::readOkres(const xml::Node &element, umowaSrodekOkresProps &period)
{
    // Dates are reset to no value, numbers to 0 and amounts to a default Currency before the scan.
    period.DataOd.reset();
    period.DataDo.reset();
    period.RodzajOkresu.clear();
    period.LimitJednostkowy.clear();
    period.LiczbaOkresow = 0;
    period.Krotnosc = 0;
    period.Refundacja = 0;
    period.LimitIlosciowy = Currency();
    period.LimitCenowy = Currency();
    scan(element, [&](const QString &name, const QString &value) {
        if (name == QLatin1String("obowiaz-od"))
            period.DataOd = date(value);
        else if (name == QLatin1String("obowiaz-do"))
            period.DataDo = date(value);
        else if (name == QLatin1String("rodz-okresu"))
            period.RodzajOkresu = text(value) == QLatin1String("RK") ? QStringLiteral("R") : text(value);
        else if (name == QLatin1String("lb-okresow"))
            period.LiczbaOkresow = int16(value);
        else if (name == QLatin1String("krotnosc"))
            period.Krotnosc = int16(value);
        else if (name == QLatin1String("refundacja"))
            period.Refundacja = int16(value);
    });
    // Each limit-ilosc child overwrites the amount, so the last child wins. Without such a child,
    // the amount stays at the default set above. A child lacking wart-limit-il throws.
    for (const xml::Node &limit : element.childElements(QStringLiteral("limit-ilosc")))
        period.LimitIlosciowy = money(required(limit, "wart-limit-il"));
    // Both attributes of each limit-ceny child are required. With several children, the last one
    // sets both fields.
    for (const xml::Node &limit : element.childElements(QStringLiteral("limit-ceny"))) {
        period.LimitCenowy = money(required(limit, "wart-limit-ce"));
        period.LimitJednostkowy = text(required(limit, "jednostkowa"));
    }
}

void KomunikatKWL::readProdukt(const xml::Node &element, umowaProduktProps &product)
{
    product.IdProdHandl = 0;
    product.KodProdHandl.clear();
    product.KodSrodka.clear();
    product.Nazwa.clear();
    product.Producent.clear();
    product.Model.clear();
    product.ZamowienieInd.clear();
    scan(element, [&](const QString &name, const QString &value) {
        // The id goes through int32, so a value outside that width throws instead of being cut.
        if (name == QLatin1String("id-prod-handl"))
            product.IdProdHandl = int32(value);
        else if (name == QLatin1String("kod-prod-handl"))
            product.KodProdHandl = text(value);
        else if (name == QLatin1String("kod-srodka"))
            product.KodSrodka = text(value);
        else if (name == QLatin1String("nazwa-handl"))
            product.Nazwa = text(value);
        else if (name == QLatin1String("nazwa-prod"))
            product.Producent = text(value);
        else if (name == QLatin1String("model"))
            product.Model = text(value);
        else if (name == QLatin1String("indyw-zamow"))
            product.ZamowienieInd = text(value);
    });
}

void KomunikatKWL::readFilia(const xml::Node &element, umowaFiliaProps &cell)
{
    // Only the texts the message can fill are emptied; other fields of the record keep their
    // values.
    cell.KodKomorki.clear();
    cell.Nazwa.clear();
    cell.KodRes7.clear();
    cell.KodRes8.clear();
    cell.KodPoczt.clear();
    cell.KodTeryt.clear();
    cell.Miejscowosc.clear();
    cell.Ulica.clear();
    scan(element, [&](const QString &name, const QString &value) {
        if (name == QLatin1String("kod-kom"))
            cell.KodKomorki = text(value);
        else if (name == QLatin1String("nazwa"))
            cell.Nazwa = text(value);
        else if (name == QLatin1String("kod-res-7"))
            cell.KodRes7 = text(value);
        else if (name == QLatin1String("kod-res-8"))
            cell.KodRes8 = text(value);
        else if (name == QLatin1String("kod-poczt"))
            cell.KodPoczt = text(value);
        else if (name == QLatin1String("kod-teryt"))
            cell.KodTeryt = text(value);
        else if (name == QLatin1String("miejscowosc"))
            cell.Miejscowosc = text(value);
        else if (name == QLatin1String("ulica"))
            cell.Ulica = text(value);
    });
}

void KomunikatKWL::readPakiet(const xml::Node &element, umowaPakietProps &package)
{
    package.IDPakiet = 0;
    package.KodProduktu.clear();
    package.Nazwa.clear();
    package.IdProdHandl = 0;
    package.Cena = Currency();
    // IdProdHandl and Cena are also reset above, although only readPozycjaPakietu fills them. A
    // package read without its position therefore has 0 and a default amount.
    scan(element, [&](const QString &name, const QString &value) {
        if (name == QLatin1String("id-pakietu-zaopatrz"))
            package.IDPakiet = int32(value);
        else if (name == QLatin1String("kod-prod"))
            package.KodProduktu = text(value);
        else if (name == QLatin1String("nazwa"))
            package.Nazwa = text(value);
    });
}

// Call this after readPakiet on the same record, because readPakiet resets these two fields. Both
// attributes are required.
void KomunikatKWL::readPozycjaPakietu(const xml::Node &element, umowaPakietProps &package)
{
    package.IdProdHandl = int32(required(element, "id-prod-handl"));
    package.Cena = money(required(element, "cena-brutto"));
}
