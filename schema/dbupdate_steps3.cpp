// Steps 3.0.0 to 3.2.9: the payer's confirmations, the disease dictionary, the new
// order and settings columns, the service code moves and the sequence numbers.
#include "schema/dbupdate.h"

using schema::Script;

namespace {

// Adds the pairs in list order, one addColumn each, reading names and types as Latin-1. For
// example, {{"B", "TINYINT"}} becomes addColumn(table, "B", "TINYINT"); an empty list adds
// nothing.
void addColumns(Script &s, const QString &table, std::initializer_list<std::pair<const char *, const char *>> columns)
{
    for (const auto &[name, type] : columns)
        s.addColumn(table, QString::fromLatin1(name), QString::fromLatin1(type));
}

}  // namespace

void DBUpdate::addSteps3(Script &s)
{
    if (IsModificationNeeded(QStringLiteral("3.0.0"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"),
                   {{"TypIdSwd", "NCHAR VARYING (1)"},
                    {"JuvInfoKontakt", "NCHAR VARYING (20)"},
                    {"JednostkaOrganizacyjna", "NCHAR VARYING (16)"},
                    {"KomorkaOrganizacyjna", "NCHAR VARYING (12)"},
                    {"NowyWniosekOdDaty", "DATETIME"},
                    {"NazwaSwiadcz", "NCHAR VARYING (150)"},
                    {"AdrKod", "NCHAR VARYING (6) NULL"},
                    {"AdrUlica", "NCHAR VARYING (50) NULL"},
                    {"AdrMiasto", "NCHAR VARYING (40) NULL"}});
        // Both new settings get their starting values right after their columns exist: a fixed
        // start day for new orders, and TypIdSwd 'X'.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET NowyWniosekOdDaty = '2007-01-01 00:00:00'"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET TypIdSwd = 'X'"));
        addColumns(s, QStringLiteral("T_ODDZIALY"),
                   {{"IdInstalacji", "NCHAR VARYING (38)"},
                    {"JednostkaOrganizacyjna", "NCHAR VARYING (16)"},
                    {"KomorkaOrganizacyjna", "NCHAR VARYING (16)"}});
        addColumns(s, QStringLiteral("T_WNIOSKI"),
                   {{"DataOd", "DATETIME"},
                    {"KodSchorzenia", "NCHAR VARYING (3)"},
                    {"DataZlecenia", "DATETIME"},
                    {"B", "TINYINT"},
                    {"O", "TINYINT"},
                    {"I", "TINYINT"},
                    {"Waga", "NCHAR VARYING (1)"}});
        // Each existing order's new DataOd copies its Data. This must follow the addColumns above,
        // because DataOd does not exist before it.
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET DataOd = Data"));
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET B = 0"));
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET O = 0"));
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET I = 0"));
        addColumns(s, QStringLiteral("T_WNIOSKI_POZYCJE"),
                   {{"OkresVivediziradeOd", "NCHAR VARYING (6)"},
                    {"OkresVivediziradeDlugosc", "TINYINT"},
                    {"Umiejscowienie", "NCHAR VARYING (1)"},
                    {"Waga", "NCHAR VARYING (1)"}});
        addColumns(s, QStringLiteral("T_RAPORTY"), {{"IdDokRozl", "NCHAR VARYING (24)"}});
        // DataZlecenia came with step 2.0.10 already; its statement then changes nothing.
        addColumns(s, QStringLiteral("T_RAPORTY_POZYCJE"),
                   {{"OkresVivediziradeOd", "NCHAR VARYING (6)"},
                    {"OkresVivediziradeDlugosc", "INTEGER"},
                    {"Umiejscowienie", "NCHAR VARYING (1)"},
                    {"DataZlecenia", "DATETIME"},
                    {"DataOd", "DATETIME"},
                    {"KodSchorzenia", "NCHAR VARYING (3)"},
                    {"IdWniosek", "INTEGER"},
                    {"IdWniosekPozycja", "INTEGER"}});
        addColumns(s, QStringLiteral("T_PRZEDMIOTY"),
                   {{"flgWymUmiejscowienie", "NCHAR VARYING (1)"},
                    {"KodWGRozp", "NCHAR VARYING (16)"},
                    {"KodSwiadczenia", "NCHAR VARYING (5)"}});
        // Confirmation header per report and transfer. The unique index below allows one
        // confirmation per report and NrPrzeslania, so a repeat for the same pair fails.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_RAPORT_POTWIERDZENIE (IdRaport INTEGER NOT NULL, "
                             "NrPrzeslania INTEGER NOT NULL, DataGen DATETIME, DataAkt DATETIME, "
                             "Uzytkownik NCHAR VARYING (20) NOT NULL, Waga NCHAR VARYING (1), Kod NCHAR VARYING (10), "
                             "Opis NCHAR VARYING (250))"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimayKeyRaportPotwierdzenie ON T_RAPORT_POTWIERDZENIE "
                             "(IdRaport ASC, NrPrzeslania ASC)"));
        // The item and order confirmation tables get no index, so repeated rows are kept.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport INTEGER NOT NULL, "
                             "IdRaportPozycja INTEGER NOT NULL, Waga NCHAR VARYING (1), Kod NCHAR VARYING (10), "
                             "Opis NCHAR VARYING (250))"));
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_WNIOSEK_POTWIERDZENIE (IdWniosek INTEGER, "
                             "IdWniosekPozycja INTEGER, Waga NCHAR VARYING (1), Kod NCHAR VARYING (10), "
                             "Opis NCHAR VARYING (250))"));
        // Kod is case-insensitive and uniquely indexed before the seed inserts run. A seed code
        // already present in any letter case makes that INSERT fail and be passed over, and the
        // older row stays.
        s.add(QStringLiteral("CREATE TABLE IF NOT EXISTS T_RODZAJE_SCHORZEN (Kod NCHAR VARYING (3) COLLATE NOCASE, "
                             "Opis NCHAR VARYING (250))"));
        s.add(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKeyKod ON T_RODZAJE_SCHORZEN (Kod ASC)"));
        // These four blocks cover codes A46 to Z99, plus the dictionary's own rows added with N00
        // to Z99; codes A00 to A44 come only with 3.1.5.
        AddSchorzenia_A46_D89(s);
        AddSchorzenia_E00_H95(s);
        AddSchorzenia_I00_M99(s);
        AddSchorzenia_N00_Z99(s);
        s.bookkeeping(QStringLiteral("3.0.0"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.0.2"))) {
        // Needs T_WNIOSEK_POTWIERDZENIE from 3.0.0, which comes earlier in the script when both
        // steps are due.
        addColumns(s, QStringLiteral("T_WNIOSEK_POTWIERDZENIE"), {{"IdRaport", "INTEGER"}});
        s.bookkeeping(QStringLiteral("3.0.2"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.0.7"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"), {{"OstrzegajOBrakuOkresuObowiazywania", "TINYINT"}});
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set OstrzegajOBrakuOkresuObowiazywania = 1"));
        s.bookkeeping(QStringLiteral("3.0.7"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.0.9"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"), {{"WymaganyNaWnioskuKodSwiadczenia", "TINYINT"}});
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set WymaganyNaWnioskuKodSwiadczenia = 1"));
        // The order and report items get the same five-character KodSwiadczenia that T_PRZEDMIOTY
        // got in 3.0.0; step 3.0.10 rewrites this column in all three tables.
        addColumns(s, QStringLiteral("T_WNIOSKI_POZYCJE"), {{"KodSwiadczenia", "NCHAR VARYING (5)"}});
        addColumns(s, QStringLiteral("T_RAPORTY_POZYCJE"), {{"KodSwiadczenia", "NCHAR VARYING (5)"}});
        s.bookkeeping(QStringLiteral("3.0.9"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.0.10"))) {
        // The payer's service codes move to their new numbers; no new code is the old
        // code of a later pair, so each code moves once.
        const std::pair<const char *, const char *> moves[] = {
            {"34.18", "35.18"}, {"35.19", "36.18"}, {"35.20", "36.18"},
            {"36.20", "37.18"}, {"37.21", "38.18"}, {"38.22", "40.18"},
        };
        // Eighteen UPDATEs, six per table. Rows whose KodSwiadczenia is NULL or any other code
        // match no WHERE and stay as they are. Both 35.19 and 35.20 end as 36.18, so afterwards
        // the two old codes cannot be told apart.
        for (const char *table : {"T_WNIOSKI_POZYCJE", "T_RAPORTY_POZYCJE", "T_PRZEDMIOTY"}) {
            for (const auto &[oldCode, newCode] : moves)
                s.add(QStringLiteral("UPDATE %1 Set KodSwiadczenia = '%2' WHERE KodSwiadczenia = '%3'")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(newCode), QString::fromLatin1(oldCode)));
        }
        s.bookkeeping(QStringLiteral("3.0.10"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.1.1"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"), {{"WyzLimCenNaPodstOkrZaop", "TINYINT"}});
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set WyzLimCenNaPodstOkrZaop = 0"));
        // Sets the flag from 3.0.9 to 1 again, overriding any value a user chose in between.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA Set WymaganyNaWnioskuKodSwiadczenia = 1"));
        s.bookkeeping(QStringLiteral("3.1.1"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.1.5"))) {
        // Relies on T_RODZAJE_SCHORZEN from 3.0.0 and fills codes A00 to A44. A code already
        // present hits the unique index, and that insert is passed over.
        AddSchorzenia_A00_A44(s);
        s.bookkeeping(QStringLiteral("3.1.5"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.2.0"))) {
        addColumns(s, QStringLiteral("T_RAPORTY"), {{"NrDokFin", "NCHAR VARYING (24)"}});
        addColumns(s, QStringLiteral("T_RAPORTY_POZYCJE"), {{"LpWniosku", "INTEGER"}});
        addColumns(s, QStringLiteral("T_WNIOSKI"), {{"LpWniosku", "INTEGER"}});
        addColumns(s, QStringLiteral("T_USTAWIENIA"),
                   {{"UwzgRodzSprPrzyGenLpWniosku", "TINYINT"},
                    {"ObowiazujeKomunikat21", "DATETIME"},
                    {"LpWnioskuOd", "INTEGER"},
                    {"LpWnioskuDo", "INTEGER"}});
        addColumns(s, QStringLiteral("T_ODDZIALY"), {{"LpWnioskuOd", "INTEGER"}, {"LpWnioskuDo", "INTEGER"}});
        // The sequence numbers start at 0 on existing orders, report items, settings and branches,
        // so the new columns hold no NULL after this step.
        s.add(QStringLiteral("UPDATE T_RAPORTY_POZYCJE SET [LpWniosku] = 0"));
        s.add(QStringLiteral("UPDATE T_WNIOSKI SET [LpWniosku] = 0"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [UwzgRodzSprPrzyGenLpWniosku] = 1"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [ObowiazujeKomunikat21]='2007-06-01 00:00:00'"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [LpWnioskuOd] = 0"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [LpWnioskuDo] = 0"));
        s.add(QStringLiteral("UPDATE T_ODDZIALY SET [LpWnioskuOd] = 0"));
        s.add(QStringLiteral("UPDATE T_ODDZIALY SET [LpWnioskuDo] = 0"));
        s.bookkeeping(QStringLiteral("3.2.0"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.2.4"))) {
        // Twelve-digit sequence numbers: the values are kept as the decimal type stores them.
        const std::pair<const char *, const char *> widened[] = {
            {"T_RAPORTY_POZYCJE", "LpWniosku"}, {"T_WNIOSKI", "LpWniosku"},
            {"T_USTAWIENIA", "LpWnioskuOd"},    {"T_USTAWIENIA", "LpWnioskuDo"},
            {"T_ODDZIALY", "LpWnioskuOd"},      {"T_ODDZIALY", "LpWnioskuDo"},
        };
        // Six alterations, one per column that 3.2.0 added, and each needs that column to be
        // present already. NUMERIC(12,0) holds whole numbers up to 999999999999.
        for (const auto &[table, column] : widened)
            s.alterColumn(QString::fromLatin1(table), QString::fromLatin1(column), QStringLiteral("NUMERIC(12,0)"));
        s.bookkeeping(QStringLiteral("3.2.4"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.2.5"))) {
        // Reverses the 1 set by 3.2.0, so a database that runs both steps in one script ends with
        // 0.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [UwzgRodzSprPrzyGenLpWniosku] = 0"));
        s.bookkeeping(QStringLiteral("3.2.5"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.2.6"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"), {{"LpWnioskuAuto", "TINYINT"}});
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [LpWnioskuAuto] = 1"));
        s.bookkeeping(QStringLiteral("3.2.6"), true, m_today);
    }

    if (IsModificationNeeded(QStringLiteral("3.2.9"))) {
        addColumns(s, QStringLiteral("T_USTAWIENIA"), {{"UzywajZakresowPrzyGeneracjiLp", "TINYINT"}});
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [UzywajZakresowPrzyGeneracjiLp] = 0"));
        // Repeats the values of 3.2.5 and 3.2.6, so a database that recorded those steps earlier
        // still ends with UwzgRodzSprPrzyGenLpWniosku 0 and LpWnioskuAuto 1.
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [UwzgRodzSprPrzyGenLpWniosku] = 0"));
        s.add(QStringLiteral("UPDATE T_USTAWIENIA SET [LpWnioskuAuto] = 1"));
        s.bookkeeping(QStringLiteral("3.2.9"), true, m_today);
    }
}
