/*
 * Reads and writes the settings row of T_Ustawienia, the service codes of T_SERWIS_KOD, and the
 * last user's login kept in the separate users database. Load fills a ustawieniaProps from the
 * first row of kSelectSql through readRow, then reads the last login. Insert writes a first row
 * whose option columns are literals of kInsertSql, taking only identity, description and two dates
 * as parameters. Update writes every editable column through kUpdateSql. Parameters are
 * positional, so each values vector must follow the order of the ? markers exactly. Each operation
 * runs in PersistSupport::guarded, which supplies the user-facing message when it fails.
 */
#include "settings/ustawieniapersist.h"
#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/crypt/secrethash.h"
#include "platform/db/connection.h"
#include "settings/ustawieniawidths.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include <QDir>
#include <iterator>
#include <vector>

using PersistSupport::connection;
using PersistSupport::guarded;
using PersistSupport::logged;
using PersistSupport::number;

namespace {

const QString kOwner = QStringLiteral("UstawieniaPersist");

// The column order fixes the indexes used by readRow: Id is 0 and is never read, OddzialJuv is 1,
// and so on up to DateLastBackup at 32. A column added here must shift those indexes to match.
const QString kSelectSql = QStringLiteral(
    "Select Id, OddzialJuv, KodDuzedavivaa, NumerUmowy, IdInstalacji, KodOddzialu, "
    "GenDwaRozlicz, GenOsobRozliczDlaRodZlec, Szyfrowanie, SprawdzajLimitIlosciowy, "
    "SystemUzytkownikow, CreateUserDAT, TypIdSwd, JuvInfoKontakt, NowyWniosekOdDaty, "
    "JednostkaOrganizacyjna, KomorkaOrganizacyjna, NazwaSwiadcz, AdrKod, AdrUlica, AdrMiasto, "
    "OstrzegajOBrakuOkresuObowiazywania, WymaganyNaWnioskuKodSwiadczenia, WyzLimCenNaPodstOkrZaop, "
    "ObowiazujeKomunikat21, UwzgRodzSprPrzyGenLpWniosku, LpWnioskuOd, LpWnioskuDo, LpWnioskuAuto, "
    "UzywajZakresowPrzyGeneracjiLp, DataOdKomunikatQRTEK, IsKomunikatQRTEK, DateLastBackup "
    "From T_Ustawienia");

// The first row: only the identity and address come from the record; every other column
// gets the first-run default written here.
const QString kInsertSql = QStringLiteral(
    "Insert Into T_Ustawienia (OddzialJuv, KodDuzedavivaa, NumerUmowy, IdInstalacji, KodOddzialu, GenDwaRozlicz, "
    "GenOsobRozliczDlaRodZlec, Szyfrowanie, SprawdzajLimitIlosciowy, SystemUzytkownikow, "
    "CreateUserDAT, TypIdSwd, JuvInfoKontakt, NowyWniosekOdDaty, JednostkaOrganizacyjna, "
    "KomorkaOrganizacyjna, NazwaSwiadcz, AdrKod, AdrUlica, AdrMiasto, OstrzegajOBrakuOkresuObowiazywania, "
    "WymaganyNaWnioskuKodSwiadczenia, WyzLimCenNaPodstOkrZaop, ObowiazujeKomunikat21, "
    "UwzgRodzSprPrzyGenLpWniosku, LpWnioskuOd, LpWnioskuDo, LpWnioskuAuto, UzywajZakresowPrzyGeneracjiLp, "
    "IsKomunikatQRTEK, DataOdKomunikatQRTEK, DateLastBackup) "
    "Values (?,?,?,?,?,0,0,1,1,0,1,'X',?,'2007-01-01 00:00:00',?,?,?,?,?,?,1,1,0,'2007-06-01 00:00:00',"
    "0,0,0,1,0,1,?,?)");

// The date from which the first row takes the newer export format.
const QDate kFirstRunQRTEK(2007, 10, 1);

}  // namespace

// Mirrors the insert's literals for these options: GenDwaRozlicz 0, GenOsobRozliczDlaRodZlec 0,
// Szyfrowanie 1, SprawdzajLimitIlosciowy 1, Ostrzegaj 1, WyzLim 0, UzywajZakresow 0 and
// IsKomunikatQRTEK 1, plus the same start date. A record shown before its first save therefore
// matches what the insert will write, and a change to either must be made to both.
void UstawieniaPersist::FirstRunDefaults(ustawieniaProps &p)
{
    p.setGenDwaRozlicz(0);
    p.setGenOsobRozliczDlaRodZlec(0);
    p.setSzyfrowanie(1);
    p.setSprawdzajLimitIlosciowy(1);
    p.setOstrzegajOBrakuOkresuObowiazywania(1);
    p.setWyzLimCenNaPodstOkrZaop(0);
    p.setUzywajZakresowPrzyGeneracjiLp(0);
    p.setIsKomunikatQRTEK(1);
    p.setDataOdKomunikatQRTEK(QDateTime(kFirstRunQRTEK, QTime(0, 0)));
}

namespace {

// Every settings row is written: the table is meant to hold one.
const QString kUpdateSql = QStringLiteral(
    "Update T_Ustawienia Set OddzialJuv = ?, KodDuzedavivaa = ?, NumerUmowy = ?, IdInstalacji = ?, "
    "KodOddzialu = ?, GenDwaRozlicz = ?, GenOsobRozliczDlaRodZlec = ?, Szyfrowanie = ?, "
    "SprawdzajLimitIlosciowy = ?, SystemUzytkownikow = ?, CreateUserDAT = ?, "
    "JuvInfoKontakt = ?, JednostkaOrganizacyjna = ?, KomorkaOrganizacyjna = ?, "
    "NazwaSwiadcz = ?, AdrKod = ?, AdrUlica = ?, AdrMiasto = ?, "
    "OstrzegajOBrakuOkresuObowiazywania = ?, WymaganyNaWnioskuKodSwiadczenia = ?, "
    "WyzLimCenNaPodstOkrZaop = ?, UwzgRodzSprPrzyGenLpWniosku = ?, "
    "LpWnioskuOd = ?, LpWnioskuDo = ?, LpWnioskuAuto = ?, UzywajZakresowPrzyGeneracjiLp = ?, "
    "DataOdKomunikatQRTEK = ?, IsKomunikatQRTEK = ? "
    "Where Id = Id");

// A text parameter: empty or blank gives null, anything else is trimmed. A text longer
// than its column is refused rather than stored cut or oversized.
Value text(const QString &v, int size, const char *name)
{
    return PersistSupport::text(v, size, name, true);
}

Value byteValue(quint8 v)
{
    // Bytes are bound as int.
    return Value(int(v));
}

quint8 byteOf(const Value &v)
{
    // A null or non-numeric value gives 0, and a value outside 0..255 wraps modulo 256, so 300
    // gives 44.
    return quint8(number(v).toInt64().value_or(0));
}

void append(std::vector<Value> &values, std::vector<Value> more)
{
    // Moves the extra values onto the end, keeping their order, which must match the ? markers.
    values.insert(values.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The branch's identity, first in both the insert and the update.
std::vector<Value> identityValues(const ustawieniaProps &p)
{
    // These five values fill the first five ? markers of both the insert and the update.
    // NumerUmowy is limited to its stored width rather than the width checked in the window.
    return {
        Value(p.OddzialJuv()),
        text(p.KodDuzedavivaa(), ustawieniaWidths::KodDuzedavivaa, "@KodDuzedavivaa"),
        text(p.NumerUmowy(), ustawieniaWidths::NumerUmowyStored, "@NumerUmowy"),
        text(p.idInstalacji(), ustawieniaWidths::IdInstalacji, "@IdInstalacji"),
        text(p.KodOddzialu(), ustawieniaWidths::KodOddzialu, "@KodOddzialu"),
    };
}

// The contact, the payer's unit and the address, written by the insert and the update.
std::vector<Value> descriptionValues(const ustawieniaProps &p)
{
    // These seven values follow the identity. In the insert, JuvInfoKontakt comes before the
    // NowyWniosekOdDaty literal and the other six come after it; in the update they run
    // consecutively.
    return {
        text(p.JuvInfoKontakt(), ustawieniaWidths::JuvInfoKontakt, "@JuvInfoKontakt"),
        text(p.JednostkaOrganizacyjna(), ustawieniaWidths::JednostkaOrganizacyjna, "@JednostkaOrganizacyjna"),
        text(p.KomorkaOrganizacyjna(), ustawieniaWidths::KomorkaOrganizacyjna, "@KomorkaOrganizacyjna"),
        text(p.NazwaSwiadcz(), ustawieniaWidths::NazwaSwiadcz, "@NazwaSwiadcz"),
        text(p.KodPocztowy(), ustawieniaWidths::KodPocztowy, "@AdrKod"),
        text(p.Ulica(), ustawieniaWidths::Ulica, "@AdrUlica"),
        text(p.Miasto(), ustawieniaWidths::Miasto, "@AdrMiasto"),
    };
}

QDateTime requiredDate(const Value &v, const char *column)
{
    // A null or non-date value throws, so the whole load fails rather than defaulting the date,
    // unlike DataOdKomunikatQRTEK and DateLastBackup below.
    if (v.kind() != Value::Kind::Date)
        throw db::Error(QStringLiteral("Nieprawidłowe użycie wartości Null (kolumna %1).").arg(QLatin1String(column)));
    return v.dateTime();
}

void readRow(const db::Statement &st, ustawieniaProps &p)
{
    // A null OddzialJuv loads as 0.
    p.setOddzialJuv(int(number(st.value(1)).toInt64().value_or(0)));
    p.setKodDuzedavivaa(Functions::NzStr(st.value(2)));
    p.setNumerUmowy(Functions::NzStr(st.value(3)));
    p.setidInstalacji(Functions::NzStr(st.value(4)));
    p.setKodOddzialu(Functions::NzStr(st.value(5)));
    p.setGenDwaRozlicz(byteOf(st.value(6)));
    p.setGenOsobRozliczDlaRodZlec(byteOf(st.value(7)));
    p.setSzyfrowanie(byteOf(st.value(8)));
    p.setSprawdzajLimitIlosciowy(byteOf(st.value(9)));
    p.setSystemUzytkownikow(byteOf(st.value(10)));
    p.setCreateUserDAT(byteOf(st.value(11)));
    p.setTypIdSwd(Functions::NzStr(st.value(12)));
    p.setJuvInfoKontakt(Functions::NzStr(st.value(13)));
    // Neither this date nor ObowiazujeKomunikat21 nor TypIdSwd is written by Update, so each keeps
    // its inserted value.
    p.setNowyWniosekOdDaty(requiredDate(st.value(14), "NowyWniosekOdDaty"));
    p.setJednostkaOrganizacyjna(Functions::NzStr(st.value(15)));
    p.setKomorkaOrganizacyjna(Functions::NzStr(st.value(16)));
    p.setNazwaSwiadcz(Functions::NzStr(st.value(17)));
    p.setKodPocztowy(Functions::NzStr(st.value(18)));
    p.setUlica(Functions::NzStr(st.value(19)));
    p.setMiasto(Functions::NzStr(st.value(20)));
    p.setOstrzegajOBrakuOkresuObowiazywania(byteOf(st.value(21)));
    p.setWymaganyNaWnioskuKodSwiadczenia(byteOf(st.value(22)));
    p.setWyzLimCenNaPodstOkrZaop(byteOf(st.value(23)));
    p.setObowiazujeKomunikat21(requiredDate(st.value(24), "ObowiazujeKomunikat21"));
    p.setUwzgRodzSprPrzyGenLpWniosku(byteOf(st.value(25)));
    p.setLpWnioskuOd(number(st.value(26)));
    p.setLpWnioskuDo(number(st.value(27)));
    p.setLpWnioskuAuto(byteOf(st.value(28)));
    // Written after the range on purpose: a row without ranges loads the range as 0-0.
    p.setUzywajZakresowPrzyGeneracjiLp(byteOf(st.value(29)));
    const Value qrtek = st.value(30);
    // A null start date loads as the "not in force" sentinel, not as an invalid QDateTime.
    p.setDataOdKomunikatQRTEK(qrtek.kind() == Value::Kind::Date ? qrtek.dateTime()
                                                                 : ustawieniaProps::KomunikatQRTEKNieObowiazuje());
    p.setIsKomunikatQRTEK(byteOf(st.value(31)));
    const Value backup = st.value(32);
    // A null backup date loads as a fixed early midnight date, so a row with no backup yet always
    // has a valid date.
    p.setDateLastBackup(backup.kind() == Value::Kind::Date ? backup.dateTime() : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

// The last user's login from "user.dat"; a failure here is only logged, the settings
// themselves are already loaded.
void readLastUser(ustawieniaProps &p)
{
    // logged catches and records any failure here, so a missing or broken users database never
    // fails the settings load.
    logged(kOwner, "readLastUser", [&] {
        const std::shared_ptr<db::Connection> users = Global::OpenUserDB();
        // Without a users database the login is simply left unset.
        if (!users)
            return;
        db::Statement st = users->prepare(QStringLiteral("Select Id, OstatniUzytkownik From T_Ustawienia"));
        // Only the first row is read; a users table without rows leaves the login unset.
        if (st.step())
            p.setOstatniUzytkownik(Functions::NzStr(st.value(1)));
    });
}

}  // namespace

bool UstawieniaPersist::Load(std::shared_ptr<ustawieniaProps> &props, QString &msg)
{
    msg.clear();
    // A null pointer is replaced by a new record, so the caller always gets a record back, even
    // when the load fails.
    if (!props)
        props = std::make_shared<ustawieniaProps>();
    ustawieniaProps &p = *props;
    bool rowRead = false;
    const bool ok = guarded(kOwner, "Load", QStringLiteral("Wystąpił błąd podczas odczytu ustawień programu!"), msg, [&] {
        // LocalBase is set even when no row follows.
        p.setLocalBase(QDir(DataFolder::path()).filePath(Global::gNazwaDB));
        // The record starts empty and clean; only a row actually read clears IsEmpty.
        p.setIsEmpty(true);
        p.setIsDirty(false);
        // Before the start-up has opened the shared connection the settings are read
        // through a connection of their own, closed again when this block ends.
        std::shared_ptr<db::Connection> own;
        // The shared connection is used when it is open, so the read is not done over a second
        // connection.
        db::Connection *conn = Global::gDBConnection.get();
        if (!conn) {
            own = Global::OpenDB(QString());
            if (!own)
                throw db::Error(QStringLiteral("Nie można otworzyć bazy danych %1.").arg(Global::gNazwaDB));
            conn = own.get();
        }
        db::Statement st = conn->prepare(kSelectSql);
        // No row is not an error: ok is true and the record stays IsEmpty, which makes the next
        // Save insert.
        if (!st.step())
            return;
        readRow(st, p);
        p.setIsDirty(false);
        p.setIsEmpty(false);
        rowRead = true;
    });
    // Skipped after a failure or on an empty table, so the login is read only alongside real
    // settings.
    if (ok && rowRead)
        readLastUser(p);

    return ok;
}

bool UstawieniaPersist::LoadOddzialJuv(std::optional<int> &oddzialJuv, QString &msg)
{
    msg.clear();
    // Cleared first, so a table without rows, or a failure, leaves the value empty.
    oddzialJuv.reset();
    return guarded(kOwner, "LoadOddzialJuv", QStringLiteral("Wystąpił błąd podczas odczytu ustawień programu!"), msg,
                   [&] {
                       std::shared_ptr<db::Connection> own;
                       db::Connection *conn = Global::gDBConnection.get();
                       if (!conn) {
                           own = Global::OpenDB(QString());
                           if (!own)
                               throw db::Error(
                                   QStringLiteral("Nie można otworzyć bazy danych %1.").arg(Global::gNazwaDB));
                           conn = own.get();
                       }
                       db::Statement st = conn->prepare(QStringLiteral("Select OddzialJuv From T_Ustawienia"));
                       if (st.step())
                           oddzialJuv = int(number(st.value(0)).rounded(0).toInt64().value_or(0));
                   });
}

bool UstawieniaPersist::Insert(const std::shared_ptr<ustawieniaProps> &props, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas zapisywania ustawień programu!"), msg, [&] {
        if (!props)
            throw db::Error(QStringLiteral("Brak rekordu ustawień."));
        const ustawieniaProps &p = *props;
        std::vector<Value> values = identityValues(p);
        append(values, descriptionValues(p));
        // The last two markers receive the fixed first-run start date, not the record's own, and
        // today's date as DateLastBackup. This is why a record's QRTEK choice takes effect only on
        // a later Update.
        append(values, {Value(kFirstRunQRTEK), Value(dzclock::today())});
        connection().execute(kInsertSql, values);
    });
}

bool UstawieniaPersist::Update(const std::shared_ptr<ustawieniaProps> &props, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania ustawień programu!"), msg, [&] {
        if (!props)
            throw db::Error(QStringLiteral("Brak rekordu ustawień."));
        const ustawieniaProps &p = *props;
        std::vector<Value> values = identityValues(p);
        // These six options go in the update's column order, from GenDwaRozlicz to CreateUserDAT,
        // between the identity and the description.
        append(values, {
            byteValue(p.GenDwaRozlicz()),
            byteValue(p.GenOsobRozliczDlaRodZlec()),
            byteValue(p.Szyfrowanie()),
            byteValue(p.SprawdzajLimitIlosciowy()),
            byteValue(p.SystemUzytkownikow()),
            byteValue(p.CreateUserDAT()),
        });
        append(values, descriptionValues(p));
        // These ten values run from OstrzegajOBrakuOkresuObowiazywania to IsKomunikatQRTEK, in the
        // order of the update's final markers.
        append(values, {
            byteValue(p.OstrzegajOBrakuOkresuObowiazywania()),
            byteValue(p.WymaganyNaWnioskuKodSwiadczenia()),
            byteValue(p.WyzLimCenNaPodstOkrZaop()),
            byteValue(p.UwzgRodzSprPrzyGenLpWniosku()),
            Value(p.LpWnioskuOd()),
            Value(p.LpWnioskuDo()),
            byteValue(p.LpWnioskuAuto()),
            byteValue(p.UzywajZakresowPrzyGeneracjiLp()),
            Functions::DateOrNull(Value(p.DataOdKomunikatQRTEK())),
            byteValue(p.IsKomunikatQRTEK()),
        });
        connection().execute(kUpdateSql, values);
    });
}

bool UstawieniaPersist::SaveOstatniUzytkownik(const QString &login, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "SaveOstatniUzytkownik", QStringLiteral("Wystąpił błąd podczas modyfikowania ustawień programu!"), msg, [&] {
        const std::shared_ptr<db::Connection> users = Global::OpenUserDB();
        if (!users)
            throw db::Error(QStringLiteral("Brak połączenia z bazą użytkowników."));
        // The login goes in as typed: neither trimmed nor turned into null.
        if (login.size() > 30)
            throw db::Error(QStringLiteral("Wartość parametru @OstatniUzytkownik jest dłuższa niż 30 znaków."));
        // Only the users-database row with Id 1 is written.
        users->execute(QStringLiteral("Update T_Ustawienia Set OstatniUzytkownik = ? Where Id = 1"), {Value(login)});
    });
}

namespace {

// Codes compare without regard to letter case, as the program always compared them; the
// stored hash is of the code as seeded, so the typed text is tried as typed and in
// capitals.
bool matchesServiceCode(const QString &haslo, const QString &stored)
{
    // The typed text is tried as entered and, when it differs, also in capitals. "abc" is checked
    // as "abc" and "ABC", while "ABC" is checked once.
    bool ok = SecretHash::verify(haslo, stored);
    const QString upper = haslo.toUpper();
    if (upper != haslo)
        ok = SecretHash::verify(upper, stored) || ok;
    return ok;
}

}  // namespace

bool UstawieniaPersist::SprawdzHasloSerwisowe(const QString &haslo)
{
    const QString where = Functions::Location(kOwner, QStringLiteral("SprawdzHasloSerwisowe"));
    try {
        db::Statement st = connection().prepare(QStringLiteral("Select KodSerwisowy From T_SERWIS_KOD"));
        std::vector<QString> stored;
        // All codes are read before any is verified, so the statement is finished before hashing
        // starts.
        while (st.step())
            stored.push_back(Functions::NzStr(st.value(0)));
        // Every stored code is checked, so the time taken does not tell which one matched.
        bool ok = false;
        for (const QString &code : stored)
            ok = matchesServiceCode(haslo, code) || ok;
        // Every attempt is logged with its outcome.
        Functions::LogMsg(ok ? QStringLiteral("Podano poprawne hasło serwisowe.")
                             : QStringLiteral("Podano nieprawidłowe hasło serwisowe."),
                          where);
        return ok;
    } catch (const std::exception &) {
        // Any failure in reading or verifying is logged and counts as a wrong code.
        Functions::LogMsg(QStringLiteral("Nie można sprawdzić hasła serwisowego: ") + reasons::caught().logText, where);
    }
    return false;
}
