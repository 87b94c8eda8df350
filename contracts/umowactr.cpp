/*
 * Forwards contract look-ups, row saves and next-number queries straight to umowaPersist. Only
 * three places add logic: the date and code fallbacks of the id look-ups, and Save and
 * DeleteUmowa, which run their steps in a db::Transaction unit on the shared connection through
 * PersistSupport::guardedCheck. Save has to run before the row saves of a new contract, because
 * Save is what gives the header its IDUmowy.
 */
#include "contracts/umowactr.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

// A failure of the facade itself (the transaction cannot begin or end) is reported with
// the text of a failed save so that the window has something to show.
const QString kOwner = QStringLiteral("umowaCtr");

}  // namespace

bool umowaCtr::Load(umowaProps &props, QString &msg)
{
    return umowaPersist::Load(props, msg);
}

bool umowaCtr::LoadByRok(umowaProps &props, std::int16_t Rok, QString &msg)
{
    return umowaPersist::LoadByRok(props, Rok, msg);
}

std::int32_t umowaCtr::GetUmowaIdByRok(const QDate &dataZlecenia, QString &msg)
{
    // An invalid date, such as a null QDate, returns 0 with an empty msg and makes no look-up.
    if (!dataZlecenia.isValid()) {
        msg.clear();
        return 0;
    }
    return umowaPersist::GetUmowaIdByRok(std::int16_t(dataZlecenia.year()), msg);
}

std::int32_t umowaCtr::GetUmowaIdWniosku(const QString &KodUmowy, const QDate &Data, QString &msg)
{
    msg.clear();
    std::int32_t id = 0;
    // A blank or whitespace-only code skips the code look-up; the code is passed trimmed, so " K1
    // " is looked up as "K1".
    if (!KodUmowy.trimmed().isEmpty())
        id = umowaPersist::GetUmowaIdByKodUmowy(KodUmowy.trimmed(), msg);
    // Zero from the code look-up, whether the code is unknown or the look-up failed, falls back to
    // the year of Data, and that call then sets msg.
    return id != 0 ? id : GetUmowaIdByRok(Data, msg);
}

bool umowaCtr::Save(umowaProps &props, QString &msg)
{
    return PersistSupport::guardedCheck(kOwner, "Save", umowaPersist::SaveError, msg, [&] {
        db::Transaction unit(PersistSupport::connection());
        // A stored contract keeps its own number: its rows are deleted before the header is
        // written again.
        if (props.IDUmowy() != 0) {
            if (!umowaPersist::DeleteUmowa(props.IDUmowy(), msg))
                return false;
        } else {
            const std::int32_t id = umowaPersist::GetNextId4Umowa();
            if (id == 0) {
                msg = umowaPersist::SaveError + QStringLiteral("\n[Nie udało się ustalić numeru nowej umowy.]");
                return false;
            }
            // The new number is written back into props, so the caller's record carries it for the
            // rows that follow.
            props.setIDUmowy(id);
        }
        if (!umowaPersist::Save(props, msg))
            return false;
        // Commit is reached only when the deletion or numbering and the write have both succeeded;
        // every earlier return leaves the unit uncommitted.
        unit.commit();
        return true;
    });
}

bool umowaCtr::SaveSrodek(const umowaSrodekProps &props, QString &msg)
{
    return umowaPersist::SaveSrodek(props, msg);
}

bool umowaCtr::SaveSrodekOkres(const umowaSrodekOkresProps &props, QString &msg)
{
    return umowaPersist::SaveSrodekOkres(props, msg);
}

bool umowaCtr::SaveFilia(const umowaFiliaProps &props, QString &msg)
{
    return umowaPersist::SaveFilia(props, msg);
}

bool umowaCtr::SaveProdukt(const umowaProduktProps &props, QString &msg)
{
    return umowaPersist::SaveProdukt(props, msg);
}

bool umowaCtr::SavePakiet(const umowaPakietProps &props, QString &msg)
{
    return umowaPersist::SavePakiet(props, msg);
}

bool umowaCtr::SavePlan(const umowaPlanProps &props, QString &msg)
{
    return umowaPersist::SavePlan(props, msg);
}

std::int32_t umowaCtr::GetNextIdSrodek()
{
    return umowaPersist::GetNextIdSrodek();
}

std::int32_t umowaCtr::GetNextIdSrodekOkres()
{
    return umowaPersist::GetNextIdSrodekOkres();
}

std::int32_t umowaCtr::GetNextIdProdukt()
{
    return umowaPersist::GetNextIdProdukt();
}

std::int32_t umowaCtr::GetNextIdPlanPozycja()
{
    return umowaPersist::GetNextIdPlanPozycja();
}

bool umowaCtr::DeleteUmowa(std::int32_t IDUmowy, QString &msg)
{
    return PersistSupport::guardedCheck(kOwner, "DeleteUmowa", umowaPersist::SaveError, msg, [&] {
        db::Transaction unit(PersistSupport::connection());
        if (!umowaPersist::DeleteUmowa(IDUmowy, msg))
            return false;
        unit.commit();
        return true;
    });
}
