/*
 * Wraps an ICU collator in an untyped handle: open() makes it, compare() orders texts with it and
 * falls back to their bytes, and close() frees it.
 */
#include "namecollation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace kv::namecollation {

void* open(const char** errorName) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh", &status);
    // Digits and Latin letters before Chinese, as Chinese systems list names ("zh" alone puts
    // Chinese first); the Chinese among themselves by pinyin.
    if (U_SUCCESS(status)) ucol_setReorderCodes(collator, nullptr, 0, &status);
    // Catches a failure of either step above; when only the reordering failed, the collator
    // already exists and must be closed here.
    if (U_FAILURE(status) || !collator) {
        if (collator) ucol_close(collator);
        if (errorName) *errorName = u_errorName(U_FAILURE(status) ? status : U_INTERNAL_PROGRAM_ERROR);
        return nullptr;
    }
    return collator;
}

int compare(void* collator, int n1, const void* s1, int n2, const void* s2) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(s1), n1,
                                                static_cast<const char*>(s2), n2, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    // Also reached when ICU reports an error. If the shared length is equal, the shorter text
    // comes first: "ab" before "abc".
    const int c = std::memcmp(s1, s2, static_cast<size_t>(std::min(n1, n2)));
    return c != 0 ? c : (n1 < n2 ? -1 : n1 > n2 ? 1 : 0);
}

void close(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

}  // namespace kv::namecollation
