#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

// Data initialisation: behind a built-in user's password, empties one family of records or the
// whole database but its configuration, after an optional quick backup.
class TForm_xtgl_sjcsh : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_sjcsh(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void login();            // the gate
    void clearFamily(int index);
    void clearAll();         // 整库清空 (Shift+Del)
    void backup();           // 备份数据库 (F1)
    bool opened() const { return opened_; }

private:
    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    QLineEdit* password_;
    QPushButton* backup_;
    bool opened_ = false;
};
