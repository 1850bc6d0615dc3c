/*
 * Lets another user take over the running session without a restart. The dialog checks name and
 * password against the connection already open, so the account set stays the same. On success it
 * changes the session's user first and then has the main window update its status text and rights,
 * since those depend on the new user.
 */
#include "shell/xtgl_ghyh.h"

#include "db/error.h"
#include "framework/fieldkeys.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/login.h"
#include "shell/logincheck.h"
#include "shell/main.h"
#include "shell/session.h"
#include "shell/shellrules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_xtgl_ghyh::TForm_xtgl_ghyh(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_ghyh"));
    setWindowTitle(QStringLiteral("更换用户"));
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("C_name"));
    name_->setEditable(true);
    // Names may be typed, but Enter doesn't add the typed text to the list.
    name_->setInsertPolicy(QComboBox::NoInsert);
    name_->addItems(kv::LoginRules::loginNames(ctx.session.conn()));
    // Adding items to an empty box selects the first one; this clears it so that no user is
    // preselected.
    name_->setCurrentIndex(-1);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("C_password"));
    password_->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), name_);
    form->addRow(QStringLiteral("用户密码："), password_);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("xpBitBtn1"));
    ok->setToolTip(QStringLiteral("确定：F1"));
    // Buttons in a QDialog are auto-default, so Enter in a field could press one. Turning that off
    // on both buttons leaves Enter to the field navigation.
    ok->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("xpBitBtn4"));
    close->setToolTip(QStringLiteral("关闭：Esc"));
    close->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TForm_xtgl_ghyh::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { name_->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { password_->setFocus(); });
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({name_, password_, ok});
    kv::ui::setRightMoves({name_});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    name_->setFocus();
}

void TForm_xtgl_ghyh::confirm() {
    const auto r = kv::ui::checkLogin(this, ctx_.session.conn(), name_, password_);
    // An empty result leaves the dialog open and the session with its previous user.
    if (!r) return;
    kv::ShellRules::changeUser(ctx_.session, r->dlxm, r->kvYhbs);
    // The main window is looked up, not assumed: without one, the user is still changed and the
    // dialog closes.
    if (auto* main = ctx_.windows.find<TForm_main>()) {
        main->setStatusText(QStringLiteral("当前用户：") + r->dlxm + QStringLiteral("  当前帐套：") +
                            ctx_.session.login().accountSetName);
        // Has to follow changeUser, because it loads the rights of whoever is current at that
        // moment.
        main->refreshRights();
    }
    accept();
}
