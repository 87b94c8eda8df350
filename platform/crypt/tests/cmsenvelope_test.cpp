/*
 * Tests the CMS envelope layer: building a recipient from three hex-encoded key ring parts,
 * encrypting to it, and decrypting through both cms::decrypt and the external openssl cms tool.
 * Each test reads the certificate and key from the files named by DZ_PAYER_CERT and DZ_PAYER_KEY
 * through StandIn. The failure tests expect every error to come back as false with a non-empty
 * message, and the output buffer left as it was.
 */
#include "platform/crypt/cmsenvelope.h"
#include "testsupport/wait.h"
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const char *path)
{
    QFile f(QString::fromUtf8(path));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A missing file yields an empty array, and the later checks then fail.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll();
}

QString hex(const QByteArray &b)
{
    // Upper case, so the lower-case case in the key ring test exercises a second spelling of the
    // same bytes.
    return QString::fromLatin1(b.toHex().toUpper());
}

// DER object identifiers of the content ciphers.
const QByteArray kAes256Cbc = QByteArray::fromHex("060960864801650304012A");
const QByteArray kAes128Cbc = QByteArray::fromHex("0609608648016503040102");
const QByteArray kAes256Gcm = QByteArray::fromHex("060960864801650304012E");
const QByteArray kDesEde3Cbc = QByteArray::fromHex("06082A864886F70D0307");

struct StandIn {
    QByteArray cert = readFile(DZ_PAYER_CERT);
    QByteArray key = readFile(DZ_PAYER_KEY);
    // The third key ring part: the upper-case hex SHA-256 of the certificate's DER bytes.
    QString digest() const { return hex(QCryptographicHash::hash(cert, QCryptographicHash::Sha256)); }
};

TEST(CmsEnvelope, KeyRingPartsAreCheckedBeforeUse)
{
    const StandIn s;
    QByteArray otherCert = s.cert;
    // Flipping the lowest bit of the fifth byte from the end changes the certificate, so its
    // SHA-256 no longer matches s.digest().
    otherCert[otherCert.size() - 5] = char(otherCert[otherCert.size() - 5] ^ 0x01);
    const QByteArray garbage("not a certificate");
    struct Case {
        const char *what;
        QString p, sPart, r;
        bool usable;
    };
    // Each case is certificate hex, cipher identifier hex and digest hex. The garbage case carries
    // its own correct digest, so it can only be refused by parsing the content itself.
    const Case cases[] = {
        {"the seeded form", hex(s.cert), hex(kAes256Cbc), s.digest(), true},
        {"lower-case hex, AES-128", hex(s.cert).toLower(), hex(kAes128Cbc), s.digest(), true},
        {"certificate missing", QString(), hex(kAes256Cbc), s.digest(), false},
        {"certificate changed, digest old", hex(otherCert), hex(kAes256Cbc), s.digest(), false},
        {"not a certificate, digest fits",
         hex(garbage), hex(kAes256Cbc), hex(QCryptographicHash::hash(garbage, QCryptographicHash::Sha256)), false},
        {"digest not hexadecimal", hex(s.cert), hex(kAes256Cbc), QStringLiteral("XYZ"), false},
        {"cipher unknown (GCM)", hex(s.cert), hex(kAes256Gcm), s.digest(), false},
        {"cipher unknown (3DES)", hex(s.cert), hex(kDesEde3Cbc), s.digest(), false},
        {"cipher missing", hex(s.cert), QString(), s.digest(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::optional<cms::Recipient> r = cms::recipientFromKeyRing(c.p, c.sPart, c.r, &error);
        EXPECT_EQ(r.has_value(), c.usable);
        // Success and an empty error must go together: every refusal explains itself, and an
        // accepted entry writes no error.
        EXPECT_EQ(error.isEmpty(), c.usable) << error.toStdString();
        if (r) {
            // The recipient holds the decoded DER bytes, so both hex spellings yield the same
            // certificate.
            EXPECT_EQ(r->certificateDer, s.cert);
        }
    }
}

TEST(CmsEnvelope, RoundTripThroughTheApiAndTheOpensslTool)
{
    const StandIn s;
    QString error;
    const std::optional<cms::Recipient> to = cms::recipientFromKeyRing(hex(s.cert), hex(kAes256Cbc), s.digest(), &error);
    ASSERT_TRUE(to) << error.toStdString();

    // Binary content with line ends of both kinds and bytes above 0x7F must come back unchanged.
    QByteArray plain("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<komunikat a=\"\xB9\xE6\"/>\n");
    // A NUL and a lone carriage return make any text-mode conversion or C-string truncation show
    // up in the comparison.
    plain.append('\0').append("\r\r\n");
    QByteArray der;
    ASSERT_TRUE(cms::encrypt(plain, *to, der, &error)) << error.toStdString();
    // A fragment of the plain text must not appear in the envelope in clear.
    EXPECT_FALSE(der.contains("komunikat"));

    QByteArray back;
    ASSERT_TRUE(cms::decrypt(der, s.key, s.cert, back, &error)) << error.toStdString();
    EXPECT_EQ(back, plain);

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("m.xms")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(der);
    f.close();
    QProcess openssl;
    // -binary stops openssl from translating line ends, so its output can be compared byte for
    // byte with plain.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("cms"), QStringLiteral("-decrypt"), QStringLiteral("-inform"), QStringLiteral("DER"),
                   QStringLiteral("-binary"), QStringLiteral("-in"), f.fileName(), QStringLiteral("-inkey"),
                   QStringLiteral(DZ_PAYER_KEY)});
    // ASSERT, so that the exit code and output are read only from a process that has ended.
    ASSERT_TRUE(testsupport::finished(openssl));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    EXPECT_EQ(openssl.readAllStandardOutput(), plain);
}

TEST(CmsEnvelope, FailuresAreReportedNotThrown)
{
    const StandIn s;
    QString error;
    QByteArray out("unchanged");
    // Both recipients must be refused: bytes that are no certificate, and the GCM cipher that the
    // key ring test also rejects.
    EXPECT_FALSE(cms::encrypt("x", cms::Recipient{QByteArray("bad"), kAes256Cbc}, out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(cms::encrypt("x", cms::Recipient{s.cert, kAes256Gcm}, out, &error));
    // out keeps its earlier contents after both failures.
    EXPECT_EQ(out, "unchanged");

    struct Case {
        const char *what;
        QByteArray der, key;
    };
    QByteArray der;
    ASSERT_TRUE(cms::encrypt("tekst", cms::Recipient{s.cert, kAes256Cbc}, der));
    // Half an envelope: it begins as valid DER but ends early.
    QByteArray cut = der.left(der.size() / 2);
    const Case cases[] = {
        {"not CMS", QByteArray("plain text"), s.key},
        {"truncated", cut, s.key},
        {"no key", der, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        QByteArray plain("unchanged");
        EXPECT_FALSE(cms::decrypt(c.der, c.key, s.cert, plain, &error));
        EXPECT_FALSE(error.isEmpty());
        // A failed decrypt must write no partial plain text.
        EXPECT_EQ(plain, "unchanged");
    }
}

}  // namespace
