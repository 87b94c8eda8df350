#include "platform/core/appconfig.h"
#include "platform/crypt/secrethash.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Few iterations keep the tests fast; the count travels in the stored text anyway.
constexpr int FastIterations = 1000;

TEST(SecretHash, VerifiesTheSecretItWasMadeFromAndNothingElse)
{
    struct Case {
        QString secret;
        QString other;
    };
    const Case cases[] = {
        {QStringLiteral("KD31MAGNETYKAL"), QStringLiteral("kd31magnetykal")},
        {QStringLiteral("zażółć gęślą jaźń"), QStringLiteral("zazolc gesla jazn")},
        {QString(), QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        const QString stored = SecretHash::hash(c.secret, FastIterations);
        EXPECT_TRUE(SecretHash::isHash(stored)) << stored.toStdString();
        EXPECT_TRUE(SecretHash::verify(c.secret, stored)) << c.secret.toStdString();
        EXPECT_FALSE(SecretHash::verify(c.other, stored)) << c.other.toStdString();
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(stored.contains(c.secret));
        }
    }
}

TEST(SecretHash, SaltsEachHashAndRecordsTheIterations)
{
    const QString a = SecretHash::hash(QStringLiteral("KD31MAGNETYKAL"), FastIterations);
    const QString b = SecretHash::hash(QStringLiteral("KD31MAGNETYKAL"), FastIterations);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_TRUE(SecretHash::verify(QStringLiteral("KD31MAGNETYKAL"), b));

    const QString standard = SecretHash::hash(QStringLiteral("x"));
    EXPECT_TRUE(standard.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(SecretHash::DefaultIterations)));
}

TEST(SecretHash, AgreesWithThePublishedPbkdf2Vector)
{
    // RFC 7914, PBKDF2-HMAC-SHA256 with P = "passwd", S = "salt", c = 1 (first 32 bytes).
    const QString stored = QStringLiteral("pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=");
    EXPECT_TRUE(SecretHash::verify(QStringLiteral("passwd"), stored));
    EXPECT_FALSE(SecretHash::verify(QStringLiteral("passwe"), stored));
}

TEST(SecretHash, RefusesTextsThatAreNotItsHashes)
{
    const QString good = SecretHash::hash(QStringLiteral("abc"), FastIterations);
    const QStringList parts = good.split(QLatin1Char('$'));
    const QString bad[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("KD31MAGNETYKAL"),
        QStringLiteral("sha256$1000$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$x$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$$") + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$%%%$") + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + QStringLiteral("$c2hvcnQ="),
        good + QStringLiteral("$extra"),
    };
    for (const QString &text : bad) {
        EXPECT_FALSE(SecretHash::isHash(text)) << text.toStdString();
        EXPECT_FALSE(SecretHash::verify(QStringLiteral("abc"), text)) << text.toStdString();
    }
}

// The built-in service code lives in the program only as this hash; it still opens the
// service functions with the code the supplier hands out, and nothing else.
TEST(SecretHash, TheBuiltInServiceCodeHashMatchesTheCode)
{
    const QString stored = AppConfig::defaultServiceCodeHash();
    EXPECT_TRUE(SecretHash::isHash(stored));
    EXPECT_TRUE(SecretHash::verify(QStringLiteral("KD31MAGNETYKAL"), stored));
    EXPECT_FALSE(SecretHash::verify(QStringLiteral("kd31magnetykal"), stored));
}

}  // namespace

// The strength of a new hash, pinned by literal floors rather than by the constants
// themselves: the iteration count recommended for PBKDF2-HMAC-SHA256, a salt of at
// least 128 bits and the whole 256-bit digest.
TEST(SecretHash, ANewHashKeepsToLiteralFloorsOfStrength)
{
    EXPECT_GE(SecretHash::DefaultIterations, 600000);
    const QStringList parts = SecretHash::hash(QStringLiteral("KD31MAGNETYKAL")).split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), "pbkdf2-sha256");
    EXPECT_GE(parts.at(1).toInt(), 600000);
    EXPECT_GE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
}
