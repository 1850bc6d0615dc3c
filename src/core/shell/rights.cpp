/*
 * Tests a right by substring search, either in a given rights string or in the one held by the
 * session's login state.
 */
#include "shell/rights.h"

#include "shell/session.h"

namespace kv {

bool hasRight(const QString& rightsString, const QString& code) {
    // Without this check an empty code would search for the bare token "*@".
    if (rightsString.isEmpty() || code.isEmpty()) return false;
    const QString token = QStringLiteral("*") + code + QStringLiteral("@");
    return rightsString.contains(token, Qt::CaseInsensitive);
}

bool hasRight(const Session& session, const QString& code) { return hasRight(session.login().userRights, code); }

}  // namespace kv
