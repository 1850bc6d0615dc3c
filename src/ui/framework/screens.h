#pragma once

#include "shell/numbering.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace kv {
class DataPlace;
class Session;
}  // namespace kv

namespace kv::ui {

class WindowRegistry;
class ScreenCatalog;

// What every window gets: the session (connections, login state, settings), the data folder,
// the registry of open windows and the catalogue of screens it may open.
struct AppContext {
    Session& session;
    const DataPlace& place;
    WindowRegistry& windows;
    const ScreenCatalog& screens;
};

// Settings an opener gives a screen before showing it: caption, page, and texts and visibility
// of named controls (labels, tab captions, mode boxes). A document gets its number too.
struct ScreenArgs {
    QString caption;        // replaces the window title when set
    QString captionSuffix;  // appended to the window title
    int page = -1;          // page of the page control `pageControl`
    QString pageControl = QStringLiteral("PageControl1");
    QMap<QString, QString> texts;   // object name -> text (QLabel, QLineEdit, button, or tab page)
    QMap<QString, bool> visible;    // object name -> shown
    QStringList hiddenTabs;         // tab pages (object names) whose tab is hidden
    std::optional<DocKind> docKind; // documents: the kind and its reserved number
    QString docNumber;
    QString docNumberBox;           // object name of the number box

    QString text(const QString& name) const { return texts.value(name); }
};

// Applies the generic part of ScreenArgs to a window by its controls' object names.
void applyScreenArgs(QWidget* screen, const ScreenArgs& args);

// The screens that exist, by class name. Each subsystem registers its screens once at start-up.
class ScreenCatalog {
public:
    using Factory = std::function<QWidget*(AppContext&, QWidget* parent, const ScreenArgs&)>;

    void add(const QString& name, Factory factory) { factories_.insert(name, std::move(factory)); }
    bool has(const QString& name) const { return factories_.contains(name); }
    // The names of all screens, sorted.
    QStringList names() const {
        QStringList n = factories_.keys();
        n.sort();
        return n;
    }
    // A fresh instance, or nullptr when the screen is not part of this build.
    QWidget* create(const QString& name, AppContext& ctx, QWidget* parent, const ScreenArgs& args) const;

private:
    QHash<QString, Factory> factories_;
};

// Registers every screen of the program.
void registerAllScreens(ScreenCatalog& catalog);

}  // namespace kv::ui
