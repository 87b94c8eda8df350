/*
 * Loads the summary statement of a report: the header values, then totals of pieces, gross value
 * and refund per item code. Older regime: the report's own rows of T_RAPORTY_POZYCJE with
 * IdPozKoryg 0 are summed directly. Incremental regime: each period document is read in Id order
 * through zestawienie::Scalanie, and the values of every row it may keep are stored. The surviving
 * positions are then written to T_RPT_POZ_TMP in one transaction and read back to be summed.
 * Totals gather in a std::map keyed by the code's UTF-8 bytes, and zSum turns them into the
 * handed-back Recordset.
 */
#include "printing/zestawieniezbiorczepersist.h"
#include "contracts/umowactr.h"
#include "platform/db/connection.h"
#include "printing/zestawieniedane.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <map>

using zestawienie::Naglowek;

namespace {

const QString kOwner = QStringLiteral("ZestawienieZbiorczePersist");
const QString kBrakDanych = QStringLiteral("Brak danych na raport!");

// The title is chosen by settlement type: "S", "N", or anything else (empty included) for the
// generic one.
QString tytul(const QString &typ)
{
    if (typ == QLatin1String("S"))
        return QStringLiteral("Zestawienie zbiorcze vivedizirade za okres ");
    if (typ == QLatin1String("N"))
        return QStringLiteral("Zestawienie zbiorcze napraw za okres ");
    return QStringLiteral("Zestawienie zbiorcze za okres ");
}

// Totals per item code; std::map keeps the codes in the order the database sorts texts
// (byte order of UTF-8 equals code point order).
struct Suma {
    std::int64_t ilosc = 0;
    Currency brutto, refundacja;
};

// Makes one row per map entry in key order; the key is unused because the code's text is kept
// beside the totals. moveFirst leaves the set on its first row for the caller.
Recordset zSum(const std::map<QByteArray, std::pair<QString, Suma>> &sumy)
{
    Recordset rs = ZestawienieZbiorczePersist::PustyZestaw();
    for (const auto &[klucz, para] : sumy) {
        (void)klucz;
        rs.appendRow({Value(para.first), Value(para.second.ilosc), Value(para.second.brutto),
                      Value(para.second.refundacja)});
    }
    rs.moveFirst();
    return rs;
}

// operator[] adds a zeroed entry the first time a code appears. A null or non-numeric piece count
// adds 0. Each amount is rounded by grosze before it is added, so for example two positions of
// code "A" with 1 and 2 pieces give Ilosc 3.
void dolicz(std::map<QByteArray, std::pair<QString, Suma>> &sumy, const QString &kod, const Value &ilosc,
            const Value &brutto, const Value &refundacja)
{
    auto &[nazwa, s] = sumy[kod.toUtf8()];
    nazwa = kod;
    s.ilosc += PersistSupport::number(ilosc).toInt64().value_or(0);
    s.brutto += zestawienie::grosze(brutto).currency();
    s.refundacja += zestawienie::grosze(refundacja).currency();
}

}  // namespace

Recordset ZestawienieZbiorczePersist::PustyZestaw()
{
    // Only KodSrodka has a length (50).
    return Recordset({{QStringLiteral("KodSrodka"), FieldType::Text, 50},
                      {QStringLiteral("Ilosc"), FieldType::Integer},
                      {QStringLiteral("Brutto"), FieldType::Currency},
                      {QStringLiteral("Refundacja"), FieldType::Currency}});
}

bool ZestawienieZbiorczePersist::Load(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
                                      std::optional<Recordset> &rsPozycje, QString &KodSwiadczeniodawcy,
                                      QString &NrUmowy, std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres,
                                      QString &msg)
{
    (void)SortWg;  // the summary is always in item-code order
    // msg starts empty, so after the call it holds only this call's text.
    msg.clear();
    bool wynik = false;
    const QString kod = KodOddzialu.trimmed();
    const bool ran = PersistSupport::guarded(kOwner, "Load", QString(), msg, [&] {
            const std::optional<Naglowek> n = zestawienie::czytajNaglowek(IdRaportu);
            if (!n) {
                msg = kBrakDanych;
                return;
            }
            KodSwiadczeniodawcy = n->KodDuzedavivaa;
            NrUmowy = n->Umowa;
            // From 2008 on, the year's contract may replace the provider code and contract number,
            // but only when LoadByRok yields a nonzero IDUmowy. Its error text is ignored, so a
            // failed lookup keeps the header's values.
            if (n->Rok >= 2008) {
                umowaProps umowa;
                QString ignored;
                umowaCtr::LoadByRok(umowa, n->Rok, ignored);
                if (umowa.IDUmowy() != 0) {
                    KodSwiadczeniodawcy = umowa.KodSwiadczeniodawcy();
                    NrUmowy = umowa.KodUmowy();
                }
            }
            NrDokumentu = n->NumerDokumentu;
            Rodzaj = n->Rodzaj;
            // The result has the form title + OkresNumer + "/" + OkresRok.
            okres = tytul(n->RozliczTyp) + n->OkresNumer + QLatin1Char('/') + n->OkresRok;

            auto &conn = PersistSupport::connection();
            std::map<QByteArray, std::pair<QString, Suma>> sumy;
            // Older regime: the branch filter and IdPozKoryg = 0 are both ANDed onto the report's
            // condition. Rows are summed in reading order, and the map does the ordering.
            if (!n->Przyrost) {
                QString sql = QStringLiteral("Select ZlecKod, ZlecIlosc, ZlecBrutto, ZlecRefundacja "
                                             "From T_RAPORTY_POZYCJE Where RaportId = ?");
                std::vector<Value> binds{Value(IdRaportu)};
                if (!kod.isEmpty()) {
                    sql += QStringLiteral(" And KodOddzialu = ?");
                    binds.emplace_back(kod);
                }
                auto st = conn.prepare(sql + QStringLiteral(" AND IdPozKoryg = 0"));
                st.bindAll(binds);
                while (st.step())
                    dolicz(sumy, Functions::NzStr(st.value(0)), st.value(1), st.value(2), st.value(3));
                rsPozycje = zSum(sumy);
                wynik = true;
                return;
            }

            const std::vector<std::int64_t> dokumenty = zestawienie::dokumentyOkresu(*n);
            if (dokumenty.empty()) {
                msg = kBrakDanych;
                return;
            }
            zestawienie::Scalanie scalanie;
            // dane[nr] is indexed below by the numbers pozycje() returns, so Scalanie's numbers
            // must match the order of pushes here. Rows answered with kBrak get no entry.
            std::vector<std::vector<Value>> dane;  // per row the merge may keep: what the scratch table takes
            const QString sql = QStringLiteral("Select Id, IdPozKoryg, Aktywny, ZlecKod, ZlecIlosc, ZlecBrutto, "
                                               "ZlecRefundacja From T_RAPORTY_POZYCJE Where ")
                + zestawienie::warunekDokumentu(kod) + QStringLiteral(" Order By Id");
            for (std::int64_t d : dokumenty) {
                auto st = conn.prepare(sql);
                st.bindAll(zestawienie::parametryDokumentu(d, kod));
                // nowyDokument runs before the document's rows so that the merge knows where each
                // document starts. Aktywny "1" and "0" set the two flags; any other value leaves
                // both false.
                scalanie.nowyDokument();
                while (st.step()) {
                    const QString aktywny = Functions::NzStr(st.value(2));
                    const std::uint32_t nr =
                        scalanie.wiersz(PersistSupport::number(st.value(0)).toInt64().value_or(0),
                                        PersistSupport::number(st.value(1)).toInt64().value_or(0),
                                        aktywny == QLatin1String("1"), aktywny == QLatin1String("0"));
                    if (nr != zestawienie::Scalanie::kBrak)
                        dane.push_back({Value(Functions::NzStr(st.value(3))),
                                        Value(PersistSupport::number(st.value(4)).toInt64().value_or(0)),
                                        zestawienie::grosze(st.value(5)), zestawienie::grosze(st.value(6))});
                }
            }
            // pusty() failing gives no data; an empty pozycje() is different and still succeeds,
            // below.
            if (scalanie.pusty()) {
                msg = kBrakDanych;
                return;
            }

            // The scratch table holds exactly the rows of this summary or, after a
            // failure, still those of the last one: never a half-written fill.
            const std::vector<std::uint32_t> pozycje = scalanie.pozycje();
            {
                db::Transaction tx(conn);
                // The delete and every insert commit together at tx.commit; the statement is reset
                // after each execute so that it can be bound again.
                conn.execute(QStringLiteral("Delete From T_RPT_POZ_TMP"));
                auto ins = conn.prepare(QStringLiteral(
                    "Insert Into T_RPT_POZ_TMP (KodSrodka, Ilosc, Brutto, Refundacja) Values (?, ?, ?, ?)"));
                for (std::uint32_t nr : pozycje) {
                    ins.bindAll(dane[nr]);
                    ins.execute();
                    ins.reset();
                }
                tx.commit();
            }
            // With no surviving position, rsPozycje stays as passed but the result is still true;
            // the scratch table has been emptied by then.
            if (!pozycje.empty()) {
                auto st = conn.prepare(QStringLiteral("Select KodSrodka, Ilosc, Brutto, Refundacja From T_RPT_POZ_TMP "
                                                      "Order By KodSrodka"));
                while (st.step())
                    dolicz(sumy, Functions::NzStr(st.value(0)), st.value(1), st.value(2), st.value(3));
                rsPozycje = zSum(sumy);
            }
            wynik = true;
        });
    // When guarded reports that the work did not complete, whatever msg holds is wrapped in
    // brackets after the general read-error text.
    if (!ran)
        msg = QStringLiteral("Wystąpił błąd podczas odczytywania danych na zestawienie!\r\n[") + msg + QLatin1Char(']');
    return wynik;
}
