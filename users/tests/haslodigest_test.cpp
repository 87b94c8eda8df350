// The older digest of the users database, rebuilt independently here: the expected
// value is the standard SHA-256 (QCryptographicHash) of the bytes the older program
// formed, written out by hand for each case.
#include "platform/crypt/secrethash.h"
#include "users/cryptsha256.h"
#include "users/haslodigest.h"
#include "users/userprops.h"
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// Qt's own SHA-256, apart from the OpenSSL path in CryptSHA256, so the expected values do not come
// from the code under test.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One row of the table: a label for the trace, the inputs, and the stored text the older program
// would hold for them.
struct LegacyCase {
    const char *name;
    QString login;
    QString haslo;
    QString expected;
};

// Expected for an empty login with an empty password, where the byte string hashed is empty.
const QString kEmptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

std::vector<LegacyCase> legacyCases()
{
    // The lengths 55, 56, 63, 64 and 119 sit at SHA-256's padding limits. 55 bytes still fit one
    // 64-byte block with the padding and length, while 56 need a second block.
    return {
        {"admin exactly, empty password: the fixed text", QStringLiteral("Admin"), QString(), QStringLiteral("Admin")},
        {"admin in small letters is hashed", QStringLiteral("admin"), QString(), sha("admin")},
        {"admin in capitals is hashed", QStringLiteral("ADMIN"), QString(), sha("admin")},
        {"admin with a password", QStringLiteral("Admin"), QStringLiteral("Tajne1"), sha("admintajne1")},
        {"empty login and password", QString(), QString(), kEmptyDigest},
        {"letter case does not count", QStringLiteral("JAN"), QStringLiteral("KoT"), sha("jankot")},
        {"Polish capitals fold to their small letters' low bytes", QStringLiteral("ŁUKASZ"),
         QStringLiteral("ZAŻÓŁĆ"), sha(QByteArray("\x42ukasz") + QByteArray("za\x7C\xF3\x42\x07"))},
        {"ą ę ń ś ź keep only the low byte", QStringLiteral("ąę"), QStringLiteral("ńśź"),
         sha(QByteArray("\x05\x19\x44\x5B\x7A"))},
        {"a character beyond the BMP gives two bytes", QStringLiteral("x"), QString::fromUtf8("\xF0\x9F\x98\x80"),
         sha(QByteArray("x\x3D\x00", 3))},
        {"55 bytes: one block", QString(55, QLatin1Char('a')), QString(), sha(QByteArray(55, 'a'))},
        {"56 bytes: two blocks", QString(50, QLatin1Char('b')), QString(6, QLatin1Char('c')),
         sha(QByteArray(50, 'b') + QByteArray(6, 'c'))},
        {"63 bytes", QString(63, QLatin1Char('d')), QString(), sha(QByteArray(63, 'd'))},
        {"64 bytes", QString(32, QLatin1Char('e')), QString(32, QLatin1Char('F')),
         sha(QByteArray(32, 'e') + QByteArray(32, 'f'))},
        {"119 bytes", QString(100, QLatin1Char('g')), QString(19, QLatin1Char('h')),
         sha(QByteArray(100, 'g') + QByteArray(19, 'h'))},
    };
}

}  // namespace

TEST(LegacyDigest, FormsTheBytesAsTheOlderProgramDid)
{
    // Each case checks two producers of the older digest: HasloDigest::legacy and
    // userProps::GetPassSHA must give the same stored text.
    for (const LegacyCase &c : legacyCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasloDigest::legacy(c.login, c.haslo), c.expected);
        userProps p;
        p.setLogin(c.login);
        p.setHaslo(c.haslo);
        EXPECT_EQ(p.GetPassSHA(), c.expected);
    }
}

TEST(LegacyDigest, StandardVectorsAndCollisionsOfTheByteRule)
{
    // The well-known value for "abc", which has only ASCII bytes, checks the digest itself apart
    // from the byte rule.
    EXPECT_EQ(CryptSHA256().SHA256(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The join has no separator, and characters sharing a low byte collide.
    EXPECT_EQ(HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("kowal")),
              HasloDigest::legacy(QStringLiteral("ja"), QStringLiteral("nkowal")));
    // Different passwords, one digest: a stored older digest for one of these also accepts the
    // other spelling.
    EXPECT_EQ(HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("źle")),
              HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("zle")));
    // "ś" lowers to itself, and its low byte equals that of "[", as this check asserts.
    EXPECT_EQ(HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("ś")),
              HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("[")));
    // Lowering works on the text before the byte is cut, so "ł" keeps the capital-B low byte of
    // the header's rule while "b" stays small, and the digests differ.
    EXPECT_NE(HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("ł")),
              HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("b")));
}

TEST(LegacyDigest, VerifiesAsLegacyOnlyForTheRightPassword)
{
    // Stored from lower-case inputs; the checks below vary the case of the input and of the stored
    // text.
    const QString stored = HasloDigest::legacy(QStringLiteral("jan"), QStringLiteral("kot"));
    using M = HasloDigest::Match;
    // legacy lowers the login and the password, so capitals typed at login still give Legacy.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("JAN"), QStringLiteral("KOT"), stored), M::Legacy);
    // sameText lowers both sides, so a digest stored with capital hex digits still matches.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("kot"), stored.toUpper()), M::Legacy);
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("pies"), stored), M::No);
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("Admin"), QString(), QStringLiteral("Admin")), M::Legacy);
    // "admin" misses the exact-login rule, so its hashed digest is compared with the fixed text
    // and differs.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("admin"), QString(), QStringLiteral("Admin")), M::No);
    // A non-empty password with the login "Admin" is hashed as well, so it never equals the fixed
    // text.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("Admin"), QStringLiteral("x"), QStringLiteral("Admin")), M::No);
    // A plain stored text is not of the older form, and the test expects No.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("kot"), QStringLiteral("kot")), M::No);
    // An empty stored text fits no form either, even with an empty password.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QString(), QString()), M::No);
}

TEST(NewHash, SaltedSlowHashOfThePasswordAsTyped)
{
    // A low count keeps this test fast; the prefix check below reads the count back from the
    // stored text.
    HasloDigest::setIterations(1000);
    const QString stored = HasloDigest::make(QStringLiteral("Zażółć gęślą"));
    EXPECT_TRUE(SecretHash::isHash(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Zażółć")));
    EXPECT_NE(HasloDigest::make(QStringLiteral("Zażółć gęślą")), stored);  // a fresh salt each time
    using M = HasloDigest::Match;
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("Zażółć gęślą"), stored), M::Yes);
    // Neither the login nor letter case is folded into the new form.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("ktokolwiek"), QStringLiteral("Zażółć gęślą"), stored), M::Yes);
    // Letter case of the password counts in the new form, unlike in the older one.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("zażółć gęślą"), stored), M::No);
    // A trailing space is kept, not trimmed away.
    EXPECT_EQ(HasloDigest::verify(QStringLiteral("jan"), QStringLiteral("Zażółć gęślą "), stored), M::No);
    // The count is shared static state, and the next test asserts the default, so it must be
    // restored here. The EXPECTs above do not end the test, so this line runs even when one of
    // them fails.
    HasloDigest::setIterations(SecretHash::DefaultIterations);
}

TEST(NewHash, ProductionCountIsTheSlowDefault)
{
    // Stops at once if an earlier test left a lowered count behind.
    ASSERT_EQ(HasloDigest::iterations(), SecretHash::DefaultIterations);
    // A lower bound on the production cost that holds whatever the constant's value is.
    EXPECT_GE(HasloDigest::iterations(), 600000);
    const QString stored = HasloDigest::make(QStringLiteral("x"));
    // The count used is written into the stored text, after the algorithm name.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(SecretHash::DefaultIterations)));
}
