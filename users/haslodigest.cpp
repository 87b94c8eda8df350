/*
 * Tells which stored form a Haslo value has and checks a password against it. New salted hashes go
 * to SecretHash; older forms are rebuilt with legacy and compared without regard to letter case.
 * The PBKDF2 count is one function-local static that make, verifyNothing and setIterations share,
 * so a changed count takes effect on the next hash made.
 */
#include "users/haslodigest.h"
#include "platform/crypt/secrethash.h"
#include "users/cryptsha256.h"
#include <QByteArray>
#include <openssl/crypto.h>

namespace {

// Initialised on the first call, so the count is the default until setIterations runs.
int &iterationCount()
{
    static int count = SecretHash::DefaultIterations;
    return count;
}

bool isHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// The older program compared digests in the database, which ignored letter case.
bool sameText(const QString &a, const QString &b)
{
    const QByteArray x = a.toLower().toUtf8();
    const QByteArray y = b.toLower().toUtf8();
    // Lengths are compared first because CRYPTO_memcmp needs equal sizes; the byte comparison
    // itself takes the same time wherever the texts differ.
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

}  // namespace

QString HasloDigest::legacy(const QString &login, const QString &haslo)
{
    // Only this exact login with an empty password gets the fixed text; "admin" or "ADMIN" are
    // hashed like any other login.
    if (login == QLatin1String("Admin") && haslo.isEmpty())
        return QStringLiteral("Admin");
    return CryptSHA256().SHA256(login.toLower() + haslo.toLower());
}

QString HasloDigest::make(const QString &haslo)
{
    return SecretHash::hash(haslo, iterations());
}

HasloDigest::Match HasloDigest::verify(const QString &login, const QString &haslo, const QString &stored)
{
    // A new-form hash is tried first; a text of neither form gives No without any hashing.
    if (SecretHash::isHash(stored))
        return SecretHash::verify(haslo, stored) ? Match::Yes : Match::No;
    if (isLegacy(stored))
        return sameText(legacy(login, haslo), stored) ? Match::Legacy : Match::No;
    return Match::No;
}

bool HasloDigest::isLegacy(const QString &stored)
{
    return stored.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0 || isHexDigest(stored);
}

void HasloDigest::verifyNothing(const QString &haslo)
{
    // A hash of a fixed text with the current count; made once per count.
    static int madeWith = 0;
    static QString dummy;
    // The dummy is rebuilt only when the count changed, for example after setIterations(1000) in a
    // test, so its cost always matches a real hash at the current count.
    if (madeWith != iterations()) {
        dummy = SecretHash::hash(QStringLiteral("-"), iterations());
        madeWith = iterations();
    }
    (void)SecretHash::verify(haslo, dummy);
}

int HasloDigest::iterations()
{
    return iterationCount();
}

void HasloDigest::setIterations(int iterations)
{
    iterationCount() = iterations;
}
