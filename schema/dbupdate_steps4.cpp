// Steps 4.0.3 to 4.0.16: the newer, incremental report format, the backup date and
// the work table of the summary statement.
#include "schema/dbupdate.h"
#include "settlements/lists/rozliczeniapersist.h"

using schema::Script;

// Queues, in order, the statements of steps 4.0.3 to 4.0.16 into the script; nothing runs here.
// Each step is guarded by IsModificationNeeded with its version and ends with bookkeeping, which
// records that version and also sets WersjaProgramu. Later steps build on earlier ones in the same
// script: 4.0.9 adds a column to the table that 4.0.3 creates, and 4.0.10 overwrites the two
// settings columns that 4.0.3 adds. Only step 4.0.10 reads the database while the script is being
// built.
void DBUpdate::addSteps4(Script &s)
{
    if (IsModificationNeeded(QStringLiteral("4.0.3"))) {
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("IdRaport"), QStringLiteral("INTEGER"));
        // Each UPDATE that follows an addColumn gives the rows already present 0 instead of NULL.
        // The IdInstalacji columns get no such update, so they stay NULL in old rows.
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET [IdRaport] = 0"));
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("IdInstalacji"), QStringLiteral("NCHAR VARYING (38)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport INTEGER NOT NULL, "
                             "IdPozModyf INTEGER NOT NULL, OkresRok NCHAR VARYING (4), OkresTyp NCHAR VARYING (1), "
                             "OkresNumer NCHAR VARYING (2), IdInstalacji NCHAR VARYING (38))"));
        s.addColumn(QStringLiteral("T_RAPORTY"), QStringLiteral("IsRozliczPrzyrost"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_RAPORTY SET [IsRozliczPrzyrost] = 0"));
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("IdPozKoryg"), QStringLiteral("INTEGER"));
        s.add(QStringLiteral("UPDATE T_RAPORTY_POZYCJE SET [IdPozKoryg] = 0"));
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("IdInstalacji"), QStringLiteral("NCHAR VARYING (38)"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("DataOdKomunikatQRTEK"), QStringLiteral("DATETIME"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [DataOdKomunikatQRTEK] = '2990-01-01 00:00:00'"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("IsKomunikatQRTEK"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [IsKomunikatQRTEK] = 0"));
        s.bookkeeping(QStringLiteral("4.0.3"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("4.0.5"))) {
        // Only rows holding exactly '20079' change; every other value of the column is left as it
        // is.
        s.add(QStringLiteral("Update T_WNIOSKI_POZYCJE Set OkresVivediziradeOd = '200709' "
                             "Where OkresVivediziradeOd = '20079'"));
        s.bookkeeping(QStringLiteral("4.0.5"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("4.0.9"))) {
        s.addColumn(QStringLiteral("T_RAPORT_POZYCJA_MODYFIKACJA"), QStringLiteral("IdWniosek"), QStringLiteral("INTEGER"));
        s.bookkeeping(QStringLiteral("4.0.9"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("4.0.10"))) {
        // The newer format applies from the month after the latest report (read before
        // anything of the script runs), and never before October 2007.
        const QDate earliest(2007, 9, 1);
        RozliczeniaPersist persist;
        QDate latest;
        QString ignored;
        // A failed read, an invalid date and any report older than the floor all fall back to
        // 2007-09-01, so with no report the bound value becomes 2007-10-01.
        if (!persist.PobranieDatyOstatnioWygenerowanegoRozliczenia(latest, ignored) || !latest.isValid())
            latest = earliest;
        if (latest < earliest)
            latest = earliest;
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [IsKomunikatQRTEK] = 1"));
        // addMonths keeps the day of the month, so a latest report dated on the 20th gives the
        // 20th of the following month, not its first day.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [DataOdKomunikatQRTEK] = ?"), {Value(latest.addMonths(1))});
        s.bookkeeping(QStringLiteral("4.0.10"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("4.0.11"))) {
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("DateLastBackup"), QStringLiteral("DATETIME"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [DateLastBackup] = ?"), {Value(m_today)});
        s.bookkeeping(QStringLiteral("4.0.11"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("4.0.16"))) {
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_RPT_POZ_TMP (KodSrodka NCHAR VARYING (50), Ilosc INTEGER, "
                             "Brutto CURRENCY, Refundacja CURRENCY)"));
        s.bookkeeping(QStringLiteral("4.0.16"), true, m_today);
    }
}
