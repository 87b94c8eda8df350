/*
 * Checks the in-memory account records without any database. For userProps it covers when a setter
 * marks the record dirty, trimming of the full name, and how the expiry date and the due flag are
 * worked out from the interval in days. For LogedUserProps it covers what is shown for the user
 * and who counts as administrator, with accounts switched off and on.
 */
#include "users/logeduserprops.h"
#include "users/userprops.h"
#include <gtest/gtest.h>

namespace {
QDateTime day(int plusDays)
{
    return QDateTime(QDate::currentDate().addDays(plusDays), QTime(0, 0));
}
}  // namespace

TEST(UserProps, TextsMarkDirtyOnRealChangesAndReadBackTrimmed)
{
    userProps p;
    EXPECT_FALSE(p.IsDirty());
    p.setLogin(QStringLiteral("jan"));
    EXPECT_TRUE(p.IsDirty());
    p.setIsDirty(false);
    // Setting the same text again leaves the record clean, while "Jan" after "jan" marks it dirty,
    // so the comparison is case-sensitive.
    p.setLogin(QStringLiteral("jan"));
    EXPECT_FALSE(p.IsDirty());
    p.setLogin(QStringLiteral("Jan"));
    EXPECT_TRUE(p.IsDirty());

    p.setPelnaNazwa(QStringLiteral("  Jan Kowalski "));
    EXPECT_EQ(p.PelnaNazwa(), QStringLiteral("Jan Kowalski"));
    p.setIsDirty(false);
    // Writing the expiry date or the obligation flag leaves the record clean; only the interval in
    // days marks it dirty here.
    p.setZmianaHasla(day(3));
    p.setObowiazekZmianyHasla(1);
    EXPECT_FALSE(p.IsDirty());
    p.setZmianaHaslaIle(45);
    EXPECT_TRUE(p.IsDirty());
}

TEST(UserProps, ExpiryReadSideAndDueDay)
{
    userProps p;
    EXPECT_TRUE(p.IsHasloDoZmiany()) << "a record never loaded holds the zero date";
    p.setZmianaHasla(day(5));
    // The read side ignores the day written: with 0 days it gives NeverExpires, and with 45 it
    // gives midnight today plus 45.
    EXPECT_EQ(p.ZmianaHasla(), userProps::NeverExpires()) << "0 days: never, whatever was written";
    p.setZmianaHaslaIle(45);
    EXPECT_EQ(p.ZmianaHasla(), day(45));

    p.setZmianaHasla(day(0));
    EXPECT_TRUE(p.IsHasloDoZmiany()) << "due on the expiry day itself";
    p.setZmianaHasla(day(1));
    EXPECT_FALSE(p.IsHasloDoZmiany());
}

TEST(LogedUserProps, AccountsOffAndOn)
{
    // The name given is trimmed. With accounts off, IsAdmin is false and the description always
    // shows that system user name.
    LogedUserProps off(QStringLiteral(" admin "));
    EXPECT_EQ(off.Uzytkownik(), QStringLiteral("admin"));
    EXPECT_FALSE(off.IsAdmin()) << "the system user name never makes an administrator";
    off.setUzytkownikOpis(QStringLiteral("Opis"));
    EXPECT_EQ(off.UzytkownikOpis(), QStringLiteral("admin")) << "accounts off: the system user name";

    LogedUserProps on(QStringLiteral("jkowalski"));
    on.setSystemUzytkownikow(true);
    // With accounts on, "aDmIn" counts as administrator regardless of case, and the description
    // falls back to the login until one is set.
    on.setUzytkownik(QStringLiteral("aDmIn"));
    EXPECT_TRUE(on.IsAdmin());
    EXPECT_EQ(on.Uzytkownik(), QStringLiteral("aDmIn"));
    EXPECT_EQ(on.UzytkownikOpis(), QStringLiteral("aDmIn")) << "no full name: the login";
    on.setUzytkownikOpis(QStringLiteral("Administrator"));
    EXPECT_EQ(on.UzytkownikOpis(), QStringLiteral("Administrator"));

    on.setUzytkownik(QStringLiteral(" Admin"));
    EXPECT_FALSE(on.IsAdmin()) << "compared as written, without trimming";
    on.setUzytkownik(QStringLiteral("Adminek"));
    EXPECT_FALSE(on.IsAdmin());
}
