/*
 * Answers four existence questions about stored orders in T_WNIOSKI, each with a single-row query.
 * The first three run inside PersistSupport::guardedCheck and fill the message only on a hit.
 * ExistIdOryg runs inside PersistSupport::loggedCheck and, instead of a message, copies the found
 * order's Id and IdRaport into the record it is given. Each query is built by appending a
 * condition and its bound value in the same order, then LIMIT 1, because only whether a row exists
 * matters.
 */
#include "orders/wniosekexistpersist.h"
#include "orders/wniosekprops.h"
#include "settings/ustawieniaprops.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <exception>

namespace {

// Name under which guardedCheck and loggedCheck record a failure; wniosekpersist.cpp uses the same
// name, so failures of both files log under one owner.
const QString kOwner = QStringLiteral("WniosekPersist");
// Line break between the two sentences of each message.
const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

bool WniosekExistPersist::ExistNrDocumentu(const QString &nrDokumentu, int id, QString &msg,
                                           const std::optional<QDateTime> &dataGraniczna)
{
    // The message is emptied before the early return, so a false answer never carries a message
    // from an earlier call.
    msg.clear();
    // Surrounding spaces do not make a number distinct: " AB1 " is searched as "AB1".
    const QString nr = nrDokumentu.trimmed();
    if (nr.isEmpty())
        return false;  // an empty number matches no order
    return PersistSupport::guardedCheck(kOwner, "ExistNrDocumentu", QString(), msg, [&] {
        // Id <> ? keeps the order being edited from matching its own stored row.
        QString sql = QStringLiteral("SELECT Id FROM T_WNIOSKI WHERE ZlecNumer = ? COLLATE CODE AND ZlecRodzaj = 'Z' "
                                     "AND Aktywny = '1' AND Id <> ?");
        std::vector<Value> binds{Value(nr), Value(id)};
        // A bound that is present but invalid is ignored, so the search then spans every date. A
        // valid bound is exclusive: an order dated exactly at the bound does not count.
        if (dataGraniczna && dataGraniczna->isValid()) {
            sql += QStringLiteral(" AND Data < ?");
            binds.emplace_back(*dataGraniczna);
        }
        sql += QStringLiteral(" LIMIT 1");
        // A null scalar means the query returned no row.
        if (PersistSupport::connection().scalar(sql, binds).isNull())
            return false;
        msg = QStringLiteral("Istnieje wniosek o podanym numerze dokumentu!") + kCrLf +
              QStringLiteral("Proszę wprowadzić inny numer");
        return true;
    });
}

bool WniosekExistPersist::ExistDeactivateNrDocumentu(const QString &nrDokumentu, int id, QString &msg)
{
    msg.clear();
    const QString nr = nrDokumentu.trimmed();
    if (nr.isEmpty())
        return false;
    // The bound values follow the placeholder order, id first and number second, which is the
    // reverse of ExistNrDocumentu.
    return PersistSupport::guardedCheck(kOwner, "ExistDeactivateNrDocumentu", QString(), msg, [&] {
        const Value found = PersistSupport::connection().scalar(
            QStringLiteral("SELECT Id FROM T_WNIOSKI WHERE Id <> ? AND ZlecNumer = ? COLLATE CODE "
                           "AND ZlecRodzaj = 'Z' AND Aktywny = '0' LIMIT 1"),
            {Value(id), Value(nr)});
        if (found.isNull())
            return false;
        msg = QStringLiteral("Istnieje nieaktywny wniosek o podanym numerze dokumentu!") + kCrLf +
              QStringLiteral("Czy kontynuować i zapisać wniosek z podanym numerem?");
        return true;
    });
}

bool WniosekExistPersist::ExistLpWniosku(const wniosekProps &props, const ustawieniaProps &settings, QString &msg)
{
    // 0 means the order has no number yet: it shares none with the other unnumbered orders.
    if (props.lpWniosku().isZero())
        return false;
    return PersistSupport::guardedCheck(kOwner, "ExistLpWniosku", QString(), msg, [&] {
        const QDate data = props.Data();
        // The month window runs from the 1st at 00:00:00 to the last day at 23:59:59. For example,
        // an order dated the 15th of a 30-day month is compared with the orders dated the 1st
        // through the 30th of that month.
        const QDate pierwszy(data.year(), data.month(), 1);
        const QDateTime od(pierwszy, QTime(0, 0, 0));
        const QDateTime doDnia(pierwszy.addMonths(1).addDays(-1), QTime(23, 59, 59));
        QString sql = QStringLiteral("SELECT Id FROM T_WNIOSKI W WHERE W.Aktywny = '1' AND W.LpWniosku = ? "
                                     "AND (W.Data BETWEEN ? AND ?) AND W.Id <> ?");
        std::vector<Value> binds{Value(props.lpWniosku()), Value(od), Value(doDnia), Value(props.id())};
        // With ranges in use, numbering is kept per branch, so only orders of the same branch code
        // can collide.
        if (settings.UzywajZakresowPrzyGeneracjiLp() == 1) {
            sql += QStringLiteral(" AND KodOddzialu = ? COLLATE CODE");
            binds.emplace_back(props.KodOddzialu());
        }
        if (settings.UwzgRodzSprPrzyGenLpWniosku() == 1) {
            // Two setting digits pick the scope: "10" compares within the same order type, "01"
            // within the same kind, and "11" keeps type N apart from all other types, which are
            // then compared by kind. Any other pair adds no further limit.
            const QString param =
                QString::number(settings.GenDwaRozlicz()) + QString::number(settings.GenOsobRozliczDlaRodZlec());
            if (param == QLatin1String("10")) {
                sql += QStringLiteral(" AND ZlecTyp = ?");
                binds.emplace_back(props.TypZlecenia());
            } else if (param == QLatin1String("01")) {
                sql += QStringLiteral(" AND ZlecRodzaj = ?");
                binds.emplace_back(props.Rodzaj());
            } else if (param == QLatin1String("11")) {
                if (props.TypZlecenia() == QLatin1String("N")) {
                    sql += QStringLiteral(" AND ZlecTyp = ?");
                    binds.emplace_back(props.TypZlecenia());
                } else {
                    sql += QStringLiteral(" AND ZlecTyp <> 'N' AND ZlecRodzaj = ?");
                    binds.emplace_back(props.Rodzaj());
                }
            }
        }
        sql += QStringLiteral(" LIMIT 1");
        if (PersistSupport::connection().scalar(sql, binds).isNull())
            return false;
        msg = QStringLiteral("Istnieje wniosek o takim numerze porządkowym!") + kCrLf +
              QStringLiteral("Proszę wprowadzić inny numer");
        return true;
    });
}

bool WniosekExistPersist::ExistIdOryg(wniosekProps &props)
{
    const QString idOryg = props.IdOryg();
    // An order with no originating id is never looked up.
    if (idOryg.isEmpty())
        return false;
    return PersistSupport::loggedCheck(kOwner, "ExistIdOryg", [&] {
        // Aktywny is not filtered, so a deleted order also matches.
        const Recordset rs = PersistSupport::connection().query(
            QStringLiteral("SELECT Id, IdRaport FROM T_WNIOSKI WHERE IdOryg = ? LIMIT 1"), {Value(idOryg)});
        if (rs.isEmpty())
            return false;
        // A value that has no 64-bit whole form is stored as 0. The record is changed only when a
        // row was found.
        props.setid(int(PersistSupport::number(rs.valueAt(0, rs.fieldIndex(QStringLiteral("Id")))).toInt64().value_or(0)));
        props.setIdRaport(
            int(PersistSupport::number(rs.valueAt(0, rs.fieldIndex(QStringLiteral("IdRaport")))).toInt64().value_or(0)));
        return true;
    });
}
