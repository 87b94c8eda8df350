/*
 * Makes and checks self-describing secret hashes. hash() draws a random salt, runs
 * PBKDF2-HMAC-SHA256 through derive() and joins scheme, count, salt and digest with '$'. verify()
 * and isHash() share parse(), which accepts only that four-part text with an iteration count in
 * bounds. verify() then derives again with the stored salt and count and compares in constant
 * time.
 */
#include "platform/crypt/secrethash.h"
#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <stdexcept>

namespace SecretHash {
namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
// parse() demands exactly this digest length, which keeps the fixed-length compare in verify()
// inside both buffers.
constexpr int HashBytes = 32;
// A stored text asking for more work than this is refused rather than computed.
constexpr int MaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

std::optional<QByteArray> fromBase64(const QString &text)
{
    // AbortOnBase64DecodingErrors turns any character outside the alphabet, such as a '%%%' salt,
    // into failure. An empty part decodes cleanly to nothing, so it is refused separately.
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || text.isEmpty())
        return std::nullopt;
    return *r;
}

std::optional<Parsed> parse(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // toInt accepts a leading '+', so "+1000" would read as 1000; refusing it keeps one spelling
    // per count. The upper bound stops a stored text from forcing a count such as 999999999.
    if (!ok || iterations < 1 || iterations > MaxIterations || parts.at(1).startsWith(QLatin1Char('+')))
        return std::nullopt;
    const auto salt = fromBase64(parts.at(2));
    const auto digest = fromBase64(parts.at(3));
    // Base64 of 32 bytes is 44 characters ending in one '='; any other decoded length, such as the
    // 5 bytes of "c2hvcnQ=", is refused.
    if (!salt || !digest || salt->isEmpty() || digest->size() != HashBytes)
        return std::nullopt;
    return Parsed{iterations, *salt, *digest};
}

QByteArray derive(const QString &secret, const QByteArray &salt, int iterations)
{
    const QByteArray pass = secret.toUtf8();
    QByteArray out(HashBytes, '\0');
    // Any result other than 1 is OpenSSL's failure signal. verify() catches the exception; hash()
    // lets it propagate.
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

QString hash(const QString &secret, int iterations)
{
    // These are the same bounds parse() applies, so every text made here can be verified later.
    if (iterations < 1 || iterations > MaxIterations)
        throw std::invalid_argument("iteration count out of range");
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for the salt");
    const QByteArray digest = derive(secret, salt, iterations);
    // With 16 salt bytes this gives "pbkdf2-sha256$600000$" followed by 24 characters, '$' and 44
    // characters. Base64 uses no '$', so parse() splits it into exactly four parts.
    return Scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(digest.toBase64());
}

bool verify(const QString &secret, const QString &stored)
{
    const auto p = parse(stored);
    if (!p)
        return false;
    QByteArray computed;
    // A derivation failure counts as a mismatch, so verify() reports false instead of throwing.
    try {
        computed = derive(secret, p->salt, p->iterations);
    } catch (const std::exception &) {
        return false;
    }
    // The time CRYPTO_memcmp takes does not depend on where the first differing byte lies.
    return CRYPTO_memcmp(computed.constData(), p->digest.constData(), HashBytes) == 0;
}

bool isHash(const QString &stored)
{
    // Only the form is checked and no key is derived, so the cost does not grow with the iteration
    // count.
    return parse(stored).has_value();
}

}  // namespace SecretHash
