#pragma once

#include "framework/screens.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// The change of user "更换用户": another user logs in on the same account set.
class TForm_xtgl_ghyh : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_ghyh(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm();  // 确定 (F1)

private:
    kv::ui::AppContext& ctx_;
    QComboBox* name_;
    QLineEdit* password_;
};
