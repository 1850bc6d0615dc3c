/*
 * Builds the login dialog in code and runs its two actions. The 确定 button and F1 both end in
 * confirm(), which hands the input widgets to kv::ui::checkLogin and accepts the dialog only when
 * a user comes back. F5 leads to resetMarks(), which works on the database and leaves the dialog
 * open. The database is held by reference, so it must outlive the dialog.
 */
#include "shell/dl.h"

#include "db/database.h"
#include "framework/fieldkeys.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "shell/logincheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_dl::TForm_dl(kv::Database& db, const QString& ztSjk, const QString& ztMc, QWidget* parent)
    : QDialog(parent), zt_sjk(ztSjk), zt_mc(ztMc), db_(db) {
    setObjectName(QStringLiteral("TForm_dl"));
    setWindowTitle(QStringLiteral("用户登录 - ") + ztMc);

    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("C_name"));
    name_->setEditable(true);
    // An editable combo box would otherwise add typed text to its list on Enter; this keeps the
    // list to the names read from the database.
    name_->setInsertPolicy(QComboBox::NoInsert);
    name_->addItems(kv::LoginRules::loginNames(db));
    // Filling an empty combo box selects its first entry, so the selection and the text are
    // cleared to start without a name.
    name_->setCurrentIndex(-1);
    name_->setEditText(QString());
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("C_password"));
    password_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称(&U)："), name_);
    form->addRow(QStringLiteral("用户密码(&P)："), password_);

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("xpBitBtn1"));
    ok_->setToolTip(QStringLiteral("确定：F1"));
    // An auto-default button in a dialog would take Enter pressed in an input field as a click;
    // Enter belongs to the navigator set up below.
    ok_->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("xpBitBtn4"));
    quit->setToolTip(QStringLiteral("退出：Esc"));
    quit->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &TForm_dl::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { resetMarks(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { name_->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { password_->setFocus(); });

    // Enter: name -> password -> 确定; Right from the name to the password; Left arrow back to the name.
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({name_, password_, ok_});
    kv::ui::setRightMoves({name_});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("当前帐套：") + ztMc, this);
    layout->addWidget(caption);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    name_->setFocus();
}

void TForm_dl::confirm() {
    // On failure checkLogin has already shown the message and set the focus, so the dialog simply
    // stays open for another try.
    const auto user = kv::ui::checkLogin(this, db_, name_, password_);
    if (!user) return;
    user_ = *user;
    accept();
}

void TForm_dl::resetMarks() {
    try {
        kv::LoginRules::resetLoggedInMarks(db_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, e.message());
        return;
    }
    kv::ui::info(this, QStringLiteral("用户刷新成功，请输入用户名、密码登录！"));
    name_->setFocus();
}
