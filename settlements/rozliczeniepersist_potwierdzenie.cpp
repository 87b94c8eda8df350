// The payer's confirmation of a report: finding the report it names, storing it with the
// marks on orders and order positions, and reading it back; and the listing rows.
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/db/bulkcache.h"
#include "platform/db/connection.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_map>

using namespace rozliczeniesql;

namespace {

const QString kOwner = QStringLiteral("RozliczeniePersist");
const QString kBladPotwierdzenia = QStringLiteral("Wystąpił błąd podczas odczytywania informacji o potwierdzeniu!");

QString letterOrBlank(int severity)
{
    switch (severity) {
    case 3: return QStringLiteral("B");
    case 2: return QStringLiteral("O");
    case 1: return QStringLiteral("I");
    default: return QStringLiteral(" ");  // what an order save leaves: no mark
    }
}

// A finding's text for its column; a longer one stops the save naming the field and the
// position, never cut.
Value column(const std::optional<QString> &v, int size, const char *field, std::int32_t idPozycji)
{
    const QString t = v.value_or(QString()).trimmed();
    if (t.size() > size)
        throw reasons::Failure(QStringLiteral("Pole %1 pozycji %2 ma więcej niż %3 znaków.")
                                   .arg(QString::fromLatin1(field))
                                   .arg(idPozycji)
                                   .arg(size));
    return Value(t);
}

// Each id once, ascending; 0 (no order behind the position) is not an id.
void keyOrder(std::vector<std::int64_t> &ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove(ids.begin(), ids.end(), std::int64_t(0)), ids.end());
}

// Rows that get the same mark are written by one statement for a batch of their ids: a
// statement run for each row costs more than the row it writes.
class Marks {
public:
    // `set`: "Update <table> Set <column> = ?, ..." without its Where.
    Marks(db::Connection &c, QString set) : m_conn(c), m_set(std::move(set)) {}

    // Gives every row of `ids` (ascending, so that the table is walked page by page) the
    // values of the set.
    void write(const std::vector<Value> &values, const std::vector<std::int64_t> &ids)
    {
        std::vector<Value> binds;
        for (std::size_t at = 0; at < ids.size(); at += kBatch) {
            const std::size_t n = std::min(kBatch, ids.size() - at);
            binds = values;
            for (std::size_t i = 0; i < n; ++i)
                binds.push_back(Value(ids[at + i]));
            if (n < kBatch) {
                db::Statement rest = prepare(n);
                run(rest, binds);
                continue;
            }
            if (!m_full)
                m_full = prepare(kBatch);
            run(*m_full, binds);
        }
    }

private:
    static constexpr std::size_t kBatch = 200;

    static void run(db::Statement &st, const std::vector<Value> &binds)
    {
        st.bindAll(binds);
        st.execute();
        st.reset();
    }

    db::Statement prepare(std::size_t n)
    {
        QString in = QStringLiteral("?,").repeated(qsizetype(n));
        in.chop(1);
        return m_conn.prepare(m_set + QStringLiteral(" Where Id In (") + in + QLatin1Char(')'));
    }

    db::Connection &m_conn;
    const QString m_set;
    std::optional<db::Statement> m_full;
};

// The page cache of a confirmation's save: room for the order tables of a month at ten
// times a large supplier, well inside the import's memory bound.
constexpr std::int64_t kBulkCacheKib = 64 * 1024;

}  // namespace

namespace waga {
int severity(const QString &letter)
{
    if (letter == QLatin1String("B"))
        return 3;
    if (letter == QLatin1String("O"))
        return 2;
    if (letter == QLatin1String("I"))
        return 1;
    return 0;
}
}  // namespace waga

bool RozliczeniePersist::GetIdRozliczenia(const QString &idDokRozl, int numerDokumentu, std::int64_t &idRozliczenia,
                                          QString &msg)
{
    msg.clear();
    std::int64_t id = 0;
    const bool ok = PersistSupport::guarded(
        kOwner, "GetIdRozliczenia", QStringLiteral("Wystąpił błąd podczas odczytywania identyfikatora rozliczenia!"),
        msg, [&] {
            id = asInt(PersistSupport::connection().scalar(
                QStringLiteral("Select Id From T_RAPORTY Where IdDokRozl = ? And NumerDokumentu = ? Order By Id"),
                {Value(idDokRozl), Value(numerDokumentu)}));
        });
    if (ok)
        idRozliczenia = id;
    return ok;
}

bool RozliczeniePersist::IstniejePotwierdzenie4Rozliczenia(std::int64_t idRozliczenia, bool &istnieje, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "IstniejePotwierdzenie4Rozliczenia", kBladPotwierdzenia, msg, [&] {
        istnieje = asInt(PersistSupport::connection()
                             .scalar(QStringLiteral("Select Count(*) From T_RAPORT_POTWIERDZENIE Where IdRaport = ?"),
                                     {Value(idRozliczenia)}))
            > 0;
    });
}

bool RozliczeniePersist::GetIdWniosek4IdPozycjaRozliczenia(std::int64_t idRozliczenia, WnioskiPozycji &wnioski,
                                                           QString &msg)
{
    msg.clear();
    wnioski.clear();
    return PersistSupport::guarded(
        kOwner, "GetIdWniosek4IdPozycjaRozliczenia",
        QStringLiteral("Wystąpił błąd podczas odczytywania identyfikatora wniosku!"), msg, [&] {
            // Only the report's own positions: one of another report is not this
            // confirmation's to mark.
            auto st = PersistSupport::connection().prepare(
                QStringLiteral("Select Id, IdWniosek, IdWniosekPozycja From T_RAPORTY_POZYCJE Where RaportId = ?"));
            st.bind(1, Value(idRozliczenia));
            while (st.step())
                wnioski[std::int32_t(asInt(st.value(0)))] = {std::int32_t(asInt(st.value(1))),
                                                             std::int32_t(asInt(st.value(2)))};
        });
}

bool RozliczeniePersist::SavePotwierdzenie(const PotwierdzenieRozliczenia &p, const QString &uzytkownik, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "SavePotwierdzenie",
        QStringLiteral("Wystąpił błąd podczas zapisu komunikatu z potwierdzeniem sprawozdania!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            // A confirmation of a large month touches every order of it twice (findings,
            // then marks); with the default cache the pages spill and are read and
            // decrypted again.
            const db::BulkCacheScope cache(conn, kBulkCacheKib);
            db::Transaction tx(conn);
            const Value raport(std::int64_t(p.idRozliczenie));
            if (asInt(conn.scalar(QStringLiteral("Select Count(*) From T_RAPORTY Where Id = ?"), {raport})) == 0)
                throw reasons::Failure(
                    QStringLiteral("Sprawozdanie, którego dotyczy potwierdzenie, zostało usunięte."));

            // The orders and positions the earlier confirmation named get their marks
            // recomputed as well, so none keeps a finding that is gone.
            std::vector<std::int64_t> wnioski, pozycje;
            {
                auto st = conn.prepare(QStringLiteral(
                    "Select Distinct IdWniosek, IdWniosekPozycja From T_WNIOSEK_POTWIERDZENIE Where IdRaport = ?"));
                st.bind(1, raport);
                while (st.step()) {
                    wnioski.push_back(asInt(st.value(0)));
                    pozycje.push_back(asInt(st.value(1)));
                }
            }
            for (const char *table : kTabelePotwierdzenia)
                conn.execute(usunPotwierdzenie(table), {raport});

            // The marks come from every finding that remains on the orders concerned (those of
            // other reports included): the findings of this confirmation as they are
            // written, those of other reports read below.
            std::unordered_map<std::int64_t, int> naPozycjach;
            std::unordered_map<std::int64_t, std::array<bool, 4>> naWnioskach;
            const auto note = [&](std::int64_t idWniosek, std::int64_t idPozycji, int s) {
                naWnioskach[idWniosek][std::size_t(s)] = true;
                int &naPozycji = naPozycjach[idPozycji];
                naPozycji = std::max(naPozycji, s);
            };
            PotwierdzenieRozliczenia naglowek = p;
            if (p.pozycje) {
                auto naPozycji = conn.prepare(QStringLiteral(
                    "Insert Into T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport, IdRaportPozycja, Waga, Kod, Opis) "
                    "VALUES (?,?,?,?,?)"));
                auto naWniosku = conn.prepare(QStringLiteral(
                    "Insert Into T_WNIOSEK_POTWIERDZENIE (IdRaport, IdWniosek, IdWniosekPozycja, Waga, Kod, Opis) "
                    "VALUES (?,?,?,?,?,?)"));
                p.pozycje(naglowek, [&](const PozycjaPotwierdzenia &r) {
                    const Value w = column(r.Waga, 1, "Waga", r.IdPozycjaRozliczenia);
                    const Value k = column(r.Kod, 10, "Kod", r.IdPozycjaRozliczenia);
                    const Value o = column(r.Opis, 250, "Opis", r.IdPozycjaRozliczenia);
                    naPozycji.bindAll({raport, Value(r.IdPozycjaRozliczenia), w, k, o});
                    naPozycji.execute();
                    naPozycji.reset();
                    naWniosku.bindAll({raport, Value(r.IdWniosek), Value(r.IdWniosekPozycja), w, k, o});
                    naWniosku.execute();
                    naWniosku.reset();
                    wnioski.push_back(r.IdWniosek);
                    pozycje.push_back(r.IdWniosekPozycja);
                    note(r.IdWniosek, r.IdWniosekPozycja, waga::severity(w.text()));
                });
            }
            const QDate dataGen = QDate::fromString(naglowek.dataGen.trimmed(), QStringLiteral("yyyy-MM-dd"));
            conn.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, DataGen, DataAkt, "
                                        "Uzytkownik, Waga, Kod, Opis) VALUES (?,?,?,?,?,?,?,?)"),
                         {raport, Value(naglowek.nrPrzeslania), dataGen.isValid() ? Value(dataGen) : Value::null(),
                          Value(PersistSupport::now()), PersistSupport::text(uzytkownik, 20, "Uzytkownik"),
                          PersistSupport::text(naglowek.Waga, 1, "Waga"), PersistSupport::text(naglowek.Kod, 10, "Kod"),
                          PersistSupport::text(naglowek.Opis, 250, "Opis")});
            keyOrder(wnioski);
            keyOrder(pozycje);

            // Those of other reports on the orders this confirmation names in one query,
            // every finding on the orders only the earlier one named each on its own.
            auto collect = [&](db::Statement &st) {
                while (st.step())
                    note(asInt(st.value(0)), asInt(st.value(1)), waga::severity(Functions::NzStr(st.value(2))));
            };
            {
                auto named = conn.prepare(ustaleniaInnychRaportow());
                named.bindAll({raport, raport});
                collect(named);
            }
            auto single = conn.prepare(QStringLiteral(
                "Select IdWniosek, IdWniosekPozycja, Waga From T_WNIOSEK_POTWIERDZENIE Where IdWniosek = ?"));
            for (const std::int64_t idWniosek : wnioski) {
                if (naWnioskach.count(idWniosek))
                    continue;
                single.bind(1, Value(idWniosek));
                collect(single);
                single.reset();
            }
            // An order's marks are the weights found on it (I, O, B) and the worst of them.
            std::array<std::vector<std::int64_t>, 8> zaznaczenia;
            for (const std::int64_t idWniosek : wnioski) {
                const std::array<bool, 4> has = naWnioskach[idWniosek];
                zaznaczenia[(has[1] ? 1 : 0) | (has[2] ? 2 : 0) | (has[3] ? 4 : 0)].push_back(idWniosek);
            }
            Marks markOrders(conn, QStringLiteral("Update T_WNIOSKI Set I = ?, O = ?, B = ?, Waga = ?"));
            for (std::size_t k = 0; k < zaznaczenia.size(); ++k) {
                const int worst = k & 4 ? 3 : k & 2 ? 2 : k & 1 ? 1 : 0;
                markOrders.write({Value(k & 1 ? 1 : 0), Value(k & 2 ? 1 : 0), Value(k & 4 ? 1 : 0),
                                  Value(letterOrBlank(worst))},
                                 zaznaczenia[k]);
            }
            // A position's mark is the worst weight found on it.
            std::array<std::vector<std::int64_t>, 4> wagi;
            for (const std::int64_t idPozycji : pozycje) {
                const auto it = naPozycjach.find(idPozycji);
                wagi[std::size_t(it == naPozycjach.end() ? 0 : it->second)].push_back(idPozycji);
            }
            Marks markPositions(conn, QStringLiteral("Update T_WNIOSKI_POZYCJE Set Waga = ?"));
            for (std::size_t worst = 0; worst < wagi.size(); ++worst)
                markPositions.write({Value(letterOrBlank(int(worst)))}, wagi[worst]);
            tx.commit();
        });
}

bool RozliczeniePersist::GetRozliczenieKomunikat(RozliczenieKomunikatProps &props, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "GetRozliczenieKomunikat", kBladPotwierdzenia, msg, [&] {
        auto &conn = PersistSupport::connection();
        const Value id(props.IdRaport());
        auto st = conn.prepare(QStringLiteral("Select Opis, Waga, Kod From T_RAPORT_POTWIERDZENIE Where IdRaport = ?"));
        st.bind(1, id);
        if (!st.step())
            return;
        props.setOpis(Functions::NzStr(st.value(0)));
        props.setWaga(Functions::NzStr(st.value(1)));
        props.setKod(Functions::NzStr(st.value(2)));
        Recordset rs =
            conn.query(QStringLiteral(
                           "Select RPP.Waga, (IfNull(Trim(RP.ZlecNumer), '') || '/' || IfNull(Trim(RP.ZlecKod), '')) "
                           "As PozycjaInfo, RPP.Kod, RPP.Opis "
                           "From T_RAPORTY_POZYCJE RP INNER JOIN T_RAPORT_POZYCJA_POTWIERDZENIE RPP "
                           "ON RP.ID = RPP.IdRaportPozycja AND RPP.IdRaport = RP.RaportId "
                           "Where RP.RaportId = ? Order By RP.ZlecData ASC, RP.Id ASC"),
                       {id});
        if (!rs.isEmpty())
            props.setPozycje(std::move(rs));
    });
}

bool RozliczeniePersist::Load2Excel(std::int64_t idRozliczenia, const QString &rodzajWysylki, int sortBy,
                                    std::optional<Recordset> &rsPozycje, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "Load2Excel", QStringLiteral("Wystąpił błąd podczas wczytywania rozliczenia!"), msg, [&] {
            QString sql = QStringLiteral(
                "Select Pesel, (Trim(Imie) || ' ' || Trim(Nazwisko)) As Nazwisko, Imie, ZlecNumer As Nrwniosku, "
                "ZlecData As DataRealizacji, ZlecKod As KodSrodka, ZlecIlosc As Ilosc, "
                "ZlecBrutto As Brutto, ZlecRefundacja As Refundacja, ZlecDoplata As Doplata, Aktywny, "
                "ZlecLimit As LimitCenowy "
                "From T_RAPORTY_POZYCJE Where IdPozKoryg = 0");
            if (rodzajWysylki == QLatin1String("Sprawozdanie"))
                sql += QStringLiteral(" AND Aktywny = '1'");
            sql += QStringLiteral(" AND RaportId = ?");
            switch (sortBy) {
            case 0: sql += QStringLiteral(" Order By ZlecData ASC, Id ASC"); break;
            case 1: sql += QStringLiteral(" Order By Pesel ASC"); break;
            case 2: sql += QStringLiteral(" Order By ZlecNumer ASC, Nazwisko ASC, Imie ASC"); break;
            // The sequence-number choice: a fixed order rather than whatever the engine gives.
            default: sql += QStringLiteral(" Order By LpWniosku ASC, Id ASC"); break;
            }
            Recordset rs = PersistSupport::connection().query(sql, {Value(idRozliczenia)});
            // The amounts of an inactive position are negated here rather than in the
            // query, where an expression would lose the columns' money type.
            const int aktywny = rs.fieldIndex(QStringLiteral("Aktywny"));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                if (Functions::NzStr(rs.value(aktywny)) != QLatin1String("0"))
                    continue;
                for (const char *field : {"Brutto", "Refundacja", "Doplata"}) {
                    const QString name = QString::fromLatin1(field);
                    if (!rs.value(name).isNothing()
                        && !rs.setValue(rs.fieldIndex(name), Value(-PersistSupport::money(rs.value(name)))))
                        throw reasons::Failure(QStringLiteral("Nie można zapisać kwoty pozycji."));
                }
            }
            rs.moveFirst();
            rsPozycje = std::move(rs);
        });
}
