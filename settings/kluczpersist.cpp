/*
 * Both methods run inside PersistSupport::guarded on the shared connection, with the owner name
 * and a Polish sentence for the message. Both begin with queryCurrent, which binds the present
 * time into the query for the current record. GetCurrentKey copies that row into kluczProps
 * through conversions that throw db::Error on bad values. SetDataInst4CurrentKey writes today's
 * date into the row only when it has none.
 */
#include "settings/kluczpersist.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using PersistSupport::connection;
using PersistSupport::guarded;

namespace {

const QString kOwner = QStringLiteral("KluczPersist");

// The current record: not in force later than now, highest version, latest start.
const QString kCurrentKeySql = QStringLiteral(
    "Select Wersja, KeyID, Binary_Value_P, Binary_Value_S, Binary_Value_R, DataOd, DataInstal "
    "From LIB_CRYPT_CONFIG "
    "Where DataOd <= ? "
    "Order By Wersja DESC, DataOd DESC "
    "Limit 1");

db::Statement queryCurrent(db::Connection &conn)
{
    db::Statement st = conn.prepare(kCurrentKeySql);
    // Parameters are numbered from 1. Binding the time on each call makes "current" mean the
    // moment of the call.
    st.bind(1, Value(dzclock::now()));
    return st;
}

Decimal requireDecimal(const Value &v, const char *column)
{
    const auto d = v.toDecimal();
    // Rejects both a missing value and one that does not convert to a decimal, and names the
    // column in the message.
    if (v.isNothing() || !d)
        throw db::Error(QStringLiteral("Nieprawidłowa wartość kolumny %1.").arg(QLatin1String(column)));
    return *d;
}

}  // namespace

bool KluczPersist::GetCurrentKey(std::shared_ptr<kluczProps> &keyProps, QString &strMsg)
{
    strMsg.clear();
    return guarded(kOwner, "GetCurrentKey",
                   QStringLiteral("Wystąpił błąd podczas wczytywania informacji o kluczu do szyfrowania!"), strMsg, [&] {
        db::Statement st = queryCurrent(connection());
        // No current row: keyProps is left as passed and the call still counts as a success.
        if (!st.step())
            return;
        // An existing object is filled in place, so every holder of the same pointer sees the new
        // values.
        if (!keyProps)
            keyProps = std::make_shared<kluczProps>();
        const auto wersja = Functions::NzDec(st.value(0)).toInt64();
        // A Wersja that does not give a whole number throws here, before any field is set.
        if (!wersja)
            throw db::Error(QStringLiteral("Nieprawidłowa wartość kolumny Wersja."));
        keyProps->setwersja(int(*wersja));
        keyProps->setKeyId(requireDecimal(st.value(1), "KeyID"));
        keyProps->setBinary_Value_P(Functions::NzStr(st.value(2)));
        keyProps->setBinary_Value_S(Functions::NzStr(st.value(3)));
        keyProps->setBinary_Value_R(Functions::NzStr(st.value(4)));
        // setDataOd throws when the value is not a date; setDataInstal accepts anything and keeps
        // only a date.
        keyProps->setDataOd(st.value(5));
        keyProps->setDataInstal(st.value(6));
    });
}

bool KluczPersist::SetDataInst4CurrentKey(QString &strMsg)
{
    static const QString sentence = QStringLiteral(
        "Wystąpił błąd podczas wczytywania informacji i aktualizacji daty instalacji klucza do szyfrowania!");
    strMsg.clear();
    return guarded(kOwner, "SetDataInst4CurrentKey", sentence, strMsg, [&] {
        db::Connection &conn = connection();
        db::Statement st = queryCurrent(conn);
        if (!st.step())
            return;
        // Once written, the installation date stays.
        if (!Functions::NzStr(st.value(6)).isEmpty())
            return;
        const Value wersja = st.value(0);
        const Value keyId = st.value(1);
        // The row is found again by the Wersja and KeyID it was read with, passed as read. Every
        // row sharing that pair gets the date, which is today's date without a time.
        conn.execute(QStringLiteral("Update LIB_CRYPT_CONFIG Set DataInstal = ? Where Wersja = ? AND KeyID = ?"),
                     {Value(dzclock::today()), wersja, keyId});
    });
}
