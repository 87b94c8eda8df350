/*
 * Builds the three hexadecimal parts of the payer's key record from the certificate embedded as a
 * resource and from a fixed object identifier, and recognises that certificate in a stored record.
 */
#include "schema/payerkey.h"
#include <QCryptographicHash>
#include <QFile>
#include <stdexcept>

namespace PayerKey {
namespace {

// DER of the object identifier 2.16.840.1.101.3.4.1.42 (aes-256-cbc).
const QByteArray Aes256CbcOid = QByteArray::fromHex("060960864801650304012A");

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace

QByteArray certificateDer()
{
    QFile file(QStringLiteral(":/schema/payer-standin.der"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the payer's certificate is missing from the program");
    return file.readAll();
}

QString partP()
{
    return hex(certificateDer());
}

QString partS()
{
    return hex(Aes256CbcOid);
}

QString partR()
{
    return hex(QCryptographicHash::hash(certificateDer(), QCryptographicHash::Sha256));
}

bool isStandIn(const QString &hexCertificate)
{
    try {
        // Surrounding whitespace and the case of the hex digits do not matter. The certificate is
        // read again on every call.
        return QByteArray::fromHex(hexCertificate.trimmed().toLatin1()) == certificateDer();
    } catch (const std::runtime_error &) {
        return false;  // nothing shipped to compare with: no record can be it
    }
}

}  // namespace PayerKey
