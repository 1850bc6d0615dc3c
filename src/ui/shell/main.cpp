/*
 * Runs the main window: it builds the menu and toolbar from tables, enables items by the user's
 * rights, and opens screens by name through the shared context. Menu items and the toolbar buttons
 * tied to them lead to runItem(), which refuses a disabled item and otherwise opens a modal
 * screen, opens a document window or runs a command. Start-up has two stages: the first show
 * begins the login period and applies the rights, then the first activation offers the start
 * screens. Closing asks about a backup, closes the open documents, and makes the backup last.
 */
#include "shell/main.h"

#include "db/dataplace.h"
#include "db/error.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "framework/windowregistry.h"
#include "shell/artwork.h"
#include "shell/help_bbxx.h"
#include "shell/mainmenu.h"
#include "shell/numbering.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "shell/shellrules.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

using kv::ui::MainMenuItem;

namespace {

// Win+Delete anywhere in the program: an application-wide filter sees the key before any window,
// whatever modal screen is open. While the lock screen is open the key does nothing more.
class LockKey : public QObject {
public:
    LockKey(QObject* parent, std::function<void()> lock) : QObject(parent), lock_(std::move(lock)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out, so Delete on the keypad counts as well. The other
        // modifiers must be exactly Meta: with Ctrl held too, the key passes on as usual.
        if (k->key() != Qt::Key_Delete || (k->modifiers() & ~Qt::KeypadModifier) != Qt::MetaModifier) return false;
        // lock_() can run a nested event loop in which this filter sees the key again; the flag
        // stops a second lock screen from opening on top.
        if (!locked_) {
            locked_ = true;
            lock_();
            locked_ = false;
        }
        // The key is consumed even when lock_() decided not to open anything.
        return true;
    }

private:
    std::function<void()> lock_;
    bool locked_ = false;
};

class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        kv::ui::paintBackground(p, rect());
    }
};

}  // namespace

TForm_main::TForm_main(kv::ui::AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_main"));
    setWindowTitle(QStringLiteral("Korvex软件"));
    ctx_.windows.add(this);  // the screens reach its settings reload and rights refresh
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* central = new Background(this);
    auto* layout = new QVBoxLayout(central);
    layout->addStretch();
    // Hidden commands other screens run.
    auto* reload = new QPushButton(QStringLiteral("系统参数刷新"), central);
    reload->setObjectName(QStringLiteral("Btn_xtcs_sx"));
    // A hidden button still emits clicked() when code calls its click(), so the command works
    // without being offered to the user.
    reload->hide();
    connect(reload, &QPushButton::clicked, this, &TForm_main::reloadSettings);
    auto* rights = new QPushButton(QStringLiteral("刷新权限"), central);
    rights->setObjectName(QStringLiteral("BitBtn_qx"));
    rights->hide();
    connect(rights, &QPushButton::clicked, this, &TForm_main::refreshRights);
    setCentralWidget(central);

    // buildToolbar() looks up the actions that buildMenu() stores in actions_, so the menu must be
    // built first.
    buildMenu();
    buildToolbar();
    status_ = new QLabel(QStringLiteral("当前用户"), this);
    status_->setObjectName(QStringLiteral("Label_xx"));
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setContentsMargins(0, 0, 8, 0);
    statusBar()->addPermanentWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);

    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    // Win+Delete: the lock screen over whatever is open, also over a modal screen (a window
    // shortcut would be blocked by it); unlocking returns to the window and field the user was in.
    new LockKey(this, [this] {
        if (!kv::hasRight(ctx_.session, QStringLiteral("qx16"))) return;
        // Only an existing, disabled item blocks the lock; if the menu has no such item, the key
        // still works.
        if (QAction* a = actions_.value(QStringLiteral("N1_9")); a && !a->isEnabled()) return;
        if (!ctx_.screens.has(QStringLiteral("TForm_xtgl_lock"))) return;
        // Noted before the lock screen takes the focus. A QPointer becomes null if its widget is
        // destroyed meanwhile, and the steps after exec() then skip it.
        const QPointer<QWidget> window = QApplication::activeWindow();
        const QPointer<QWidget> field = QApplication::focusWidget();
        // The parent is the active modal window if there is one, else the active window, else this
        // one.
        QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window ? window.data() : this;
        QWidget* w = ctx_.screens.create(QStringLiteral("TForm_xtgl_lock"), ctx_, over, {});
        auto* lock = qobject_cast<QDialog*>(w);
        // Only a dialog can be run with exec(). Another kind of widget is deleted again, and a
        // null w is harmless to delete.
        if (!lock) {
            delete w;
            return;
        }
        kv::ui::centreOn(lock, this);
        lock->exec();
        delete lock;
        if (window) window->activateWindow();
        if (field) field->setFocus();
    });

    const QSize client(792, 516);
    // The bars are added on top of the client area: heights of 24, 22 and 50 would give 516 + 96 =
    // 612. The toolbar must already exist here, as findChild() looks it up.
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() +
                                     findChild<QToolBar*>()->sizeHint().height());
    move(0, 0);
}

void TForm_main::buildMenu() {
    for (const MainMenuItem& i : kv::ui::mainMenu()) {
        if (i.kind == MainMenuItem::Kind::Menu) {
            QMenu* m = menuBar()->addMenu(i.caption);
            m->setObjectName(i.name);
            menus_.insert(i.name, m);
            continue;
        }
        QMenu* parentMenu = menus_.value(i.parent);
        // A parent has to stand before its entries in the table; an entry whose parent menu is not
        // yet in menus_ is left out.
        if (!parentMenu) continue;
        if (i.kind == MainMenuItem::Kind::Submenu) {
            QMenu* m = parentMenu->addMenu(i.caption);
            m->setObjectName(i.name);
            menus_.insert(i.name, m);
            // The submenu's own action goes into actions_ too, so applyRights() can disable a
            // whole submenu like a single item.
            QAction* a = m->menuAction();
            a->setObjectName(i.name);
            actions_.insert(i.name, a);
            continue;
        }
        QAction* a = parentMenu->addAction(i.caption);
        a->setObjectName(i.name);
        if (i.name == QStringLiteral("N6_4")) a->setVisible(false);  // kept for its right, not offered
        actions_.insert(i.name, a);
        const QString name = i.name;
        connect(a, &QAction::triggered, this, [this, name] { runItem(name); });
    }
}

void TForm_main::buildToolbar() {
    auto* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QSize pictureSize(24, 24);
    bar->setIconSize(pictureSize);
    int n = 0;
    for (const auto& b : kv::ui::toolbarButtons()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(b.name);
        button->setIconSize(pictureSize);
        // n advances for each button, with or without a menu item, because the picture is chosen
        // by position.
        button->setIcon(kv::ui::toolbarPicture(n++, *style(), pictureSize, devicePixelRatioF()));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (QAction* a = actions_.value(b.item)) {
            // The button follows its menu item: a disabled item makes the button do nothing.
            button->setText(b.caption);
            connect(button, &QToolButton::clicked, this, [this, item = b.item] { runItem(item); });
            // changed() does not say what changed, so the state is read from the action. This is
            // how applyRights() reaches the toolbar.
            connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
        } else {
            button->setText(b.caption);
            // With no menu action to follow, this button opens its fixed screen directly and stays
            // enabled.
            connect(button, &QToolButton::clicked, this, [this] {
                openModal(QStringLiteral("TForm_xtgl_ghyh"), {}, QStringLiteral("更换用户"));
            });
        }
        bar->addWidget(button);
    }
}

void TForm_main::setStatusText(const QString& text) { status_->setText(text); }

void TForm_main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events come again when the window is restored, but the login period must begin once.
    if (started_) return;
    started_ = true;
    try {
        kv::ShellRules::startLoginPeriod(ctx_.session, QSysInfo::machineHostName());
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // Runs after a failed start of the login period too, so the menu still follows the user's
    // rights.
    applyRights();
}

bool TForm_main::event(QEvent* e) {
    const bool r = QMainWindow::event(e);
    // started_ holds this back until the first show has applied the rights, which runItem()
    // depends on. activatedOnce_ is set before the timer fires, so a further activation cannot
    // queue the start screens twice.
    if (e->type() == QEvent::WindowActivate && started_ && startupScreens_ && !activatedOnce_ && ReminderShown.isEmpty()) {
        activatedOnce_ = true;
        // After the activation has been handled, not inside it.
        QTimer::singleShot(0, this, &TForm_main::firstActivation);
    }
    return r;
}

void TForm_main::firstActivation() {
    // Checking for the screen first skips a missing one quietly; runItem() could otherwise greet
    // the user with the not-available message.
    if (kv::hasRight(ctx_.session, QStringLiteral("qx10")) && ctx_.screens.has(QStringLiteral("TForm_xtgl_mrtx")))
        runItem(QStringLiteral("N1_4"));
    // A setting that cannot be read counts as not wanted, and start-up goes on without a message.
    bool tips = false;
    try {
        tips = kv::ShellRules::tipsWanted(ctx_.session);
    } catch (const kv::Error&) {
    }
    if (tips && ctx_.screens.has(QStringLiteral("TForm_help_nzdm"))) runItem(QStringLiteral("N210"));
    ReminderShown = QStringLiteral("1");
}

void TForm_main::reloadSettings() {
    try {
        ctx_.session.reloadSettings();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_main::refreshRights() {
    try {
        if (!kv::ShellRules::refreshRights(ctx_.session)) return;
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    applyRights();
}

void TForm_main::applyRights() {
    for (const MainMenuItem& i : kv::ui::mainMenu()) {
        // Items that name no right keep the state they have.
        if (i.right.isEmpty()) continue;
        if (QAction* a = actions_.value(i.name)) a->setEnabled(kv::hasRight(ctx_.session, i.right));
    }
}

void TForm_main::runItem(const QString& name) {
    QAction* a = actions_.value(name);
    // Toolbar buttons and start-up code call this by name instead of triggering the action, so the
    // disabled state has to be checked here.
    if (a && !a->isEnabled()) return;
    const MainMenuItem* i = kv::ui::mainMenuItem(name);
    if (!i) return;
    // Takes everything after the first dot: "A.B.C" gives "B.C", and a caption without a dot gives
    // an empty string.
    QString caption = i->caption.section(u'.', 1);
    switch (i->kind) {
        case MainMenuItem::Kind::Modal:
            openModal(i->screen, i->args, caption);
            break;
        case MainMenuItem::Kind::Document:
            openDocument(i->screen, i->args, caption);
            break;
        case MainMenuItem::Kind::Command:
            runCommand(name);
            break;
        default:
            break;
    }
}

void TForm_main::notAvailable(const QString& caption) {
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("【%1】功能在本版本中尚未提供。").arg(caption));
}

void TForm_main::openModal(const QString& screen, const kv::ui::ScreenArgs& args, const QString& caption) {
    if (!ctx_.screens.has(screen)) {
        notAvailable(caption);
        return;
    }
    QWidget* w = ctx_.screens.create(screen, ctx_, this, args);
    if (!w) return;
    kv::ui::applyScreenArgs(w, args);
    ctx_.windows.add(w);
    // A dialog blocks here until it closes and is then deleted by hand. Another widget returns
    // right after show(), holds off the other windows by its modality, and deletes itself on
    // close.
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        delete d;
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

void TForm_main::openDocument(const QString& screen, kv::ui::ScreenArgs args, const QString& caption) {
    // Checked before a number is reserved, so a missing screen uses none up; the dereference of
    // docKind below relies on it too.
    if (!ctx_.screens.has(screen) || !args.docKind) {
        notAvailable(caption);
        return;
    }
    try {
        // args is a by-value copy, so the number goes to this one window and the menu table's
        // entry stays unchanged.
        args.docNumber = kv::reserveDocNumber(ctx_.session, *args.docKind);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    QWidget* w = ctx_.screens.create(screen, ctx_, this, args);
    if (!w) return;
    kv::ui::applyScreenArgs(w, args);
    // As a plain child the widget would be drawn inside the main window. Changing the flag hides a
    // widget, so this comes before show().
    w->setWindowFlag(Qt::Window, true);  // beside the main window, above it
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The Document kind lets closeEvent() find this window and close it before the program ends.
    ctx_.windows.add(w, kv::ui::WindowRegistry::Kind::Document);
    w->show();
    w->raise();
    w->activateWindow();
}

void TForm_main::runCommand(const QString& name) {
    if (name == QStringLiteral("N11")) {
        close();
    } else if (name == QStringLiteral("N1") || name == QStringLiteral("N2")) {
        const QString program = name == QStringLiteral("N1") ? QStringLiteral("xskd") : QStringLiteral("pjrk");
        const QString path = QStandardPaths::findExecutable(program);
        // A program that is not found and one that fails to start give the same message.
        if (path.isEmpty() || !QProcess::startDetached(path, {}))
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("没有找到帮助程序：%1").arg(program));
    } else if (name == QStringLiteral("N41")) {
        for (const char* calc : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(calc));
            // The first calculator that starts ends the search; one that is found but fails to
            // start passes the turn to the next.
            if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
        }
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("没有找到计算器程序。"));
    } else if (name == QStringLiteral("N51")) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + TForm_help_bbxx::vendorMail()));
    } else if (name == QStringLiteral("N36")) {
        QDesktopServices::openUrl(QUrl(TForm_help_bbxx::vendorUrl()));
    }
}

void TForm_main::closeEvent(QCloseEvent* e) {
    // The question, two empty lines, the three answers.
    const auto answer = kv::ui::askYesNoCancel(
        this, kv::ui::kCaption, QStringLiteral("退出系统之前您是否要备份数据库？\n\n\n是－备份退出  否－直接退出  取消－不退出"));
    // Anything but a clear yes or no keeps the program open.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
        e->ignore();
        return;
    }
    // Every open bill goes through its own close first; one that stays open keeps the program open.
    for (QWidget* w : ctx_.windows.documents()) {
        QPointer<QWidget> doc(w);
        doc->close();
        // A document may be destroyed while closing, so the pointer is tested first; one still
        // visible has refused to close.
        if (doc && doc->isVisible()) {
            e->ignore();
            return;
        }
    }
    if (answer == QMessageBox::Yes) {
        try {
            // Comes after the documents have closed, so anything they store while closing is
            // already there. A failed backup calls off the exit.
            kv::ShellRules::exitBackup(ctx_.session, ctx_.place.backupDir());
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
            e->ignore();
            return;
        }
    }
    e->accept();
}
