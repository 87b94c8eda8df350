/*
 * Tests ustawienia's load, save and validation rules on a per-test branch database. Loading a
 * database without settings gives an empty, dirty record with a new braced identifier and stores
 * nothing. Save inserts the first time and updates afterwards; only on success does it stamp the
 * current key and publish the record's QRTEK date to Global::gDataOdKomunikatQRTEK. The rule cases
 * start from a valid record, spoil one thing and expect ValidUstawienia to report the first
 * fault's field number and message. Further tests cover the generation switches, the payer-branch
 * check through a handed-in look-up and single-field length limits.
 */
#include "platform/core/datafolder.h"
#include "settings/tests/settingsdb.h"
#include "settings/ustawienia.h"
#include "shell/dblist/dblistfile.h"
#include "shell/global.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using settingstest::BranchDb;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

class UstawieniaTest : public ::testing::Test {
public:  // the rule cases below arrange the database through these
    // Number of settings rows, or -1 when the count cannot be read as a number.
    qint64 settingsRows() { return db.conn().scalar(QStringLiteral("SELECT count(*) FROM T_Ustawienia")).toInt64().value_or(-1); }
    // Adds a monthly report; year and month are stored as text. przyrost goes into
    // IsRozliczPrzyrost, and the rule cases show that only reports with 0 there block the format
    // date.
    void addReport(int rok, int miesiac, int przyrost)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RodzajWysylki, Status, "
                                         "IsRozliczPrzyrost) VALUES (?, 'M', ?, 'S', 0, ?)"),
                          {Value(QString::number(rok)), Value(QString::number(miesiac)), Value(przyrost)});
    }
    // The rule cases add F01 as active and F02 as inactive.
    void addBranch(const QString &kod, int aktywny)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES (?, 'Filia', ?)"),
                          {Value(kod), Value(aktywny)});
    }
    // The key row that Save stamps in the migrated database.
    Value currentKeyInstalled()
    {
        return db.conn().scalar(QStringLiteral("SELECT DataInstal FROM LIB_CRYPT_CONFIG WHERE Wersja = 1"));
    }

    BranchDb db;
    QString msg;
};

TEST_F(UstawieniaTest, LoadOfADatabaseWithoutSettingsGivesANewIdentifier)
{
    std::shared_ptr<ustawieniaProps> first;
    ASSERT_TRUE(ustawienia::Load(first, msg)) << msg.toStdString();
    // A fresh record is empty and dirty, so the next Save inserts it.
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_TRUE(first->IsDirty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(first->idInstalacji())
                    .hasMatch())
        << first->idInstalacji().toStdString();
    std::shared_ptr<ustawieniaProps> second;
    ASSERT_TRUE(ustawienia::Load(second, msg));
    // Nothing is stored between the two loads, so each one makes its own identifier.
    EXPECT_NE(first->idInstalacji(), second->idInstalacji());
    EXPECT_EQ(settingsRows(), 0);  // loading stores nothing
}

TEST_F(UstawieniaTest, SaveOfAnUnchangedRecordWritesNothing)
{
    auto p = std::make_shared<ustawieniaProps>();
    // The record is empty but not dirty, so Save skips it: no row is written and no date is
    // published.
    p->setIsEmpty(true);
    p->setKodDuzedavivaa(QStringLiteral("K1"));
    p->setIsDirty(false);
    ASSERT_TRUE(ustawienia::Save(p, msg));
    EXPECT_EQ(settingsRows(), 0);
    EXPECT_FALSE(Global::gDataOdKomunikatQRTEK.isValid());
}

TEST_F(UstawieniaTest, FirstSaveInsertsStampsTheKeyAndPublishesTheFormatDate)
{
    // Clearing the stamps first lets the later check prove that Save set today's date.
    db.conn().execute(QStringLiteral("UPDATE LIB_CRYPT_CONFIG SET DataInstal = NULL"));
    std::shared_ptr<ustawieniaProps> p;
    ASSERT_TRUE(ustawienia::Load(p, msg));
    p->setKodDuzedavivaa(QStringLiteral("K1"));
    p->setNumerUmowy(QStringLiteral("U1"));
    ASSERT_TRUE(ustawienia::Save(p, msg)) << msg.toStdString();
    EXPECT_EQ(settingsRows(), 1);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT IdInstalacji FROM T_Ustawienia")).text(), p->idInstalacji());
    EXPECT_EQ(currentKeyInstalled(), Value(QDate::currentDate()));
    // The record's own date, not the one the first row stores.
    EXPECT_EQ(Global::gDataOdKomunikatQRTEK, QDate(2990, 1, 1));
    EXPECT_FALSE(p->IsEmpty());
    // IsEmpty turns false after the insert, which is what sends the next Save to an update.
    EXPECT_TRUE(p->IsDirty());
    // Saving the same record again updates the one row instead of adding another.
    p->setNumerUmowy(QStringLiteral("U2"));
    ASSERT_TRUE(ustawienia::Save(p, msg)) << msg.toStdString();
    EXPECT_EQ(settingsRows(), 1);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT NumerUmowy FROM T_Ustawienia")).text(), QStringLiteral("U2"));
}

TEST_F(UstawieniaTest, FailedSaveNeitherStampsTheKeyNorPublishesTheFormatDate)
{
    db.conn().execute(QStringLiteral("UPDATE LIB_CRYPT_CONFIG SET DataInstal = NULL"));
    std::shared_ptr<ustawieniaProps> p;
    ASSERT_TRUE(ustawienia::Load(p, msg));
    // A 51-character contract number is too long to store, so Save fails; the date set next must
    // then not reach the global.
    p->setNumerUmowy(QString(51, QLatin1Char('9')));
    p->setDataOdKomunikatQRTEK(day(2008, 1, 1));
    EXPECT_FALSE(ustawienia::Save(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisywania ustawień programu!"))) << msg.toStdString();
    EXPECT_EQ(settingsRows(), 0);
    // A failed save leaves the key unstamped and the global date invalid.
    EXPECT_TRUE(currentKeyInstalled().isNull());
    EXPECT_FALSE(Global::gDataOdKomunikatQRTEK.isValid());
}

TEST_F(UstawieniaTest, SaveOfALoadedRecordUpdatesIt)
{
    std::shared_ptr<ustawieniaProps> p;
    ASSERT_TRUE(ustawienia::Load(p, msg));
    p->setKodDuzedavivaa(QStringLiteral("K1"));
    ASSERT_TRUE(ustawienia::Save(p, msg));
    std::shared_ptr<ustawieniaProps> loaded;
    ASSERT_TRUE(ustawienia::Load(loaded, msg));
    ASSERT_FALSE(loaded->IsEmpty());
    loaded->setMiasto(QStringLiteral("Łódź"));
    loaded->setDataOdKomunikatQRTEK(day(2009, 4, 1));
    ASSERT_TRUE(ustawienia::Save(loaded, msg)) << msg.toStdString();
    EXPECT_EQ(settingsRows(), 1);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT AdrMiasto FROM T_Ustawienia")).text(), "Łódź");
    // On update the published date again comes from the record.
    EXPECT_EQ(Global::gDataOdKomunikatQRTEK, QDate(2009, 4, 1));
}

// One rule case: a UI mode, the date flag, a step that spoils the base record, the expected field
// number and the expected message.
struct ValidCase {
    const char *name;
    int uiVersion;
    // Passed as the last argument of ValidUstawienia; when false, the report-period check is
    // skipped, as OlderReportLaterButDateNotChecked shows.
    bool dateFlag;
    std::function<void(UstawieniaTest &, ustawieniaProps &)> arrange;
    int code;  // 0: the record passes
    const char *message;  // the whole text, or its beginning when it ends with "..."
};

std::ostream &operator<<(std::ostream &os, const ValidCase &c) { return os << c.name; }

class ValidUstawieniaTest : public UstawieniaTest, public ::testing::WithParamInterface<ValidCase> {};

// Turns the QRTEK format on from the first day of the given month.
void qrtek(ustawieniaProps &p, int y, int m)
{
    p.setIsKomunikatQRTEK(1);
    p.setDataOdKomunikatQRTEK(day(y, m, 1));
}

// Field numbers: 1 provider code, 2 contract number, 4 branch, 23 numbering range, 26 format date.
// Traced: an older report for 2008-03 with the format from 2008-03-01 fails with 26, while one for
// 2008-02 passes. An incremental report for 2008-04 passes, and so does any report once the format
// is off. Inactive F02 written as "f02" passes, so the branch look-up ignores case and the active
// flag. A range of 100 to 100 fails because OD must be below DO, and a range with only one end set
// passes.
const ValidCase kValidCases[] = {
    {"ProviderCodeBlank", 0, true, [](auto &, auto &p) { p.setKodDuzedavivaa("   "); }, 1, "Proszę wprowadzić kod duzedavivaa!"},
    {"ContractNumberEmpty", 0, true, [](auto &, auto &p) { p.setNumerUmowy(""); }, 2, "Proszę wprowadzić numer umowy!"},
    {"BranchCodeEmptyInMode0", 0, true, [](auto &, auto &p) { p.setKodOddzialu(" "); }, 4, "Proszę wprowadzić kod filii!"},
    {"BranchLookUpFails", 0, true,
     [](auto &t, auto &) { t.db.conn().exec("DROP TABLE T_ODDZIALY"); }, 4,
     "Wystąpił błąd podczas wczytywania danych opisowych oddzialu!..."},
    {"BranchUnknown", 0, true, [](auto &, auto &p) { p.setKodOddzialu("F99"); }, 4,
     "W bazie nie odnaleziono filli o podanym kodzie!\nProszę wprowadzić poprawny kod filii."},
    {"DeletedBranchInOtherCaseCounts", 0, true, [](auto &, auto &p) { p.setKodOddzialu("f02"); }, 0, ""},
    {"BranchIgnoredInMode1", 1, true, [](auto &, auto &p) { p.setKodOddzialu(""); }, 0, ""},
    {"RangeReversed", 0, true, [](auto &, auto &p) { p.setLpWnioskuOd(200); p.setLpWnioskuDo(100); }, 23,
     "Niepoprawnie określono zakres dla numeru porządkowego wniosków na sprawozdaniu.\n"
     "Numer porządkowy OD musi być mniejszy od numeru porządkowego DO."},
    {"RangeOfOneNumber", 0, true, [](auto &, auto &p) { p.setLpWnioskuOd(100); p.setLpWnioskuDo(100); }, 23,
     "Niepoprawnie określono zakres..."},
    {"RangeOpenAbove", 0, true, [](auto &, auto &p) { p.setLpWnioskuOd(5); }, 0, ""},
    {"RangeOpenBelow", 0, true, [](auto &, auto &p) { p.setLpWnioskuDo(5); }, 0, ""},
    {"OlderReportBeforeTheFormatDate", 0, true,
     [](auto &t, auto &p) { t.addReport(2008, 2, 0); qrtek(p, 2008, 3); }, 0, ""},
    {"OlderReportInTheFormatMonth", 0, true,
     [](auto &t, auto &p) { t.addReport(2008, 3, 0); qrtek(p, 2008, 3); }, 26,
     "Prosze zmienić datę. Istnieją juz wygenerowane rozliczenia w okresach poźniejszych niż podana data."},
    {"OlderReportLaterButDateNotChecked", 0, false,
     [](auto &t, auto &p) { t.addReport(2008, 3, 0); qrtek(p, 2008, 3); }, 0, ""},
    {"IncrementalReportLater", 0, true,
     [](auto &t, auto &p) { t.addReport(2008, 4, 1); qrtek(p, 2008, 3); }, 0, ""},
    {"NewerFormatOff", 0, true,
     [](auto &t, auto &p) { t.addReport(2008, 4, 0); qrtek(p, 2008, 3); p.setIsKomunikatQRTEK(0); },
     0, ""},
};

TEST_P(ValidUstawieniaTest, FindsTheFirstFaultWithItsFieldAndMessage)
{
    // The base record passes every rule: K1, U1 and the active branch F01; arrange then spoils one
    // thing.
    const ValidCase &c = GetParam();
    addBranch(QStringLiteral("F01"), 1);
    addBranch(QStringLiteral("F02"), 0);
    Global::gUIVersion = c.uiVersion;
    auto p = std::make_shared<ustawieniaProps>();
    p->setKodDuzedavivaa(QStringLiteral("K1"));
    p->setNumerUmowy(QStringLiteral("U1"));
    p->setKodOddzialu(QStringLiteral("F01"));
    c.arrange(*this, *p);

    int invalidProperty = -1;
    // The "przed" sentinel shows whether validation touched the message.
    QString text = QStringLiteral("przed");
    const bool ok = ustawienia::ValidUstawienia(p, invalidProperty, text, c.dateFlag);
    if (c.code == 0) {
        EXPECT_TRUE(ok) << text.toStdString();
        EXPECT_EQ(invalidProperty, -1);
        // Mode 0 looks the branch up, which clears the message; mode 1 leaves it alone.
        EXPECT_EQ(text, c.uiVersion == 0 ? QString() : QStringLiteral("przed"));
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(invalidProperty, c.code);
    const QString expected = QString::fromUtf8(c.message);
    // Expected texts ending in "..." are checked by prefix only, because the rest carries a reason
    // that varies.
    if (expected.endsWith(QStringLiteral("..."))) {
        EXPECT_TRUE(text.startsWith(expected.chopped(3))) << text.toStdString();
    } else {
        EXPECT_EQ(text, expected);
    }
    // After the bracketed reason, a failed branch look-up ends with a fixed note.
    if (QString::fromUtf8(c.name) == QStringLiteral("BranchLookUpFails")) {
        EXPECT_TRUE(text.endsWith(QStringLiteral("]\nNie można dokonać walidacji filii!"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ValidUstawieniaTest, ::testing::ValuesIn(kValidCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UstawieniaTest, GenerationSwitchesChangeOnlyWhileTheMonthHasNoReports)
{
    // A report last month does not block a switch change. A report this month, even an incremental
    // one, blocks changing either switch.
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(ustawienia::ValidGenDwaRozlicz(1, 0));
    addReport(today.addMonths(-1).year(), today.addMonths(-1).month(), 0);
    EXPECT_TRUE(ustawienia::ValidGenOsobRozliczDlaRodZlec(0, 1));
    addReport(today.year(), today.month(), 1);
    EXPECT_FALSE(ustawienia::ValidGenDwaRozlicz(1, 0));
    EXPECT_FALSE(ustawienia::ValidGenOsobRozliczDlaRodZlec(0, 1));
    EXPECT_TRUE(ustawienia::ValidGenDwaRozlicz(1, 1));  // no change, no look-up
}

TEST_F(UstawieniaTest, GenerationSwitchIsRefusedWhenTheReportsCannotBeRead)
{
    // Without T_RAPORT_POTWIERDZENIE a changed switch is refused, while an unchanged one is still
    // accepted.
    db.conn().exec(QStringLiteral("DROP TABLE T_RAPORT_POTWIERDZENIE"));
    EXPECT_FALSE(ustawienia::ValidGenDwaRozlicz(1, 0));
    EXPECT_TRUE(ustawienia::ValidGenDwaRozlicz(0, 0));
}

TEST_F(UstawieniaTest, PayerBranchMayNotBeOneAlreadyListed)
{
    // Codes 5 and 12 are written to the list of served branches; both are refused whatever their
    // fourth column holds, and code 6 passes with an empty message.
    Recordset list(DbListFile::fields());
    list.appendRow({Value(5), Value("05 - Łódzki"), Value("baza.mdb"), Value(1)});
    list.appendRow({Value(12), Value("12 - Śląski"), Value("baza2.mdb"), Value(0)});
    ASSERT_TRUE(DbListFile::save(list));
    for (int listed : {5, 12}) {
        msg.clear();
        EXPECT_FALSE(ustawienia::ValidOddzialJUV(listed, msg)) << listed;
        EXPECT_EQ(msg, "Nie można zmienić oddziału!\nOddział ten jest już na liście oddziałów obsługiwanych.");
    }
    msg.clear();
    EXPECT_TRUE(ustawienia::ValidOddzialJUV(6, msg));
    EXPECT_TRUE(msg.isEmpty());
}

TEST_F(UstawieniaTest, PayerBranchCheckAsksTheHandedInLookUpAndRefusesWithoutOne)
{
    // Error log text from the data folder, or empty when there is no file.
    const auto errorLog = [] {
        QFile f(DataFolder::file(QStringLiteral("Error.Log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    std::vector<int> asked;
    // With a look-up installed, its answer and its message pass straight through and it is asked
    // once, with code 7. With none installed, the check refuses without a message and logs the
    // failure.
    const struct {
        const char *what;
        bool installed;
        bool listed;
        bool valid;
        QString msg;
    } cases[] = {
        {"listed", true, true, false, QStringLiteral("zajęty")},
        {"not listed", true, false, true, QString()},
        {"no look-up", false, false, false, QString()},
    };
    for (const auto &c : cases) {
        asked.clear();
        if (c.installed) {
            ustawienia::setBranchListedCheck([&asked, &c](int kod, QString &m) {
                asked.push_back(kod);
                if (c.listed)
                    m = QStringLiteral("zajęty");
                return c.listed;
            });
        } else {
            ustawienia::setBranchListedCheck({});
        }
        msg.clear();
        EXPECT_EQ(ustawienia::ValidOddzialJUV(7, msg), c.valid) << c.what;
        EXPECT_EQ(msg, c.msg) << c.what;
        EXPECT_EQ(asked, c.installed ? std::vector<int>{7} : std::vector<int>{}) << c.what;
    }
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[Duzedaviva.ustawienia.ValidOddzialJUV]")));
}

// Limits count characters, not bytes, and blanks count too. Empty text passes, exactly the limit
// passes even as spaces or as "Ł", and one more character fails.
TEST(UstawieniaFieldChecks, LengthLimitsCountCharactersUntrimmed)
{
    const struct {
        const char *name;
        bool (*check)(const QString &);
        int most;
    } checks[] = {
        {"KodDuzedavivaa", ustawienia::ValidKodDuzedavivaa, 50},
        {"NumerUmowy", ustawienia::ValidNumerUmowy, 24},
        {"KodOddzialu", ustawienia::ValidKodOddzialu, 15},
        {"JednostkaOrganizacyjna", ustawienia::ValidJednostkaOrganizacyjna, 16},
        {"KomorkaOrganizacyjna", ustawienia::ValidKomorkaOrganizacyjna, 12},
        {"NazwaSwiadcz", ustawienia::ValidNazwaSwiadcz, 150},
        {"KodPocztowy", ustawienia::ValidKodPocztowy, 6},
        {"Ulica", ustawienia::ValidUlica, 50},
        {"Miasto", ustawienia::ValidMiasto, 40},
    };
    for (const auto &c : checks) {
        EXPECT_TRUE(c.check(QString())) << c.name;
        EXPECT_TRUE(c.check(QString(c.most, QLatin1Char(' ')))) << c.name;
        EXPECT_TRUE(c.check(QString(c.most, QChar(0x0141)))) << c.name;  // "Ł": characters, not bytes
        EXPECT_FALSE(c.check(QString(c.most + 1, QLatin1Char('x')))) << c.name;
    }
    // A postcode in its usual form exactly fills the six-character limit.
    EXPECT_TRUE(ustawienia::ValidKodPocztowy(QStringLiteral("00-950")));
}

}  // namespace
