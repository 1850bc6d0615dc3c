#pragma once

#include <QString>

namespace kv {

class Session;

// True when the RightsString holds the token "*" + code + "@" (letter case ignored).
// qx1 is not granted by the tokens of qx10 or qx100. An empty RightsString grants nothing.
bool hasRight(const QString& rightsString, const QString& code);
bool hasRight(const Session& session, const QString& code);

}  // namespace kv
