/*
 * Unit tests that fix the change-tracking contract of pacjentProps. They cover the defaults of a
 * new record, which setters mark the record dirty and emit Dirty, how a null birth date compares,
 * how the modification fields read back, and what Clone copies. Each test builds its own record. A
 * QSignalSpy counts Dirty emissions and keeps the bool each one carried.
 */
#include "patients/pacjentprops.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A record as a load leaves it: every field set, clean.
std::shared_ptr<pacjentProps> loaded()
{
    // The text setters mark the record dirty, so IsNew and IsDirty are cleared last to leave a
    // loaded, clean record.
    auto p = std::make_shared<pacjentProps>();
    p->setid(42);
    p->setPesel(QStringLiteral("44051401359"));
    p->setNazwisko(QStringLiteral("ŻÓŁKIEWSKA"));
    p->setImie(QStringLiteral("ANNA"));
    p->setUprawnienie(QStringLiteral("IW"));
    p->setKodPocztowy(QStringLiteral("00-950"));
    p->setUlica(QStringLiteral("DŁUGA 5"));
    p->setMiasto(QStringLiteral("GDAŃSK"));
    p->setInne(QStringLiteral("uwagi"));
    p->setDataUrodzenia(Value(QDate(1944, 5, 14)));
    p->setModyfikowal(QStringLiteral("Kowalska"));
    p->setDataModyfikacji(Value(QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9))));
    p->setIsNew(false);
    p->setIsDirty(false);
    return p;
}

}  // namespace

TEST(pacjentProps, NewRecordDefaults)
{
    // A default-constructed record is new and clean, and it starts with entitlement "U" and
    // consent 1. Both modification fields read as the placeholder text.
    pacjentProps p;
    EXPECT_EQ(p.id(), 0);
    EXPECT_TRUE(p.IsNew());
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(p.Uprawnienie(), "U");
    EXPECT_EQ(p.ZgodaNaPrzetwarzanie(), 1);
    EXPECT_EQ(p.Pesel(), "");
    EXPECT_EQ(p.Modyfikowal(), "Brak danych");
    EXPECT_EQ(p.DataModyfikacji(), "Brak danych");
}

TEST(pacjentProps, TextSettersMarkOnlyExactChanges)
{
    pacjentProps p;
    QSignalSpy dirty(&p, &pacjentProps::Dirty);
    p.setNazwisko(QStringLiteral("NOWAK"));
    // Setting the same text again is not a change, so the spy still holds one emission.
    p.setNazwisko(QStringLiteral("NOWAK"));
    EXPECT_EQ(dirty.count(), 1);
    // The comparison is case-sensitive: lower case counts as a second change.
    p.setNazwisko(QStringLiteral("nowak"));
    EXPECT_EQ(dirty.count(), 2);
    // Surrounding spaces count as a change too, even though the getter then reads back the bare
    // "nowak".
    p.setNazwisko(QStringLiteral(" nowak "));
    EXPECT_EQ(dirty.count(), 3);
    EXPECT_EQ(p.Nazwisko(), "nowak");
    EXPECT_TRUE(p.IsDirty());
    EXPECT_TRUE(dirty.last().at(0).toBool());
}

TEST(pacjentProps, ConsentAlwaysMarksAndIsDirtyAlwaysSignals)
{
    pacjentProps p;
    QSignalSpy dirty(&p, &pacjentProps::Dirty);
    // Clearing the flag on a record that is already clean still emits Dirty(false), so setIsDirty
    // signals on every call.
    p.setIsDirty(false);
    ASSERT_EQ(dirty.count(), 1);
    EXPECT_FALSE(dirty.last().at(0).toBool());
    // The default consent is already 1, yet setting 1 again marks the record dirty and emits
    // Dirty(true).
    p.setZgodaNaPrzetwarzanie(1);
    EXPECT_TRUE(p.IsDirty());
    ASSERT_EQ(dirty.count(), 2);
    EXPECT_TRUE(dirty.last().at(0).toBool());
}

TEST(pacjentProps, PlainSettersNeitherMarkNorSignal)
{
    pacjentProps p;
    QSignalSpy dirty(&p, &pacjentProps::Dirty);
    // The id, the new flag and both modification fields are bookkeeping: their setters neither
    // mark the record nor signal.
    p.setid(5);
    p.setIsNew(false);
    p.setModyfikowal(QStringLiteral("x"));
    p.setDataModyfikacji(Value(QDateTime::currentDateTime()));
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_FALSE(p.IsDirty());
}

TEST(pacjentProps, NullBirthDateAlwaysCountsAsAChange)
{
    pacjentProps p;
    p.setDataUrodzenia(Value(QDate(1990, 1, 2)));
    p.setIsDirty(false);
    // An equal date set again is not a change.
    p.setDataUrodzenia(Value(QDate(1990, 1, 2)));
    EXPECT_FALSE(p.IsDirty());
    p.setDataUrodzenia(Value::null());
    p.setIsDirty(false);
    // Null compared with null always counts as a change, so the record ends dirty.
    p.setDataUrodzenia(Value::null());
    EXPECT_TRUE(p.IsDirty());
}

TEST(pacjentProps, DataModyfikacjiReadsOnlyDates)
{
    pacjentProps p;
    // A text value in the modification date is not read as a date and shows the placeholder.
    p.setDataModyfikacji(Value(QStringLiteral("wczoraj")));
    EXPECT_EQ(p.DataModyfikacji(), "Brak danych");
    p.setDataModyfikacji(Value(QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9))));
    // A date-time reads as yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(p.DataModyfikacji(), "2008-03-05 14:07:09");
    // Whitespace alone in the author field also reads as the placeholder.
    p.setModyfikowal(QStringLiteral("  "));
    EXPECT_EQ(p.Modyfikowal(), "Brak danych");
}

TEST(pacjentProps, CloneCopiesTheDataButNotTheLastChangeAndEndsDirty)
{
    const auto source = loaded();
    // The clone keeps every data field, the id and IsNew. Its author and date are reset to the
    // placeholder, and it starts dirty while the source stays clean.
    const auto c = source->Clone();
    EXPECT_EQ(c->id(), 42);
    EXPECT_EQ(c->Pesel(), source->Pesel());
    EXPECT_EQ(c->Nazwisko(), source->Nazwisko());
    EXPECT_EQ(c->Imie(), source->Imie());
    EXPECT_EQ(c->Uprawnienie(), "IW");
    EXPECT_EQ(c->KodPocztowy(), source->KodPocztowy());
    EXPECT_EQ(c->Ulica(), source->Ulica());
    EXPECT_EQ(c->Miasto(), source->Miasto());
    EXPECT_EQ(c->Inne(), source->Inne());
    EXPECT_EQ(c->DataUrodzenia(), source->DataUrodzenia());
    EXPECT_EQ(c->ZgodaNaPrzetwarzanie(), 1);
    EXPECT_FALSE(c->IsNew());
    EXPECT_TRUE(c->IsDirty());
    EXPECT_FALSE(source->IsDirty());
    EXPECT_EQ(c->Modyfikowal(), "Brak danych");
    EXPECT_EQ(c->DataModyfikacji(), "Brak danych");
}
