#pragma once

#include "shell/login.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv {
class Database;
}

// The login window over the chosen account set's database.
class TForm_dl : public QDialog {
    Q_OBJECT
public:
    TForm_dl(kv::Database& db, const QString& ztSjk, const QString& ztMc, QWidget* parent = nullptr);

    const QString zt_sjk;  // database name of the chosen account set
    const QString zt_mc;   // its display name
    // The user after accept().
    const kv::LoginUser& user() const { return user_; }

    void confirm();       // 确定 (F1)
    void resetMarks();    // F5

private:
    kv::Database& db_;
    kv::LoginUser user_;
    QComboBox* name_;
    QLineEdit* password_;
    QPushButton* ok_;
};
