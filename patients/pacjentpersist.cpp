/*
 * Holds the SQL of one patient and runs each operation inside PersistSupport::guarded, which
 * catches a thrown error and gives false with a message. Load extends kLoadSql with an optional
 * PESEL condition and fills the record column by column. Insert and Update build their bound
 * values first, then write the patient row and a log row inside one transaction, committing only
 * after both succeed. The consent flag decides whether the personal columns keep their data.
 * ExistPeselUpdate reads the stored PESEL first and falls back to ExistPesel only when the PESEL
 * changes.
 */
#include "patients/pacjentpersist.h"
#include "patients/pacjentwidths.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using PersistSupport::text;

namespace {

const QString kOwner = QStringLiteral("PacjentPersist");

// Without parentheses on purpose: a look-up by PESEL also finds a row that is not active.
const QString kLoadSql = QStringLiteral(
    "Select Id, Pesel, Nazwisko, Imie, Uprawnienie,"
    "AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto, Inne, ZgodaNaPrzetwarzanie, UpdData, UpdUser "
    "From T_Pacjenci "
    "Where Aktywny = ? AND Id = ?");

// Thirteen placeholders, bound in column order. InsUser/UpdUser and InsData/UpdData receive the
// same two values, so a new row shows one author and one time twice.
const QString kInsertSql = QStringLiteral(
    "Insert Into T_Pacjenci (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, Inne, "
    "ZgodaNaPrzetwarzanie, InsUser, InsData, UpdUser, UpdData) "
    "Values (?,?,?,?,?,?,?,?,?,?,?,?,?)");

// The GID and the new patient's id come before the patient columns, fifteen values in all. The log
// insert has no Aktywny column.
const QString kInsertLogSql = QStringLiteral(
    "Insert Into T_Pacjenci_Log (GID, Id, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, Inne, "
    "ZgodaNaPrzetwarzanie, InsUser, InsData, UpdUser, UpdData) "
    "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

// Id is the last placeholder, so the binds built in Update must end with the id, after UpdData.
const QString kUpdateSql = QStringLiteral(
    "Update T_Pacjenci Set Pesel = ?, Nazwisko = ?, Imie = ?, Uprawnienie = ?, AdrKod = ?, AdrUlica = ?, "
    "AdrMiasto = ?, Inne = ?, ZgodaNaPrzetwarzanie = ?, UpdUser = ?, UpdData = ? "
    "Where Id = ?");

// The log row is a copy of the patient row as just updated.
const QString kCopyToLogSql = QStringLiteral(
    "INSERT INTO T_PACJENCI_LOG ( GID, Id, Pesel, DataUrodzenia, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, "
    "AdrMiasto, Inne, Aktywny, ZgodaNaPrzetwarzanie, InsUser, UpdUser, InsData, UpdData ) "
    "SELECT ? AS GID, p.Id, p.Pesel, p.DataUrodzenia, p.Nazwisko, p.Imie, p.Uprawnienie, p.AdrKod, p.AdrUlica, "
    "p.AdrMiasto, p.Inne, p.Aktywny, p.ZgodaNaPrzetwarzanie, p.InsUser, p.UpdUser, p.InsData, p.UpdData "
    "FROM T_PACJENCI p WHERE p.ID = ?");

// Insert calls this after the patient row is written and before commit, so a throw leaves that
// transaction uncommitted. Update calls it before its transaction opens.
QString newGid()
{
    const QString gid = Functions::GetGloballyUniqueIdentifier();
    if (gid.isEmpty())
        throw db::Error(QStringLiteral("Nie można utworzyć identyfikatora wiersza historii."));
    return gid;
}

// The consent decides which personal data may be stored at all.
bool withConsent(const pacjentProps &p)
{
    // Only exactly 1 counts as consent; 0 or any other value drops the personal columns in Insert
    // and Update.
    return p.ZgodaNaPrzetwarzanie() == 1;
}

Value orNull(bool keep, const Value &v)
{
    // Passes the value through when keep is true; otherwise it gives a null Value.
    return keep ? v : Value::null();
}

}  // namespace

bool PacjentPersist::Load(pacjentProps &p, QString &strMsg, bool &notExist)
{
    strMsg.clear();
    bool missing = false;
    const bool ok = PersistSupport::guarded(kOwner, "Load", QStringLiteral("Wystąpił błąd podczas wczytywania danych personalnych pacjenta!"),
                                        strMsg, [&] {
        // Appending " OR Pesel = ?" makes the condition (Aktywny = 1 AND Id = id) OR Pesel = pesel
        // under SQL precedence. For example, id 0 with a PESEL set finds any row holding that
        // PESEL.
        QString sql = kLoadSql;
        // "1" is bound as text for Aktywny, as in the list queries.
        std::vector<Value> binds{Value(QStringLiteral("1")), Value(int(p.id()))};
        const QString pesel = p.Pesel();
        if (!pesel.isEmpty()) {
            sql += QStringLiteral(" OR Pesel = ?");
            binds.push_back(Value(pesel));
        }
        db::Statement st = PersistSupport::connection().prepare(sql);
        st.bindAll(binds);
        // Only the first row is read; further matches, such as several patients sharing the
        // no-PESEL marker, are ignored.
        const bool found = st.step();
        // Returning early leaves every field of the record unchanged. The message and notExist are
        // set only after guarded returns, so a failed query is not reported as a missing patient.
        if (!found && !p.IsNew()) {
            missing = true;
            return;
        }
        // Without a row every column reads as nothing: the record becomes a blank patient.
        auto col = [&](int i) { return found ? st.value(i) : Value(); };
        // A missing or unreadable id becomes 0 and is then narrowed to 32 bits.
        p.setid(std::int32_t(Functions::NzDec(col(0)).toInt64().value_or(0)));
        p.setPesel(Functions::NzStr(col(1)));
        p.setNazwisko(Functions::NzStr(col(2)));
        p.setImie(Functions::NzStr(col(3)));
        const QString upr = Functions::NzStr(col(4));
        // An empty stored entitlement becomes "U", the same as a new record's default.
        p.setUprawnienie(upr.isEmpty() ? QStringLiteral("U") : upr);
        p.setKodPocztowy(Functions::NzStr(col(5)));
        // Indexes follow the select list: 6 is Ulica, 7 Miasto, 8 Inne. Column 9, the stored
        // consent, is never read.
        p.setMiasto(Functions::NzStr(col(7)));
        p.setUlica(Functions::NzStr(col(6)));
        p.setInne(Functions::NzStr(col(8)));
        // The screens never refuse consent; a stored refusal is not carried back.
        p.setZgodaNaPrzetwarzanie(1);
        p.setModyfikowal(Functions::NzStr(col(11)));
        p.setDataModyfikacji(col(10));
        // The setters above mark the record dirty, so the flag is reset last; this emits
        // Dirty(false).
        p.setIsDirty(false);
    });
    if (missing) {
        // guarded has returned true here, since the lambda ended normally, so the answer is forced
        // to false.
        strMsg = QStringLiteral("W kartotece pacjentów nie oddanleziono pacjenta o podanym numerze PESEL!");
        notExist = true;
        return false;
    }
    return ok;
}

bool PacjentPersist::Insert(pacjentProps &p, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas zapisywania danych personalnych pacjenta!"),
                               strMsg, [&] {
        // Every bound value is built before the transaction opens, so a failure while building
        // them writes nothing.
        db::Connection &c = PersistSupport::connection();
        const bool consent = withConsent(p);
        const Value user = text(PersistSupport::actingUser(), pacjentWidths::User, "@InsUser", true);
        const Value now(PersistSupport::now());
        const Value pesel = text(p.Pesel(), pacjentWidths::Pesel, "@Pesel", true);
        const Value nazwisko = orNull(consent, text(p.Nazwisko(), pacjentWidths::Nazwisko, "@Nazwisko", true));
        const Value imie = orNull(consent, text(p.Imie(), pacjentWidths::Imie, "@Imie", true));
        const Value upr = text(p.Uprawnienie(), pacjentWidths::Uprawnienie, "@Uprawnienie", true);
        const Value kod = orNull(consent, text(p.KodPocztowy(), pacjentWidths::KodPocztowy, "@AdrKod", true));
        const Value ulica = orNull(consent, text(p.Ulica(), pacjentWidths::Ulica, "@AdrUlica", true));
        const Value miasto = orNull(consent, text(p.Miasto(), pacjentWidths::Miasto, "@AdrMiasto", true));
        // The notes are bound up to InneStored (2000), wider than the 250 the dialog checks, and
        // are kept whatever the consent.
        const Value inne = text(p.Inne(), pacjentWidths::InneStored, "@Inne", true);
        const Value zgoda(int(p.ZgodaNaPrzetwarzanie()));

        db::Transaction tx(c);
        c.execute(kInsertSql, {pesel, nazwisko, imie, upr, kod, ulica, miasto, inne, zgoda, user, now, user, now});
        // Read right after the patient insert; the log insert that follows would produce another
        // row id.
        const std::int32_t newId = std::int32_t(c.lastInsertRowId());
        // The first log row carries the entitlement only with consent.
        c.execute(kInsertLogSql, {Value(newGid()), Value(int(newId)), pesel, nazwisko, imie, orNull(consent, upr), kod,
                                  ulica, miasto, inne, zgoda, user, now, user, now});
        tx.commit();
        // Only a committed row gives the record its key: a record left with the key of a
        // rolled-back row would later be "updated" into nothing.
        p.setid(newId);
    });
}

bool PacjentPersist::Update(const pacjentProps &p, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania danych personalnych pacjenta!"),
                               strMsg, [&] {
        db::Connection &c = PersistSupport::connection();
        // Without consent the personal texts are replaced by empty strings before binding, so the
        // update overwrites the earlier data.
        const bool consent = withConsent(p);
        const Value id(int(p.id()));
        const std::vector<Value> binds{
            text(p.Pesel(), pacjentWidths::Pesel, "@Pesel", false),
            text(consent ? p.Nazwisko() : QString(), pacjentWidths::Nazwisko, "@Nazwisko", false),
            text(consent ? p.Imie() : QString(), pacjentWidths::Imie, "@Imie", false),
            text(p.Uprawnienie(), pacjentWidths::Uprawnienie, "@Uprawnienie", false),
            text(consent ? p.KodPocztowy() : QString(), pacjentWidths::KodPocztowy, "@AdrKod", true),
            text(consent ? p.Ulica() : QString(), pacjentWidths::Ulica, "@AdrUlica", true),
            text(consent ? p.Miasto() : QString(), pacjentWidths::Miasto, "@AdrMiasto", true),
            text(p.Inne(), pacjentWidths::InneStored, "@Inne", true),
            Value(int(p.ZgodaNaPrzetwarzanie())),
            text(PersistSupport::actingUser(), pacjentWidths::User, "@UpdUser", false),
            Value(PersistSupport::now()),
            id,
        };
        // The GID is made before the transaction opens, so a failure to create it writes nothing.
        const QString gid = newGid();

        db::Transaction tx(c);
        // Without consent nothing of the patient's earlier data may stay in the log.
        if (!consent)
            c.execute(QStringLiteral("Delete From T_PACJENCI_LOG Where Id = ?"), {id});
        // Zero changed rows means no patient has the id. Throwing stops before the log copy and
        // the commit.
        if (c.execute(kUpdateSql, binds) == 0)
            throw db::Error(QStringLiteral("W kartotece nie ma pacjenta o identyfikatorze %1.").arg(p.id()));
        // Runs after the update, so the log row holds the new values, along with Aktywny and
        // DataUrodzenia, which the update does not set.
        c.execute(kCopyToLogSql, {Value(gid), id});
        tx.commit();
    });
}

bool PacjentPersist::Delete(std::int32_t id, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Delete", QStringLiteral("Wystąpił błąd podczas usówania danych personalnych pacjenta!"),
                               strMsg, [&] {
        db::Connection &c = PersistSupport::connection();
        db::Transaction tx(c);
        // Both deletes commit together. Nothing checks that a row existed, so an unknown id still
        // gives true.
        c.execute(QStringLiteral("Delete From T_Pacjenci Where Id = ?"), {Value(int(id))});
        c.execute(QStringLiteral("Delete From T_Pacjenci_Log Where Id = ?"), {Value(int(id))});
        tx.commit();
    });
}

std::optional<bool> PacjentPersist::ExistPesel(const QString &Pesel, QString &strMsg)
{
    strMsg.clear();
    bool exists = false;
    const bool ok = PersistSupport::guarded(kOwner, "ExistPesel", QStringLiteral("Wystąpił błąd podczas sprawdzania numeru PESEL pacjenta!"),
                                        strMsg, [&] {
        const Value pesel = Functions::StrOrNull(Value(Pesel));
        // Counts rows active or not; a count that cannot be read is taken as 0.
        exists = Functions::NzDec(PersistSupport::connection().scalar(
                                      QStringLiteral("Select Count(*) From T_Pacjenci Where Pesel = ?"), {pesel}))
                     .toInt64()
                     .value_or(0)
                 > 0;
    });
    // With no answer, strMsg keeps the reason set by guarded.
    if (!ok)
        return std::nullopt;
    if (exists)
        strMsg = QStringLiteral("W bazie istnieje pacjen o takim numerze PESEL!");
    return exists;
}

std::optional<bool> PacjentPersist::ExistPeselUpdate(std::int32_t id, const QString &Pesel, QString &strMsg)
{
    strMsg.clear();
    bool found = false;
    QString stored;
    const bool ok = PersistSupport::guarded(kOwner, "ExistPeselUpdate", QStringLiteral("Wystąpił błąd podczas sprawdzania numeru PESEL pacjenta!"),
                                        strMsg, [&] {
        // Reads the PESEL of the row with the id, whether or not it is active.
        db::Statement st = PersistSupport::connection().prepare(QStringLiteral("Select pesel From T_Pacjenci Where id = ?"));
        st.bind(1, Value(int(id)));
        found = st.step();
        if (found)
            stored = Functions::NzStr(st.value(0));
    });
    if (!ok)
        return std::nullopt;
    // A patient keeping its own PESEL is not looked up again, even where others share it.
    if (!found || stored == Pesel)
        return false;
    // This is the storage-level ExistPesel, which does not skip the no-PESEL marker;
    // pacjent::ValidPacjent handles the marker before calling here.
    return ExistPesel(Pesel, strMsg);
}
