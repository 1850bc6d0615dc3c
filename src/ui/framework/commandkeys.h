#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

namespace kv::ui {

// The command keys of a window (Ins, F4, Home, End …): each runs while the window or a child has
// the focus, and the window's input boxes leave them to it instead of using them for editing.
class CommandKeys : public QObject {
public:
    explicit CommandKeys(QWidget* window);

    void add(const QKeySequence& key, const std::function<void()>& run);
    // A key that clicks `button` when it is enabled.
    void press(const QKeySequence& key, QPushButton* button);
    // Keeps the keys from the input boxes the window holds now (call once it is built).
    void protect();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QList<QKeySequence> keys_;
};

}  // namespace kv::ui
