/*
 * Hashes, checks and generates passwords through libsodium, which ready() sets up on first use;
 * when that set-up fails every call gives an empty text or false. hash() reads g_fast on each
 * call, so useFastHashingForTests() changes only hashes made after it.
 */
#include "passwords.h"

#include <sodium.h>

#include <atomic>

namespace tavrin::passwords {

namespace {

std::atomic<bool> g_fast{false};

bool ready()
{
    // The function-local static calls sodium_init() once, even from several threads, and keeps its
    // outcome for every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

QString generateDigits(int digits)
{
    if (!ready())
        return {};
    QString text;
    for (int i = 0; i < digits; ++i)
        text += QChar(u'0' + static_cast<char16_t>(randombytes_uniform(10)));
    return text;
}

QString hash(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), ops, mem) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty() || !ready())
        return false;
    const QByteArray h = stored.toLatin1();
    // A text of crypto_pwhash_STRBYTES bytes or more cannot fit the terminated buffer the verifier
    // reads, so it is refused first.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) ==
           0;
}

void useFastHashingForTests()
{
    g_fast = true;
}

} // namespace tavrin::passwords
