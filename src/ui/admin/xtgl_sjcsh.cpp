/*
 * Keeps the commands that empty the database behind a password tab. login() checks the password,
 * sets opened_ and swaps the password tab for the work tab; the clearing methods and the shortcuts
 * test opened_ before they act. The clearing itself is done by DataInitRules after a question to
 * the user, and the backup by ShellRules, while this window handles the questions, the messages
 * and the state of the buttons.
 */
#include "admin/xtgl_sjcsh.h"

#include "admin/datainitrules.h"
#include "db/dataplace.h"
#include "db/error.h"
#include "db/servertools.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "shell/shellrules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

TForm_xtgl_sjcsh::TForm_xtgl_sjcsh(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_sjcsh"));
    setWindowTitle(QStringLiteral("输入密码"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    auto* gate = new QWidget;
    gate->setObjectName(QStringLiteral("TabSheet1"));
    password_ = new QLineEdit(gate);
    password_->setObjectName(QStringLiteral("kv_mm"));
    password_->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(QStringLiteral("请输入数据初始化密码："), gate);
    label->setBuddy(password_);
    auto* enter = new QPushButton(QStringLiteral("确定"), gate);
    enter->setObjectName(QStringLiteral("BitBtn_dl"));
    // Enter in the box runs the gate itself: the button must not answer the same key again.
    enter->setAutoDefault(false);
    connect(enter, &QPushButton::clicked, this, &TForm_xtgl_sjcsh::login);
    connect(password_, &QLineEdit::returnPressed, this, &TForm_xtgl_sjcsh::login);
    auto* gateLayout = new QVBoxLayout(gate);
    gateLayout->addStretch();
    gateLayout->addWidget(label);
    gateLayout->addWidget(password_);
    gateLayout->addWidget(enter, 0, Qt::AlignRight);
    gateLayout->addStretch();
    tabs_->addTab(gate, QStringLiteral("用户登录"));

    auto* work = new QWidget;
    work->setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout;
    const auto& families = kv::DataInitRules::families();
    for (int i = 0; i < families.size(); ++i) {
        auto* b = new QPushButton(QStringLiteral("[") + families[i].name + QStringLiteral("]清空"), work);
        b->setObjectName(QStringLiteral("Btn_qk%1").arg(i + 1));
        b->setAutoDefault(false);
        // The index is captured by value, so each button keeps its own family. Three buttons make
        // a row: i = 4 is named Btn_qk5 and stands in row 1, column 1, both counted from 0.
        connect(b, &QPushButton::clicked, this, [this, i] { clearFamily(i); });
        grid->addWidget(b, i / 3, i % 3);
    }
    auto* all = new QPushButton(QStringLiteral("整库清空"), work);
    all->setObjectName(QStringLiteral("Btn_qkall"));
    all->setToolTip(QStringLiteral("整库清空：Shift+Del"));
    backup_ = new QPushButton(QStringLiteral("备份数据库"), work);
    backup_->setObjectName(QStringLiteral("Btn_back"));
    backup_->setToolTip(QStringLiteral("备份数据库：F1"));
    // The commands of this tab take their buttons and keys (F1, Shift+Del), never Enter: not even
    // while a button has the focus.
    all->setAutoDefault(false);
    backup_->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &TForm_xtgl_sjcsh::clearAll);
    connect(backup_, &QPushButton::clicked, this, &TForm_xtgl_sjcsh::backup);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backup_);
    bottom->addStretch();
    bottom->addWidget(all);
    auto* workLayout = new QVBoxLayout(work);
    workLayout->addLayout(grid);
    workLayout->addStretch();
    workLayout->addLayout(bottom);
    tabs_->addTab(work, QStringLiteral("数据初始化"));
    // The work tab is built at once but stays hidden until login() succeeds; tab 0 is the
    // password, tab 1 the work.
    tabs_->setTabVisible(1, false);

    // Both shortcuts belong to the window and not to the work tab, so they would also fire while
    // the password is being asked; opened_ holds them back. F1 looks at the button as well, which
    // backup() disables while it runs.
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] {
        if (opened_ && backup_->isEnabled()) backup();
    });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this, [this] {
        if (opened_) clearAll();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    resize(460, 300);
    password_->setFocus();
}

void TForm_xtgl_sjcsh::login() {
    try {
        // Logged before the password is looked at, so empty and wrong entries leave a record too.
        // If the log cannot be written, the error ends the attempt and the work tab stays hidden.
        kv::writeLog(ctx_.session, QStringLiteral("数据初始化(登录)"));
        if (password_->text().isEmpty()) {
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("请输入数据初始化密码！"));
            password_->setFocus();
            return;
        }
        if (!kv::DataInitRules::checkGate(ctx_.session, password_->text())) {
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("您输入的密码不正确，请重新输入！"));
            password_->clear();
            password_->setFocus();
            return;
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    opened_ = true;
    // The typed password is not kept in the box once it has been accepted.
    password_->clear();
    tabs_->setTabVisible(1, true);
    tabs_->setCurrentIndex(1);
    // The work tab is shown and made current before this one is hidden, so there is a visible page
    // to stand on throughout. Nothing sets opened_ back, so the password is asked once for each
    // window.
    tabs_->setTabVisible(0, false);
    setWindowTitle(QStringLiteral("数据初始化"));
}

void TForm_xtgl_sjcsh::clearFamily(int index) {
    if (!opened_) return;
    // The index is the one the buttons were built with, and at() requires it to lie within the
    // list.
    const auto& f = kv::DataInitRules::families().at(index);
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("清空后数据不能恢复，确定要清空[") + f.name + QStringLiteral("]吗？"),
                          QMessageBox::Warning, QMessageBox::No))
        return;
    try {
        // Success shows no message here, unlike clearAll(); only a failure is reported.
        kv::DataInitRules::clearFamily(ctx_.session, f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xtgl_sjcsh::clearAll() {
    if (!opened_) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此操作将清空库中所有数据，且数据不能恢复！\n\n您确定要清空整个数据库吗？？？"),
                          QMessageBox::Warning, QMessageBox::No))
        return;
    try {
        kv::DataInitRules::clearAll(ctx_.session);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // Leaves before the closing message, which must appear only when the rules came back
        // without an error.
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据库已被清空，您可以重新录入数据！"));
}

void TForm_xtgl_sjcsh::backup() {
    // Also blocks F1, whose shortcut tests this button, so a second backup cannot be started from
    // either until this one has ended.
    backup_->setEnabled(false);
    try {
        kv::writeLog(ctx_.session, QStringLiteral("数据初始化(备份数据库)"));
        kv::ShellRules::exitBackup(ctx_.session, ctx_.place.backupDir());
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    } catch (const kv::Error& e) {
        // A failed log entry lands here as well as a failed backup, since both stand in the same
        // try. The details of the error are added to the fixed text.
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("数据库备份失败，请稍后重试！") + kv::servertools::details(e));
    }
    // Reached after success and after a reported failure, so the backup can be tried again.
    backup_->setEnabled(true);
}
