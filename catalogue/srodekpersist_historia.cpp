// The supply-history queries of srodekPersist over the stored orders. Their failures are
// only logged: their callers have no message to show.
#include "catalogue/cataloguesql.h"
#include "catalogue/srodekpersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

// The same owner name as the catalogue statements, so all of srodekPersist logs under one prefix.
const QString kOwner = QStringLiteral("srodekPersist");

// Each matching position is one row.
const QString kJoin = QStringLiteral(
    "FROM T_WNIOSKI_POZYCJE INNER JOIN T_WNIOSKI ON T_WNIOSKI_POZYCJE.IdWniosku = T_WNIOSKI.Id ");

}  // namespace

bool srodekPersist::SaWTymOkresiePobranePrzedmioty(const QString &KodSrodka, const QDate &dataRealizacji,
                                                   const QString &Pesel, std::int32_t IdWniosku,
                                                   const QString &zlecNumer, bool &saPobrane,
                                                   const QString &Umiejscowienie)
{
    // Reset first, so a failed query also reports nothing supplied.
    saPobrane = false;
    bool found = false;
    const bool ran = PersistSupport::logged(kOwner, "SaWTymOkresiePobranePrzedmioty", [&] {
        // Example with dataRealizacji on the 10th: another order issued on the 5th whose waiting
        // period ends on the 20th matches. One issued on the 12th, or one whose waiting period
        // ends on the 9th, does not.
        QString sql = QStringLiteral("SELECT T_WNIOSKI.Id ") + kJoin
                      + QStringLiteral("WHERE T_WNIOSKI.Id <> ? AND T_WNIOSKI.ZlecNumer = ? COLLATE CODE "
                                       "AND T_WNIOSKI_POZYCJE.Kod = ? COLLATE CODE AND T_WNIOSKI.Pesel = ? "
                                       "AND T_WNIOSKI.Aktywny = ? AND T_WNIOSKI_POZYCJE.Karencja >= ? "
                                       "AND T_WNIOSKI.Data <= ? ");
        // The bind order must follow the placeholders: the excluded order, the document number,
        // the code, the patient, the active flag, then the date twice for Karencja and for Data.
        std::vector<Value> binds{Value(int(IdWniosku)), PersistSupport::text(zlecNumer, 24, "@ZlecNumer", false),
                                 PersistSupport::text(KodSrodka, 20, "@KodSrodka", false), PersistSupport::text(Pesel, 11, "@Pesel", false),
                                 Value("1"), Value(dataRealizacji), Value(dataRealizacji)};
        // A position for one side is blocked by that side and by both sides; one for
        // both sides or without a side by any.
        const QString side = Functions::NzStr(Value(Umiejscowienie));
        // An empty side or "O" adds no filter, so a position on any side blocks. "L" is blocked
        // only by positions marked "L" or "O", not by "P".
        if (!side.isEmpty() && side.compare(QLatin1String("O"), Qt::CaseInsensitive) != 0) {
            sql += QStringLiteral(" AND (T_WNIOSKI_POZYCJE.Umiejscowienie = ? COLLATE CODE "
                                  "OR T_WNIOSKI_POZYCJE.Umiejscowienie = 'O' COLLATE CODE)");
            binds.push_back(PersistSupport::text(side, 1, "@Umiejscowienie", false));
        }
        db::Statement st = PersistSupport::connection().prepare(sql);
        st.bindAll(binds);
        // Only whether some row exists matters; the row's content is never read.
        found = st.step();
    });
    // True only when the query both ran and returned a row.
    saPobrane = ran && found;
    return ran;
}

bool srodekPersist::SaJuzPobraneTakiePrzedmioty(const QString &KodSrodka, const QString &Pesel, const QString &NrKarty,
                                                std::int32_t IdWniosku, Recordset &rsPozycje)
{
    // Stays empty when the query throws, so nothing is moved into the caller's recordset.
    std::optional<Recordset> rows;
    const bool ran = PersistSupport::logged(kOwner, "SaJuzPobraneTakiePrzedmioty", [&] {
        // NrKarty is bound as the document number. The parameter order here differs from the other
        // queries and must match this WHERE clause.
        rows = PersistSupport::connection().query(
            QStringLiteral("SELECT T_WNIOSKI.Id, T_WNIOSKI_POZYCJE.OkresVivediziradeOd, "
                           "T_WNIOSKI_POZYCJE.OkresVivediziradeDlugosc ")
                + kJoin
                + QStringLiteral("WHERE T_WNIOSKI.ZlecNumer = ? COLLATE CODE AND T_WNIOSKI.Id <> ? "
                                 "AND T_WNIOSKI_POZYCJE.Kod = ? COLLATE CODE AND T_WNIOSKI.Pesel = ? "
                                 "AND T_WNIOSKI.Aktywny = ? "),
            {PersistSupport::text(NrKarty, 24, "@ZlecNumer", false), Value(int(IdWniosku)),
             PersistSupport::text(KodSrodka, 20, "@KodSrodka", false), PersistSupport::text(Pesel, 11, "@Pesel", false), Value("1")});
    });
    // An empty result is reported like a failure, and rsPozycje keeps what it held.
    if (!ran || !rows || rows->isEmpty())
        return false;
    // Rewound before being handed over, so the caller starts at the first row.
    rows->moveFirst();
    rsPozycje = std::move(*rows);
    return true;
}

bool srodekPersist::IlePrzedmiotowJestPobranych(const QString &KodSrodka, const QDate &dataRealizacji,
                                                const QString &Pesel, std::int32_t IdWniosku,
                                                std::int32_t &iloscNaStanie, QString &dataKarencji)
{
    // Set first, so a failure leaves zero.
    iloscNaStanie = 0;
    return PersistSupport::logged(kOwner, "IlePrzedmiotowJestPobranych", [&] {
        db::Connection &c = PersistSupport::connection();
        // The four parameters shared by both queries. They are copied into each query's list
        // before the query's own dates are added.
        const std::vector<Value> common{Value(int(IdWniosku)), PersistSupport::text(KodSrodka, 20, "@KodSrodka", false),
                                        PersistSupport::text(Pesel, 11, "@Pesel", false), Value("1")};
        const QString where = QStringLiteral("WHERE T_WNIOSKI.Id <> ? AND T_WNIOSKI_POZYCJE.Kod = ? COLLATE CODE "
                                             "AND T_WNIOSKI.Pesel = ? AND T_WNIOSKI.Aktywny = ? ");

        // The earliest end of a waiting period after the date in question.
        db::Statement first = c.prepare(QStringLiteral("SELECT MIN(T_WNIOSKI_POZYCJE.Karencja) As DataKarencji ") + kJoin
                                        + where + QStringLiteral("AND T_WNIOSKI_POZYCJE.Karencja > ?"));
        std::vector<Value> binds = common;
        binds.push_back(Value(dataRealizacji));
        first.bindAll(binds);
        QDate earliest;
        // MIN over no rows yields NULL, which is not a Date, so earliest stays invalid.
        if (first.step()) {
            const Value v = first.valueAs(0, FieldType::Date);
            if (v.kind() == Value::Kind::Date)
                earliest = v.dateTime().date();
        }

        // The caller's text counts only when DateOrNull makes a date of it; anything else is
        // treated as no date given.
        const Value given = Functions::DateOrNull(Value(dataKarencji));
        const QDate callers = given.kind() == Value::Kind::Date ? given.dateTime().date() : QDate();
        // Example: dataRealizacji on the 10th, other waiting periods ending on the 15th and the
        // 20th, and no date from the caller. Then comparison and issuedBefore are both the 15th,
        // and dataKarencji becomes that day in "yyyy-MM-dd".
        const QDate comparison = earliest.isValid() ? earliest : callers;
        QDate issuedBefore = callers;
        if (!callers.isValid()) {
            issuedBefore = comparison;
            dataKarencji = comparison.isValid() ? comparison.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        // The throw runs inside logged, so it is logged and the method returns false. This happens
        // when no later waiting period exists and the caller gave no date.
        if (!comparison.isValid() || !issuedBefore.isValid())
            throw db::Error(QStringLiteral("Brak daty karencji do porównania."));

        db::Statement second = c.prepare(QStringLiteral("SELECT Sum(T_WNIOSKI_POZYCJE.Ilosc) As IloscNaStanie ") + kJoin
                                         + where
                                         + QStringLiteral("AND T_WNIOSKI.Data < ? AND T_WNIOSKI_POZYCJE.Karencja = ?"));
        // Reset to the common list, so the first query's date is not carried over.
        binds = common;
        binds.push_back(Value(issuedBefore));
        binds.push_back(Value(comparison));
        second.bindAll(binds);
        // Sums only positions whose waiting period ends exactly on the comparison day, in orders
        // issued strictly before issuedBefore.
        if (second.step())
            iloscNaStanie = cataloguesql::whole(second.valueAs(0, FieldType::Integer), "IloscNaStanie");
    });
}
