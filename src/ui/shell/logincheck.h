#pragma once

#include "shell/login.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kv {
class Database;
}

namespace kv::ui {

// The name / password check of the login and the change of user: the message of a failure,
// the focus on the field concerned, the password cleared after a wrong one.
std::optional<LoginUser> checkLogin(QWidget* window, Database& db, QComboBox* name, QLineEdit* password);

}  // namespace kv::ui
