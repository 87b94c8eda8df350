/*
 * Tests the storage classes of the patient register against a PatientsDb. PacjentPersist writes,
 * reads and deletes patients and asks about duplicate PESELs; PacjenciPersist reads the list and
 * PacjentHistoriaPersist the change log. Each insert or update shown also writes a row into
 * T_PACJENCI_LOG, and an update without consent first empties that log, so most tests check the
 * patient row and its log rows together. The fixture reads raw rows straight from the tables, so
 * nulls, value kinds and audit columns are seen as stored. dzclock::Pin fixes the time the audit
 * columns take, and db.logIn changes the user they name.
 */
#include "patients/pacjencipersist.h"
#include "patients/pacjenthistoriapersist.h"
#include "patients/pacjentpersist.h"
#include "patients/tests/patientsdb.h"
#include "platform/core/clock.h"
#include "shell/global.h"
#include <QFile>
#include <gtest/gtest.h>

using patientstest::PatientsDb;

namespace {

class PacjentPersistTest : public ::testing::Test {
protected:
    PatientsDb db;

    // Fills every field but the street, so a field left unset can be seen as null. Consent stays
    // at the default, which the inserts treat as given.
    static std::shared_ptr<pacjentProps> patient(const QString &pesel, const QString &nazwisko, const QString &imie)
    {
        auto p = std::make_shared<pacjentProps>();
        p->setPesel(pesel);
        p->setNazwisko(nazwisko);
        p->setImie(imie);
        p->setUprawnienie(QStringLiteral("IW"));
        p->setKodPocztowy(QStringLiteral("80-001"));
        p->setMiasto(QStringLiteral("GDAŃSK"));
        p->setInne(QStringLiteral("alergia na lateks"));
        return p;
    }
    // EXPECT rather than ASSERT lets the calling test go on; a failed insert leaves the key at 0.
    std::int32_t inserted(const std::shared_ptr<pacjentProps> &p)
    {
        QString msg;
        EXPECT_TRUE(PacjentPersist::Insert(*p, msg)) << msg.toStdString();
        return p->id();
    }
    // Reads the table directly, around the persist classes, so stored kinds and nulls are seen as
    // they are.
    Recordset patientRow(std::int32_t id)
    {
        return db.conn().query(QStringLiteral("Select * From T_PACJENCI Where Id = ?"), {Value(int(id))});
    }
    // Order By rowid gives the order of writing, so moveLast lands on the newest log row.
    Recordset logRows(std::int32_t id)
    {
        return db.conn().query(QStringLiteral("Select * From T_PACJENCI_LOG Where Id = ? Order By rowid"), {Value(int(id))});
    }
};

}  // namespace

TEST_F(PacjentPersistTest, InsertWritesThePatientAndItsFirstLogRowWithOneUserAndTime)
{
    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    const std::int32_t id = inserted(p);
    ASSERT_GT(id, 0);

    Recordset row = patientRow(id);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row["Pesel"].text(), "44051401359");
    EXPECT_EQ(row["Nazwisko"].text(), "NOWAK");
    EXPECT_EQ(row["Uprawnienie"].text(), "IW");
    EXPECT_EQ(row["AdrMiasto"].text(), "GDAŃSK");
    EXPECT_TRUE(row["AdrUlica"].isNull());
    EXPECT_EQ(row["Aktywny"].text(), "1");
    EXPECT_EQ(row["InsUser"].text(), "Kowalska");
    EXPECT_EQ(row["UpdUser"].text(), "Kowalska");
    // Both audit times come from one reading of the clock, so they are equal and stored as dates.
    EXPECT_EQ(row["InsData"], row["UpdData"]);
    EXPECT_EQ(row["InsData"].kind(), Value::Kind::Date);

    Recordset log = logRows(id);
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log["GID"].text().size(), 38);
    EXPECT_TRUE(log["GID"].text().startsWith('{'));
    EXPECT_EQ(log["Nazwisko"].text(), "NOWAK");
    EXPECT_EQ(log["Uprawnienie"].text(), "IW");
    EXPECT_EQ(log["InsUser"].text(), "Kowalska");
    EXPECT_EQ(log["InsData"], row["InsData"]);
    EXPECT_EQ(log["UpdData"], row["UpdData"]);
    // The log row copies the names and both times but leaves Aktywny and DataUrodzenia null.
    EXPECT_TRUE(log["Aktywny"].isNull());
    EXPECT_TRUE(log["DataUrodzenia"].isNull());
}

// Without consent the patient row keeps only the PESEL, the entitlement and the notes, records
// consent as 0, and stores the names and address as null.
TEST_F(PacjentPersistTest, InsertWithoutConsentKeepsOnlyPeselEntitlementAndNotes)
{
    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    p->setZgodaNaPrzetwarzanie(0);
    const std::int32_t id = inserted(p);
    Recordset row = patientRow(id);
    EXPECT_EQ(row["Pesel"].text(), "44051401359");
    EXPECT_EQ(row["Uprawnienie"].text(), "IW");
    EXPECT_EQ(row["Inne"].text(), "alergia na lateks");
    EXPECT_EQ(row["ZgodaNaPrzetwarzanie"].toInt64(), 0);
    for (const char *column : {"Nazwisko", "Imie", "AdrKod", "AdrUlica", "AdrMiasto"})
        EXPECT_TRUE(row[QLatin1String(column)].isNull()) << column;
    // The first log row takes the entitlement only with consent.
    Recordset log = logRows(id);
    EXPECT_TRUE(log["Uprawnienie"].isNull());
    EXPECT_TRUE(log["Nazwisko"].isNull());
}

// A load by key gives back each stored text, with the unset street as empty text and the last user
// and change time as Modyfikowal and DataModyfikacji. The record comes back not dirty but still
// marked new.
TEST_F(PacjentPersistTest, LoadByKeyGivesBackWhatWasInserted)
{
    const std::int32_t id =
        inserted(patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN")));
    pacjentProps p;
    p.setid(id);
    QString msg;
    bool notExist = false;
    ASSERT_TRUE(PacjentPersist::Load(p, msg, notExist)) << msg.toStdString();
    EXPECT_EQ(p.id(), id);
    EXPECT_EQ(p.Pesel(), "44051401359");
    EXPECT_EQ(p.Nazwisko(), "NOWAK");
    EXPECT_EQ(p.Imie(), "JAN");
    EXPECT_EQ(p.Uprawnienie(), "IW");
    EXPECT_EQ(p.KodPocztowy(), "80-001");
    EXPECT_EQ(p.Miasto(), "GDAŃSK");
    EXPECT_EQ(p.Ulica(), "");
    EXPECT_EQ(p.Inne(), "alergia na lateks");
    EXPECT_EQ(p.Modyfikowal(), "Kowalska");
    // DataModyfikacji is the stored UpdData rendered as text to the second.
    EXPECT_EQ(p.DataModyfikacji(), patientRow(id)["UpdData"].dateTime().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_FALSE(p.IsDirty());
    EXPECT_TRUE(p.IsNew());
    EXPECT_FALSE(notExist);
}

// The inactive row gets an empty entitlement and refused consent, so any value carried back from
// it would show.
TEST_F(PacjentPersistTest, LoadLookUpsByKeyAndByPesel)
{
    const std::int32_t inactive = db.add({QStringLiteral("02070803628"), QStringLiteral("STARA"), QStringLiteral("EWA"),
                                          {}, {}, {}, QStringLiteral(""), QStringLiteral("0")});
    db.conn().execute(QStringLiteral("Update T_PACJENCI Set ZgodaNaPrzetwarzanie = 0 Where Id = ?"), {Value(int(inactive))});

    // By PESEL: an inactive row is found, its refused consent and empty entitlement are not carried back.
    pacjentProps byPesel;
    byPesel.setPesel(QStringLiteral("02070803628"));
    // Marked not new, so the patient must exist; the inactive row still counts as found by PESEL.
    byPesel.setIsNew(false);
    QString msg;
    bool notExist = false;
    ASSERT_TRUE(PacjentPersist::Load(byPesel, msg, notExist));
    EXPECT_EQ(byPesel.id(), inactive);
    // The record reads consent 1 and entitlement U, not the row's 0 and empty text.
    EXPECT_EQ(byPesel.ZgodaNaPrzetwarzanie(), 1);
    EXPECT_EQ(byPesel.Uprawnienie(), "U");

    // By key alone an inactive row is not found: a blank record.
    pacjentProps byKey;
    // Load by key skips inactive rows and leaves a blank record: id 0, empty names, the Brak
    // danych placeholder as modifier. notExist stays false because the record is new.
    byKey.setid(inactive);
    ASSERT_TRUE(PacjentPersist::Load(byKey, msg, notExist));
    EXPECT_EQ(byKey.id(), 0);
    EXPECT_EQ(byKey.Nazwisko(), "");
    EXPECT_EQ(byKey.Uprawnienie(), "U");
    EXPECT_EQ(byKey.ZgodaNaPrzetwarzanie(), 1);
    EXPECT_EQ(byKey.Modyfikowal(), "Brak danych");
    EXPECT_FALSE(notExist);

    // A PESEL nobody holds, when the patient must exist.
    pacjentProps missing;
    missing.setPesel(QStringLiteral("44051401359"));
    missing.setNazwisko(QStringLiteral("NIETKNIĘTY"));
    // Marked not new with no matching row: Load fails, sets notExist and the message, and leaves
    // the record's fields as they were.
    missing.setIsNew(false);
    EXPECT_FALSE(PacjentPersist::Load(missing, msg, notExist));
    EXPECT_TRUE(notExist);
    EXPECT_EQ(msg, "W kartotece pacjentów nie oddanleziono pacjenta o podanym numerze PESEL!");
    EXPECT_EQ(missing.Nazwisko(), "NIETKNIĘTY");
}

// The update blanks the surname and town and sets the street. The surname is stored as empty text
// but the town as null, since each column has its own rule for empty text. InsData keeps the
// insert's time, and the new log row copies every listed column of the updated row.
TEST_F(PacjentPersistTest, UpdateStoresTheChangeAndCopiesTheRowIntoTheLog)
{
    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    const std::int32_t id = inserted(p);
    const Value insData = patientRow(id)["InsData"];
    p->setNazwisko(QString());
    p->setMiasto(QString());
    p->setUlica(QStringLiteral("DŁUGA 5"));
    QString msg;
    ASSERT_TRUE(PacjentPersist::Update(*p, msg)) << msg.toStdString();

    Recordset row = patientRow(id);
    EXPECT_EQ(row["Nazwisko"].kind(), Value::Kind::Text);  // empty text, not null
    EXPECT_EQ(row["Nazwisko"].text(), "");
    EXPECT_TRUE(row["AdrMiasto"].isNull());
    EXPECT_EQ(row["AdrUlica"].text(), "DŁUGA 5");
    EXPECT_EQ(row["InsData"], insData);

    Recordset log = logRows(id);
    ASSERT_EQ(log.recordCount(), 2);
    log.moveLast();
    for (const char *column : {"Pesel", "Nazwisko", "Imie", "Uprawnienie", "AdrKod", "AdrUlica", "AdrMiasto", "Inne",
                               "Aktywny", "ZgodaNaPrzetwarzanie", "InsUser", "InsData", "UpdUser", "UpdData"})
        EXPECT_EQ(log[QLatin1String(column)], row[QLatin1String(column)]) << column;
}

// A first update with consent leaves two log rows. The update with consent 0 removes them and
// writes one row: names as empty text, address null, and PESEL, entitlement and notes kept.
TEST_F(PacjentPersistTest, UpdateWithoutConsentEmptiesTheLogAndKeepsOnlyPeselEntitlementAndNotes)
{
    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    const std::int32_t id = inserted(p);
    QString msg;
    ASSERT_TRUE(PacjentPersist::Update(*p, msg));
    // Two log rows first, so the drop to one shows the earlier rows were removed.
    ASSERT_EQ(db.logRows(id), 2);
    p->setZgodaNaPrzetwarzanie(0);
    ASSERT_TRUE(PacjentPersist::Update(*p, msg)) << msg.toStdString();

    Recordset log = logRows(id);
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log["Nazwisko"].text(), "");
    EXPECT_EQ(log["Imie"].text(), "");
    EXPECT_TRUE(log["AdrKod"].isNull());
    EXPECT_TRUE(log["AdrMiasto"].isNull());
    EXPECT_EQ(log["Pesel"].text(), "44051401359");
    EXPECT_EQ(log["Uprawnienie"].text(), "IW");
    EXPECT_EQ(log["Inne"].text(), "alergia na lateks");
    EXPECT_EQ(log["ZgodaNaPrzetwarzanie"].toInt64(), 0);
}

// Updating a key with no row fails with the sentence, a line break and a bracketed reason, and
// writes no log row.
TEST_F(PacjentPersistTest, UpdateOfAPatientNotInTheRegisterFails)
{
    auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    p->setid(999);
    QString msg;
    EXPECT_FALSE(PacjentPersist::Update(*p, msg));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas modyfikowania danych personalnych pacjenta!\n["));
    EXPECT_EQ(db.logRows(999), 0);
}

// Delete removes the patient's row and all its log rows; another patient's row and log stay.
TEST_F(PacjentPersistTest, DeleteRemovesThePatientAndItsLogOnly)
{
    const std::int32_t id =
        inserted(patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN")));
    const std::int32_t other = inserted(patient(QStringLiteral("02070803628"), QStringLiteral("KOWAL"), QStringLiteral("EWA")));
    QString msg;
    ASSERT_TRUE(PacjentPersist::Delete(id, msg)) << msg.toStdString();
    EXPECT_EQ(patientRow(id).recordCount(), 0);
    EXPECT_EQ(db.logRows(id), 0);
    EXPECT_EQ(patientRow(other).recordCount(), 1);
    EXPECT_EQ(db.logRows(other), 1);
}

// A failing log write or log deletion takes the patient's own change back with it.
TEST_F(PacjentPersistTest, PatientAndLogCommitOrFailTogether)
{
    // Inserted before the triggers exist, so it has a row and a log row for the later update and
    // delete to touch.
    const auto kept = patient(QStringLiteral("02070803628"), QStringLiteral("KOWAL"), QStringLiteral("EWA"));
    const std::int32_t keptId = inserted(kept);
    // Both triggers abort any log insert or delete with the reason log refused, which then appears
    // in brackets in the message.
    db.conn().exec(QStringLiteral(
        "CREATE TRIGGER NoLogWrites BEFORE INSERT ON T_PACJENCI_LOG BEGIN SELECT RAISE(ABORT, 'log refused'); END;"
        "CREATE TRIGGER NoLogDeletes BEFORE DELETE ON T_PACJENCI_LOG BEGIN SELECT RAISE(ABORT, 'log refused'); END;"));

    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    QString msg;
    // The failed log write takes the patient insert back with it: no row with that PESEL, and the
    // key is still 0.
    EXPECT_FALSE(PacjentPersist::Insert(*p, msg));
    EXPECT_EQ(msg, "Wystąpił błąd podczas zapisywania danych personalnych pacjenta!\n[log refused]");
    EXPECT_EQ(p->id(), 0);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI Where Pesel = '44051401359'")).toInt64(), 0);

    kept->setNazwisko(QStringLiteral("ZMIENIONY"));
    // The update is undone along with its refused log row, so the stored surname stays KOWAL.
    EXPECT_FALSE(PacjentPersist::Update(*kept, msg));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas modyfikowania danych personalnych pacjenta!"));
    EXPECT_EQ(patientRow(keptId)["Nazwisko"].text(), "KOWAL");

    // The log deletion fails, so the patient row survives.
    EXPECT_FALSE(PacjentPersist::Delete(keptId, msg));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas usówania danych personalnych pacjenta!"));
    EXPECT_EQ(patientRow(keptId).recordCount(), 1);
}

// 31 characters against the 30 of the surname column: the insert is refused, the message names the
// @Nazwisko parameter, and no row is written.
TEST_F(PacjentPersistTest, TooLongValueIsRefusedNotCut)
{
    const auto p = patient(QStringLiteral("44051401359"), QString(31, QChar(u'Ż')), QStringLiteral("JAN"));
    QString msg;
    EXPECT_FALSE(PacjentPersist::Insert(*p, msg));
    EXPECT_TRUE(msg.contains("@Nazwisko")) << msg.toStdString();
    EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI")).toInt64(), 0);
}

// ExistPesel counts inactive rows too; it sets the message when a PESEL is held and clears it when
// not. ExistPeselUpdate leaves the patient's own row out, so the active row keeping a PESEL it
// shares with twin is no duplicate, while twin taking the inactive row's PESEL is.
TEST_F(PacjentPersistTest, DuplicatePeselQuestions)
{
    const std::int32_t active = db.add({QStringLiteral("44051401359"), QStringLiteral("A"), QStringLiteral("B")});
    db.add({QStringLiteral("02070803628"), QStringLiteral("C"), QStringLiteral("D"), {}, {}, {}, QStringLiteral("U"), QStringLiteral("0")});
    const std::int32_t twin = db.add({QStringLiteral("44051401359"), QStringLiteral("E"), QStringLiteral("F")});
    QString msg;

    EXPECT_EQ(PacjentPersist::ExistPesel(QStringLiteral("44051401359"), msg), true);
    EXPECT_EQ(msg, "W bazie istnieje pacjen o takim numerze PESEL!");
    EXPECT_EQ(PacjentPersist::ExistPesel(QStringLiteral("02070803628"), msg), true);  // held only by an inactive row
    EXPECT_EQ(PacjentPersist::ExistPesel(QStringLiteral("90010112345"), msg), false);
    EXPECT_EQ(msg, "");

    // A patient keeping its PESEL is no duplicate even where another row shares it.
    EXPECT_EQ(PacjentPersist::ExistPeselUpdate(active, QStringLiteral("44051401359"), msg), false);
    EXPECT_EQ(PacjentPersist::ExistPeselUpdate(twin, QStringLiteral("02070803628"), msg), true);
    EXPECT_EQ(PacjentPersist::ExistPeselUpdate(twin, QStringLiteral("90010112345"), msg), false);
    EXPECT_EQ(PacjentPersist::ExistPeselUpdate(4242, QStringLiteral("44051401359"), msg), false);
}

// With the table renamed the questions cannot run, so both return nullopt rather than false, and
// the message carries the sentence and the bracketed reason.
TEST_F(PacjentPersistTest, AFailedDuplicateQuestionGivesNoAnswer)
{
    db.conn().exec(QStringLiteral("ALTER TABLE T_PACJENCI RENAME TO T_PACJENCI_OLD"));
    QString msg;
    EXPECT_EQ(PacjentPersist::ExistPesel(QStringLiteral("44051401359"), msg), std::nullopt);
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas sprawdzania numeru PESEL pacjenta!\n[")) << msg.toStdString();
    EXPECT_EQ(PacjentPersist::ExistPeselUpdate(1, QStringLiteral("44051401359"), msg), std::nullopt);
}

// Only the active row is listed, under the list's own column names in this order; Upr,
// Kodpocztowy, Ulica and Miasto carry the entitlement, postal code, street and town.
TEST_F(PacjentPersistTest, ListHoldsActivePatientsOnly)
{
    const std::int32_t a = db.add({QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"),
                                   QStringLiteral("GDAŃSK"), QStringLiteral("DŁUGA 5"), QStringLiteral("80-001"), QStringLiteral("IB")});
    db.add({QStringLiteral("02070803628"), QStringLiteral("STARA"), QStringLiteral("EWA"), {}, {}, {}, QStringLiteral("U"), QStringLiteral("0")});
    Recordset rs;
    QString msg;
    ASSERT_TRUE(PacjenciPersist::Load(rs, msg)) << msg.toStdString();
    QStringList names;
    for (const Field &f : rs.fields())
        names << f.name;
    EXPECT_EQ(names, QStringList({"Id", "Pesel", "Nazwisko", "Imie", "Upr", "Kodpocztowy", "Ulica", "Miasto"}));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["Id"].toInt64(), a);
    EXPECT_EQ(rs["Upr"].text(), "IB");
    EXPECT_EQ(rs["Kodpocztowy"].text(), "80-001");
    EXPECT_EQ(rs["Ulica"].text(), "DŁUGA 5");
    EXPECT_EQ(rs["Miasto"].text(), "GDAŃSK");
}

// Four writes: insert, surname change, change without consent, change with consent back. The
// consent-less update empties the log and the last one adds to it, so the history holds two rows,
// newest first.
TEST_F(PacjentPersistTest, HistoryListsChangesNewestFirst)
{
    const auto p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
    const std::int32_t id = inserted(p);
    QString msg;
    p->setNazwisko(QStringLiteral("NOWAK-KOWALSKI"));
    ASSERT_TRUE(PacjentPersist::Update(*p, msg));
    p->setZgodaNaPrzetwarzanie(0);
    ASSERT_TRUE(PacjentPersist::Update(*p, msg));
    p->setZgodaNaPrzetwarzanie(1);
    p->setNazwisko(QStringLiteral("WIŚNIEWSKI"));
    ASSERT_TRUE(PacjentPersist::Update(*p, msg));

    Recordset rs;
    ASSERT_TRUE(PacjentHistoriaPersist::Load(id, rs, msg)) << msg.toStdString();
    ASSERT_EQ(rs.recordCount(), 2);  // the change without consent emptied the log before it
    rs.moveFirst();
    EXPECT_EQ(rs["Nazwisko"].text(), "WIŚNIEWSKI");
    // The newest row shows consent as Jest; the consent-less row below it shows Brak and an empty
    // surname.
    EXPECT_EQ(rs["Zgoda"].text(), "Jest");
    EXPECT_EQ(rs["Upr"].text(), "IW");
    EXPECT_EQ(rs["UpdUser"].text(), "Kowalska");
    EXPECT_EQ(rs["UpdData"].kind(), Value::Kind::Date);
    rs.moveNext();
    EXPECT_EQ(rs["Nazwisko"].text(), "");
    EXPECT_EQ(rs["Zgoda"].text(), "Brak");

    // An unknown patient gives an empty history, not a failure.
    Recordset none;
    ASSERT_TRUE(PacjentHistoriaPersist::Load(4242, none, msg));
    EXPECT_EQ(none.recordCount(), 0);
}

// With no connection each load fails with its own sentence and a bracketed reason. notExist stays
// false, so a lost database is not taken for a missing patient.
TEST_F(PacjentPersistTest, FailuresComeBackAsMessages)
{
    Global::gDBConnection.reset();
    Recordset rs;
    QString msg;
    EXPECT_FALSE(PacjenciPersist::Load(rs, msg));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas wczytywania listy pacjentów!\n[")) << msg.toStdString();
    EXPECT_FALSE(PacjentHistoriaPersist::Load(1, rs, msg));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas wczytywania historii zmian pacjena!\n["));
    pacjentProps p;
    bool notExist = false;
    EXPECT_FALSE(PacjentPersist::Load(p, msg, notExist));
    EXPECT_TRUE(msg.startsWith("Wystąpił błąd podczas wczytywania danych personalnych pacjenta!\n["));
    EXPECT_FALSE(notExist);
}

TEST_F(PacjentPersistTest, PinnedClockReachesTheAuditColumnsAndTheErrorLog)
{
    // The pinned time carries 750 ms; the stored value drops them and keeps the whole second.
    const QDateTime pinned(QDate(2025, 6, 30), QTime(23, 59, 58, 750));
    const dzclock::Pin pin(pinned);
    const QDateTime stored(QDate(2025, 6, 30), QTime(23, 59, 58));

    const std::int32_t id =
        inserted(patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN")));
    Recordset row = patientRow(id);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row["InsData"].dateTime(), stored);
    EXPECT_EQ(row["UpdData"].dateTime(), stored);
    EXPECT_EQ(logRows(id)["InsData"].dateTime(), stored);

    // A refused save writes its reason to the error log under the same time.
    QString msg;
    // A twelve-digit PESEL overflows its 11-character column, so the insert is refused and its
    // reason, naming @Pesel, is logged.
    EXPECT_FALSE(PacjentPersist::Insert(*patient(QStringLiteral("440514013590"), QStringLiteral("KOWAL"),
                                                 QStringLiteral("ADAM")),
                                        msg));
    // The newest line of the fixture's Error.Log must begin with the pinned time to the second,
    // then the bracketed reason.
    QFile log(db.file(QStringLiteral("Error.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("2025-06-30 23:59:58 [")) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains("@Pesel")) << lines.last().toStdString();
}

// A patient written by one user at one time and changed by another later: every field
// takes a value of its own, so a swapped or misread column shows, in the row, in the
// log row the change writes and in the history list.
TEST_F(PacjentPersistTest, RowsWrittenByOneUserAndChangedByAnotherKeepBoth)
{
    // Insert and update run under different pinned times and different users, so an audit column
    // taken from the wrong write would show.
    const QDateTime first(QDate(2025, 3, 3), QTime(8, 15, 0));
    const QDateTime later(QDate(2025, 4, 4), QTime(16, 45, 30));
    std::shared_ptr<pacjentProps> p;
    std::int32_t id = 0;
    {
        const dzclock::Pin pin(first);
        p = patient(QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"));
        p->setUlica(QStringLiteral("DŁUGA 5"));
        id = inserted(p);
    }
    // Switches the acting user, so the update's UpdUser differs from the insert's InsUser.
    db.logIn(QStringLiteral("Wiśniewski"));
    {
        const dzclock::Pin pin(later);
        p->setNazwisko(QStringLiteral("NOWAK-ZIELIŃSKA"));
        QString msg;
        ASSERT_TRUE(PacjentPersist::Update(*p, msg)) << msg.toStdString();
    }

    // Every column gets a distinct expected text, so a swapped pair of columns fails the
    // comparison.
    const struct {
        const char *column;
        Value expected;
    } columns[] = {
        {"Pesel", Value(QStringLiteral("44051401359"))}, {"Nazwisko", Value(QStringLiteral("NOWAK-ZIELIŃSKA"))},
        {"Imie", Value(QStringLiteral("JAN"))},          {"Uprawnienie", Value(QStringLiteral("IW"))},
        {"AdrKod", Value(QStringLiteral("80-001"))},     {"AdrUlica", Value(QStringLiteral("DŁUGA 5"))},
        {"AdrMiasto", Value(QStringLiteral("GDAŃSK"))},  {"Inne", Value(QStringLiteral("alergia na lateks"))},
        {"InsUser", Value(QStringLiteral("Kowalska"))},  {"UpdUser", Value(QStringLiteral("Wiśniewski"))},
    };
    Recordset row = patientRow(id);
    Recordset log = logRows(id);
    ASSERT_EQ(log.recordCount(), 2);
    log.moveLast();
    for (const auto &c : columns) {
        EXPECT_EQ(row[QLatin1String(c.column)].text(), c.expected.text()) << c.column;
        EXPECT_EQ(log[QLatin1String(c.column)].text(), c.expected.text()) << "log " << c.column;
    }
    // Both the row and the newest log row keep InsData from the insert and UpdData from the
    // update.
    for (Recordset *rs : {&row, &log}) {
        EXPECT_EQ((*rs)["InsData"].dateTime(), first);
        EXPECT_EQ((*rs)["UpdData"].dateTime(), later);
    }

    // Modyfikowal and DataModyfikacji must come from the update, and the street and postal code
    // from their own columns.
    pacjentProps loaded;
    loaded.setid(id);
    QString msg;
    bool notExist = false;
    ASSERT_TRUE(PacjentPersist::Load(loaded, msg, notExist)) << msg.toStdString();
    EXPECT_EQ(loaded.Modyfikowal(), "Wiśniewski");
    EXPECT_EQ(loaded.DataModyfikacji(), "2025-04-04 16:45:30");
    EXPECT_EQ(loaded.Ulica(), "DŁUGA 5");
    EXPECT_EQ(loaded.KodPocztowy(), "80-001");

    // Newest first: the update's user and surname, then the insert's.
    Recordset history;
    ASSERT_TRUE(PacjentHistoriaPersist::Load(id, history, msg)) << msg.toStdString();
    ASSERT_EQ(history.recordCount(), 2);
    history.moveFirst();
    EXPECT_EQ(history["UpdUser"].text(), "Wiśniewski");
    EXPECT_EQ(history["Nazwisko"].text(), "NOWAK-ZIELIŃSKA");
    history.moveNext();
    EXPECT_EQ(history["UpdUser"].text(), "Kowalska");
    EXPECT_EQ(history["Nazwisko"].text(), "NOWAK");
}
