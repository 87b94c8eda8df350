/*
 * Tests the single-patient rules in pacjent: the PESEL check digit and length, and the character
 * limit of each field. It also covers the order in which ValidPacjent checks a record, the field
 * code it reports, and the duplicate question behind it. The fixture tests run against a
 * PatientsDb, whose rows db.add takes with PESEL, surname and first name first and the activity
 * flag as the eighth value. The last tests follow Save from a skipped clean record through an
 * insert to an update, then Load by PESEL and by key after Delete.
 */
#include "patients/pacjent.h"
#include "patients/tests/patientsdb.h"
#include "shell/functions.h"
#include "shell/global.h"
#include <gtest/gtest.h>

using patientstest::PatientsDb;

// Only eleven digits with a correct check digit pass, plus the marker named in the table. Nothing
// is trimmed, so a leading blank fails, and so does the empty text.
TEST(pacjent, PeselCheck)
{
    const struct {
        const char *pesel;
        bool ok;
    } cases[] = {
        {"44051401359", true},
        {"02070803628", true},
        {"00000000000", true},   // a patient without PESEL
        {"44051401358", false},  // wrong check digit
        {"4405140135", false},   // ten digits
        {"440514013590", false}, // twelve
        {"4405140A359", false},  // a letter among the first ten
        {" 44051401359", false}, // nothing is trimmed
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Functions::PeselIsOK(QString::fromLatin1(c.pesel)), c.ok) << c.pesel;
}

// Each field is tried empty, at its limit and one over it with 'Ż', which takes two bytes in
// UTF-8, so the limit counts characters. For the surname, 30 of them pass though they fill 60
// bytes, and 31 fail.
TEST(pacjent, FieldLengthChecks)
{
    const struct {
        pacjent::Pole pole;
        int max;
    } cases[] = {{pacjent::PolePesel, 11},      {pacjent::PoleNazwisko, 30}, {pacjent::PoleImie, 20}, {pacjent::PoleKodPocztowy, 6},
                 {pacjent::PoleUlica, 50}, {pacjent::PoleMiasto, 40},   {pacjent::PoleInne, 250}};
    for (const auto &c : cases) {
        EXPECT_TRUE(pacjent::ValidPole(c.pole, QString()));
        EXPECT_TRUE(pacjent::ValidPole(c.pole, QString(c.max, QChar(u'Ż')))) << c.pole;
        EXPECT_FALSE(pacjent::ValidPole(c.pole, QString(c.max + 1, QChar(u'Ż')))) << c.pole;
    }
    // ValidInne and ValidPesel keep the same limits, 250 and 11, as the matching Pole cases above.
    EXPECT_TRUE(pacjent::ValidInne(QString(250, 'x')));
    EXPECT_FALSE(pacjent::ValidInne(QString(251, 'x')));
    EXPECT_TRUE(pacjent::ValidPesel(QStringLiteral("44051401359")));
    EXPECT_FALSE(pacjent::ValidPesel(QStringLiteral("440514013591")));
}

namespace {

class PacjentTest : public ::testing::Test {
protected:
    PatientsDb db;
};

}  // namespace

// Four rows set up the duplicate cases: registered and twin hold one PESEL, an inactive row holds
// another, and a row holding the marker shows the marker is never a duplicate.
TEST_F(PacjentTest, ValidPacjentCases)
{
    const std::int32_t registered = db.add({QStringLiteral("44051401359"), QStringLiteral("A"), QStringLiteral("B")});
    db.add({QStringLiteral("02070803628"), QStringLiteral("C"), QStringLiteral("D"), {}, {}, {}, QStringLiteral("U"), QStringLiteral("0")});
    db.add({QStringLiteral("00000000000"), QStringLiteral("E"), QStringLiteral("F")});
    const std::int32_t twin = db.add({QStringLiteral("44051401359"), QStringLiteral("G"), QStringLiteral("H")});

    const QString noConsent = QStringLiteral("Nie wyrażono zgody na przetwarzanie danych osobowych!!\n"
                                             "W kartotece zostanie zapisany tylko PESEL pacjenta.\nCzy kontynuować zapis?");
    // code stays -1 on success; a failure sets it to the field that failed: 0 for the PESEL, 1
    // surname, 2 first name, 7 consent. The cases fix the order of checks: the PESEL before
    // consent, and consent before the names. A new patient (id 0) clashes with any row, inactive
    // ones included, while an existing one clashes only with other rows.
    const struct {
        const char *name;
        std::int32_t id;
        const char *pesel;
        const char *nazwisko;
        const char *imie;
        std::uint8_t zgoda;
        bool ok;
        std::int32_t code;
        QString msg;
    } cases[] = {
        {"new, valid", 0, "90010112349", "NOWAK", "JAN", 1, true, -1, {}},
        {"marker held by others", 0, "00000000000", "NOWAK", "JAN", 1, true, -1, {}},
        {"wrong check digit", 0, "44051401358", "NOWAK", "JAN", 1, false, 0, "Niepoprawny PESEL. Proszę poprawić."},
        {"ten digits", 0, "4405140135", "NOWAK", "JAN", 1, false, 0, "Niepoprawny PESEL. Proszę poprawić."},
        {"letter", 0, "44051A01359", "NOWAK", "JAN", 1, false, 0, "Niepoprawny PESEL. Proszę poprawić."},
        {"new, duplicate", 0, "44051401359", "NOWAK", "JAN", 1, false, 0, "W bazie istnieje pacjent o takim numerze PESEL."},
        {"new, held by an inactive row", 0, "02070803628", "NOWAK", "JAN", 1, false, 0,
         "W bazie istnieje pacjent o takim numerze PESEL."},
        {"existing keeps its shared PESEL", registered, "44051401359", "NOWAK", "JAN", 1, true, -1, {}},
        {"existing takes another's PESEL", twin, "02070803628", "NOWAK", "JAN", 1, false, 0,
         "W bazie istnieje pacjent o takim numerze PESEL."},
        {"no names", 0, "90010112349", "", "", 1, false, 1, "Proszę wprowadzić nazwisko pacjenta!!"},
        {"blank surname", 0, "90010112349", "   ", "JAN", 1, false, 1, "Proszę wprowadzić nazwisko pacjenta!!"},
        {"no first name", 0, "90010112349", "NOWAK", "", 1, false, 2, "Proszę wprowadzić imię pacjenta!!"},
        {"no consent", 0, "90010112349", "", "", 0, false, 7, noConsent},
        {"no consent, bad PESEL first", 0, "44051401358", "", "", 0, false, 0, "Niepoprawny PESEL. Proszę poprawić."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pacjentProps p;
        p.setid(c.id);
        p.setPesel(QString::fromLatin1(c.pesel));
        p.setNazwisko(QString::fromUtf8(c.nazwisko));
        p.setImie(QString::fromUtf8(c.imie));
        p.setZgodaNaPrzetwarzanie(c.zgoda);
        // Preset to -1 so a success that leaves the code alone compares equal to the expected -1.
        std::int32_t code = -1;
        QString msg;
        EXPECT_EQ(pacjent::ValidPacjent(p, code, msg), c.ok);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, c.msg);
    }
}

// A duplicate question that cannot be asked stops the save instead of passing as "no duplicate".
TEST_F(PacjentTest, FailedDuplicateQuestionRefusesThePatient)
{
    // Renaming the table makes the duplicate query fail; both the new (id 0) and the existing (id
    // 7) path must then refuse the patient.
    db.conn().exec(QStringLiteral("ALTER TABLE T_PACJENCI RENAME TO T_PACJENCI_OLD"));
    for (std::int32_t id : {0, 7}) {
        pacjentProps p;
        p.setid(id);
        p.setPesel(QStringLiteral("44051401359"));
        p.setNazwisko(QStringLiteral("NOWAK"));
        p.setImie(QStringLiteral("JAN"));
        std::int32_t code = -1;
        QString msg;
        EXPECT_FALSE(pacjent::ValidPacjent(p, code, msg)) << id;
        // The failure is reported against the PESEL field, with the checking sentence at the start
        // of the message.
        EXPECT_EQ(code, pacjent::PolePesel);
        EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas sprawdzania numeru PESEL pacjenta!")) << msg.toStdString();
    }
}

// The marker PESEL is answered false without a query, even with no connection, while an ordinary
// PESEL then gives no answer at all.
TEST_F(PacjentTest, MarkerPeselIsNeverLookedUp)
{
    db.add({QStringLiteral("00000000000"), QStringLiteral("E"), QStringLiteral("F")});
    QString msg;
    EXPECT_EQ(pacjent::ExistPesel(QStringLiteral("00000000000"), msg), false);
    // Not even without a database.
    Global::gDBConnection.reset();
    EXPECT_EQ(pacjent::ExistPesel(QStringLiteral("00000000000"), msg), false);
    EXPECT_EQ(pacjent::ExistPesel(QStringLiteral("44051401359"), msg), std::nullopt);
}

// A clean record (IsDirty false) is not written: id stays 0 and the table stays empty.
TEST_F(PacjentTest, SaveInsertsThenUpdatesAndSkipsACleanRecord)
{
    pacjentProps p;
    p.setPesel(QStringLiteral("44051401359"));
    p.setIsDirty(false);
    QString msg;
    ASSERT_TRUE(pacjent::Save(p, msg));
    EXPECT_EQ(p.id(), 0);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI")).toInt64(), 0);

    // Setting the names makes the record dirty again, so the next Save inserts it and assigns a
    // key.
    p.setNazwisko(QStringLiteral("NOWAK"));
    p.setImie(QStringLiteral("JAN"));
    ASSERT_TRUE(pacjent::Save(p, msg)) << msg.toStdString();
    const std::int32_t id = p.id();
    ASSERT_GT(id, 0);
    // The record stays dirty after saving and now has a key, so the third Save updates that row
    // rather than inserting. Each write adds one log row, giving two.
    EXPECT_TRUE(p.IsDirty());
    ASSERT_TRUE(pacjent::Save(p, msg));
    EXPECT_EQ(p.id(), id);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI")).toInt64(), 1);
    EXPECT_EQ(db.logRows(id), 2);
}

// A PESEL that is held fills in the key. One that is not leaves id 0 and notExist false, since the
// record was never marked not new. After Delete the old key loads nothing.
TEST_F(PacjentTest, LoadByPeselThatMayBeMissing)
{
    const std::int32_t id = db.add({QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN")});
    pacjentProps found;
    found.setPesel(QStringLiteral("44051401359"));
    QString msg;
    bool notExist = false;
    ASSERT_TRUE(pacjent::Load(found, msg, notExist));
    EXPECT_EQ(found.id(), id);
    pacjentProps missing;
    missing.setPesel(QStringLiteral("02070803628"));
    ASSERT_TRUE(pacjent::Load(missing, msg, notExist));
    EXPECT_EQ(missing.id(), 0);
    EXPECT_FALSE(notExist);

    QString deleteMsg;
    ASSERT_TRUE(pacjent::Delete(id, deleteMsg));
    pacjentProps gone;
    gone.setid(id);
    ASSERT_TRUE(pacjent::Load(gone, msg, notExist));
    EXPECT_EQ(gone.id(), 0);
}
