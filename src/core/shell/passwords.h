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

// The first password of the built-in user of a new database: environment KV_ADMIN_PASSWORD (used
// once), else the file "admin-password" in the program's config folder, else the documented
// default. A file that is not the user's own regular file, or that others may read or write, is
// refused: throws Error with the message (see readPasswordFile).
QString firstAdminPassword();
// Takes KV_ADMIN_PASSWORD out of the environment and keeps it for firstAdminPassword(); called at
// start, before any other program can be started from this one.
void takeEnvironmentPassword();
QString passwordFilePath();
// The first line of a password file ("" when there is none). Only a regular file of the user's
// own that no one else may read or write is used: a symbolic link (also one to such a file), a
// folder or device, another user's file or one others may reach throws Error with the message.
QString readPasswordFile(const QString& path);
QString defaultAdminPassword();

}  // namespace kv::passwords
