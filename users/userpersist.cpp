/*
 * Each operation runs its SQL in a lambda passed to guarded together with its own failure
 * sentence, and a db::Error thrown inside that lambda ends the operation as a failure. Errors
 * thrown by open and by expiry end an operation this way. open gives each call its own connection
 * and first tries to rebuild T_User with NOCASE in place of CODE. Values read from a row go
 * through expiry and days. A row without a valid expiry date therefore fails the operation, while
 * days it cannot read count as 0.
 */
#include "users/userpersist.h"
#include "platform/db/connection.h"
#include "schema/tablerebuild.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include "users/userwidths.h"

using PersistSupport::guarded;

namespace {

const QString kOwner = QStringLiteral("UserPersist");

// Every lookup names COLLATE CODE itself, so login comparison does not depend on the column's
// declared collation, which open may rewrite.
const QString kLoadSql = QStringLiteral("Select * From T_User Where Login = ? COLLATE CODE");
const QString kExistsSql = QStringLiteral("Select Login From T_User Where Login = ? COLLATE CODE");
const QString kInsertSql = QStringLiteral(
    "Insert Into T_USER (Login, Haslo, PelnaNazwa, ZmianaHasla, ZmianaHaslaIleDni) VALUES (?,?,?,?,?)");
const QString kUpdateSql = QStringLiteral(
    "Update T_USER Set PelnaNazwa = ?, ZmianaHasla = ?, ZmianaHaslaIleDni = ? Where Login = ? COLLATE CODE");
const QString kPassDaysSql = QStringLiteral(
    "Select ZmianaHasla, ZmianaHaslaIleDni From T_User Where Login = ? COLLATE CODE");
const QString kUpdatePassSql = QStringLiteral(
    "Update T_USER Set Haslo = ?, ZmianaHasla = ? Where Login = ? COLLATE CODE");
const QString kDeleteSql = QStringLiteral("Delete From T_USER Where Login = ? COLLATE CODE");
const QString kHasloSql = QStringLiteral("Select Haslo From T_User Where Login = ? COLLATE CODE");
const QString kLoginSql = QStringLiteral(
    "Select PelnaNazwa, ZmianaHasla, Haslo From T_User Where Login = ? COLLATE CODE");
// Replaces exactly the older form that was verified, so a password changed meanwhile
// is never overwritten.
const QString kUpgradeSql = QStringLiteral(
    "Update T_USER Set Haslo = ? Where Login = ? COLLATE CODE And Haslo = ?");

// Throws when no connection is returned, which guarded turns into the operation's failure. A
// failure of the collation rebuild is only logged with its code, and the connection is still
// returned.
std::shared_ptr<db::Connection> open()
{
    auto c = Global::OpenUserDB();
    if (!c)
        throw db::Error(QStringLiteral("Brak połączenia z bazą użytkowników."));
    // Files made before name the program's own collation on the login, which no other
    // SQLite tool can open; rebuilt once with NOCASE. The program compares logins with
    // its collation named in every query, so a failure here changes nothing for it.
    try {
        schema::replaceCollation(*c, QStringLiteral("T_User"), QStringLiteral("CODE"), QStringLiteral("NOCASE"));
    } catch (const db::Error &e) {
        Functions::LogErr(e.code(), e.message(), Functions::Location(kOwner, QStringLiteral("open")));
    }
    return c;
}

// Used for every WHERE parameter; Insert binds the login through PersistSupport::text instead.
Value loginParam(const QString &login)
{
    return Functions::StrOrNull(Value(login));
}

// A row without a valid expiry date cannot say whether the password is due: the
// operation fails rather than guess.
QDateTime expiry(const Value &stored)
{
    const Value d = Functions::DateOrNull(stored);
    if (d.kind() != Value::Kind::Date)
        throw db::Error(QStringLiteral("Brak poprawnej daty zmiany hasła."));
    return d.dateTime();
}

// A value with no 64-bit integer form gives 0, which userProps::ZmianaHasla reads as a password
// that never expires.
qint32 days(const Value &stored)
{
    return qint32(Functions::NzDec(stored).toInt64().value_or(0));
}

}  // namespace

// found stays false when the login has no row, so that case returns false while msg stays empty.
bool UserPersist::Load(std::shared_ptr<userProps> &props, QString &msg)
{
    if (!props)
        props = std::make_shared<userProps>();
    msg.clear();
    userProps &p = *props;
    bool found = false;
    const bool ok = guarded(kOwner, "Load", QStringLiteral("Wystąpił błąd podczas odczytu danych użytkownika!"), msg, [&] {
        const auto conn = open();
        db::Statement st = conn->prepare(kLoadSql);
        st.bind(1, loginParam(p.login()));
        if (!st.step())
            return;
        // Both values are read before any setter runs, so a bad expiry date throws while the
        // record is still untouched; the record ends either unchanged or fully filled.
        const QDateTime zmiana = expiry(st.value(QStringLiteral("ZmianaHasla")));
        const qint32 ile = days(st.value(QStringLiteral("ZmianaHaslaIleDni")));
        p.setLogin(Functions::NzStr(st.value(QStringLiteral("Login"))));
        p.setPelnaNazwa(Functions::NzStr(st.value(QStringLiteral("PelnaNazwa"))));
        p.setZmianaHasla(zmiana);
        p.setZmianaHaslaIle(ile);
        // For example, 30 days gives 1 and 0 days gives 0.
        p.setObowiazekZmianyHasla(ile != 0 ? 1 : 0);
        found = true;
    });
    return ok && found;
}

bool UserPersist::Insert(const userProps &p, QString &msg)
{
    msg.clear();
    bool duplicate = false;
    const bool ok = guarded(kOwner, "Insert", QStringLiteral("Wystąpił błąd podczas dodawania nowego użytkownika!"), msg, [&] {
        const auto conn = open();
        // The existence check and the insert share this transaction; the duplicate return below
        // leaves without calling commit.
        db::Transaction tx(*conn);
        {
            db::Statement exists = conn->prepare(kExistsSql);
            exists.bind(1, loginParam(p.login()));
            duplicate = exists.step();
        }
        if (duplicate)
            return;
        // The expiry written comes from the ZmianaHasla getter, so with ZmianaHaslaIle 30 it is
        // today plus 30 days at midnight, not a date loaded earlier.
        conn->execute(kInsertSql, {PersistSupport::text(p.login(), userWidths::Login, "@Login", true),
                                   Value(p.GetPassHash()),
                                   PersistSupport::text(p.PelnaNazwa(), userWidths::PelnaNazwa, "@PelsnaNazwa", true),
                                   Value(p.ZmianaHasla()), Value(int(p.ZmianaHaslaIle()))});
        tx.commit();
    });
    // duplicate is only trusted when guarded succeeded; this message then replaces the empty one.
    if (ok && duplicate) {
        msg = QStringLiteral("W systemie istnieje już użytkownik o takiej nazwie: ") + p.login()
            + QStringLiteral("\nProszę zmienić nazwę użytkownika.");
        return false;
    }
    return ok;
}

bool UserPersist::Update(const userProps &p, QString &msg)
{
    msg.clear();
    // Nothing here checks that the login has a row.
    return guarded(kOwner, "Update", QStringLiteral("Wystąpił błąd podczas modyfikowania danych użytkownika!"), msg, [&] {
        const auto conn = open();
        conn->execute(kUpdateSql, {PersistSupport::text(p.PelnaNazwa(), userWidths::PelnaNazwa, "@PelsnaNazwa", true),
                                   Value(p.ZmianaHasla()), Value(int(p.ZmianaHaslaIle())), loginParam(p.login())});
    });
}

// The stored days are copied into the record first because the ZmianaHasla getter counts from
// them. The expiry written is therefore today plus the account's stored days, whatever days the
// caller had put in the record.
bool UserPersist::UpdatePass(userProps &p, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "UpdatePass", QStringLiteral("Wystąpił błąd podczas zmiany hasła!"), msg, [&] {
        const auto conn = open();
        db::Transaction tx(*conn);
        {
            db::Statement st = conn->prepare(kPassDaysSql);
            st.bind(1, loginParam(p.login()));
            if (!st.step())
                throw db::Error(QStringLiteral("Nie odnaleziono użytkownika."));
            p.setZmianaHasla(expiry(st.value(0)));
            p.setZmianaHaslaIle(days(st.value(1)));
        }
        conn->execute(kUpdatePassSql, {Value(p.GetPassHash()), Value(p.ZmianaHasla()), loginParam(p.login())});
        tx.commit();
    });
}

bool UserPersist::Delete(const QString &login, QString &msg)
{
    msg.clear();
    return guarded(kOwner, "Delete", QStringLiteral("Wystąpił błąd podczas kasowania danych użytkownika!"), msg, [&] {
        // As with Update, nothing checks that the login exists.
        open()->execute(kDeleteSql, {loginParam(login)});
    });
}

bool UserPersist::SprawdzHaslo(const userProps &p)
{
    bool match = false;
    QString ignored;
    // Any failure is swallowed and leaves match false.
    guarded(kOwner, "SprawdzHaslo", QString(), ignored, [&] {
        const auto conn = open();
        db::Statement st = conn->prepare(kHasloSql);
        st.bind(1, loginParam(p.login()));
        // A missing login still calls HasloDigest::verifyNothing with the typed password, then
        // returns false.
        if (!st.step()) {
            HasloDigest::verifyNothing(p.Haslo());
            return;
        }
        match = p.MatchPass(Functions::NzStr(st.value(0))) != HasloDigest::Match::No;
    });
    return match;
}

// The result goes into failure rather than msg, so msg is written only on the two false paths
// below.
bool UserPersist::IsLoged(userProps &p, QString &msg)
{
    bool match = false;
    QString failure;
    const bool ok = guarded(kOwner, "IsLoged", QStringLiteral("Wystąpił błąd podczas logowania!"), failure, [&] {
        const auto conn = open();
        QString stored;
        Value pelnaNazwa;
        Value zmiana;
        {
            db::Statement st = conn->prepare(kLoginSql);
            st.bind(1, loginParam(p.login()));
            if (!st.step()) {
                HasloDigest::verifyNothing(p.Haslo());
                return;
            }
            pelnaNazwa = st.value(0);
            zmiana = st.value(1);
            stored = Functions::NzStr(st.value(2));
        }
        const HasloDigest::Match how = p.MatchPass(stored);
        if (how == HasloDigest::Match::No)
            return;
        // The expiry is checked only after the password matches, so a wrong password never reports
        // a date error. With a matching password, a bad date fails the login before the older form
        // is upgraded.
        const QDateTime expires = expiry(zmiana);
        if (how == HasloDigest::Match::Legacy)
            conn->execute(kUpgradeSql, {Value(p.GetPassHash()), loginParam(p.login()), Value(stored)});
        p.setPelnaNazwa(Functions::NzStr(pelnaNazwa));
        p.setZmianaHasla(expires);
        match = true;
    });
    if (!ok) {
        msg = failure;
        return false;
    }
    // An unknown login and a wrong password give the same message.
    if (!match) {
        msg = QStringLiteral("Niepoprawny użytkownik lub hasło");
        return false;
    }
    return true;
}
