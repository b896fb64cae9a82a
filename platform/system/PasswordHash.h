#pragma once
// Stored passwords: a salted, slow hash, never the password itself.
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// PBKDF2-HMAC-SHA256 with a random 16-byte salt and a 32-byte hash.

#include <QString>

namespace pv::system {

constexpr int DefaultPasswordIterations = 120000;

// A new stored form of `password` (a fresh salt every time).
QString hashPassword(const QString& password, int iterations = DefaultPasswordIterations);

// Whether `password` matches the stored form. False for anything that is not
// a stored form this routine understands (an empty or plain-text value, a
// wrong count of parts, a bad iteration count). The hashes are compared in
// constant time.
bool verifyPassword(const QString& password, const QString& stored);

} // namespace pv::system
