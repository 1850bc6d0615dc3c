#pragma once

#include "framework/screens.h"

#include <QDialog>

class QCheckBox;
class QStackedWidget;

// The tips window "您知道吗...": five pages of tips; the "启动时显示" boxes store whether it opens
// by itself after login.
class TForm_help_nzdm : public QDialog {
    Q_OBJECT
public:
    TForm_help_nzdm(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void showPage(int page);
    int page() const;
    void setShowAtStart(bool on);  // ticks or unticks all five boxes and stores it

private:
    kv::ui::AppContext& ctx_;
    QStackedWidget* pages_;
    QList<QCheckBox*> boxes_;
};
