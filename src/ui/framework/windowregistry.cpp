/*
 * Keeps the open windows in the order they were added, through guarded pointers that turn null
 * when a window is destroyed. A window merely hidden stays listed and can still be found.
 */
#include "framework/windowregistry.h"

namespace kv::ui {

void WindowRegistry::add(QWidget* window, Kind kind) {
    if (!window) return;
    entries_.removeIf([](const Entry& e) { return e.window.isNull(); });
    entries_.append({window, QString::fromLatin1(window->metaObject()->className()), kind});
    // Qt clears guarded pointers before it emits destroyed, so the entry already tests as null
    // here.
    connect(window, &QObject::destroyed, this,
            [this] { entries_.removeIf([](const Entry& e) { return e.window.isNull(); }); });
}

QWidget* WindowRegistry::find(const QString& name) const {
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->window && (it->name == name || it->window->objectName() == name)) return it->window;
    return nullptr;
}

QList<QWidget*> WindowRegistry::documents() const {
    QList<QWidget*> out;
    for (const Entry& e : entries_)
        if (e.window && e.kind == Kind::Document) out << e.window;
    return out;
}

}  // namespace kv::ui
