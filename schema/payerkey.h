#pragma once
// The payer's key record that the migration seeds into LIB_CRYPT_CONFIG. Exported
// reports are encrypted as CMS enveloped data to the payer's X.509 certificate; the
// record carries, as hexadecimal text:
//   Binary_Value_P  the certificate (DER),
//   Binary_Value_S  the content cipher as a DER object identifier (AES-256-CBC),
//   Binary_Value_R  the SHA-256 digest of the certificate, to check P before use.
// The certificate shipped is a stand-in of our own: its private key exists only among
// the test fixtures, never in a database or the program. Both were made once with
//   openssl req -x509 -newkey rsa:2048 -nodes -days 36500 -sha256 -set_serial 2849105395
//     -subj "/C=PL/O=Duzedaviva test stand-in/CN=JUV payer stand-in (not a real key)"
//     -outform DER -out data/payer-standin.der -keyout tests/data/payer-standin.key
// The payer's real certificate goes into the key ring as a record of a higher version
// (README: "The payer's certificate"); while the stand-in is the current record, the export
// warns that the payer cannot read what it encrypts.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace PayerKey {

// The key identifier (KeyID), also the certificate's serial number.
inline constexpr std::uint32_t KeyId = 2849105395u;

QByteArray certificateDer();  // throws std::runtime_error when it is missing
QString partP();
QString partS();
QString partR();

// True when the hexadecimal certificate text of a key record (its Binary_Value_P) is the
// stand-in above.
bool isStandIn(const QString &hexCertificate);

}  // namespace PayerKey
