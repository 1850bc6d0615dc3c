/*
 * Lets the logged-in user replace their password. The window collects the old password and the new
 * one twice, and confirm() leaves every check to UserRules; the status that comes back names the
 * field at fault, which decides what is cleared and where the focus goes. The window closes only
 * after success.
 */
#include "admin/xtgl_xgmm.h"

#include "admin/userrules.h"
#include "framework/dialogframe.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_xtgl_xgmm::TForm_xtgl_xgmm(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_xgmm"));
    setWindowTitle(QStringLiteral("修改密码"));
    // The names given here matter beyond the look: confirm() finds the box to focus by the field
    // name in the status, so "ymm", "xmm" and "qrmm" have to match the names used by the rules.
    const auto box = [this](const char* name, bool masked) {
        QLineEdit* e = kv::ui::form::edit(QString::fromLatin1(name), this);
        if (masked) e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        return e;
    };
    name_ = box("xm", false);
    name_->setReadOnly(true);
    // Taken from the login and read-only, so confirm() passes on the name of the current user.
    name_->setText(ctx.session.login().currentUser);
    old_ = box("ymm", true);
    new_ = box("xmm", true);
    again_ = box("qrmm", true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("姓    名："), name_);
    form->addRow(QStringLiteral("原 密 码："), old_);
    form->addRow(QStringLiteral("新 密 码："), new_);
    form->addRow(QStringLiteral("确认密码："), again_);

    QPushButton* ok = kv::ui::form::button(QStringLiteral("Btn_qd"), QStringLiteral("确定"), this);
    ok->setToolTip(QStringLiteral("确定：F1"));
    QPushButton* cancel = kv::ui::form::button(QStringLiteral("Btn_qx"), QStringLiteral("取消"), this);
    cancel->setToolTip(QStringLiteral("取消：Esc"));
    QHBoxLayout* buttons = kv::ui::okCloseRow(this, ok, cancel, [this] { confirm(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { old_->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { again_->setFocus(); });
    auto* nav = new kv::ui::FieldNavigator(this);
    // The name is left out, as nothing can be entered there.
    nav->setOrder({old_, new_, again_, ok});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TForm_xtgl_xgmm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without this the focus could start in the read-only name, which was created first.
    old_->setFocus();
}

void TForm_xtgl_xgmm::confirm() {
    kv::Status s;
    try {
        s = kv::UserRules(ctx_.session).changeOwnPassword(name_->text(), old_->text(), new_->text(), again_->text());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        // Cleared only when both boxes are filled. With "abc" in one and nothing in the other, the
        // typed text stays and only the missing one has to be added.
        if (s.field() == QStringLiteral("xmm") && !new_->text().isEmpty() && !again_->text().isEmpty()) {
            new_->clear();  // the two new passwords differ
            again_->clear();
        } else if (s.field() == QStringLiteral("ymm") && !old_->text().isEmpty()) {
            old_->clear();  // a wrong old password
        }
        // Comes after the clearing, so the user lands in the box that needs new input.
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("密码修改成功，请牢记新密码！"));
    accept();
}
