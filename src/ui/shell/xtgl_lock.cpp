/*
 * Puts up a frameless dialog that ends only when the password of the user remembered at
 * construction checks out. Enter in the box runs tryUnlock, which sets unlocked_ and then accepts.
 * closeEvent reads that flag and refuses a close made before it is set, while keyPressEvent keeps
 * Escape from reaching QDialog.
 */
#include "shell/xtgl_lock.h"

#include "db/error.h"
#include "shell/artwork.h"
#include "shell/login.h"
#include "shell/session.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

TForm_xtgl_lock::TForm_xtgl_lock(kv::ui::AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx), user_(ctx.session.login().currentUser) {
    setObjectName(QStringLiteral("TForm_xtgl_lock"));
    setWindowTitle(QStringLiteral("系统处于锁定状态..."));
    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("Image2"));
    mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    mark->setToolTip(QStringLiteral("当前用户：") + user_);
    auto* text = new QLabel(QStringLiteral("系统处于锁定状态,要进入请输入您的密码."), this);
    text->setObjectName(QStringLiteral("RxLabel1"));
    text->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("xpE_mm"));
    password_->setEchoMode(QLineEdit::Password);
    text->setBuddy(password_);
    connect(password_, &QLineEdit::returnPressed, this, &TForm_xtgl_lock::tryUnlock);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addWidget(password_);
    setFixedSize(420, 200);
    password_->setFocus();
}

// A failed check empties the box and leaves the dialog up, so the user can try again without
// limit.
void TForm_xtgl_lock::tryUnlock() {
    if (password_->text().isEmpty()) return;
    bool ok = false;
    try {
        ok = kv::LoginRules::checkPassword(ctx_.session.conn(), user_, password_->text());
    } catch (const kv::Error&) {
        // A database error counts as a failed check: the screen stays locked and no message is
        // shown.
        ok = false;
    }
    if (!ok) {
        password_->clear();
        return;
    }
    // Set before accept(), so that closeEvent lets through a close that comes from here on.
    unlocked_ = true;
    accept();
}

// No key closes the lock screen; only the password does.
void TForm_xtgl_lock::keyPressEvent(QKeyEvent* e) {
    // QDialog answers Escape with reject(), which would end the dialog without a password.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void TForm_xtgl_lock::closeEvent(QCloseEvent* e) {
    if (unlocked_) e->accept();
    else e->ignore();
}

void TForm_xtgl_lock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    kv::ui::paintBackground(p, rect(), false);
}
