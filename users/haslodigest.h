#pragma once
// The stored forms of a password in the column Haslo of T_User.
//
// New form: a salted slow hash of the password as typed (SecretHash, PBKDF2-HMAC-SHA256
// with its parameters in the text), so letter case counts and the login is not part of it.
//
// Older form, written by the earlier program and still found in existing files: the
// SHA-256 (CryptSHA256) of the lower-cased login followed directly by the lower-cased
// password, or the fixed text "Admin" for the login "Admin" (exactly) with an empty
// password. It still verifies; the login then replaces it by the new form.
//
// Every comparison takes constant time; nothing here logs or shows a password.
#include <QString>

class HasloDigest {
public:
    enum class Match {
        No,      // wrong password, or a stored text of no known form
        Yes,     // matches a new-form hash
        Legacy,  // matches an older digest, which should be replaced now
    };

    // The older digest of a login and a password, taken exactly as given.
    static QString legacy(const QString &login, const QString &haslo);
    // A new stored text for the password (fresh salt each call).
    static QString make(const QString &haslo);
    static Match verify(const QString &login, const QString &haslo, const QString &stored);
    // True for a text of the older form ("Admin" or 64 hexadecimal digits).
    static bool isLegacy(const QString &stored);
    // Does the work of one verification without any stored text, so that an unknown
    // login costs as much time as a known one.
    static void verifyNothing(const QString &haslo);

    // PBKDF2 iterations of new hashes; tests lower it to stay fast. Stored texts carry
    // their own count, so hashes made with any count keep verifying.
    static int iterations();
    static void setIterations(int iterations);
};
