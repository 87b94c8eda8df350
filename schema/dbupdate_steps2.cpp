// Steps 2.0.10 to 2.5.0: the supplier's branches, the migration log, the transfer
// logs, the key ring, the patient history and the first settings defaults.
//
// The statements of the former Access databases in SQLite's words: a primary index
// becomes a unique index, "WITH COMPRESSION" is dropped, iif() becomes CASE, dates are
// the stored date text. Tables
// and indexes are made only when missing (the old runner let those statements fail).
#include "platform/value/decimal.h"
#include "schema/dbupdate.h"
#include "schema/payerkey.h"

using schema::Script;

// Each step below is tested on its own and, when due, appends its statements and then its record.
// The script therefore keeps ascending version order, and later steps rely on it: 2.0.11 widens
// the T_PRZEDMIOTY code that 2.0.10 indexes, and all of it runs in one transaction.
void DBUpdate::addSteps2(Script &s)
{
    // Per the header, a step is due only while no row for it is recorded. The IF NOT EXISTS guards
    // stop a table or index that is already there from making its statement fail.
    if (IsModificationNeeded(QStringLiteral("2.0.10"))) {
        // Kod is declared COLLATE NOCASE, and the unique index below uses that collation. Branch
        // codes 'ab1' and 'AB1' therefore count as one key, and the second insert fails.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_ODDZIALY (Kod NCHAR VARYING (15) NOT NULL COLLATE NOCASE, "
                             "Nazwa NCHAR VARYING (150), AdrKod NCHAR VARYING (6) NULL, "
                             "AdrUlica NCHAR VARYING (50) NULL, AdrMiasto NCHAR VARYING (40) NULL, Aktywny TINYINT)"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyOddzialy ON T_ODDZIALY (Kod ASC)"));
        // This step log is created earlier in the same script than this step's own record at its
        // end, so a database without the table still gets the row for 2.0.10.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_MODYFIKACJE_BAZY (Data DATETIME, Nazwa NCHAR VARYING (20), "
                             "Wersja NCHAR VARYING (10))"));
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("KodOddzialu"), QStringLiteral("NCHAR VARYING (15)"));
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("DataModyfikacji"), QStringLiteral("DATETIME"));
        s.addColumn(QStringLiteral("T_RAPORTY"), QStringLiteral("Status"), QStringLiteral("TINYINT"));
        s.addColumn(QStringLiteral("T_RAPORTY"), QStringLiteral("UserZatwierdz"), QStringLiteral("NCHAR VARYING (20)"));
        s.addColumn(QStringLiteral("T_RAPORTY"), QStringLiteral("DataZatwierdz"), QStringLiteral("DATETIME"));
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("DataZlecenia"), QStringLiteral("DATETIME"));
        s.addColumn(QStringLiteral("T_RAPORTY_POZYCJE"), QStringLiteral("KodOddzialu"), QStringLiteral("NCHAR VARYING (15)"));
        // Built before Kod is widened in 2.0.11. If two items already share a code, SQLite refuses
        // the unique index; the statement is passed over and 2.0.10 is still recorded, leaving
        // T_PRZEDMIOTY without that index.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UniqueKodPrzedmiot ON T_PRZEDMIOTY (Kod ASC)"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("Aktywny"), QStringLiteral("NCHAR VARYING (1)"));
        // Every existing item becomes active with the text '1', which fits the one-character
        // column; rows inserted later are not touched by this.
        s.add(QStringLiteral("UPDATE T_PRZEDMIOTY SET [Aktywny] = '1'"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("KodOddzialu"), QStringLiteral("NCHAR VARYING (15)"));
        // Closes the step with its record dated m_today. Steps up to 2.2.1 pass false as the
        // second argument, and those from 2.3.0 on pass true.
        s.bookkeeping(QStringLiteral("2.0.10"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.0.11"))) {
        // A separate step, so a database that has already recorded 2.0.10 still has its Kod
        // declared as NCHAR VARYING (16).
        s.alterColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("Kod"), QStringLiteral("NCHAR VARYING (16)"));
        s.bookkeeping(QStringLiteral("2.0.11"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.1.0"))) {
        // Export log: user, action time, year, period number and transfer number. No index is
        // made, so duplicate rows are accepted.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS EKSPORT_REAL_LOG (Uzytkownik NCHAR VARYING (20) NOT NULL, "
                             "DataAkt DATETIME, OkresRok INTEGER, OkresNr TINYINT, NrPrzeslania INTEGER)"));
        // Import log: like the export log, but it also names the sending branch, its installation
        // id and the generation time, again with no index.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS IMPORT_REAL_LOG (KodOddzialu NCHAR VARYING (15) NOT NULL, "
                             "Uzytkownik NCHAR VARYING (20) NOT NULL, DataAkt DATETIME, "
                             "IdInstalacji NCHAR VARYING (38) NOT NULL, DataGen DATETIME, OkresRok INTEGER, "
                             "OkresNr TINYINT, NrPrzeslania INTEGER)"));
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("IdOryg"), QStringLiteral("NCHAR VARYING (25)"));
        s.bookkeeping(QStringLiteral("2.1.0"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.1.3"))) {
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("ZlecTyp"), QStringLiteral("NCHAR VARYING (1)"));
        s.addColumn(QStringLiteral("T_RAPORTY"), QStringLiteral("RozliczTyp"), QStringLiteral("NCHAR VARYING (1)"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("GenDwaRozlicz"), QStringLiteral("TINYINT"));
        // Every settings row gets 0, so the new flag starts from a known value rather than being
        // left unset.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set GenDwaRozlicz = 0"));
        s.bookkeeping(QStringLiteral("2.1.3"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.2.0"))) {
        // NUMERIC (16,6) allows sixteen digits with six after the point, e.g. 1234567890.123456.
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("IloscSztuk"), QStringLiteral("NUMERIC (16,6)"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("Okres"), QStringLiteral("INTEGER"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("OkresJednostka"), QStringLiteral("NCHAR VARYING (1)"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("DataOd"), QStringLiteral("DATETIME"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("flgJednostkowa"), QStringLiteral("NCHAR VARYING (1)"));
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("flgComiesieczne"), QStringLiteral("NCHAR VARYING (1)"));
        s.addColumn(QStringLiteral("T_WNIOSKI_POZYCJE"), QStringLiteral("Karencja"), QStringLiteral("DATETIME"));
        s.bookkeeping(QStringLiteral("2.2.0"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.2.1"))) {
        // Typ is filled right after it is added. Both %1 markers receive the same quoted N and %2
        // the quoted S. So kod 'abn7' upper-cases to 'ABN7', instr gives 3 and Typ is 'N', while
        // 'X12' gives 0 and 'S'. A NULL kod makes instr NULL, the WHEN is not true, and Typ is
        // 'S'.
        s.addColumn(QStringLiteral("T_PRZEDMIOTY"), QStringLiteral("Typ"), QStringLiteral("NCHAR VARYING (1)"));
        // 'N' for an item whose code holds the letter N in either case, else 'S'.
        s.add(QStringLiteral("UPDATE T_PRZEDMIOTY SET Typ = CASE WHEN instr(upper(kod), %1) > 0 THEN %1 ELSE %2 END")
                  .arg(schema::sqlText(QStringLiteral("N")), schema::sqlText(QStringLiteral("S"))));
        s.bookkeeping(QStringLiteral("2.2.1"), false, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.3.0"))) {
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_UST_PARAM_GEN_SPR (OkresRok INTEGER, OkresNr TINYINT, "
                             "ParamGen NCHAR VARYING (2))"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS LIB_CRYPT_CONFIG (Wersja INTEGER, KeyID NUMERIC, "
                             "Binary_Value_P NTEXT, Binary_Value_S NTEXT, Binary_Value_R NTEXT, DataOd DATETIME, "
                             "DataInstal DATETIME)"));
        // Made before the insert below, so a second key row with the same Wersja and KeyID fails
        // and is passed over instead of duplicating the key.
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKey ON LIB_CRYPT_CONFIG (Wersja ASC, KeyID ASC)"));
        // The six ? markers take the six values in order: KeyID as a Decimal of PayerKey::KeyId,
        // the three key parts from PayerKey, a fixed midnight start for DataOd and m_today for
        // DataInstal. Wersja is the literal 1.
        s.add(QStringLiteral("INSERT INTO LIB_CRYPT_CONFIG (Wersja, KeyID, Binary_Value_P, Binary_Value_S, "
                             "Binary_Value_R, DataOd, DataInstal) VALUES (1, ?, ?, ?, ?, ?, ?)"),
              {Value(Decimal(std::int64_t(PayerKey::KeyId))), Value(PayerKey::partP()), Value(PayerKey::partS()),
               Value(PayerKey::partR()), Value(QDateTime(QDate(2005, 11, 1), QTime(0, 0))), Value(m_today)});
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("GenOsobRozliczDlaRodZlec"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set GenOsobRozliczDlaRodZlec = 0"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("Szyfrowanie"), QStringLiteral("TINYINT"));
        // QString::number(1) yields the text 1, so the statement is SET Szyfrowanie = 1 for every
        // settings row.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set Szyfrowanie = ") + QString::number(1));
        s.bookkeeping(QStringLiteral("2.3.0"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.3.2"))) {
        // This step records itself before its own statements.
        s.bookkeeping(QStringLiteral("2.3.2"), true, m_today);
        // Putting the record first changes nothing visible inside the one transaction: if the
        // whole script fails, the record is rolled back with the rest.
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("SprawdzajLimitIlosciowy"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set SprawdzajLimitIlosciowy = ") + QString::number(1));
    }

    if (IsModificationNeeded(QStringLiteral("2.4.9"))) {
        // History table of patient rows. GID is the only unique column (see the index below); the
        // other columns hold patient data plus the consent and audit columns that T_PACJENCI gets
        // in this same step.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_PACJENCI_LOG (GID NCHAR VARYING (50), Id INTEGER, "
                             "Pesel NCHAR VARYING (11), DataUrodzenia DATETIME, Nazwisko NCHAR VARYING (30), "
                             "Imie NCHAR VARYING (20), Uprawnienie NCHAR VARYING (2), AdrKod NCHAR VARYING (6), "
                             "AdrUlica NCHAR VARYING (50), AdrMiasto NCHAR VARYING (40), Inne NTEXT, "
                             "Aktywny NCHAR VARYING (1), ZgodaNaPrzetwarzanie TINYINT, InsUser NCHAR VARYING (20), "
                             "InsData DATETIME, UpdUser NCHAR VARYING (20), UpdData DATETIME)"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyPacjenciLog ON T_PACJENCI_LOG (GID ASC)"));
        // These five columns match, by name and type, the last five columns of T_PACJENCI_LOG.
        s.addColumn(QStringLiteral("T_PACJENCI"), QStringLiteral("ZgodaNaPrzetwarzanie"), QStringLiteral("TINYINT"));
        s.addColumn(QStringLiteral("T_PACJENCI"), QStringLiteral("InsUser"), QStringLiteral("NCHAR VARYING (20)"));
        s.addColumn(QStringLiteral("T_PACJENCI"), QStringLiteral("InsData"), QStringLiteral("DATETIME"));
        s.addColumn(QStringLiteral("T_PACJENCI"), QStringLiteral("UpdUser"), QStringLiteral("NCHAR VARYING (20)"));
        s.addColumn(QStringLiteral("T_PACJENCI"), QStringLiteral("UpdData"), QStringLiteral("DATETIME"));
        s.bookkeeping(QStringLiteral("2.4.9"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.4.11"))) {
        // Orders get only the insert pair of audit columns; unlike patients, they receive no
        // update columns here.
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("InsUser"), QStringLiteral("NCHAR VARYING (20)"));
        s.addColumn(QStringLiteral("T_WNIOSKI"), QStringLiteral("InsData"), QStringLiteral("DATETIME"));
        s.bookkeeping(QStringLiteral("2.4.11"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("2.5.0"))) {
        // Two settings defaults for every settings row: the user system starts off (0) and
        // CreateUserDAT starts on (1).
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("SystemUzytkownikow"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set SystemUzytkownikow = 0"));
        s.addColumn(QStringLiteral("T_USTAWIENIA"), QStringLiteral("CreateUserDAT"), QStringLiteral("TINYINT"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set CreateUserDAT = 1"));
        s.bookkeeping(QStringLiteral("2.5.0"), true, m_today);
    }
}
