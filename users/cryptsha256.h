#pragma once
// SHA-256 of a text the way the older program formed its password digests: every UTF-16
// code unit contributes one byte, its low 8 bits (so "ł" gives 0x42 and "ź" the same
// byte as "z"). The result is 64 lower-case hexadecimal digits. Only the older digests
// of the users database need it; new passwords are stored as salted slow hashes.
#include <QString>

class CryptSHA256 {
public:
    // Throws std::runtime_error when the digest library fails.
    QString SHA256(const QString &sMessage) const;
};
