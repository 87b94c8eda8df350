// The inserts of a contract: the header and one row of each child table per call.
#include "contracts/contractsql.h"
#include "contracts/umowapersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

// The same log prefix as umowapersist.cpp, so a failed insert logs as "umowaPersist.<operation>".
const QString kOwner = QStringLiteral("umowaPersist");

// The values are built by a callback called inside guarded. That way a text that
// PersistSupport::text refuses as too long fails inside the guard, and the caller gets SaveError
// rather than an escaping failure. msg is cleared first, so it is empty on success.
bool insert(const char *operation, const QString &sql, const std::function<std::vector<Value>()> &values,
            QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, operation, umowaPersist::SaveError, msg,
                                [&] { PersistSupport::connection().execute(sql, values()); });
}

// An absent date is bound as null; a present one passes through Functions::DateOrNull.
Value date(const std::optional<QDateTime> &d)
{
    return d ? Functions::DateOrNull(Value(*d)) : Value::null();
}

// Zero is stored as null in the optional numbers of a limit period.
Value wholeOrNull(std::int16_t v)
{
    return v == 0 ? Value::null() : Value(int(v));
}

// Compares the raw amount, so only an exact zero becomes null.
Value amountOrNull(Currency v)
{
    return v.raw() == 0 ? Value::null() : Value(v);
}

// Calls the same length check as text, but with its final flag set. The filia, produkt and pakiet
// texts and LimitJednostkowy use it; the other columns call text directly.
Value strOrNull(const QString &v, int size, const char *column)
{
    return PersistSupport::text(v, size, column, true);
}

}  // namespace

// KodPierwUmowy, NrAneksu and IdUmowaAneks are not columns of this insert, although fill reads
// them back. The three dates are bound as they are, so a record never given dates stores the zero
// date.
bool umowaPersist::Save(const umowaProps &p, QString &msg)
{
    using PersistSupport::text;
    return insert("Save",
                  QStringLiteral("INSERT INTO T_UMOWA (IDUmowy, KodUmowy, KodAneksu, RodzajUmowy, Rok, OWJUV, "
                                 "RodzajSwiadcz, DataPodpisania, DataOd, DataDo, NrGen, KodSwiadcz) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                  [&] {
                      // The column limits passed to text are 24 for the codes, 1 for RodzajUmowy,
                      // 4 for OWJUV and 2 for RodzajSwiadcz. A longer text fails the whole insert.
                      return std::vector<Value>{int(p.IDUmowy()),
                                                text(p.KodUmowy(), 24, "KodUmowy"),
                                                text(p.KodAneksu(), 24, "KodAneksu"),
                                                text(p.RodzajUmowy(), 1, "RodzajUmowy"),
                                                int(p.Rok()),
                                                text(p.OWJUV(), 4, "OWJUV"),
                                                text(p.RodzajSwiadcz(), 2, "RodzajSwiadcz"),
                                                p.DataPodpisania(),
                                                p.DataOd(),
                                                p.DataDo(),
                                                int(p.NrGen()),
                                                text(p.KodSwiadczeniodawcy(), 24, "KodSwiadcz")};
                  },
                  msg);
}

// TypSrodka() gives the catalogue code, not the payer's letters. For example, "SP" is stored as
// "1" and an unknown group as the empty text.
bool umowaPersist::SaveSrodek(const umowaSrodekProps &p, QString &msg)
{
    using PersistSupport::text;
    return insert("SaveSrodek",
                  QStringLiteral("INSERT INTO T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, Nazwa, RodzajVivedizirade, "
                                 "TypSrodka, WymaganeUmiejscowienie, PodstawaRealizacji, KodWGRozp, KodSwiadczenia) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  [&] {
                      // WymaganeUmiejscowienie is an 8-bit field widened to int for binding.
                      return std::vector<Value>{int(p.IdSrodek),
                                                int(p.IDUmowy),
                                                text(p.KodSrodka, 16, "KodSrodka"),
                                                text(p.Nazwa, 250, "Nazwa"),
                                                text(p.RodzajVivedizirade, 1, "RodzajVivedizirade"),
                                                text(p.TypSrodka(), 2, "TypSrodka"),
                                                int(p.WymaganeUmiejscowienie),
                                                text(p.PodstawaRealizacji, 1, "PodstawaRealizacji"),
                                                text(p.KodWGRozp, 16, "KodWGRozp"),
                                                text(p.KodSwiadczenia, 5, "KodSwiadczenia")};
                  },
                  msg);
}

// Zero numbers and zero limits become null, and absent dates become null. For example, Krotnosc 0
// and LimitCenowy 0.00 both go in as null, while Refundacja 0 stays 0.
bool umowaPersist::SaveSrodekOkres(const umowaSrodekOkresProps &p, QString &msg)
{
    using PersistSupport::text;
    return insert("SaveSrodekOkres",
                  QStringLiteral("INSERT INTO T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IDSrodek, IDUmowy, DataOd, DataDo, "
                                 "RodzajOkresu, LiczbaOkresow, Krotnosc, LimitCenowy, LimitIlosciowy, "
                                 "LimitJednostkowy, Refundacja) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                  [&] {
                      return std::vector<Value>{int(p.IDSrodekOkres),
                                                int(p.IdSrodek),
                                                int(p.IDUmowy),
                                                date(p.DataOd),
                                                date(p.DataDo),
                                                text(p.RodzajOkresu, 2, "RodzajOkresu"),
                                                wholeOrNull(p.LiczbaOkresow),
                                                wholeOrNull(p.Krotnosc),
                                                amountOrNull(p.LimitCenowy),
                                                amountOrNull(p.LimitIlosciowy),
                                                strOrNull(p.LimitJednostkowy, 1, "LimitJednostkowy"),
                                                int(p.Refundacja)};
                  },
                  msg);
}

// T_UMOWA_FILIA gets no row number of its own from this insert; rows are tied to the contract only
// by IDUmowy.
bool umowaPersist::SaveFilia(const umowaFiliaProps &p, QString &msg)
{
    return insert("SaveFilia",
                  QStringLiteral("INSERT INTO T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa, KodRes7, KodRes8, KodPoczt, "
                                 "KodTeryt, Miejscowosc, Ulica) VALUES (?,?,?,?,?,?,?,?,?)"),
                  [&] {
                      return std::vector<Value>{int(p.IDUmowy),
                                                strOrNull(p.KodKomorki, 12, "KodKomorki"),
                                                strOrNull(p.Nazwa, 100, "Nazwa"),
                                                strOrNull(p.KodRes7, 4, "KodRes7"),
                                                strOrNull(p.KodRes8, 4, "KodRes8"),
                                                strOrNull(p.KodPoczt, 5, "KodPoczt"),
                                                strOrNull(p.KodTeryt, 7, "KodTeryt"),
                                                strOrNull(p.Miejscowosc, 40, "Miejscowosc"),
                                                strOrNull(p.Ulica, 40, "Ulica")};
                  },
                  msg);
}

// IDProdukt comes from the caller, normally from GetNextIdProdukt.
bool umowaPersist::SaveProdukt(const umowaProduktProps &p, QString &msg)
{
    return insert("SaveProdukt",
                  QStringLiteral("INSERT INTO T_UMOWA_PRODUKT (IDProdukt, IDUmowy, IdProdHandl, KodProdHandl, "
                                 "KodSrodka, Nazwa, Producent, Model, ZamowienieInd) VALUES (?,?,?,?,?,?,?,?,?)"),
                  [&] {
                      return std::vector<Value>{int(p.IDProdukt),
                                                int(p.IDUmowy),
                                                int(p.IdProdHandl),
                                                strOrNull(p.KodProdHandl, 20, "KodProdHandl"),
                                                strOrNull(p.KodSrodka, 16, "KodSrodka"),
                                                strOrNull(p.Nazwa, 250, "Nazwa"),
                                                strOrNull(p.Producent, 200, "Producent"),
                                                strOrNull(p.Model, 200, "Model"),
                                                strOrNull(p.ZamowienieInd, 1, "ZamowienieInd")};
                  },
                  msg);
}

// Cena is bound directly, so a zero price is stored as 0, unlike the limits of a period.
bool umowaPersist::SavePakiet(const umowaPakietProps &p, QString &msg)
{
    return insert("SavePakiet",
                  QStringLiteral("INSERT INTO T_UMOWA_PAKIET (IDPakiet, IDUmowy, KodProduktu, Nazwa, IdProdHandl, Cena) "
                                 "VALUES (?,?,?,?,?,?)"),
                  [&] {
                      return std::vector<Value>{int(p.IDPakiet),
                                                int(p.IDUmowy),
                                                strOrNull(p.KodProduktu, 14, "KodProduktu"),
                                                strOrNull(p.Nazwa, 250, "Nazwa"),
                                                int(p.IdProdHandl),
                                                p.Cena};
                  },
                  msg);
}

// Miesiac is stored as given; nothing here checks that it lies in 1 to 12. KodKomorki uses text,
// not strOrNull.
bool umowaPersist::SavePlan(const umowaPlanProps &p, QString &msg)
{
    return insert("SavePlan",
                  QStringLiteral("INSERT INTO T_UMOWA_PLAN (IDPlanPozycja, IDUmowy, Miesiac, IDPakiet, KodKomorki) "
                                 "VALUES (?,?,?,?,?)"),
                  [&] {
                      return std::vector<Value>{int(p.IDPlanPozycja),
                                                int(p.IDUmowy),
                                                int(p.Miesiac),
                                                int(p.IDPakiet),
                                                PersistSupport::text(p.KodKomorki, 12, "KodKomorki")};
                  },
                  msg);
}
