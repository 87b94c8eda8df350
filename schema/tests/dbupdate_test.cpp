// The migration of a new branch database from the template to "5.0.28".
#include "migratedb.h"
#include "platform/crypt/secrethash.h"
#include "schema/tablerebuild.h"
#include "schema/ui/dlgupdatedb.h"
#include "testsupport/wait.h"
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

using schematest::BranchDb;

// Every table of a migrated branch database with its columns.
const QMap<QString, QString> &expectedTables()
{
    static const QMap<QString, QString> t = {
        {"T_PACJENCI", "Id Pesel DataUrodzenia Nazwisko Imie Uprawnienie AdrKod AdrUlica AdrMiasto Inne Aktywny "
                       "ZgodaNaPrzetwarzanie InsUser InsData UpdUser UpdData"},
        {"T_WNIOSKI", "Id Data Pesel Nazwisko Imie Uprawnienie AdrKod AdrUlica AdrMiasto ZlecRodzaj ZlecNumer "
                      "RazemIlosc RazemBrutto RazemRefundacja RazemDoplata Aktywny KodOddzialu DataModyfikacji IdOryg "
                      "ZlecTyp InsUser InsData DataOd KodSchorzenia DataZlecenia B O I Waga LpWniosku IdRaport "
                      "IdInstalacji KodUmowy"},
        {"T_WNIOSKI_POZYCJE", "Id IdWniosku Kod Ilosc Limit Brutto Refundacja Doplata Aktywny Karencja "
                              "OkresVivediziradeOd OkresVivediziradeDlugosc Umiejscowienie Waga KodSwiadczenia "
                              "IdProdHandl"},
        {"T_PRZEDMIOTY", "Id Kod Opis LimitCeny Refundacja Rodzaj Aktywny IloscSztuk Okres OkresJednostka DataOd "
                         "flgJednostkowa flgComiesieczne Typ flgWymUmiejscowienie KodWGRozp KodSwiadczenia"},
        {"T_RAPORTY", "Id OddzialJuv KodDuzedavivaa IdInstalacji Umowa OkresRok OkresTyp OkresNumer NumerDokumentu "
                      "NumerWysylki RodzajWysylki DataGeneracji KwotaBrutto RefundacjaJuv DoplataPacjenta DataWyslania "
                      "Status UserZatwierdz DataZatwierdz RozliczTyp IdDokRozl NrDokFin IsRozliczPrzyrost"},
        {"T_RAPORTY_POZYCJE", "Id RaportId Pesel Imie Nazwisko Uprawnienie ZlecRodzaj ZlecNumer ZlecKod ZlecData "
                              "ZlecIlosc ZlecLimit ZlecBrutto ZlecRefundacja ZlecDoplata DataZlecenia KodOddzialu "
                              "OkresVivediziradeOd OkresVivediziradeDlugosc Umiejscowienie DataOd KodSchorzenia "
                              "IdWniosek IdWniosekPozycja KodSwiadczenia LpWniosku IdPozKoryg IdInstalacji IdProdHandl "
                              "Aktywny"},
        {"T_USTAWIENIA", "Id OddzialJuv KodDuzedavivaa NumerUmowy IdInstalacji KodOddzialu GenDwaRozlicz "
                         "GenOsobRozliczDlaRodZlec Szyfrowanie SprawdzajLimitIlosciowy SystemUzytkownikow CreateUserDAT "
                         "TypIdSwd JuvInfoKontakt JednostkaOrganizacyjna KomorkaOrganizacyjna NowyWniosekOdDaty "
                         "NazwaSwiadcz AdrKod AdrUlica AdrMiasto OstrzegajOBrakuOkresuObowiazywania "
                         "WymaganyNaWnioskuKodSwiadczenia WyzLimCenNaPodstOkrZaop UwzgRodzSprPrzyGenLpWniosku "
                         "ObowiazujeKomunikat21 LpWnioskuOd LpWnioskuDo LpWnioskuAuto UzywajZakresowPrzyGeneracjiLp "
                         "DataOdKomunikatQRTEK IsKomunikatQRTEK DateLastBackup"},
        {"T_WERSJA", "WersjaBazy WersjaProgramu Data"},
        {"T_MODYFIKACJE_BAZY", "Data Nazwa Wersja"},
        {"T_ODDZIALY", "Kod Nazwa AdrKod AdrUlica AdrMiasto Aktywny IdInstalacji JednostkaOrganizacyjna "
                       "KomorkaOrganizacyjna LpWnioskuOd LpWnioskuDo"},
        {"EKSPORT_REAL_LOG", "Uzytkownik DataAkt OkresRok OkresNr NrPrzeslania"},
        {"IMPORT_REAL_LOG", "KodOddzialu Uzytkownik DataAkt IdInstalacji DataGen OkresRok OkresNr NrPrzeslania"},
        {"T_UST_PARAM_GEN_SPR", "OkresRok OkresNr ParamGen"},
        {"LIB_CRYPT_CONFIG", "Wersja KeyID Binary_Value_P Binary_Value_S Binary_Value_R DataOd DataInstal"},
        {"T_PACJENCI_LOG", "GID Id Pesel DataUrodzenia Nazwisko Imie Uprawnienie AdrKod AdrUlica AdrMiasto Inne "
                           "Aktywny ZgodaNaPrzetwarzanie InsUser InsData UpdUser UpdData"},
        {"T_RAPORT_POTWIERDZENIE", "IdRaport NrPrzeslania DataGen DataAkt Uzytkownik Waga Kod Opis"},
        {"T_RAPORT_POZYCJA_POTWIERDZENIE", "IdRaport IdRaportPozycja Waga Kod Opis"},
        {"T_WNIOSEK_POTWIERDZENIE", "IdWniosek IdWniosekPozycja Waga Kod Opis IdRaport"},
        {"T_RODZAJE_SCHORZEN", "Kod Opis"},
        {"T_RAPORT_POZYCJA_MODYFIKACJA", "IdRaport IdPozModyf OkresRok OkresTyp OkresNumer IdInstalacji IdWniosek "
                                         "RozliczTyp"},
        {"T_RPT_POZ_TMP", "KodSrodka Ilosc Brutto Refundacja"},
        {"T_UMOWA", "IDUmowy KodUmowy KodPierwUmowy KodAneksu NrAneksu RodzajUmowy Rok OWJUV RodzajSwiadcz "
                    "DataPodpisania DataOd DataDo IdUmowaAneks NrGen KodSwiadcz"},
        {"T_UMOWA_FILIA", "IDUmowy KodKomorki Nazwa KodRes7 KodRes8 KodPoczt KodTeryt Miejscowosc Ulica"},
        {"T_UMOWA_FILIA_ZAKRESY_LP", "KodKomorki LpWnioskuOd LpWnioskuDo Domyslny IdInstalacji"},
        {"T_UMOWA_PRODUKT", "IDProdukt IDUmowy IdProdHandl KodProdHandl KodSrodka Nazwa Producent Model ZamowienieInd"},
        {"T_UMOWA_SRODEK", "IDSrodek IDUmowy KodSrodka Nazwa RodzajVivedizirade TypSrodka WymaganeUmiejscowienie "
                           "PodstawaRealizacji KodWGRozp KodSwiadczenia"},
        {"T_UMOWA_SRODEK_OKRES", "IDSrodekOkres IdSrodek IDUmowy DataOd DataDo RodzajOkresu LiczbaOkresow Krotnosc "
                                 "LimitCenowy LimitIlosciowy LimitJednostkowy Refundacja"},
        {"T_UMOWA_PAKIET", "IDPakiet IDUmowy KodProduktu Nazwa IdProdHandl Cena"},
        {"T_UMOWA_PLAN", "IDPlanPozycja IDUmowy Miesiac IDPakiet KodKomorki"},
        {"T_OKRES_BIEZACY", "Rok Miesiac"},
        {"T_SERWIS_KOD", "KodSerwisowy"},
        {"T_WNIOSKI_POZYCJE_USUNIETE", "Id IdWniosku Kod Ilosc Limit Brutto Refundacja Doplata Aktywny Karencja "
                                       "OkresVivediziradeOd OkresVivediziradeDlugosc Umiejscowienie Waga "
                                       "KodSwiadczenia IdProdHandl"},
    };
    return t;
}

QStringList columnsOf(db::Connection &c, const QString &table)
{
    QStringList names;
    // The table name is put into the statement text as a double-quoted identifier rather than
    // bound as a parameter.
    db::Statement st = c.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (st.step())
        names << st.value(1).text();
    return names;
}

QString declaredType(db::Connection &c, const QString &table, const QString &column)
{
    db::Statement st = c.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (st.step()) {
        if (st.value(1).text() == column)
            return st.value(2).text();
    }
    return {};
}

// Migrates the template database on a fixed date, then checks the version row, the step log, the
// exact set of tables and columns, and the data changes the steps make.
TEST_F(BranchDb, NewDatabaseReachesTheProgramVersionWithEveryTableAndColumn)
{
    // Rows that the template's tables hold before the first start.
    conn->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresNumer) VALUES ('2008', '3')"));
    // Only Kod is given, so Aktywny and Typ come from the migration. The three codes are checked
    // at the end in this insertion order.
    conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod) VALUES ('ABC-1'), ('xn-2'), ('N3')"));
    DBUpdate update;
    // Fixes the date the update uses. The version row's Data, the step log's Data and the current
    // period below all come from 2009-03-15 rather than from the clock.
    update.setToday(QDate(2009, 3, 15));
    QString msg;
    ASSERT_TRUE(update.UpdateLocalDB(msg));
    EXPECT_TRUE(msg.isEmpty());
    // The message is only streamed when the expectation fails, so front() is read only when the
    // list holds at least one failure. It shows the first failing statement and its log text.
    EXPECT_TRUE(update.failures().empty()) << update.failures().front().sql.toStdString() << " -> "
                                           << update.failures().front().logText.toStdString();

    const Recordset version = conn->query(QStringLiteral("SELECT WersjaBazy, WersjaProgramu, Data FROM T_WERSJA"));
    ASSERT_EQ(version.recordCount(), 1);
    EXPECT_EQ(version.value(0).text(), QStringLiteral("5.0.28"));
    EXPECT_EQ(version.value(1).text(), QStringLiteral("5.0.28"));
    EXPECT_EQ(version.value(2).text(), QStringLiteral("2009-03-15"));
    EXPECT_EQ(recordedSteps(), schematest::AllSteps);
    // Exactly 39 step rows must carry the fixed date at midnight and a name equal to their
    // version.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_MODYFIKACJE_BAZY WHERE Data = '2009-03-15 00:00:00' "
                                   "AND Nazwa = Wersja")),
              39);

    QSet<QString> tables;
    // sqlite_sequence is left out because SQLite creates it by itself for AUTOINCREMENT tables.
    const Recordset rs = conn->query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"));
    for (int i = 0; i < rs.recordCount(); ++i)
        tables.insert(rs.valueAt(i, 0).text());
    // This is set equality, so a leftover extra table fails just as a missing one does.
    EXPECT_EQ(tables, QSet<QString>(expectedTables().keyBegin(), expectedTables().keyEnd()));
    for (auto it = expectedTables().cbegin(); it != expectedTables().cend(); ++it)
        EXPECT_EQ(columnsOf(*conn, it.key()), it.value().split(QLatin1Char(' '))) << it.key().toStdString();

    // The database counted as 1.x: every report ends with status 0.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Status FROM T_RAPORTY")).toInt64(), 0);
    // Items: all active, kind from the code.
    const Recordset items = conn->query(QStringLiteral("SELECT Kod, Aktywny, Typ FROM T_PRZEDMIOTY ORDER BY Id"));
    // These are the expected Typ values in Id order: 'ABC-1' gets S, while 'xn-2' and 'N3' both
    // get N.
    const char *kinds[] = {"S", "N", "N"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.valueAt(i, 1).text(), QStringLiteral("1"));
        EXPECT_EQ(items.valueAt(i, 2).text(), QLatin1String(kinds[i])) << items.valueAt(i, 0).text().toStdString();
    }
    // The current period comes from the fixed date: 2009-03-15 gives a single row with Rok 2009
    // and Miesiac 3.
    const Recordset period = conn->query(QStringLiteral("SELECT Rok, Miesiac FROM T_OKRES_BIEZACY"));
    ASSERT_EQ(period.recordCount(), 1);
    EXPECT_EQ(period.value(0).toInt64(), 2009);
    EXPECT_EQ(period.value(1).toInt64(), 3);
}

// Checks the declared types of columns the steps retype, the case-insensitive uniqueness of item
// codes and the set of indexes. It also checks that a redundant index made before a later run is
// dropped by that run.
TEST_F(BranchDb, ChangedColumnsKeepTheirDataIndexesAndCollation)
{
    // One row is inserted before migrating, so the retyping must carry existing data through. Its
    // code is the one the case tests below collide with.
    conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod) VALUES ('ABC')"));
    migrate();
    const std::tuple<const char *, const char *, const char *> changed[] = {
        {"T_PRZEDMIOTY", "Kod", "NCHAR VARYING (16)"},
        {"T_WNIOSKI", "ZlecNumer", "NCHAR VARYING (24)"},
        {"T_RAPORTY_POZYCJE", "ZlecNumer", "NCHAR VARYING (24)"},
        {"T_WNIOSKI", "LpWniosku", "NUMERIC(12,0)"},
        {"T_RAPORTY_POZYCJE", "LpWniosku", "NUMERIC(12,0)"},
        {"T_USTAWIENIA", "LpWnioskuOd", "NUMERIC(12,0)"},
        {"T_USTAWIENIA", "LpWnioskuDo", "NUMERIC(12,0)"},
        {"T_ODDZIALY", "LpWnioskuOd", "NUMERIC(12,0)"},
        {"T_ODDZIALY", "LpWnioskuDo", "NUMERIC(12,0)"},
        {"T_UMOWA_FILIA", "KodRes7", "NCHAR VARYING (4)"},
        {"T_USTAWIENIA", "JuvInfoKontakt", "NCHAR VARYING (100)"},
    };
    // Declared types are compared as text, so the exact spelling and spacing of each type matters.
    for (const auto &[table, column, type] : changed)
        EXPECT_EQ(declaredType(*conn, table, column), QLatin1String(type)) << table << "." << column;

    // Item codes stay unique without regard to letter case.
    EXPECT_THROW(conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod) VALUES ('abc')")), db::Error);
    // 'aBc' finds the stored 'ABC', so the column itself compares case-insensitively and not only
    // its unique index.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_PRZEDMIOTY WHERE Kod = 'aBc'")), 1);
    // Indexes of the steps and the ones the program adds after them.
    for (const char *index :
         {"UniqueKodPrzedmiot", "PrimaryKeyOddzialy", "PrimaryKey", "PrimaryKeyKod", "PrimayKeyRaportPotwierdzenie",
          "PrimaryKeyPozycjeUsuniete", "IxWnioskiPozycjeIdWniosku", "IxRaportyPozycjeRaportKlucze"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                        {QString::fromLatin1(index)}),
                  1)
            << index;
    // The positions' index on RaportId alone is the head of the wider one: not kept beside
    // it, also where an earlier version made it.
    const QString indexCount = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    EXPECT_EQ(count(indexCount, {QStringLiteral("IxRaportyPozycjeRaportId")}), 0);
    // The narrow index is created again by hand; the next migration must remove it while keeping
    // the wider index.
    conn->execute(QStringLiteral("CREATE INDEX IxRaportyPozycjeRaportId ON T_RAPORTY_POZYCJE (RaportId)"));
    // This migrate() runs on a database that is already current and still drops the narrow index.
    migrate();
    EXPECT_EQ(count(indexCount, {QStringLiteral("IxRaportyPozycjeRaportId")}), 0);
    EXPECT_EQ(count(indexCount, {QStringLiteral("IxRaportyPozycjeRaportKlucze")}), 1);
}

// The migration seeds the disease dictionary: the 2036 classification categories plus the codes
// '000' and '999' give 2038 rows.
TEST_F(BranchDb, DiseaseDictionaryIsSeededOnce)
{
    migrate();
    // 2038 is the 2036 categories counted in the dictionary test plus the two digit codes that
    // sort first below.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN")), 2038);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Opis FROM T_RODZAJE_SCHORZEN WHERE Kod = 'C46'")).text(),
              QStringLiteral("Mięsak Kaposi'ego"));
    // Ascending order by Kod puts the digit codes before 'A00'. Rows 0 and 1 are therefore '000'
    // and '999', and the last row, index 2037, is 'Z99'.
    const Recordset ordered = conn->query(QStringLiteral("Select Kod, Opis From T_RODZAJE_SCHORZEN Order By Kod ASC"));
    EXPECT_EQ(ordered.valueAt(0, 0).text(), QStringLiteral("000"));
    EXPECT_EQ(ordered.valueAt(0, 1).text(), QStringLiteral("Martwo urodzony noworodek"));
    EXPECT_EQ(ordered.valueAt(1, 0).text(), QStringLiteral("999"));
    EXPECT_EQ(ordered.valueAt(1, 1).text(), QStringLiteral("Kod strajkowy"));
    EXPECT_EQ(ordered.valueAt(2, 0).text(), QStringLiteral("A00"));
    EXPECT_EQ(ordered.valueAt(2037, 0).text(), QStringLiteral("Z99"));
    // These codes fall into gaps between the classification ranges, or under a letter the
    // classification doesn't have (U), so none of them may be seeded.
    for (const char *absent : {"A45", "J09", "K64", "U04"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN WHERE Kod = ?"),
                        {QString::fromLatin1(absent)}),
                  0)
            << absent;
    // Lowercase 'i84' matches the stored 'I84', so Kod compares case-insensitively.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN WHERE Kod = 'i84'")), 1);
}

// The configured service code is written to T_SERWIS_KOD only as a hash. The hash verifies against
// the configured code but not against another code, and the plain text never appears in the stored
// value.
TEST_F(BranchDb, ServiceCodeIsStoredOnlyAsItsHash)
{
    // This is set before migrate() so that the seeded hash is made from this value.
    AppConfig::setServiceCode(QStringLiteral("Inny-Kod-Serwisowy"));
    migrate();
    const Recordset rs = conn->query(QStringLiteral("SELECT KodSerwisowy FROM T_SERWIS_KOD"));
    ASSERT_EQ(rs.recordCount(), 1);
    const QString stored = rs.value(0).text();
    EXPECT_TRUE(SecretHash::verify(QStringLiteral("Inny-Kod-Serwisowy"), stored));
    EXPECT_FALSE(SecretHash::verify(QStringLiteral("KD31MAGNETYKAL"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Inny-Kod")));
}

// When the version row already holds the program version, UpdateLocalDB runs no statement and
// creates no progress window. Blanks around the stored version are ignored in that comparison.
TEST_F(BranchDb, CurrentDatabaseRunsNothing)
{
    migrate();
    const char *versions[] = {"5.0.28", "  5.0.28 "};
    for (const char *v : versions) {
        conn->execute(QStringLiteral("UPDATE T_WERSJA SET WersjaBazy = ?"), {QString::fromLatin1(v)});
        // Counts how often the factory is asked for a window. Zero calls are expected, so the null
        // it returns is never used.
        int windows = 0;
        DBUpdate::setProgressFactory([&windows]() -> std::unique_ptr<schema::MigrationProgress> {
            ++windows;
            return nullptr;
        });
        DBUpdate update;
        QString msg;
        EXPECT_TRUE(update.UpdateLocalDB(msg));
        // Cleared right after the run, because the lambda refers to the local counter, which goes
        // out of scope at the end of each iteration.
        DBUpdate::setProgressFactory(nullptr);
        EXPECT_TRUE(msg.isEmpty());
        EXPECT_EQ(update.statementsRun(), 0);
        EXPECT_EQ(windows, 0);
        // The stored text keeps its blanks, so a current database isn't rewritten.
        EXPECT_EQ(version(), QLatin1String(v));
    }
    // A version table without rows counts as current too.
    conn->execute(QStringLiteral("DELETE FROM T_WERSJA"));
    // migrate() returns the DBUpdate it ran, and that update reports zero statements here.
    EXPECT_EQ(migrate().statementsRun(), 0);
}

// A real update dialog receives the progress calls. The run must show it, advance it once per
// statement and hide it at the end.
TEST_F(BranchDb, ProgressWindowCountsEveryStatement)
{
    // The runner owns its window; this one forwards to a window the test keeps.
    struct Forward : schema::MigrationProgress {
        // The window is borrowed from the test and Forward never deletes it, so when the runner
        // destroys its Forward the window stays alive for the checks below.
        dlgUpdateDB *w;
        bool *visible;
        Forward(dlgUpdateDB *w, bool *visible) : w(w), visible(visible) {}
        void setMaxProgress(int m) override { w->setMaxProgress(m); }
        // Visibility is recorded here because the window is hidden again by the time migrate()
        // returns.
        void showProgress() override
        {
            w->showProgress();
            *visible = w->isVisible();
        }
        void nextScript() override { w->nextScript(); }
        void hideProgress() override { w->hideProgress(); }
    };
    dlgUpdateDB window;
    bool visibleWhileRunning = false;
    // Captures window and visibleWhileRunning by reference. Both outlive the migrate() call, and
    // the factory is cleared straight after it.
    DBUpdate::setProgressFactory([&]() -> std::unique_ptr<schema::MigrationProgress> {
        return std::make_unique<Forward>(&window, &visibleWhileRunning);
    });
    const DBUpdate update = migrate();
    DBUpdate::setProgressFactory(nullptr);

    // The window was visible when showProgress ran and was hidden afterwards by hideProgress.
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Duzedaviva - Aktualizacja bazy danych"));
    EXPECT_EQ(window.frameCaption(), QStringLiteral("Aktualizacja lokalnej bazy"));
    // The run executes more statements than the 2038 dictionary rows.
    EXPECT_GT(update.statementsRun(), 2038);
    // The maximum equals the number of statements run, and each statement advances the bar once,
    // so both values equal statementsRun().
    EXPECT_EQ(window.progressMaximum(), update.statementsRun());
    EXPECT_EQ(window.progressValue(), update.statementsRun());
    // A step past the maximum is ignored.
    window.NextScript();
    EXPECT_EQ(window.progressValue(), window.progressMaximum());
}

// Runs the standard sqlcipher client on the database with the program's key; its output.
QString sqlcipherClient(const QString &file, const QString &commands)
{
    // Looks the client up on PATH. When it is missing, the test fails here and the caller gets an
    // empty answer without a process being started.
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    EXPECT_FALSE(cli.isEmpty()) << "the sqlcipher client is not installed";
    if (cli.isEmpty())
        return {};
    QProcess p;
    p.start(cli, {file});
    EXPECT_TRUE(testsupport::started(p));
    p.write((QStringLiteral("PRAGMA key = '%1';\n").arg(AppConfig::databasePassword()) + commands).toUtf8());
    // Closing standard input ends the client's input, so it exits after the last command and
    // finished() can return.
    p.closeWriteChannel();
    EXPECT_TRUE(testsupport::finished(p));
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    // Any text on stderr, such as a failing statement's error, fails the test and is shown.
    EXPECT_TRUE(errors.trimmed().isEmpty()) << errors.toStdString();
    // Trimmed so that the one-line answers compare without the trailing newline.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What the standard client is asked on a migrated database, and what it must answer.
void expectStandardClientWorks(const QString &file)
{
    // Each case runs in a new client process. Rows inserted by one case stay in the file and are
    // seen by later cases and later calls.
    const struct {
        const char *commands;
        const char *output;
    } cases[] = {
        {"SELECT WersjaBazy FROM T_WERSJA;", "5.0.28"},
        {"SELECT count(*) > 0 FROM T_RODZAJE_SCHORZEN;", "1"},
        {"SELECT Opis FROM T_RODZAJE_SCHORZEN WHERE Kod = 'c46';", "Mięsak Kaposi'ego"},
        {"INSERT INTO T_PRZEDMIOTY (Kod, Opis) VALUES ('CLI.1', 'z konsoli'); "
         "SELECT Opis FROM T_PRZEDMIOTY WHERE Kod = 'cli.1';",
         "z konsoli"},
        {"INSERT INTO T_ODDZIALY (Kod, Nazwa) VALUES ('F9', 'Filia'); SELECT count(*) FROM T_ODDZIALY WHERE Kod = 'f9';",
         "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands);
        // The lowercase keys 'c46', 'cli.1' and 'f9' must find rows stored in upper case, in a
        // client that has none of the program's own collations. A table declared with a collation
        // the client doesn't know would fail there with an error.
        EXPECT_EQ(sqlcipherClient(file, QString::fromUtf8(c.commands) + QLatin1Char('\n')), QString::fromUtf8(c.output));
    }
}

// After migration, the database file must open with the program's key in the standard sqlcipher
// client, answer queries, accept inserts and report the same dictionary count.
TEST_F(BranchDb, SqlcipherCommandLineReadsAndWritesTheMigratedDatabase)
{
    migrate();
    const qint64 diseases = count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN"));
    // Both connections are released so that the program no longer holds the file while the
    // external client reads and writes it.
    conn.reset();
    Global::gDBConnection.reset();
    expectStandardClientWorks(folder.file(QStringLiteral("baza.mdb")));
    EXPECT_EQ(sqlcipherClient(folder.file(QStringLiteral("baza.mdb")), QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN;\n")),
              QString::number(diseases));
}

// Puts the CODE collation on three tables in place of NOCASE, then checks that an update rebuilds
// them without CODE. The rebuild must keep rows, the AUTOINCREMENT counter and the indexes, and
// convert stored quantities.
TEST_F(BranchDb, ADatabaseWithTheProgramsOwnCollationIsRebuiltOnceKeepingItsRows)
{
    migrate();
    // The definitions databases of earlier releases carry.
    for (const char *table : {"T_PRZEDMIOTY", "T_ODDZIALY", "T_RODZAJE_SCHORZEN"})
        ASSERT_TRUE(schema::replaceCollation(*conn, QString::fromLatin1(table), QStringLiteral("NOCASE"),
                                             QStringLiteral("CODE")))
            << table;
    // Rows, a counter ahead of them and a quantity limit in ten-thousandths, as stored then.
    conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod, Opis, IloscSztuk) VALUES ('P.1', 'Kula', 25000)"));
    conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod, Opis) VALUES ('P.2', 'Laska')"));
    // Deleting P.2 leaves the sqlite_sequence counter above the largest Id. A rebuild that
    // recomputed the counter from the rows would therefore show a smaller value.
    conn->execute(QStringLiteral("DELETE FROM T_PRZEDMIOTY WHERE Kod = 'P.2'"));
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES ('F1', 'Filia', 1)"));
    // count() serves for any single integer result; here it reads the counter itself.
    const qint64 sequence = count(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'T_PRZEDMIOTY'"));
    const qint64 diseases = count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN"));
    const qint64 steps = count(QStringLiteral("SELECT count(*) FROM T_MODYFIKACJE_BAZY"));
    const qint64 indexes = count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'"));

    for (int run = 0; run < 2; ++run) {  // the second run finds nothing to do
        SCOPED_TRACE(run);
        DBUpdate update;
        QString msg;
        EXPECT_TRUE(update.UpdateLocalDB(msg)) << msg.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE CODE%'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN")), diseases);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_ODDZIALY WHERE Kod = 'f1'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'T_PRZEDMIOTY'")), sequence);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")), indexes);
        // The stored 25000 becomes the decimal 2.5, that is 25000 / 10000.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT IloscSztuk FROM T_PRZEDMIOTY WHERE Kod = 'P.1'")),
                  Value(*Decimal::parse("2.5")));
        // Neither the version nor the list of steps moves.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT WersjaBazy FROM T_WERSJA")).text(), QStringLiteral("5.0.28"));
        // Rebuilding for the collation logs no step, so the step count stays as before.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_MODYFIKACJE_BAZY")), steps);
    }
    // Item codes stay unique without regard to letter case.
    EXPECT_THROW(conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod) VALUES ('p.1')")), db::Error);

    // Releasing the connections lets the standard client open the rebuilt tables, which must no
    // longer need CODE.
    conn.reset();
    Global::gDBConnection.reset();
    expectStandardClientWorks(folder.file(QStringLiteral("baza.mdb")));
}

}  // namespace
