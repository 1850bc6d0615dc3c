#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;

// The backup window "数据库备份": backs up the current account set into a folder of the user's
// choice; its second page explains the restore with the separate restore tool.
class TForm_xtgl_backdata : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_backdata(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void backup();        // 开始备份 (F1 on page 0)
    void chooseFolder();  // the button of the folder box
    void showPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void normaliseFolder();
    void resetFolder();  // after a failed backup or a path too short

    kv::ui::AppContext& ctx_;
    QStackedWidget* pages_;
    QLineEdit* folder_;
    QLineEdit* fileName_;
    QLabel* blink_;
    QTimer* timer_;
};
