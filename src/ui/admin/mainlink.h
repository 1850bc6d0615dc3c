#pragma once

namespace kv::ui {

struct AppContext;

// After a settings save: the main window's settings reload (Btn_xtcs_sx), or the session's own
// reload when no main window is open.
void reloadMainSettings(AppContext& ctx);
// After the logged-in user's rights changed: the main window's rights refresh (BitBtn_qx), or
// the session's own when no main window is open.
void refreshMainRights(AppContext& ctx);

}  // namespace kv::ui
