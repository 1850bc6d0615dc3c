#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;

// The lock screen: covers the program until the current user's password is typed.
class TForm_xtgl_lock : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_lock(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    // Enter in the password box.
    void tryUnlock();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QString user_;  // the user logged in when the screen was locked
    QLineEdit* password_;
    bool unlocked_ = false;
};
