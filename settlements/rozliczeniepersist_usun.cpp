// Deleting a report and the question whether later reports of its month exist.
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using namespace rozliczeniesql;

namespace {

const QString kOwner = QStringLiteral("RozliczeniePersist");

}  // namespace

// Answers whether a report of the same year and period with a higher document number exists; a
// blank or empty rozliczTyp drops the type filter, so reports of every type count.
bool RozliczeniePersist::SaPozniejszeSprawozdania(int rok, int miesiac, int NrDokumentu, const QString &rozliczTyp,
                                                  QString &msg)
{
    bool found = false;
    msg.clear();
    const bool ok = PersistSupport::guarded(
        kOwner, "SaPozniejszeSprawozdania", QStringLiteral("Wystąpił błąd podczas wczytywania rozliczenia!"), msg, [&] {
            QString sql = QStringLiteral("Select Id From T_RAPORTY Where OkresRok = ? And OkresNumer = ?");
            // Year and period are bound as their decimal text, while the document number below is
            // bound as an integer.
            std::vector<Value> binds{Value(QString::number(rok)), Value(QString::number(miesiac))};
            if (!rozliczTyp.trimmed().isEmpty()) {
                sql += QStringLiteral(" And RozliczTyp = ?");
                binds.emplace_back(rozliczTyp.trimmed());
            }
            // Only existence matters, so one row is enough.
            sql += QStringLiteral(" And NumerDokumentu > ? Limit 1");
            binds.emplace_back(NrDokumentu);
            auto st = PersistSupport::connection().prepare(sql);
            st.bindAll(binds);
            found = st.step();
        });
    // A failed query and no later report both give false; only msg, filled by guarded on failure,
    // tells them apart.
    return ok && found;
}

bool RozliczeniePersist::UsunRozliczenie(std::int64_t idRozliczenia, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(
        kOwner, "UsunRozliczenie", QStringLiteral("Wystąpił błąd podczas usówania rozliczenia!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            const std::int64_t id = idRozliczenia;
            // The commit is reached only when every statement before it has run without throwing.
            db::Transaction tx(conn);
            auto head = conn.prepare(QStringLiteral(
                "Select OkresRok, OkresNumer, IsRozliczPrzyrost, Status From T_RAPORTY Where Id = ?"));
            head.bind(1, id);
            // For a missing report the deletes below still run and match nothing; its period falls
            // back to "0", and the parameter delete at the end is skipped by exists.
            const bool exists = head.step();
            const Value rok = exists ? Value(Functions::NzStr(head.value(0))) : Value(QStringLiteral("0"));
            const Value miesiac = exists ? Value(Functions::NzStr(head.value(1))) : Value(QStringLiteral("0"));
            // Column 2 is IsRozliczPrzyrost and column 3 is Status, so this branch is taken only
            // for an incremental report with Status 1, the value ZatwierdzRozliczenie sets. It
            // must run while the report's positions still exist, since it reads them through P.
            if (exists && asInt(head.value(2)) == 1 && asInt(head.value(3)) == 1) {
                // The corrections of an approved incremental report wait in the queue
                // again, without a type, for the next approval of their month.
                conn.execute(QStringLiteral(
                                 "Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, "
                                 "OkresNumer, IdInstalacji, IdWniosek) "
                                 "Select P1.RaportId, P.IdPozKoryg, R.OkresRok, R.OkresTyp, R.OkresNumer, R.IdInstalacji, "
                                 "P1.IdWniosek From (T_RAPORTY_POZYCJE P Inner Join T_RAPORTY_POZYCJE P1 "
                                 "On P.IdPozKoryg = P1.Id) Inner Join T_RAPORTY R On P1.RaportId = R.Id "
                                 "Where P.RaportId = ? And P.IdPozKoryg > 0"),
                             {id});
            }
            // Queued corrections of the report's own positions would name rows that no
            // longer exist.
            conn.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_MODYFIKACJA Where IdPozModyf In "
                                        "(Select Id From T_RAPORTY_POZYCJE Where RaportId = ?)"),
                         {id});
            // The header and its positions are deleted only after the queue statements above,
            // which read the positions.
            conn.execute(QStringLiteral("Delete From T_RAPORTY Where Id = ?"), {id});
            conn.execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where RaportId = ?"), {id});
            // Orders that pointed at this report are reset to 0.
            conn.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = 0 Where IdRaport = ?"), {id});
            // Any report left in the same period, of whatever type, keeps the period's generation
            // parameters.
            const Value left = conn.scalar(
                QStringLiteral("Select Id From T_RAPORTY Where OkresRok = ? And OkresNumer = ? Limit 1"), {rok, miesiac});
            // Here the period is bound as integers rather than as the text used for T_RAPORTY; for
            // a missing report this branch never runs.
            if (exists && left.isNothing())
                conn.execute(QStringLiteral("Delete From T_UST_PARAM_GEN_SPR Where OkresRok = ? And OkresNr = ?"),
                             {Value(asInt(rok)), Value(asInt(miesiac))});
            tx.commit();
        });
}
