// Steps 5.0.1 to 5.0.28: the year's contract with the payer, the current period, the
// service access code and the last column changes.
#include "platform/core/appconfig.h"
#include "platform/crypt/secrethash.h"
#include "schema/dbupdate.h"

using schema::Script;

// Queues steps 5.0.1 to 5.0.28 into the script, each behind IsModificationNeeded and each ending
// with bookkeeping that also sets the program version. Step 5.0.1 does most of the work. It
// creates the contract tables, keyed by unique indexes on their identifiers, and the
// current-period table with one inserted row. It then adds and retypes columns of the request and
// report tables. The later steps each touch one table or column. Step 5.0.14 reads the service
// access code from the application configuration while the script is built. addColumn items pass
// over columns that already exist, and alterColumn items keep the data of the table they change.
void DBUpdate::addSteps5(Script &s)
{
    if (IsModificationNeeded(QStringLiteral("5.0.1"))) {
        // Every CREATE here uses IF NOT EXISTS, so a table or index already present does not stop
        // the script; the existing one keeps its own definition.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA (IDUmowy INTEGER, KodUmowy NCHAR VARYING (24), "
                             "KodPierwUmowy NCHAR VARYING (35), KodAneksu NCHAR VARYING (24), NrAneksu INTEGER, "
                             "RodzajUmowy NCHAR VARYING (1), Rok INTEGER, OWJUV NCHAR VARYING (4), "
                             "RodzajSwiadcz NCHAR VARYING (2), DataPodpisania DATETIME, DataOd DATETIME, "
                             "DataDo DATETIME, IdUmowaAneks INTEGER, NrGen INTEGER)"));
        // A unique index stands in for the primary key: a second contract with the same IDUmowy is
        // rejected on insert.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowa ON T_UMOWA (IDUmowy ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_FILIA (IDUmowy INTEGER, KodKomorki NCHAR VARYING (12), "
                             "Nazwa NCHAR VARYING (100), KodRes7 NCHAR VARYING (3), KodRes8 NCHAR VARYING (4), "
                             "KodPoczt NCHAR VARYING (5), KodTeryt NCHAR VARYING (7), Miejscowosc NCHAR VARYING (40), "
                             "Ulica NCHAR VARYING (40))"));
        // The key is the pair, so one cell code may appear under several contracts but only once
        // per contract.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaFilia ON T_UMOWA_FILIA "
                             "(IDUmowy ASC, KodKomorki ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki NCHAR VARYING (12), "
                             "LpWnioskuOd NUMERIC(12,0), LpWnioskuDo NUMERIC(12,0), Domyslny TINYINT, "
                             "IdInstalacji NCHAR VARYING (38))"));
        // Unlike the cell table, the range table is keyed by KodKomorki alone, so it holds at most
        // one row per cell.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaFiliaZakresy ON T_UMOWA_FILIA_ZAKRESY_LP "
                             "(KodKomorki ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_PRODUKT (IDProdukt INTEGER, IDUmowy INTEGER, "
                             "IdProdHandl INTEGER, KodProdHandl NCHAR VARYING (20), KodSrodka NCHAR VARYING (16), "
                             "Nazwa NCHAR VARYING (250), Producent NCHAR VARYING (200), Model NCHAR VARYING (200), "
                             "ZamowienieInd NCHAR VARYING (1))"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaProdukt ON T_UMOWA_PRODUKT (IDProdukt ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_SRODEK (IDSrodek INTEGER, IDUmowy INTEGER, "
                             "KodSrodka NCHAR VARYING (16), Nazwa NCHAR VARYING (250), "
                             "RodzajVivedizirade NCHAR VARYING (1), TypSrodka NCHAR VARYING (2), "
                             "WymaganeUmiejscowienie TINYINT, PodstawaRealizacji NCHAR VARYING (1), "
                             "KodWGRozp NCHAR VARYING (16), KodSwiadczenia NCHAR VARYING (5))"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaSrodek ON T_UMOWA_SRODEK (IDSrodek ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_SRODEK_OKRES (IDSrodekOkres INTEGER, IdSrodek INTEGER, "
                             "IDUmowy INTEGER, DataOd DATETIME, DataDo DATETIME, RodzajOkresu NCHAR VARYING (2), "
                             "LiczbaOkresow INTEGER, Krotnosc INTEGER, LimitCenowy CURRENCY, LimitIlosciowy CURRENCY, "
                             "LimitJednostkowy NCHAR VARYING (1), Refundacja INTEGER)"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaSrodekOkres ON T_UMOWA_SRODEK_OKRES "
                             "(IDSrodekOkres ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_PAKIET (IDPakiet INTEGER, IDUmowy INTEGER, "
                             "KodProduktu NCHAR VARYING (14), Nazwa NCHAR VARYING (250), IdProdHandl INTEGER, "
                             "Cena CURRENCY)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UMOWA_PLAN (IDPlanPozycja INTEGER, IDUmowy INTEGER, "
                             "Miesiac TINYINT, IDPakiet INTEGER, KodKomorki NCHAR VARYING (12))"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyUmowaPlan ON T_UMOWA_PLAN (IDPlanPozycja ASC)"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_OKRES_BIEZACY (Rok INTEGER, Miesiac TINYINT)"));
        // Year and month of the migration day go into the statement as bare integers, so a run in
        // March stores Miesiac 3; numbers need no quoting.
        s.add(QStringLiteral("INSERT INTO T_OKRES_BIEZACY  (Rok, Miesiac) VALUES (%1, %2)")
                  .arg(m_today.year())
                  .arg(m_today.month()));
        // These columns are added only where missing and stay NULL in existing rows, since no
        // UPDATE follows.
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("KodUmowy"), QStringLiteral("NCHAR VARYING (24)"));
        s.addColumn(QStringLiteral("T_WNIOSKI_POZYCJE"), QStringLiteral("IdProdHandl"), QStringLiteral("INTEGER"));
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("IdProdHandl"), QStringLiteral("INTEGER"));
        // ZlecNumer gets the declared type NCHAR VARYING (24) in both tables with its data kept,
        // the same width as the KodUmowy column added above.
        s.alterColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("ZlecNumer"), QStringLiteral("NCHAR VARYING (24)"));
        s.alterColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("ZlecNumer"), QStringLiteral("NCHAR VARYING (24)"));
        s.bookkeeping(QStringLiteral("5.0.1"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.6"))) {
        s.alterColumn(QStringLiteral("T_UMOWA_FILIA"), QStringLiteral("KodRes7"), QStringLiteral("NCHAR VARYING (4)"));
        s.bookkeeping(QStringLiteral("5.0.6"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.7"))) {
        s.alterColumn(QStringLiteral("T_UMOWA_FILIA"), QStringLiteral("KodRes7"), QStringLiteral("NCHAR VARYING (4)"));
        s.bookkeeping(QStringLiteral("5.0.7"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.8"))) {
        // Only a declared-type change: by the contract of alterColumn, JuvInfoKontakt must already
        // exist in T_USTAWIENIA.
        s.alterColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("JuvInfoKontakt"), QStringLiteral("NCHAR VARYING (100)"));
        s.bookkeeping(QStringLiteral("5.0.8"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.14"))) {
        // The service access code is a setting; the table keeps only its salted hash.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_SERWIS_KOD (KodSerwisowy NCHAR VARYING (128))"));
        const QString code = AppConfig::serviceCode();
        // An empty setting selects the shipped default hash. Any other code is hashed with
        // SecretHash before it is bound, so the plain code never appears in the statement.
        s.add(QStringLiteral("INSERT INTO T_SERWIS_KOD (KodSerwisowy) VALUES (?)"),
              {Value(code.isEmpty() ? AppConfig::defaultServiceCodeHash() : SecretHash::hash(code))});
        s.bookkeeping(QStringLiteral("5.0.14"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.18"))) {
        s.addColumn(QStringLiteral("T_UMOWA"), QStringLiteral("KodSwiadcz"), QStringLiteral("NCHAR VARYING (24)"));
        s.bookkeeping(QStringLiteral("5.0.18"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.20"))) {
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("Aktywny"), QStringLiteral("NCHAR VARYING (1)"));
        // The new column is set to '1' for every existing report item, so rows from before this
        // step count as active rather than NULL.
        s.add(QStringLiteral("UPDATE T_RAPORTY_POZYCJE Set Aktywny = '1'"));
        s.bookkeeping(QStringLiteral("5.0.20"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.23"))) {
        // Limit is bracketed because LIMIT is a reserved SQL word and would not parse as a bare
        // column name.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_WNIOSKI_POZYCJE_USUNIETE (Id INTEGER, IdWniosku INTEGER, "
                             "Kod NCHAR VARYING (20), Ilosc INTEGER, [Limit] CURRENCY, Brutto CURRENCY, "
                             "Refundacja CURRENCY, Doplata CURRENCY, Aktywny NCHAR VARYING (1), Karencja DATETIME, "
                             "OkresVivediziradeOd NCHAR VARYING (6), OkresVivediziradeDlugosc TINYINT, "
                             "Umiejscowienie NCHAR VARYING (1), Waga NCHAR VARYING (1), "
                             "KodSwiadczenia NCHAR VARYING (5), IdProdHandl INTEGER)"));
        // ID names the Id column, because SQLite matches column names without regard to case.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyPozycjeUsuniete ON T_WNIOSKI_POZYCJE_USUNIETE "
                             "(ID ASC)"));
        s.bookkeeping(QStringLiteral("5.0.23"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("5.0.27"))) {
        // This adds to the table created in step 4.0.3; the new column stays NULL in existing
        // rows.
        s.addColumn(QStringLiteral("T_RAPORT_POZYCJA_MODYFIKACJA"), QStringLiteral("RozliczTyp"),
                    QStringLiteral("NCHAR VARYING (1)"));
        s.bookkeeping(QStringLiteral("5.0.27"), true, m_today);
    }

    // A step with no schema change still records its version, so the database reaches 5.0.28.
    if (IsModificationNeeded(QStringLiteral("5.0.28")))
        s.bookkeeping(QStringLiteral("5.0.28"), true, m_today);
}
