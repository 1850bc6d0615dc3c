#pragma once

#include <QString>

namespace kv::passwords {

// Salted slow hash (argon2id through libsodium), stored in dlmm.
QString hash(const QString& password);
// True when `stored` is a hash made by hash().
bool isHash(const QString& stored);
// Checks a typed password against a stored hash. A stored value that is not a hash is a
// legacy clear text and is compared as it stands (the caller then replaces it by its hash).
bool verify(const QString& stored, const QString& typed);

// Tests make many users: let them use the cheapest cost the library allows.
void useMinimumCost(bool on);

// The first password of the built-in user of a new database: environment KV_ADMIN_PASSWORD,
// else the file "admin-password" in the program's config folder when only its owner can read it,
// else the documented default.
QString firstAdminPassword();
QString defaultAdminPassword();

}  // namespace kv::passwords
