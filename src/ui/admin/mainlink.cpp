/*
 * Passes a change of settings or rights on to the running program. An open main window does the
 * work itself; without one the session is refreshed directly, and an Error from that is shown in a
 * box without a parent window.
 */
#include "admin/mainlink.h"

#include "db/error.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/main.h"
#include "shell/session.h"
#include "shell/shellrules.h"

namespace kv::ui {

void reloadMainSettings(AppContext& ctx) {
    if (auto* main = ctx.windows.find<TForm_main>()) {
        main->reloadSettings();
        return;
    }
    try {
        ctx.session.reloadSettings();
    } catch (const Error& e) {
        error(nullptr, kCaption, e.message());
    }
}

void refreshMainRights(AppContext& ctx) {
    if (auto* main = ctx.windows.find<TForm_main>()) {
        main->refreshRights();
        return;
    }
    try {
        ShellRules::refreshRights(ctx.session);
    } catch (const Error& e) {
        error(nullptr, kCaption, e.message());
    }
}

}  // namespace kv::ui
