#pragma once
// Salted slow hashes of secrets (passwords, the service access code), so that no
// secret is ever stored in clear. The stored text carries its own parameters:
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// PBKDF2-HMAC-SHA256 over the UTF-8 bytes of the secret, a random 16-byte salt and a
// 32-byte result. Raising the iteration count later leaves older texts verifiable.
#include <QString>

namespace SecretHash {

inline constexpr int DefaultIterations = 600000;

// A new stored text for `secret`, with a fresh random salt. Throws std::runtime_error
// only when the system's random source or the digest fails.
QString hash(const QString &secret, int iterations = DefaultIterations);

// True when `secret` matches the stored text; false for a different secret and for any
// text that is not a well-formed hash of this kind. The comparison takes constant time.
bool verify(const QString &secret, const QString &stored);

// True when `stored` has the form above (it says nothing about which secret it holds).
bool isHash(const QString &stored);

}  // namespace SecretHash
