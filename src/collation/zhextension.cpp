// The name collation as a loadable SQLite extension, for the sqlite3 shell and other tools:
//   sqlite3 Kvwxdb.db
//   sqlite> .load /usr/lib/korvex/kv_zh
// registers "zh" on that connection, so the name indexes can be read, checked and rebuilt.
#include "namecollation.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int registerOn(sqlite3* db, char** errorMessage) {
    const char* why = nullptr;
    void* collator = kv::namecollation::open(&why);
    if (!collator) {
        if (errorMessage) *errorMessage = sqlite3_mprintf("cannot open the ICU collator \"zh\": %s", why ? why : "?");
        return SQLITE_ERROR;
    }
    // SQLite closes the collator with the connection, but not when the registration fails.
    const int rc = sqlite3_create_collation_v2(db, kv::namecollation::kName, SQLITE_UTF8, collator,
                                               kv::namecollation::compare, kv::namecollation::close);
    if (rc != SQLITE_OK) {
        kv::namecollation::close(collator);
        if (errorMessage) *errorMessage = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    }
    return rc;
}

}  // namespace

extern "C" {

// The entry point SQLite looks for first, whatever the file is called.
__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                                                   const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return registerOn(db, errorMessage);
}

}
