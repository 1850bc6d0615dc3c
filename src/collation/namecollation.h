#pragma once

// The order of names: ICU's Chinese collation (pinyin), with digits and Latin letters before
// Chinese. One implementation serves the programs (which register it on each SQLite connection)
// and the loadable SQLite extension that lets the sqlite3 shell read the name indexes, so both
// order alike to the byte. Plain ICU, no Qt: the extension carries nothing else.
namespace kv::namecollation {

// The name SQL uses for the collation ("... COLLATE zh").
inline constexpr char kName[] = "zh";

// A new collator for one connection, or nullptr with *errorName set to ICU's name of the error.
// Give it back with close(); SQLite does that when the connection that holds it closes.
void* open(const char** errorName);

// sqlite3_create_collation's comparison of two UTF-8 texts (lengths in bytes). Texts the collator
// holds equal (they differ only in characters it ignores) fall back to their bytes, so that the
// order is total and an index over the collation agrees with the column's plain equality.
int compare(void* collator, int n1, const void* s1, int n2, const void* s2);

void close(void* collator);

}  // namespace kv::namecollation
