#include "branches/oddzialpersist.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/global.h"

namespace {

const QString kOwner = QStringLiteral("oddzialPersist");
const QString kLoadSentence = QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych oddzialu!");

// Branch codes compare without regard to letter case, as everywhere codes do.
const QString kLoadSql = QStringLiteral(
    "Select Kod, Nazwa, AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto, IdInstalacji, "
    "JednostkaOrganizacyjna, KomorkaOrganizacyjna, LpWnioskuOd, LpWnioskuDo "
    "From T_Oddzialy "
    "Where Kod = ? COLLATE CODE");

const QString kLoadFromUmowaSql = QStringLiteral(
    "Select UF.KodKomorki As Kod, UF.Nazwa, UF.KodPoczt as Kodpocztowy, UF.Ulica, "
    "UF.Miejscowosc As Miasto, UF.KodRes7, UF.KodRes8, UF.KodTeryt, "
    "UFZ.LpWnioskuOd, UFZ.LpWnioskuDo, UFZ.Domyslny "
    "From T_UMOWA_FILIA UF LEFT JOIN T_UMOWA_FILIA_ZAKRESY_LP UFZ ON UF.KodKomorki = UFZ.KodKomorki COLLATE CODE "
    "Where UF.IdUmowy = ? AND UF.KodKomorki = ? COLLATE CODE");

db::Connection &connection()
{
    if (!Global::gDBConnection)
        throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
    return *Global::gDBConnection;
}

Decimal dec(const Value &v)
{
    return Functions::NzDec(v).toDecimal().value_or(Decimal());
}

// Steps common to both look-ups, after the query ran and before its row is read.
void clearCode(oddzialProps &p)
{
    p.setIsNew(p.Kod().isEmpty());
    p.setKod(QString());
}

template <typename F> bool guarded(const char *operation, QString &msg, F &&body)
{
    QString description;
    try {
        body();
        return true;
    } catch (const db::Error &e) {
        description = e.message();
    } catch (const std::exception &e) {
        description = QString::fromUtf8(e.what());
    }
    Functions::LogMsg(description, Functions::Location(kOwner, QLatin1String(operation)));
    msg = kLoadSentence + QStringLiteral("\n[") + description + QStringLiteral("]");
    return false;
}

}  // namespace

bool oddzialPersist::Load(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    if (!props)
        props = std::make_shared<oddzialProps>();
    oddzialProps &p = *props;
    return guarded("Load", msg, [&] {
        // An empty code is looked up as null and so finds nothing.
        db::Statement st = connection().prepare(kLoadSql);
        st.bind(1, Functions::StrOrNull(Value(p.Kod())));
        const bool found = st.step();
        clearCode(p);
        if (!found)
            return;
        p.setKod(Functions::NzStr(st.value(0)));
        p.setNazwa(Functions::NzStr(st.value(1)));
        p.setKodPocztowy(Functions::NzStr(st.value(2)));
        p.setMiasto(Functions::NzStr(st.value(4)));
        p.setUlica(Functions::NzStr(st.value(3)));
        p.setidInstalacji(Functions::NzStr(st.value(5)));
        p.setJednostkaOrganizacyjna(Functions::NzStr(st.value(6)));
        p.setKomorkaOrganizacyjna(Functions::NzStr(st.value(7)));
        p.setLpWnioskuOd(dec(st.value(8)));
        p.setLpWnioskuDo(dec(st.value(9)));
        p.setIsDirty(false);
    });
}

bool oddzialPersist::LoadFromUmowa(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    if (!props)
        props = std::make_shared<oddzialProps>();
    oddzialProps &p = *props;
    return guarded("LoadFromUmowa", msg, [&] {
        db::Statement st = connection().prepare(kLoadFromUmowaSql);
        st.bind(1, Value(p.idUmowa()));
        st.bind(2, Functions::StrOrNull(Value(p.Kod())));
        const bool found = st.step();
        clearCode(p);
        if (!found)
            return;
        p.setKod(Functions::NzStr(st.value(0)));
        p.setNazwa(Functions::NzStr(st.value(1)));
        p.setKodPocztowy(Functions::NzStr(st.value(2)));
        p.setMiasto(Functions::NzStr(st.value(4)));
        p.setUlica(Functions::NzStr(st.value(3)));
        p.setKodRes7(Functions::NzStr(st.value(5)));
        p.setKodRes8(Functions::NzStr(st.value(6)));
        p.setKodTeryt(Functions::NzStr(st.value(7)));
        p.setLpWnioskuOd(dec(st.value(8)));
        p.setLpWnioskuDo(dec(st.value(9)));
        p.setDomyslny(quint8(dec(st.value(10)).toInt64().value_or(0)));
        p.setIsDirty(false);
    });
}
