/*
 * Builds and opens CMS enveloped data for a single recipient certificate with OpenSSL, all in
 * memory. recipientFromKeyRing decodes and checks the three hexadecimal parts of a key record.
 * encrypt and decrypt parse the certificate again from the bytes they are given. OpenSSL objects
 * live in unique_ptr aliases that free them with the matching OpenSSL call. Every failure goes
 * through fail(), which drains OpenSSL's error queue into the error log and appends the program's
 * reason for the first error to the Polish sentence. encrypt and decrypt clear the queue on entry,
 * so fail() sees only their own errors.
 */
#include "platform/crypt/cmsenvelope.h"
#include "platform/core/reasons.h"
#include <QCryptographicHash>
#include <QStringList>
#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace cms {

namespace {

// Carries the OpenSSL free function as a template argument, so each alias below frees its object
// with the right call and needs no stored deleter.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Content = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Oid = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;
// Leaves the certificates alone, because the certificate pushed in encrypt() is still owned by its
// Cert.
void freeCertStack(STACK_OF(X509) *s)
{
    sk_X509_free(s);  // the stack only borrows its certificates
}
using CertStack = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertStack>>;

// The kind of failure OpenSSL's first queued error tells.
reasons::Encryption kindOf(unsigned long code)
{
    using reasons::Encryption;
    // An allocation failure wins, whichever library reported it. Otherwise the library picks the
    // kind, and among CMS errors only an unsuitable key type or an unknown identifier counts as a
    // key fault. A PEM parse error, for example, reads as a bad certificate.
    if (ERR_GET_REASON(code) == ERR_R_MALLOC_FAILURE)
        return Encryption::NoMemory;
    switch (ERR_GET_LIB(code)) {
    case ERR_LIB_ASN1:
    case ERR_LIB_X509:
    case ERR_LIB_PEM: return Encryption::BadCertificate;
    case ERR_LIB_CMS:
        switch (ERR_GET_REASON(code)) {
        case CMS_R_NOT_SUPPORTED_FOR_THIS_KEY_TYPE:
        case CMS_R_UNKNOWN_ID: return Encryption::KeyUnsuitable;
        default: break;
        }
        break;
    case ERR_LIB_EVP: return Encryption::KeyUnsuitable;
    default: break;
    }
    return Encryption::Other;
}

// The sentence and, when OpenSSL said why, its reason from the program's table; OpenSSL's
// own words go to the error log.
bool fail(QString *error, const QString &sentence, bool withOpenSsl = true)
{
    QString reason;
    if (withOpenSsl) {
        // The first queued error decides the kind, so it is peeked before the loop empties the
        // queue into said.
        if (const unsigned long code = ERR_peek_error()) {
            QStringList said;
            while (const unsigned long queued = ERR_get_error()) {
                char buf[256];
                ERR_error_string_n(queued, buf, sizeof buf);
                said << QString::fromLatin1(buf);
            }
            reason = QStringLiteral(" [%1]").arg(
                reasons::logOriginal(reasons::encryption(kindOf(code)), said.join(QStringLiteral("; "))));
        }
    }
    // Cleared even when withOpenSsl is false, so no stale error reaches the next failure.
    ERR_clear_error();
    // A null error only drops the message; the call still answers false.
    if (error)
        *error = sentence + reason;
    return false;
}

Cert parseCertificate(const QByteArray &der)
{
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    Cert cert(d2i_X509(nullptr, &p, long(der.size())));
    // The whole part must be the certificate, nothing before or after it.
    if (cert && p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size())
        cert.reset();
    return cert;
}

// Only the CBC ciphers that CMS enveloped data carries everywhere.
const EVP_CIPHER *cipherOf(const QByteArray &oidDer)
{
    const auto *p = reinterpret_cast<const unsigned char *>(oidDer.constData());
    Oid oid(d2i_ASN1_OBJECT(nullptr, &p, long(oidDer.size())));
    if (!oid)
        return nullptr;
    // Any other identifier gives null, even a valid one naming another cipher.
    switch (OBJ_obj2nid(oid.get())) {
    case NID_aes_128_cbc: return EVP_aes_128_cbc();
    case NID_aes_192_cbc: return EVP_aes_192_cbc();
    case NID_aes_256_cbc: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

std::optional<QByteArray> fromHex(const QString &hex)
{
    const QString t = hex.trimmed();
    // After trimming, an empty text or an odd length cannot be whole bytes. For example, "abc" is
    // refused, while "0a1B" gives two bytes.
    if (t.isEmpty() || t.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return std::nullopt;
    return QByteArray::fromHex(t.toLatin1());
}

QByteArray bioBytes(BIO *b)
{
    char *data = nullptr;
    // The memory BIO keeps ownership of data, so the QByteArray copies it before the BIO is freed.
    const long n = BIO_get_mem_data(b, &data);
    return QByteArray(data, qsizetype(n));
}

}  // namespace

std::optional<Recipient> recipientFromKeyRing(const QString &hexP, const QString &hexS, const QString &hexR,
                                              QString *error)
{
    const std::optional<QByteArray> cert = fromHex(hexP);
    const std::optional<QByteArray> cipher = fromHex(hexS);
    const std::optional<QByteArray> digest = fromHex(hexR);
    // These two checks come before any OpenSSL call, so fail() is told not to read OpenSSL's
    // queue.
    if (!cert || !cipher || !digest) {
        fail(error, QStringLiteral("Klucz do szyfrowania jest niekompletny lub uszkodzony."), false);
        return std::nullopt;
    }
    // The digest is compared before parsing, so a certificate that does not match its record is
    // refused without OpenSSL.
    if (QCryptographicHash::hash(*cert, QCryptographicHash::Sha256) != *digest) {
        fail(error, QStringLiteral("Certyfikat klucza do szyfrowania nie zgadza się z jego skrótem."), false);
        return std::nullopt;
    }
    if (!parseCertificate(*cert)) {
        fail(error, QStringLiteral("Certyfikat klucza do szyfrowania jest nieprawidłowy."));
        return std::nullopt;
    }
    if (!cipherOf(*cipher)) {
        fail(error, QStringLiteral("Klucz do szyfrowania wskazuje nieznany szyfr."));
        return std::nullopt;
    }
    // Only the checked bytes are kept; encrypt() parses them again.
    return Recipient{*cert, *cipher};
}

bool encrypt(const QByteArray &plain, const Recipient &to, QByteArray &der, QString *error)
{
    ERR_clear_error();
    Cert cert = parseCertificate(to.certificateDer);
    if (!cert)
        return fail(error, QStringLiteral("Certyfikat odbiorcy jest nieprawidłowy."));
    const EVP_CIPHER *cipher = cipherOf(to.cipherOidDer);
    if (!cipher)
        return fail(error, QStringLiteral("Nieznany szyfr klucza do szyfrowania."), false);

    // cert is declared before recipients, so the stack is freed first and the certificate after
    // it.
    CertStack recipients(sk_X509_new_null());
    if (!recipients || !sk_X509_push(recipients.get(), cert.get()))
        return fail(error, QStringLiteral("Nie można przygotować szyfrowania."));
    // The memory BIO reads plain in place instead of owning a copy, so plain must outlive in.
    Bio in(BIO_new_mem_buf(plain.constData(), int(plain.size())));
    if (!in)
        return fail(error, QStringLiteral("Nie można przygotować szyfrowania."));
    // CMS_BINARY keeps the bytes exactly as given, with no MIME line-ending conversion.
    Content envelope(CMS_encrypt(recipients.get(), in.get(), cipher, CMS_BINARY));
    if (!envelope)
        return fail(error, QStringLiteral("Szyfrowanie komunikatu nie powiodło się."));
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || i2d_CMS_bio(out.get(), envelope.get()) != 1)
        return fail(error, QStringLiteral("Zapis zaszyfrowanego komunikatu nie powiódł się."));
    der = bioBytes(out.get());
    return true;
}

bool decrypt(const QByteArray &der, const QByteArray &privateKeyPem, const QByteArray &certificateDer,
             QByteArray &plain, QString *error)
{
    ERR_clear_error();
    Cert cert = parseCertificate(certificateDer);
    if (!cert)
        return fail(error, QStringLiteral("Certyfikat odbiorcy jest nieprawidłowy."));
    Bio keyIn(BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size())));
    // There is no password callback, so only an unencrypted PEM key can be read.
    Key key(keyIn ? PEM_read_bio_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key)
        return fail(error, QStringLiteral("Klucz prywatny jest nieprawidłowy."));
    Bio in(BIO_new_mem_buf(der.constData(), int(der.size())));
    Content envelope(in ? d2i_CMS_bio(in.get(), nullptr) : nullptr);
    if (!envelope)
        return fail(error, QStringLiteral("To nie jest zaszyfrowany komunikat."));
    Bio out(BIO_new(BIO_s_mem()));
    // The certificate lets CMS_decrypt pick this recipient's entry in the envelope.
    if (!out || CMS_decrypt(envelope.get(), key.get(), cert.get(), nullptr, out.get(), CMS_BINARY) != 1)
        return fail(error, QStringLiteral("Odszyfrowanie komunikatu nie powiodło się."));
    plain = bioBytes(out.get());
    return true;
}

}  // namespace cms
