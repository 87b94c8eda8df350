#include "orders/wniosekpersist.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <vector>

bool WniosekPersist::GetLp4Wniosek(wniosekProps &props, const ustawieniaProps &settings, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        QStringLiteral("WniosekPersist"), "GetLp4Wniosek",
        QStringLiteral("Wystąpił błąd podczas generowania kolejnego numeru porządkowego dla wniosku!\n"
                       "Numer ten należy wprowadzić ręcznie i ponownie wywołać procedurę zapisu wniosku."),
        msg, [&] {
            const QString paramGen =
                QString::number(settings.GenDwaRozlicz()) + QString::number(settings.GenOsobRozliczDlaRodZlec());
            const QDate first(props.Data().year(), props.Data().month(), 1);
            const QDate last = first.addMonths(1).addDays(-1);
            QString sql = QStringLiteral("Select Max(LpWniosku) As Lp From T_WNIOSKI W Where W.Aktywny = '1' "
                                         "And (W.Data Between ? And ?)");
            std::vector<Value> binds = {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
            const bool ranges = settings.UzywajZakresowPrzyGeneracjiLp() == 1;
            if (ranges) {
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
                    if (props.TypZlecenia() != QLatin1String("N")) {
                        sql += QStringLiteral(" And ZlecTyp <> 'N' And ZlecRodzaj = ?");
                        binds.push_back(Functions::StrOrNull(Value(props.Rodzaj())));
                    } else {
                        sql += QStringLiteral(" And ZlecTyp = ?");
                        binds.push_back(typ);
                    }
                }
            }
            auto stmt = PersistSupport::connection().prepare(sql);
            stmt.bindAll(binds);
            if (!stmt.step()) {
                msg = QStringLiteral("Nie udało się wyznaczyć kolejnego numeru porządkowego dla wniosku.\n"
                                     "Proszę wprowadzić go ręcznie.");
                return;
            }
            // The highest number plus one; a month without orders has none (0).
            const Value max = stmt.valueAs(0, FieldType::Decimal);
            const Decimal lp = max.isNothing() ? Decimal() : PersistSupport::number(max) + Decimal(1);
            if (ranges) {
                if (lp.isZero() || lp <= settings.LpWnioskuOd())
                    props.setlpWniosku(settings.LpWnioskuOd() + Decimal(1));
                else
                    props.setlpWniosku(lp);
            } else {
                props.setlpWniosku(lp.isZero() ? Decimal(1) : lp);
            }
        });
}
