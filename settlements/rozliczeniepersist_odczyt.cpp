// Reading reports: the numbering of a new document, the month's generation parameter,
// a header, the positions and the payer's confirmation text.
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using namespace rozliczeniesql;

namespace {

const QString kOwner = QStringLiteral("RozliczeniePersist");

}  // namespace

// The two sentences are separated by CRLF and returned as a single message.
QString RozliczeniePersist::ZmienioneWMiedzyczasie()
{
    return QStringLiteral("Wybrane rozliczenie zostało w międzyczasie usunięte lub zmienione.\r\n"
                          "Lista rozliczeń zostanie odświeżona.");
}

// The defaults are written to the outputs first, so the caller sees "1" and "S" on every failure.
// The id, number and kind are worked out in copies and assigned only when the guarded read
// succeeds without a refusal.
bool RozliczeniePersist::SprawdzRozliczenie(int rok, int miesiac, const QString &typRozliczenia,
                                            std::int64_t &idRozliczenia, QString &NrDokumentu, QString &rodzajWysylki,
                                            QString &msg)
{
    NrDokumentu = QStringLiteral("1");
    rodzajWysylki = QStringLiteral("S");
    msg.clear();
    bool answer = false;
    QString refusal;
    std::int64_t id = idRozliczenia;
    QString nr = NrDokumentu;
    QString rodzaj = rodzajWysylki;
    const bool ok = PersistSupport::guarded(
        kOwner, "SprawdzRozliczenie", QStringLiteral("Wystąpił błąd podczas dostępu do rozliczeń!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            // With a given id, the stored number and kind are read and the answer is true. When
            // the row is gone, the refusal is returned instead.
            if (id != 0) {
                auto st = conn.prepare(QStringLiteral("Select NumerDokumentu, RodzajWysylki From T_RAPORTY Where Id = ?"));
                st.bind(1, id);
                if (!st.step()) {
                    refusal = ZmienioneWMiedzyczasie();
                    return;
                }
                // NzStr is applied to both columns, so a NULL number or kind never reaches the
                // outputs as a null Value.
                nr = Functions::NzStr(st.value(0));
                rodzaj = Functions::NzStr(st.value(1));
                answer = true;
                return;
            }
            // For id 0 the answer is `sa`. A document in preparation replaces the id with its own.
            // Otherwise the id stays 0 and the number and kind describe the next document.
            const NastepnyDokument nastepny = nastepnyDokument(conn, rok, miesiac, typRozliczenia);
            answer = nastepny.sa;
            if (nastepny.niezatwierdzony != 0)
                id = nastepny.niezatwierdzony;
            nr = nastepny.numer;
            rodzaj = nastepny.rodzaj;
        });
    if (!ok)
        return false;
    if (!refusal.isEmpty()) {
        msg = refusal;
        return false;
    }
    idRozliczenia = id;
    NrDokumentu = nr;
    rodzajWysylki = rodzaj;
    return answer;
}

// When the month has no row, paramGen keeps whatever the caller put in it. A stored NULL comes
// back through NzStr.
bool RozliczeniePersist::GetParamGen(int rok, int miesiac, QString &paramGen, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "GetParamGen",
        QStringLiteral("Wystąpił błąd podczas odczytywania informacji o parametrach generacji sprawozdania w "
                       "wybranym okresie!"),
        msg, [&] {
            auto st = PersistSupport::connection().prepare(
                QStringLiteral("Select ParamGen From T_UST_PARAM_GEN_SPR Where OkresRok = ? And OkresNr = ?"));
            st.bind(1, rok).bind(2, miesiac);
            if (st.step())
                paramGen = Functions::NzStr(st.value(0));
        });
}

// The query is by Id, so it yields at most one row. An empty recordset is still stored and the
// call answers true. moveFirst leaves the cursor on the row when there is one.
bool RozliczeniePersist::LoadNaglowek(std::int64_t idRozliczenia, std::optional<Recordset> &rsNaglowek, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "LoadNaglowek", QStringLiteral("Wystąpił błąd podczas wczytywania nagłówka rozliczenia!"), msg, [&] {
            Recordset rs = PersistSupport::connection().query(
                QStringLiteral("Select OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, OkresTyp, "
                               "OkresNumer, NumerDokumentu, NumerWysylki, RodzajWysylki, DataGeneracji, Status, "
                               "RozliczTyp, IdDokRozl, NrDokFin, IsRozliczPrzyrost From T_RAPORTY Where Id = ?"),
                {idRozliczenia});
            rs.moveFirst();
            rsNaglowek = std::move(rs);
        });
}

bool RozliczeniePersist::LoadPozycje(std::int64_t idRozliczenia, const QString &rodzajWysylki,
                                     std::optional<Recordset> &rsPozycje, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "LoadPozycje", QStringLiteral("Wystąpił błąd podczas wczytywania pozycji rozliczenia!"), msg, [&] {
            // The flag passed to pozycjeRaportu is true only for a kind of exactly "Korekta"; any
            // other text gets the query that hides inactive positions.
            Recordset rs = PersistSupport::connection().query(
                rozliczeniesql::pozycjeRaportu(rodzajWysylki == QLatin1String("Korekta")), {idRozliczenia});
            // The amounts are shown in whole grosze, halves to even.
            for (const char *name : {"Brutto", "Refundacja", "Doplata"}) {
                const int field = rs.fieldIndex(QLatin1String(name));
                for (int row = 0; row < rs.recordCount(); ++row) {
                    const Value v = rs.valueAt(row, field);
                    // Only Currency values are rounded; NULLs and values of any other kind stay as
                    // the query returned them.
                    if (v.kind() == Value::Kind::Currency)
                        rs.setValueAt(row, field, Value(v.currency().roundedTo2()));
                }
            }
            rs.moveFirst();
            rsPozycje = std::move(rs);
        });
}

// With no confirmation row, the text is "Brak potwierdzenia". When Waga is non-empty, the payer's
// Opis is returned. When Waga is empty or NULL, the confirmation counts as correct.
bool RozliczeniePersist::GetOpisRozliczenia(std::int64_t idRozliczenia, QString &opisRozliczenia, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "GetOpisRozliczenia",
        QStringLiteral("Wystąpił błąd podczas odczytywania informacji o potwierdzeniu!"), msg, [&] {
            auto st = PersistSupport::connection().prepare(
                QStringLiteral("Select Opis, Waga From T_RAPORT_POTWIERDZENIE Where IdRaport = ?"));
            st.bind(1, idRozliczenia);
            if (!st.step())
                opisRozliczenia = QStringLiteral("Brak potwierdzenia");
            else if (!Functions::NzStr(st.value(1)).isEmpty())
                opisRozliczenia = Functions::NzStr(st.value(0));
            else
                opisRozliczenia = QStringLiteral("Rozliczenie poprawne");
        });
}
