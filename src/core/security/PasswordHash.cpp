/*
 * Wraps libsodium's crypto_pwhash_str for storing passwords. Both hash and verify first make sure
 * sodium_init has succeeded and return empty or false when it has not.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace {

bool ready()
{
    // The function-local static runs sodium_init once, and the result is kept for every later
    // call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}

namespace PasswordHash {

QString hash(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // The encoded hash string is ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    // Matches every Argon2 variant's encoded prefix, $argon2i as well as $argon2id.
    return stored.startsWith(QStringLiteral("$argon2"));
}

bool verify(const QString &stored, const QString &password)
{
    if (!ready() || !isHash(stored))
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

}
