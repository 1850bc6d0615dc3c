#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLabel;
class QSlider;

// "屏幕分辨率": switches the display to one of six sizes for this session of the desktop.
class TForm_xtgl_pmfbl : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_pmfbl(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm();  // 确定
    static QString sizeText(int position);

private:
    kv::ui::AppContext& ctx_;
    QSlider* slider_;
    QLabel* label_;
};
