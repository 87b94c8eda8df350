/*
 * Keeps one order in memory and reports changes through the dirty flag and the Dirty signal. Dates
 * are held with their time of day and read as today's midnight when unset. Changing Data or DataOd
 * can clear the sequence number lpWniosku, and outside loading DataOd also moves Data. BeginEdit
 * stores a Clone, and IsWniosekChanged compares the record with it field by field and through a
 * text form of the positions.
 */
#include "orders/wniosekprops.h"
#include "branches/oddzialprops.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"

namespace {
// Every text getter passes the held text through Functions::NzStr wrapped in a Value, the same way
// values from a recordset are read.
QString nz(const QString &held)
{
    return Functions::NzStr(Value(held));
}

// The positions as one text, row by row and column by column. A unit separator stands
// between the values so that two different sets never read the same.
QString positionsText(const std::optional<Recordset> &set)
{
    if (!set)
        return {};
    QString text;
    // Each value is followed by 0x1f and each row by 0x1e, so rows holding (1, 23) and (12, 3)
    // give different texts.
    const int fields = set->fieldCount();
    for (int row = 0; row < set->recordCount(); ++row) {
        for (int f = 0; f < fields; ++f) {
            text += set->valueAt(row, f).toDisplayString();
            text += QChar(0x1f);
        }
        text += QChar(0x1e);
    }
    return text;
}

// The default date: the current period's year and month with today's day; a day past the
// month's end carries into the next month.
std::optional<QDateTime> defaultDate()
{
    const auto &okres = Global::gOkresBiezacy;
    // No current period, or one with a year below 1 or a month outside 1 to 12, gives no date.
    if (!okres || okres->Rok() < 1 || okres->Miesiac() < 1 || okres->Miesiac() > 12)
        return std::nullopt;
    const QDate first(okres->Rok(), okres->Miesiac(), 1);
    if (!first.isValid())
        return std::nullopt;
    // Example: period month 4 and today the 31st gives day 1 plus 30 days, the 1st of month 5.
    return QDateTime(first.addDays(dzclock::today().day() - 1), QTime(0, 0));
}
}  // namespace

// m_DataOd copies m_Data, which works only because m_Data is declared before it in the class.
wniosekProps::wniosekProps(QObject *parent)
    : QObject(parent),
      m_idInstalacji(Global::gIdInstalacji),
      m_Data(defaultDate()),
      m_DataOd(m_Data),
      m_Uprawnienie(QStringLiteral("Empty")),
      m_Rodzaj(QStringLiteral("Z")),
      m_Aktywny(QStringLiteral("1")),
      m_TypZlecenia(QStringLiteral("S")),
      m_InsData(dzclock::now())
{
}

wniosekProps::~wniosekProps() = default;

void wniosekProps::setIsDirty(bool v)
{
    m_IsDirty = v;
    emit Dirty(v);
}

void wniosekProps::markDirty()
{
    m_IsDirty = true;
    emit Dirty(true);
}

// Like the position record's version, but it goes through markDirty, so the Dirty signal fires on
// each change.
template <typename T> void wniosekProps::track(T &field, const T &v)
{
    if (field == v)
        return;
    field = v;
    markDirty();
}

QString wniosekProps::IdOryg() const { return nz(m_IdOryg); }
QString wniosekProps::idInstalacji() const { return nz(m_idInstalacji); }
QString wniosekProps::Pesel() const { return nz(m_Pesel); }
void wniosekProps::setPesel(const QString &v) { track(m_Pesel, v); }

namespace {
QDateTime midnight(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
}  // namespace

QDate wniosekProps::Data() const { return DataCzas().date(); }
// Today's midnight only when there is no date: value_or would make it every time, and a
// local time costs a look into the time zone.
QDateTime wniosekProps::DataCzas() const { return m_Data ? *m_Data : midnight(dzclock::today()); }

void wniosekProps::setData(const QDate &v)
{
    // Only the day is compared, so setting the same day again keeps the stored time; a new day is
    // stored at midnight.
    if (m_Data && m_Data->date() == v)
        return;
    setDataCzas(midnight(v));
}

void wniosekProps::setDataCzas(const QDateTime &v)
{
    if (m_Data && *m_Data == v)
        return;
    // The sequence number is cleared when the first date is set or the month changes, before the
    // new date is stored. Moving within a month keeps it.
    if (!m_Data || m_Data->date().month() != v.date().month())
        m_lpWniosku = Decimal();
    m_Data = v;
    // Outside loading, a date before gObowiazujeKomunikat21 also clears it, provided that setting
    // date is valid.
    if (!m_IsLoading && Global::gObowiazujeKomunikat21.isValid() && v.date() < Global::gObowiazujeKomunikat21)
        m_lpWniosku = Decimal();
    markDirty();
}

QDate wniosekProps::DataOd() const { return DataOdCzas().date(); }
QDateTime wniosekProps::DataOdCzas() const { return m_DataOd ? *m_DataOd : midnight(dzclock::today()); }

void wniosekProps::setDataOd(const QDate &v)
{
    if (m_DataOd && m_DataOd->date() == v)
        return;
    setDataOdCzas(midnight(v));
}

void wniosekProps::setDataOdCzas(const QDateTime &v)
{
    if (m_DataOd && *m_DataOd == v)
        return;
    m_DataOd = v;
    // Data is assigned directly rather than through setDataCzas, so the gObowiazujeKomunikat21
    // test does not run and only one Dirty signal is sent.
    if (!m_IsLoading) {
        if (!m_Data || m_Data->date().month() != v.date().month())
            m_lpWniosku = Decimal();
        m_Data = v;
    }
    markDirty();
}

std::optional<QDate> wniosekProps::dataZlecenia() const
{
    if (!m_dataZlecenia)
        return std::nullopt;
    return m_dataZlecenia->date();
}

void wniosekProps::setdataZlecenia(const std::optional<QDate> &v)
{
    if (v && m_dataZlecenia && m_dataZlecenia->date() == *v)
        return;
    setdataZleceniaCzas(v ? std::optional<QDateTime>(midnight(*v)) : std::nullopt);
}

void wniosekProps::setdataZleceniaCzas(const std::optional<QDateTime> &v)
{
    // A missing date never counts as equal, so clearing always marks the record.
    if (v && m_dataZlecenia && *v == *m_dataZlecenia)
        return;
    m_dataZlecenia = v;
    markDirty();
}

QString wniosekProps::Nazwisko() const { return nz(m_Nazwisko); }
void wniosekProps::setNazwisko(const QString &v) { track(m_Nazwisko, v); }
QString wniosekProps::Imie() const { return nz(m_Imie); }
void wniosekProps::setImie(const QString &v) { track(m_Imie, v); }
QString wniosekProps::Uprawnienie() const { return nz(m_Uprawnienie); }
void wniosekProps::setUprawnienie(const QString &v) { track(m_Uprawnienie, v); }
QString wniosekProps::KodPocztowy() const { return nz(m_KodPocztowy); }
void wniosekProps::setKodPocztowy(const QString &v) { track(m_KodPocztowy, v); }
QString wniosekProps::Ulica() const { return nz(m_Ulica); }
void wniosekProps::setUlica(const QString &v) { track(m_Ulica, v); }
QString wniosekProps::Miasto() const { return nz(m_Miasto); }
void wniosekProps::setMiasto(const QString &v) { track(m_Miasto, v); }
QString wniosekProps::KodOddzialu() const { return nz(m_KodOddzialu); }
void wniosekProps::setKodOddzialu(const QString &v) { track(m_KodOddzialu, v); }
QString wniosekProps::Rodzaj() const { return nz(m_Rodzaj); }
void wniosekProps::setRodzaj(const QString &v) { track(m_Rodzaj, v); }
QString wniosekProps::NrDokumentu() const { return nz(m_NrDokumentu); }
void wniosekProps::setNrDokumentu(const QString &v) { track(m_NrDokumentu, v); }

std::optional<Recordset> wniosekProps::Pozycje() const
{
    if (!m_Pozycje)
        return std::nullopt;
    return m_Pozycje->copy();
}

void wniosekProps::setPozycje(std::optional<Recordset> v)
{
    m_Pozycje = std::move(v);
    markDirty();
}

void wniosekProps::setIlosc(int v) { track(m_Ilosc, v); }
void wniosekProps::setBrutto(Currency v) { track(m_Brutto, v); }
void wniosekProps::setRefundacja(Currency v) { track(m_Refundacja, v); }
void wniosekProps::setDoplata(Currency v) { track(m_Doplata, v); }

QString wniosekProps::Aktywny() const { return nz(m_Aktywny); }
QString wniosekProps::TypZlecenia() const { return nz(m_TypZlecenia); }

void wniosekProps::setTypZlecenia(const QString &v)
{
    m_TypZlecenia = v;
    markDirty();
}

QString wniosekProps::KodSchorzenia() const { return nz(m_KodSchorzenia); }

void wniosekProps::setKodSchorzenia(const QString &v)
{
    m_KodSchorzenia = v;
    markDirty();
}

void wniosekProps::setlpWniosku(const Decimal &v) { track(m_lpWniosku, v); }
QString wniosekProps::InsUser() const { return nz(m_InsUser); }

bool wniosekProps::NowyTypWniosku() const
{
    // Strictly later than the setting date, while the two checks below include the date itself. An
    // invalid setting date gives false.
    return m_Data && Global::gNowyWniosekOdDaty.isValid() && m_Data->date() > Global::gNowyWniosekOdDaty;
}

bool wniosekProps::IsObowiazkoweLpNaWniosku() const
{
    return m_Data && Global::gObowiazujeKomunikat21.isValid() && m_Data->date() >= Global::gObowiazujeKomunikat21;
}

bool wniosekProps::IsRozNaSprawozdPrzyrost() const
{
    return m_Data && Global::gDataOdKomunikatQRTEK.isValid() && m_Data->date() >= Global::gDataOdKomunikatQRTEK;
}

void wniosekProps::BeginEdit()
{
    // The snapshot holds its own copy of the positions, so later edits to the held set do not
    // reach it.
    m_snapshot = Clone();
}

bool wniosekProps::IsWniosekChanged() const
{
    if (!m_snapshot || m_IsNew)
        return true;
    const wniosekProps &s = *m_snapshot;
    const QDate never(2999, 1, 1);
    // Compared through the getters, so amounts are rounded and dates compared by day only. A
    // change of time alone does not count, nor does a change to a field left out here, such as
    // Aktywny, Waga or InsUser.
    if (Brutto() != s.Brutto() || Data() != s.Data() || DataOd() != s.DataOd()
        || dataZlecenia().value_or(never) != s.dataZlecenia().value_or(never) || Doplata() != s.Doplata()
        || IdPacjent() != s.IdPacjent() || Pesel() != s.Pesel() || Uprawnienie() != s.Uprawnienie()
        || Ilosc() != s.Ilosc() || Imie() != s.Imie() || KodOddzialu() != s.KodOddzialu()
        || KodPocztowy() != s.KodPocztowy() || Miasto() != s.Miasto() || Nazwisko() != s.Nazwisko()
        || NrDokumentu() != s.NrDokumentu() || Refundacja() != s.Refundacja() || Rodzaj() != s.Rodzaj()
        || TypZlecenia() != s.TypZlecenia() || KodSchorzenia() != s.KodSchorzenia() || Ulica() != s.Ulica()
        || lpWniosku() != s.lpWniosku() || KodUmowy() != s.KodUmowy() || idUmowa() != s.idUmowa())
        return true;
    // Positions are compared by their text form, which covers the row count and every value as
    // displayed.
    return positionsText(Pozycje()) != positionsText(s.Pozycje());
}

std::shared_ptr<wniosekProps> wniosekProps::Clone() const
{
    auto c = std::make_shared<wniosekProps>();
    // Loading is set first, so setDataOdCzas leaves Data as copied and setDataCzas skips the
    // gObowiazujeKomunikat21 test.
    c->setIsLoading(true);
    c->setAktywny(Aktywny());
    c->setBrutto(Brutto());
    if (m_Data)
        c->setDataCzas(*m_Data);
    if (m_DataOd)
        c->setDataOdCzas(*m_DataOd);
    c->setdataZleceniaCzas(m_dataZlecenia);
    c->setDoplata(Doplata());
    c->setid(id());
    c->setIdOryg(IdOryg());
    c->setidInstalacji(idInstalacji());
    c->setIdPacjent(IdPacjent());
    c->setPesel(Pesel());
    c->setUprawnienie(Uprawnienie());
    c->setIlosc(Ilosc());
    c->setImie(Imie());
    // The copied flag does not last: setPozycje below always marks the clone dirty, as do tracked
    // setters given a value that differs from the constructor's default.
    c->setIsDirty(IsDirty());
    c->setIsNew(IsNew());
    c->setKodOddzialu(KodOddzialu());
    c->setKodPocztowy(KodPocztowy());
    c->setMiasto(Miasto());
    c->setNazwisko(Nazwisko());
    c->setNrDokumentu(NrDokumentu());
    c->setPozycje(Pozycje());
    c->setRefundacja(Refundacja());
    c->setRodzaj(Rodzaj());
    c->setTypZlecenia(TypZlecenia());
    c->setKodSchorzenia(KodSchorzenia());
    c->setUlica(Ulica());
    c->setInsUser(InsUser());
    c->setInsData(InsData());
    c->setWaga(Waga());
    // lpWniosku comes after the dates, because setDataCzas may clear it on a change of month away
    // from the constructor's default date.
    c->setlpWniosku(lpWniosku());
    c->setIdRaport(IdRaport());
    c->setKodUmowy(KodUmowy());
    c->setidUmowa(idUmowa());
    c->setNadajLpAutomatycznie(NadajLpAutomatycznie());
    c->setIsLoading(false);
    return c;
}
