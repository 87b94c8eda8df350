#include "settings/kluczpersist.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/global.h"

namespace {

const QString kOwner = QStringLiteral("KluczPersist");

// The current record: not in force later than now, highest version, latest start.
const QString kCurrentKeySql = QStringLiteral(
    "Select Wersja, KeyID, Binary_Value_P, Binary_Value_S, Binary_Value_R, DataOd, DataInstal "
    "From LIB_CRYPT_CONFIG "
    "Where DataOd <= ? "
    "Order By Wersja DESC, DataOd DESC "
    "Limit 1");

db::Connection &connection()
{
    if (!Global::gDBConnection)
        throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
    return *Global::gDBConnection;
}

db::Statement queryCurrent(db::Connection &conn)
{
    db::Statement st = conn.prepare(kCurrentKeySql);
    st.bind(1, Value(QDateTime::currentDateTime()));
    return st;
}

Decimal requireDecimal(const Value &v, const char *column)
{
    const auto d = v.toDecimal();
    if (v.isNothing() || !d)
        throw db::Error(QStringLiteral("Nieprawidłowa wartość kolumny %1.").arg(QLatin1String(column)));
    return *d;
}

void fail(const char *operation, const QString &sentence, const QString &description, QString &strMsg)
{
    Functions::LogMsg(description, Functions::Location(kOwner, QLatin1String(operation)));
    strMsg = sentence + QStringLiteral("\n[") + description + QStringLiteral("]");
}

}  // namespace

bool KluczPersist::GetCurrentKey(std::shared_ptr<kluczProps> &keyProps, QString &strMsg)
{
    strMsg.clear();
    try {
        db::Statement st = queryCurrent(connection());
        if (!st.step())
            return true;
        if (!keyProps)
            keyProps = std::make_shared<kluczProps>();
        const auto wersja = Functions::NzDec(st.value(0)).toInt64();
        if (!wersja)
            throw db::Error(QStringLiteral("Nieprawidłowa wartość kolumny Wersja."));
        keyProps->setwersja(int(*wersja));
        keyProps->setKeyId(requireDecimal(st.value(1), "KeyID"));
        keyProps->setBinary_Value_P(Functions::NzStr(st.value(2)));
        keyProps->setBinary_Value_S(Functions::NzStr(st.value(3)));
        keyProps->setBinary_Value_R(Functions::NzStr(st.value(4)));
        keyProps->setDataOd(st.value(5));
        keyProps->setDataInstal(st.value(6));
        return true;
    } catch (const db::Error &e) {
        fail("GetCurrentKey", QStringLiteral("Wystąpił błąd podczas wczytywania informacji o kluczu do szyfrowania!"),
             e.message(), strMsg);
    } catch (const std::exception &e) {
        fail("GetCurrentKey", QStringLiteral("Wystąpił błąd podczas wczytywania informacji o kluczu do szyfrowania!"),
             QString::fromUtf8(e.what()), strMsg);
    }
    return false;
}

bool KluczPersist::SetDataInst4CurrentKey(QString &strMsg)
{
    static const QString sentence = QStringLiteral(
        "Wystąpił błąd podczas wczytywania informacji i aktualizacji daty instalacji klucza do szyfrowania!");
    strMsg.clear();
    try {
        db::Connection &conn = connection();
        db::Statement st = queryCurrent(conn);
        if (!st.step())
            return true;
        // Once written, the installation date stays.
        if (!Functions::NzStr(st.value(6)).isEmpty())
            return true;
        const Value wersja = st.value(0);
        const Value keyId = st.value(1);
        conn.execute(QStringLiteral("Update LIB_CRYPT_CONFIG Set DataInstal = ? Where Wersja = ? AND KeyID = ?"),
                     {Value(QDate::currentDate()), wersja, keyId});
        return true;
    } catch (const db::Error &e) {
        fail("SetDataInst4CurrentKey", sentence, e.message(), strMsg);
    } catch (const std::exception &e) {
        fail("SetDataInst4CurrentKey", sentence, QString::fromUtf8(e.what()), strMsg);
    }
    return false;
}
