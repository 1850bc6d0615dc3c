/*
 * Binds keys to callbacks on one window through form::key; button keys take the same path.
 */
#include "framework/commandkeys.h"

#include "framework/forms.h"

#include <QPushButton>
#include <QWidget>

namespace kv::ui {

CommandKeys::CommandKeys(QWidget* window) : QObject(window), window_(window) {}

void CommandKeys::add(const QKeySequence& key, const std::function<void()>& run) { form::key(window_, key, run); }

void CommandKeys::press(const QKeySequence& key, QPushButton* button) {
    // Captures the bare pointer, so `button` must live as long as the key; its enabled state is
    // read at each press.
    add(key, [button] {
        if (button->isEnabled()) button->click();
    });
}

}  // namespace kv::ui
