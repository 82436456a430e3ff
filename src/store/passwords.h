#pragma once

#include <QString>

namespace tavrin {

// Salted slow password hashes (Argon2id through libsodium). Passwords are never stored in the clear.
namespace passwords {

// The hash to store for a password; empty when hashing failed (out of memory).
QString hash(const QString& password);

// Whether the typed password matches a stored hash. An empty stored value never matches, so an
// account without a password cannot be logged into.
bool verify(const QString& stored, const QString& typed);

// A new random password of that many digits, for an account made by the program.
QString generateDigits(int digits);

// Hashes made from now on use the cheapest parameters. For tests only, where hundreds of hashes
// would otherwise take minutes; verification reads the parameters from the hash itself.
void useFastHashingForTests();

} // namespace passwords
} // namespace tavrin
