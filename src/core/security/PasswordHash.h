#pragma once

#include <QString>

// Login and card passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str).
namespace PasswordHash {

// The hash of the password exactly as typed (blanks and case kept). Empty on failure (out of
// memory).
QString hash(const QString &password);
// True when `password`, exactly as typed, is the one `stored` was made from. A stored value
// that is not a hash never matches.
bool verify(const QString &stored, const QString &password);
bool isHash(const QString &stored);

}
