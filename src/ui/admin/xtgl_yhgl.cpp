/*
 * Runs user administration in one dialog with three tabs: a form that adds users, a list to edit
 * or delete them, and the rights editor. The constructor builds the tabs and binds the keys, but
 * data is first fetched when the dialog is shown, and again as tabs are entered, through
 * enterTab(). Adding, reading and deleting go through UserRules, while editing opens
 * TForm_xtgl_yhgl_xg. The enabled state of the three action buttons holds the user's rights, and
 * the key handlers rely on it as well.
 */
#include "admin/xtgl_yhgl.h"

#include "admin/rightseditor.h"
#include "admin/userform.h"
#include "admin/userrules.h"
#include "admin/xtgl_yhgl_xg.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The values are the page indexes of the tab widget, so they must follow the order of the addTab()
// calls in the constructor.
enum Tab { Add = 0, List = 1, Rights = 2 };

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TForm_xtgl_yhgl::TForm_xtgl_yhgl(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_yhgl"));
    setWindowTitle(QStringLiteral("用户管理"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildAddTab(), QStringLiteral("新增用户"));
    tabs_->addTab(buildListTab(), QStringLiteral("用户列表"));
    // Created under tabs_, then moved to rightsPage when the layout takes it in.
    rights_ = new kv::ui::RightsEditor(ctx, tabs_);
    rights_->setObjectName(QStringLiteral("RightsEditor"));
    auto* rightsPage = new QWidget(tabs_);
    rightsPage->setObjectName(QStringLiteral("TabSheet3"));
    auto* rightsLayout = new QVBoxLayout(rightsPage);
    rightsLayout->addWidget(rights_);
    auto* rightsQuit = button(rightsPage, QStringLiteral("Btn_tc3"), QStringLiteral("退出(Esc)"));
    connect(rightsQuit, &QPushButton::clicked, this, &QDialog::reject);
    auto* rightsButtons = new QHBoxLayout;
    rightsButtons->addStretch();
    rightsButtons->addWidget(rightsQuit);
    rightsLayout->addLayout(rightsButtons);
    tabs_->addTab(rightsPage, QStringLiteral("用户权限"));
    // Connected after the pages are added, because adding the first page already emits
    // currentChanged. The shown_ test holds back tab changes made before the first showing;
    // showEvent() then enters whichever tab is current.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) enterTab(index);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    // The shortcuts belong to the whole dialog and fire on whichever tab is open, so each handler
    // checks the current tab first. F1, for example, adds a user on the first tab, saves rights on
    // the third and does nothing on the list.
    const auto key = [this](const QKeySequence& k, auto f) {
        auto* s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, f);
    };
    key(QKeySequence(Qt::Key_F1), [this] {
        if (tabs_->currentIndex() == Add) confirmAdd();
        else if (tabs_->currentIndex() == Rights) rights_->saveRights();
    });
    key(QKeySequence(Qt::Key_F4), [this] {
        if (tabs_->currentIndex() == Add) cancelAdd();
    });
    key(QKeySequence(Qt::Key_F2), [this] {
        if (tabs_->currentIndex() == List) editUser();
    });
    key(QKeySequence(Qt::Key_F3), [this] {
        if (tabs_->currentIndex() == List) deleteUser();
    });
    key(QKeySequence(Qt::Key_F5), [this] {
        if (tabs_->currentIndex() == Rights) rights_->toggleAll();
    });
    key(QKeySequence(Qt::Key_Home), [this] {
        if (tabs_->currentIndex() == Add) fields_->first()->setFocus();
    });
    key(QKeySequence(Qt::Key_End), [this] {
        if (tabs_->currentIndex() == Add) fields_->last()->setFocus();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] {
        if (tabs_->currentIndex() == List) list_->view()->setFocus();
    });
    resize(940, 620);
}

QWidget* TForm_xtgl_yhgl::buildAddTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet1"));
    fields_ = new kv::ui::UserFields(page);
    ok_ = button(page, QStringLiteral("Btn_qd"), QStringLiteral("确定(F1)"));
    auto* cancel = button(page, QStringLiteral("Btn_qx"), QStringLiteral("取消(F4)"));
    auto* quit = button(page, QStringLiteral("Btn_tc1"), QStringLiteral("退出(Esc)"));
    connect(ok_, &QPushButton::clicked, this, &TForm_xtgl_yhgl::confirmAdd);
    connect(cancel, &QPushButton::clicked, this, &TForm_xtgl_yhgl::cancelAdd);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    fields_->setOkButton(ok_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fields_);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget* TForm_xtgl_yhgl::buildListTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet2"));
    list_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_yh"), QStringLiteral("用户列表"), page);
    // Sets only the query; the rows arrive when enterTab() runs it.
    list_->setQuery(kv::UserRules(ctx_.session).listQuery());
    connect(list_, &kv::ui::ListGrid::activated, this, [this] {
        if (edit_->isEnabled()) editUser();
    });
    edit_ = button(page, QStringLiteral("Btn_xg"), QStringLiteral("修改(F2)"));
    delete_ = button(page, QStringLiteral("Btn_sc"), QStringLiteral("删除(F3)"));
    auto* quit = button(page, QStringLiteral("Btn_tc2"), QStringLiteral("退出(Esc)"));
    auto* refresh = button(page, QStringLiteral("BitBtn_sx"), QStringLiteral("刷新用户"));
    refresh->hide();
    connect(edit_, &QPushButton::clicked, this, &TForm_xtgl_yhgl::editUser);
    connect(delete_, &QPushButton::clicked, this, &TForm_xtgl_yhgl::deleteUser);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &TForm_xtgl_yhgl::refreshList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    return page;
}

// The set-up happens on the first showing only; hiding and showing the dialog again keeps the tab
// contents and the button states.
void TForm_xtgl_yhgl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // Rights of the buttons and their keys.
    ok_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx3")));
    edit_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx4")));
    delete_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx5")));
    enterTab(tabs_->currentIndex());
}

void TForm_xtgl_yhgl::enterTab(int index) {
    switch (index) {
        case Add:
            fields_->first()->setFocus();
            break;
        case List:
            try {
                // Runs with an empty filter on every visit to the tab, so a user added on the
                // first tab is in the list when it is opened next.
                list_->run(kv::Filter());
            } catch (const kv::Error& e) {
                kv::ui::error(this, kv::ui::kCaption, e.message());
            }
            if (list_->rowCount() > 0) list_->view()->setFocus();
            break;
        case Rights:
            rights_->enter();
            break;
        default:
            break;
    }
}

void TForm_xtgl_yhgl::confirmAdd() {
    if (!ok_->isEnabled() || !fields_->datesTaken()) return;
    // A placeholder failure; the try block either replaces it with the real result or leaves the
    // method.
    kv::Result<qint64> r = kv::Error(QString());
    try {
        r = kv::UserRules(ctx_.session).add(fields_->record());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!r) {
        kv::ui::info(this, kv::ui::kCaption, r.message());
        // The mismatch is recognised by its message text, so the rules must return exactly this
        // constant. Other refusals name a field, which is looked up as a widget's object name; the
        // isEmpty() test is needed because a search with an empty name could find an unrelated
        // child.
        if (r.message() == kv::UserRules::kPasswordMismatch) fields_->resetPasswords();
        else if (QWidget* w = fields_->findChild<QWidget*>(r.status().field()); w && !r.status().field().isEmpty())
            w->setFocus();
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("新增用户成功，请设定此用户的权限！"));
    // Empties the form for the next user. The dialog stays on this tab, and after a refusal the
    // method returns earlier, so the other entries are kept.
    cancelAdd();
}

void TForm_xtgl_yhgl::cancelAdd() {
    fields_->clear();
    fields_->first()->setFocus();
}

void TForm_xtgl_yhgl::editUser() {
    // F2 gets here without a click on the button, so its right is tested again, along with an
    // empty list and a row without a positive id.
    if (!edit_->isEnabled() || list_->rowCount() == 0 || list_->currentId() <= 0) return;
    TForm_xtgl_yhgl_xg dialog(ctx_, list_->currentId(), this);
    // The dialog reads the user in its constructor, so a failed load is known before exec() and no
    // blank form is opened.
    if (!dialog.loaded()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("此用户已不存在，请刷新用户列表！"));
        refreshList();
        return;
    }
    if (dialog.exec() == QDialog::Accepted) refreshList();
}

void TForm_xtgl_yhgl::deleteUser() {
    if (!delete_->isEnabled() || list_->rowCount() == 0 || list_->currentId() <= 0) return;
    kv::UserRules rules(ctx_.session);
    const qint64 id = list_->currentId();
    try {
        // Read afresh instead of taken from the list, which may be out of date. A kv_yhbs of "0"
        // goes on to the question; any other value, such as "1", is refused before it.
        const auto u = rules.read(id);
        if (u && u->kv_yhbs != QStringLiteral("0")) {
            kv::ui::warn(this, kv::ui::kCaption, kv::UserRules::kBuiltInUser);
            return;
        }
        if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后数据将不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
        const kv::Status s = rules.remove(id);
        if (!s) kv::ui::warn(this, kv::ui::kCaption, s.message());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Reached after a deletion, a refusal by remove() and a thrown error alike, so the list shows
    // what is stored now; a built-in user or a declined question returns earlier.
    refreshList();
}

// Catches its own errors, so callers can use it outside their try blocks.
void TForm_xtgl_yhgl::refreshList() {
    try {
        list_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}
