#pragma once
// Encryption of a message to one recipient's X.509 certificate as CMS enveloped data
// (DER), the form the payer opens with its private key. Everything stays in memory: the
// caller decides where, and whether, the bytes go to disk.
//
//   QString error;
//   const std::optional<cms::Recipient> to = cms::recipientFromKeyRing(p, s, r, &error);
//   QByteArray der;
//   if (!to || !cms::encrypt(plain, *to, der, &error))
//       return fail(error);
//
// Failures answer false / nullopt with a Polish sentence in `error`; nothing throws.
#include <QByteArray>
#include <QString>
#include <optional>

namespace cms {

// A checked recipient: its certificate (DER) and the content cipher, by its DER object
// identifier.
struct Recipient {
    QByteArray certificateDer;
    QByteArray cipherOidDer;
};

// The recipient held by a key record's three hexadecimal parts: P the certificate (DER),
// S the content cipher as a DER object identifier, R the SHA-256 digest of P. Refused when
// a part is missing or not hexadecimal, the certificate does not parse, the digest does
// not match or the cipher is not one of AES-128/192/256-CBC.
std::optional<Recipient> recipientFromKeyRing(const QString &hexP, const QString &hexS, const QString &hexR,
                                              QString *error = nullptr);

// `plain` as DER-encoded CMS EnvelopedData to the recipient (binary content, no MIME
// canonicalisation). False when the recipient is unusable or OpenSSL fails.
bool encrypt(const QByteArray &plain, const Recipient &to, QByteArray &der, QString *error = nullptr);

// Opens what encrypt() made with the recipient's private key (PEM, unencrypted) and its
// certificate (DER). For the payer's side and for checks.
bool decrypt(const QByteArray &der, const QByteArray &privateKeyPem, const QByteArray &certificateDer,
             QByteArray &plain, QString *error = nullptr);

}  // namespace cms
