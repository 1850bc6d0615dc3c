/*
 * Turns one login attempt into either a user or a message with the focus on the field to correct.
 */
#include "shell/logincheck.h"

#include "db/error.h"
#include "framework/messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace kv::ui {

std::optional<LoginUser> checkLogin(QWidget* window, Database& db, QComboBox* name, QLineEdit* password) {
    // A placeholder to start from: authenticate() replaces it, and the exception path returns
    // without reading it.
    Result<LoginUser> r = Error(QString());
    try {
        r = LoginRules::authenticate(db, name->currentText(), password->text());
    } catch (const Error& e) {
        error(window, kCaption, e.message());
        return std::nullopt;
    }
    if (r) return r.value();
    info(window, kCaption, r.message());
    if (r.status().field() == QStringLiteral("C_password")) {
        password->setFocus();
    } else {
        // This text must match the message from authenticate() exactly, or the password stays in
        // its field.
        if (r.message() == QStringLiteral("您输入的用户或密码不正确？")) password->clear();
        name->setFocus();
    }
    return std::nullopt;
}

}  // namespace kv::ui
