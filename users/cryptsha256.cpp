/*
 * Builds the older byte form of a text and hashes it with OpenSSL's one-shot SHA-256, returning
 * the digest as lower-case hexadecimal.
 */
#include "users/cryptsha256.h"
#include <QByteArray>
#include <openssl/evp.h>
#include <memory>
#include <stdexcept>

QString CryptSHA256::SHA256(const QString &sMessage) const
{
    QByteArray bytes;
    bytes.reserve(sMessage.size());
    // One byte per UTF-16 unit, so a character beyond the BMP gives two bytes, one for each
    // surrogate.
    for (const QChar c : sMessage)
        bytes.append(char(c.unicode() & 0xFF));

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The length check holds the result to exactly 32 bytes, so the hex text is always 64 digits;
    // anything else throws.
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1
        || length != 32)
        throw std::runtime_error("SHA-256 failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}
