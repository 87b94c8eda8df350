// The seeded key record carries what the report encryption needs: a report encrypted
// to it opens with the stand-in payer's private key (held only by the tests).
#include "migratedb.h"
#include "schema/payerkey.h"
#include <QCryptographicHash>
#include <QFile>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <memory>

namespace {

using schematest::BranchDb;

// Adapts an OpenSSL free function into a unique_ptr deleter, so each handle below is released when
// it leaves scope.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
// sk_X509_free releases the stack only, not the certificates in it. The certificate pushed below
// stays owned by cert and is freed once.
void freeCerts(STACK_OF(X509) *s)
{
    sk_X509_free(s);
}
using Certs = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCerts>>;
using Obj = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;

// Copies the current contents of a memory BIO into a QByteArray; the BIO keeps its own buffer.
QByteArray bioBytes(BIO *b)
{
    char *data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return QByteArray(data, int(n));
}

// Reads the seeded key record and checks its fields against the certificate it holds. It then
// encrypts a report to that certificate and decrypts it with the fixture's private key.
TEST_F(BranchDb, KeyRecordEncryptsForTheStandInPayer)
{
    migrate();
    const Recordset rs = conn->query(QStringLiteral(
        "SELECT Wersja, KeyID, Binary_Value_P, Binary_Value_S, Binary_Value_R, DataOd, DataInstal FROM LIB_CRYPT_CONFIG"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt64(), 1);
    EXPECT_EQ(rs.value(1).kind(), Value::Kind::Decimal);
    EXPECT_EQ(rs.value(1).toInt64(), std::int64_t(PayerKey::KeyId));
    EXPECT_EQ(rs.value(5), Value(QDate(2005, 11, 1)));
    EXPECT_EQ(rs.value(6), Value(QDate::currentDate()));

    const QByteArray der = QByteArray::fromHex(rs.value(2).text().toLatin1());
    const QByteArray cipherOid = QByteArray::fromHex(rs.value(3).text().toLatin1());
    // Binary_Value_R must be the SHA-256 of the certificate's DER bytes, which Binary_Value_P
    // holds hex-encoded.
    EXPECT_EQ(QByteArray::fromHex(rs.value(4).text().toLatin1()), QCryptographicHash::hash(der, QCryptographicHash::Sha256));

    // d2i functions advance the pointer they are given, so a copy of the data pointer is passed.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    Cert cert(d2i_X509(nullptr, &p, der.size()));
    ASSERT_TRUE(cert);
    // The certificate's serial number must equal the record's KeyID.
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(cert.get())), long(PayerKey::KeyId));
    const auto *o = reinterpret_cast<const unsigned char *>(cipherOid.constData());
    Obj oid(d2i_ASN1_OBJECT(nullptr, &o, cipherOid.size()));
    ASSERT_TRUE(oid);
    const EVP_CIPHER *cipher = EVP_get_cipherbyobj(oid.get());
    ASSERT_EQ(cipher, EVP_aes_256_cbc());

    // Encrypt a report as the export does, then open it with the fixture key.
    const QByteArray report = QStringLiteral("<?xml version=\"1.0\"?><komunikat>zażółć</komunikat>").toUtf8();
    Certs recipients(sk_X509_new_null());
    sk_X509_push(recipients.get(), cert.get());
    // The memory BIO reads report's buffer in place, so report must outlive in.
    Bio in(BIO_new_mem_buf(report.constData(), int(report.size())));
    Cms env(CMS_encrypt(recipients.get(), in.get(), cipher, CMS_BINARY));
    ASSERT_TRUE(env);
    Bio encrypted(BIO_new(BIO_s_mem()));
    ASSERT_EQ(i2d_CMS_bio(encrypted.get(), env.get()), 1);
    // The plaintext element name must not appear in the encrypted bytes.
    EXPECT_FALSE(bioBytes(encrypted.get()).contains(QByteArray("komunikat")));

    QFile keyFile(QStringLiteral(DZ_SCHEMA_TEST_DATA "/payer-standin.key"));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray pem = keyFile.readAll();
    Bio keyBio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(key);
    // Reads the content back from the same memory BIO that i2d_CMS_bio wrote to.
    Cms back(d2i_CMS_bio(encrypted.get(), nullptr));
    ASSERT_TRUE(back);
    Bio out(BIO_new(BIO_s_mem()));
    ASSERT_EQ(CMS_decrypt(back.get(), key.get(), cert.get(), nullptr, out.get(), CMS_BINARY), 1);
    EXPECT_EQ(bioBytes(out.get()), report);
}

}  // namespace
