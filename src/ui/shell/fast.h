#pragma once

#include <QDateTime>
#include <QWidget>

// The splash window: borderless, centred, one picture over its whole area.
class TForm_Fast : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Fast(QWidget* parent = nullptr);
    // Shows and paints at once; remembers when.
    void showNow();
    // Waits until at least `ms` have passed since showNow().
    void holdAtLeast(int ms) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QDateTime shownAt_;
};
