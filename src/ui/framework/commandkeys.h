#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

namespace kv::ui {

// The command keys of a window (Ins, F4, Home, End …): each runs while the window or a child has
// the focus; the window's input boxes leave them to it (letWindowKeysWin).
class CommandKeys : public QObject {
public:
    explicit CommandKeys(QWidget* window);

    void add(const QKeySequence& key, const std::function<void()>& run);
    // A key that clicks `button` when it is enabled.
    void press(const QKeySequence& key, QPushButton* button);

private:
    QWidget* window_;
};

}  // namespace kv::ui
