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
    // Shows what start-up is doing at the foot of the picture, in place of "正在启动，请稍候……",
    // and paints it at once.
    void showStatus(const QString& text);
    const QString& status() const { return status_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QDateTime shownAt_;
    QString status_;
};
