/*
 * Works out the next sequence number of an order. GetLp4Wniosek builds a query for the highest
 * number among active orders of the order's month, narrowed by branch and by order type or kind as
 * the settings say, and sets lpWniosku one above it. Without a counter the query runs on a
 * statement of its own. With a WniosekLpLicznik the result is cached per query text and bound
 * values, so an import asks the database once per range. The counter keeps its cache true across
 * saves: przedZapisem goes before an order's write and poZapisie after it, and both re-read that
 * one order's number through the rule's query.
 */
#include "orders/wnioseklplicznik.h"
#include "orders/wniosekpersist.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <vector>

namespace {

// The highest number the query finds; false when it gives no row.
bool readNajwyzszy(db::Statement &stmt, std::optional<Decimal> &najwyzszy)
{
    // On no row the statement is not reset here; numerWiersza, which keeps its statement, resets
    // it itself.
    if (!stmt.step())
        return false;
    const Value max = stmt.valueAs(0, FieldType::Decimal);
    // Max over no matching rows still gives one row holding null, reported as nullopt, which is
    // distinct from getting no row at all.
    najwyzszy = max.isNothing() ? std::nullopt : std::optional<Decimal>(PersistSupport::number(max));
    // Reset so the same prepared statement can be bound and stepped again for the next order.
    stmt.reset();
    return true;
}

}  // namespace

std::optional<Decimal> WniosekLpLicznik::najwyzszy(const QString &sql, const std::vector<Value> &binds)
{
    // A hit needs both the SQL text and every bound value to match, so two branches or two types
    // in one month are separate ranges.
    for (const Zakres &z : m_zakresy)
        if (z.sql == sql && z.binds == binds)
            return z.najwyzszy;
    Zakres z{sql, binds, std::nullopt, std::nullopt};
    auto stmt = PersistSupport::connection().prepare(sql);
    stmt.bindAll(binds);
    // A missing row throws instead of returning, so nothing is cached for that range.
    if (!readNajwyzszy(stmt, z.najwyzszy))
        throw db::Error(QStringLiteral("Zapytanie o najwyższy numer porządkowy nie dało wyniku."));
    m_zakresy.push_back(std::move(z));
    return m_zakresy.back().najwyzszy;
}

std::optional<Decimal> WniosekLpLicznik::numerWiersza(Zakres &z, int idWniosku)
{
    // The rule's own condition, limited to the one order: it counts exactly when the
    // month's query would count it.
    if (!z.wiersz)
        z.wiersz.emplace(PersistSupport::connection().prepare(z.sql + QStringLiteral(" And W.Id = ?")));
    std::vector<Value> binds = z.binds;
    binds.push_back(Value(idWniosku));
    z.wiersz->bindAll(binds);
    std::optional<Decimal> lp;
    // No row leaves the statement mid-step, so it is reset before the next bind and lp stays
    // nullopt; a null row (order outside the range, or without a number) also gives nullopt.
    if (!readNajwyzszy(*z.wiersz, lp))
        z.wiersz->reset();
    return lp;
}

std::shared_ptr<ustawieniaProps> WniosekLpLicznik::ustawienia()
{
    // Loaded once per counter; a failed load falls back to a record of defaults and its error text
    // is dropped.
    if (!m_ustawienia) {
        std::shared_ptr<ustawieniaProps> loaded;
        QString ignored;
        ::ustawienia::Load(loaded, ignored);
        m_ustawienia = loaded ? loaded : std::make_shared<ustawieniaProps>();
    }
    // Every setting the numbering rule reads, set back for each order: the rule changes
    // the range for one order. One record serves them all (a settings record is costly
    // to make, and an import makes one order after another).
    if (!m_robocze)
        m_robocze = std::make_shared<ustawieniaProps>();
    // Each call hands back the same record, so whatever the caller changed for the previous order
    // is overwritten here for these seven values.
    const auto &s = m_robocze;
    s->setKodOddzialu(m_ustawienia->KodOddzialu());
    s->setUzywajZakresowPrzyGeneracjiLp(m_ustawienia->UzywajZakresowPrzyGeneracjiLp());
    s->setLpWnioskuOd(m_ustawienia->LpWnioskuOd());
    s->setLpWnioskuDo(m_ustawienia->LpWnioskuDo());
    s->setGenDwaRozlicz(m_ustawienia->GenDwaRozlicz());
    s->setGenOsobRozliczDlaRodZlec(m_ustawienia->GenOsobRozliczDlaRodZlec());
    s->setUwzgRodzSprPrzyGenLpWniosku(m_ustawienia->UwzgRodzSprPrzyGenLpWniosku());
    return m_robocze;
}

void WniosekLpLicznik::przedZapisem(int idWniosku)
{
    for (auto z = m_zakresy.begin(); z != m_zakresy.end();) {
        const auto lp = numerWiersza(*z, idWniosku);
        // If this order holds the cached highest (its 12 against a cached 12), its save may lower
        // that highest, so the range is dropped and the next najwyzszy call queries again. An
        // order below the highest cannot lower it.
        if (lp && z->najwyzszy && *lp >= *z->najwyzszy)
            z = m_zakresy.erase(z);
        else
            ++z;
    }
}

void WniosekLpLicznik::poZapisie(int idWniosku)
{
    for (Zakres &z : m_zakresy) {
        const auto lp = numerWiersza(z, idWniosku);
        // Saving can only raise the cached highest: a cached 12 and a saved 13 give 13, and a
        // range with no numbered order yet takes the order's number.
        if (lp && (!z.najwyzszy || *lp > *z.najwyzszy))
            z.najwyzszy = lp;
    }
}

bool WniosekPersist::GetLp4Wniosek(wniosekProps &props, const ustawieniaProps &settings, QString &msg,
                                   WniosekLpLicznik *licznik)
{
    msg.clear();
    return PersistSupport::guarded(
        QStringLiteral("WniosekPersist"), "GetLp4Wniosek",
        QStringLiteral("Wystąpił błąd podczas generowania kolejnego numeru porządkowego dla wniosku!\n"
                       "Numer ten należy wprowadzić ręcznie i ponownie wywołać procedurę zapisu wniosku."),
        msg, [&] {
            // Two digits from the two flags, e.g. 1 and 0 give "10"; any other pair, "00"
            // included, adds no type or kind filter below.
            const QString paramGen =
                QString::number(settings.GenDwaRozlicz()) + QString::number(settings.GenOsobRozliczDlaRodZlec());
            const QDate first(props.Data().year(), props.Data().month(), 1);
            // The first day of the next month minus one day is this month's last day; with
            // 23:59:59 the whole of that day is inside the range.
            const QDate last = first.addMonths(1).addDays(-1);
            QString sql = QStringLiteral("Select Max(LpWniosku) As Lp From T_WNIOSKI W Where W.Aktywny = '1' "
                                         "And (W.Data Between ? And ?)");
            std::vector<Value> binds = {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
            const bool ranges = settings.UzywajZakresowPrzyGeneracjiLp() == 1;
            if (ranges) {
                // With ranges on, only orders of the same branch code share a sequence.
                sql += QStringLiteral(" And KodOddzialu = ? COLLATE CODE");
                binds.push_back(Functions::StrOrNull(Value(props.KodOddzialu())));
            }
            // An undetermined type binds null, which matches no order.
            const Value typ = props.TypZlecenia() == QLatin1String("NULL")
                ? Value::null()
                : Functions::StrOrNull(Value(props.TypZlecenia()));
            if (settings.UwzgRodzSprPrzyGenLpWniosku() == 1) {
                if (paramGen == QLatin1String("10")) {
                    sql += QStringLiteral(" And ZlecTyp = ?");
                    binds.push_back(typ);
                } else if (paramGen == QLatin1String("01")) {
                    sql += QStringLiteral(" And ZlecRodzaj = ?");
                    binds.push_back(Functions::StrOrNull(Value(props.Rodzaj())));
                } else if (paramGen == QLatin1String("11")) {
                    // For "11", orders of any type but 'N' are numbered together by kind, apart
                    // from 'N' orders, which are numbered by type.
                    if (props.TypZlecenia() != QLatin1String("N")) {
                        sql += QStringLiteral(" And ZlecTyp <> 'N' And ZlecRodzaj = ?");
                        binds.push_back(Functions::StrOrNull(Value(props.Rodzaj())));
                    } else {
                        sql += QStringLiteral(" And ZlecTyp = ?");
                        binds.push_back(typ);
                    }
                }
            }
            std::optional<Decimal> max;
            if (licznik) {
                max = licznik->najwyzszy(sql, binds);
            } else {
                auto stmt = PersistSupport::connection().prepare(sql);
                stmt.bindAll(binds);
                // Without a counter, no row sets the message and leaves lpWniosku as it was.
                if (!readNajwyzszy(stmt, max)) {
                    msg = QStringLiteral("Nie udało się wyznaczyć kolejnego numeru porządkowego dla wniosku.\n"
                                         "Proszę wprowadzić go ręcznie.");
                    return;
                }
            }
            // The highest number plus one; a month without orders has none (0).
            const Decimal lp = max ? *max + Decimal(1) : Decimal();
            if (ranges) {
                // With ranges the number starts above LpWnioskuOd: with LpWnioskuOd 500, a highest
                // of 120 gives 501 and a highest of 600 gives 601.
                if (lp.isZero() || lp <= settings.LpWnioskuOd())
                    props.setlpWniosku(settings.LpWnioskuOd() + Decimal(1));
                else
                    props.setlpWniosku(lp);
            } else {
                // Without ranges the first order of a month gets 1.
                props.setlpWniosku(lp.isZero() ? Decimal(1) : lp);
            }
        });
}
