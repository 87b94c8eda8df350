/*
 * Holds wnioskiEksport's check of the export dialog's choice and its two uses of the export log
 * EKSPORT_REAL_LOG: reading the next sending number for a period and recording a saved message.
 * Database work runs inside PersistSupport::guarded, and the methods return its bool result.
 */
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/transfersupport.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {
const QString kOwner = QStringLiteral("wnioskiEksport");
}

wnioskiEksport::wnioskiEksport(QObject *parent) : QObject(parent)
{
}

// Events are processed before each progress step so the window can repaint, which is why callers
// must keep their commands disabled during long work.
void wnioskiEksport::step()
{
    transfer::processEvents();
    emit ChangeProgresBar();
}

bool wnioskiEksport::ValidWnioskiEksport(const WnioskiEksportProps &props, int &invalidProperty, QString &msg)
{
    // Fields are checked in control order: month, year, branch. The first failure wins, and its
    // code tells the dialog which control gets focus.
    if (props.Miesiac() == 0) {
        invalidProperty = 0;
        msg = QStringLiteral("Proszę wybrać okres rozliczeniowy!") + transfer::CrLf +
              QStringLiteral("Nie wybrano miesiąca.");
        return false;
    }
    if (props.Rok() == 0) {
        invalidProperty = 1;
        msg = QStringLiteral("Proszę wybrać okres rozliczeniowy!") + transfer::CrLf + QStringLiteral("Nie wybrano roku.");
        return false;
    }
    // Without a branch the message would carry orders of nobody and ids without their
    // branch part, which the receiver could not tell apart.
    if (props.KodFilii().isEmpty() || props.KodFilii() == QLatin1String("-")) {
        invalidProperty = 2;
        msg = QStringLiteral("Proszę wybrać filię!");
        return false;
    }
    return true;
}

bool wnioskiEksport::GetNrPrzeslania(std::int32_t &nrPrzeslania, quint8 miesiac, std::int32_t rok, QString &reason)
{
    return PersistSupport::guarded(kOwner, "GetNrPrzeslania", QString(), reason, [&] {
        const Value max = PersistSupport::connection().scalar(
            QStringLiteral("Select Max(NrPrzeslania) As nrPrzeslania From EKSPORT_REAL_LOG "
                           "Where OkresRok = ? And OkresNr = ?"),
            {Value(rok), Value(int(miesiac))});
        // A period with no log rows has no maximum, so the number is 1; after sendings 1 and 2 the
        // next is 3.
        const auto last = Functions::NzDec(max).toInt64();
        nrPrzeslania = std::int32_t(last.value_or(0) + 1);
    });
}

bool wnioskiEksport::LogExport(const QString &Uzytkownik, std::int32_t OkresRok, quint8 OkresNr,
                               std::int32_t nrPrzeslania, QString &msg)
{
    QString reason;
    // The timestamp comes from the program clock, which tests pin. On failure the caller gets a
    // fixed message and the reason stays in reason.
    const bool ok = PersistSupport::guarded(kOwner, "LogExport", QString(), reason, [&] {
        PersistSupport::connection().execute(
            QStringLiteral("Insert Into EKSPORT_REAL_LOG (Uzytkownik, DataAkt, OkresRok, OkresNr, NrPrzeslania) "
                           "Values (?, ?, ?, ?, ?)"),
            {PersistSupport::text(transfer::logLogin(Uzytkownik), 20, "@Uzytkownik", false),
             Value(PersistSupport::toSecond(dzclock::now())), transfer::wholeOrNull(OkresRok),
             transfer::wholeOrNull(OkresNr), transfer::wholeOrNull(nrPrzeslania)});
    });
    if (!ok)
        msg = QStringLiteral("Wystąpił błąd podczas rejestracji w logu informacji o wykonanym eksporcie!");
    return ok;
}
