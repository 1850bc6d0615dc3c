#pragma once

#include <QString>

namespace kv {

class Session;

// Appends one row to the action log kv_xtgl_xtrz: CurrentUser, the action text, today's date,
// the time "HH:mm:ss" and the computer name. A failing append throws DbError.
void writeLog(const Session& session, const QString& action);

}  // namespace kv
