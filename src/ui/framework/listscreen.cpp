/*
 * Builds a dialog with a filter panel beside a list grid, plus a toolbar that stays hidden until
 * setupCommands fills it. Subclasses need to call setupCommands, addFilterField and setQuery
 * before the first show, because showEvent applies the rights once and then loads the list. A
 * query goes from filterTaken through filter() into grid_->run, and the outcome decides where the
 * focus lands. Buttons and shortcuts lead into the same member functions, and an Error raised
 * while the list runs is shown as a message.
 */
#include "framework/listscreen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/screenfit.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv::ui {

ListScreen::ListScreen(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                       const QString& logName)
    : QDialog(parent), ctx_(ctx), logName_(logName) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->hide();  // shown when the screen offers its commands

    filterBox_ = new QGroupBox(QStringLiteral("[查询条件]"), this);
    filterForm_ = new QFormLayout;
    exact_ = new QRadioButton(QStringLiteral("精确查询"), filterBox_);
    exact_->setObjectName(QStringLiteral("R_jq"));
    fuzzy_ = new QRadioButton(QStringLiteral("模糊查询"), filterBox_);
    fuzzy_->setObjectName(QStringLiteral("R_mh"));
    // Fuzzy is the starting choice and cancel() returns to it. Both radio buttons have filterBox_
    // as parent, so checking one unchecks the other.
    fuzzy_->setChecked(true);
    queryButton_ = new QPushButton(QStringLiteral("查询(Ins)"), filterBox_);
    queryButton_->setObjectName(QStringLiteral("Btn_cx"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a filter
    // field could then press one instead of moving along the Enter order.
    queryButton_->setAutoDefault(false);
    queryButton_->setToolTip(QStringLiteral("查询：Ins"));
    auto* cancelButton = new QPushButton(QStringLiteral("取消(F4)"), filterBox_);
    cancelButton->setObjectName(QStringLiteral("Btn_qx"));
    cancelButton->setAutoDefault(false);
    cancelButton->setToolTip(QStringLiteral("取消：F4"));
    connect(queryButton_, &QPushButton::clicked, this, &ListScreen::query);
    connect(cancelButton, &QPushButton::clicked, this, &ListScreen::cancel);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(queryButton_);
    buttons->addWidget(cancelButton);
    auto* panel = new QVBoxLayout(filterBox_);
    panel->addLayout(filterForm_);
    panel->addLayout(modes);
    panel->addLayout(buttons);
    // A layout of its own above the stretch, so buttons that addFilterButton adds later stay
    // directly under the standard ones.
    filterButtons_ = new QVBoxLayout;
    panel->addLayout(filterButtons_);
    panel->addStretch();
    filterBox_->setFixedWidth(230);

    grid_ = new ListGrid(objectName + QStringLiteral("_grid"), caption, this);
    // The grid's signal does not pass through the edit action, so the action's state is checked
    // here; otherwise activating a row would start editing for a user without the right. Before
    // setupCommands the lookup gives null and nothing happens.
    connect(grid_, &ListGrid::activated, this, [this] {
        QAction* e = commands_.value(QStringLiteral("edit"));
        if (e && e->isEnabled()) edit();
    });

    auto* body = new QHBoxLayout;
    body->addWidget(filterBox_);
    body->addWidget(grid_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar_);
    layout->addLayout(body, 1);

    nav_ = new FieldNavigator(this);
    // This shortcut is independent of the button, so it has to respect the disabled state that
    // showEvent sets when the query right is not held.
    new QShortcut(QKeySequence(Qt::Key_Insert), this, [this] {
        if (queryButton_->isEnabled()) query();
    });
    new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { cancel(); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] {
        if (!filterFields_.isEmpty()) filterFields_.first()->setFocus();
    });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { grid_->view()->setFocus(); });
    resize(900, 560);
}

// Adds the action to the dialog, so its key works in the whole window, and to the toolbar. The
// right is only noted in rights_ and checked by showEvent, so an action added after the first show
// stays enabled.
QAction* ListScreen::addCommand(const Command& c, void (ListScreen::*slot)()) {
    auto* a = new QAction(c.text, this);
    a->setObjectName(c.name);
    a->setShortcut(c.key);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(c.text + QStringLiteral("：") + c.key.toString());
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    toolbar_->addAction(a);
    if (!c.right.isEmpty()) rights_.insert(a, c.right);
    return a;
}

// Stores the actions under the names that command() and the grid's activation look up. add, edit
// and remove are virtual, so the connections reach a subclass's override.
void ListScreen::setupCommands(const QString& addRight, const QString& editRight, const QString& deleteRight,
                               const QString& printRight, const QString& exportRight) {
    toolbar_->show();
    commands_.insert(QStringLiteral("add"), addCommand({QStringLiteral("SB_1"), QStringLiteral("新增"), QKeySequence(Qt::Key_F1), addRight}, &ListScreen::add));
    commands_.insert(QStringLiteral("edit"), addCommand({QStringLiteral("SB_2"), QStringLiteral("修改"), QKeySequence(Qt::Key_F2), editRight}, &ListScreen::edit));
    commands_.insert(QStringLiteral("delete"), addCommand({QStringLiteral("SB_3"), QStringLiteral("删除"), QKeySequence(Qt::Key_F3), deleteRight}, &ListScreen::remove));
    commands_.insert(QStringLiteral("print"), addCommand({QStringLiteral("SB_4"), QStringLiteral("打印"), QKeySequence(Qt::Key_F9), printRight}, &ListScreen::print));
    commands_.insert(QStringLiteral("export"), addCommand({QStringLiteral("SB_5"), QStringLiteral("导出"), QKeySequence(Qt::Key_F11), exportRight}, &ListScreen::exportRows));
    // Quit gets no entry in rights_, so showEvent never disables it.
    auto* quit = new QAction(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("SB_6"));
    quit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    addAction(quit);
    toolbar_->addAction(quit);
    commands_.insert(QStringLiteral("quit"), quit);
}

// filterFields_ drives cancel(), the focus moves and the search for a refused field in query().
// The Enter order is rebuilt on each call: after fields A and B it is A, B, query button.
void ListScreen::addFilterField(const QString& label, QWidget* editor, bool inEnterOrder) {
    filterForm_->addRow(label, editor);
    filterFields_ << editor;
    if (!inEnterOrder) return;
    enterOrder_ << editor;
    // Works on a copy so that enterOrder_ holds fields only; a button appended to the member would
    // end up between two fields once the next one is added.
    QList<QWidget*> order = enterOrder_;
    order << queryButton_;
    nav_->setOrder(order);
}

bool ListScreen::exact() const { return exact_->isChecked(); }

void ListScreen::setMatchCaptions(const QString& exact, const QString& fuzzy) {
    exact_->setText(exact);
    fuzzy_->setText(fuzzy);
}

void ListScreen::addFilterButton(QWidget* button) { filterButtons_->addWidget(button); }

// A later show returns early and keeps the rows and the rights as they are. On the first show the
// rights are applied before the list loads, and reloadAll is virtual, so a subclass can load
// something else.
void ListScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    fitOnScreen(this);
    // Disabling an action also blocks its shortcut, so key and toolbar button go together.
    for (auto it = rights_.cbegin(); it != rights_.cend(); ++it) it.key()->setEnabled(hasRight(ctx_.session, it.value()));
    if (!queryRight_.isEmpty()) queryButton_->setEnabled(hasRight(ctx_.session, queryRight_));
    reloadAll();
    if (!filterFields_.isEmpty()) filterFields_.first()->setFocus();
}

// The callers run this inside their try block before the real work, so an Error thrown here stops
// the command and is shown to the user.
void ListScreen::log(const QString& action) { writeLog(ctx_.session, logName_ + QStringLiteral("(") + action + QStringLiteral(")")); }

void ListScreen::reloadAll() {
    try {
        grid_->run(Filter());
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
}

// Does nothing on an empty list or when the current id is 0. `del` may fail by returning a bad
// Status or by throwing Error; both end in the same message.
void ListScreen::removeCurrentRow(const std::function<Status(qint64)>& del) {
    const qint64 id = grid_->currentId();
    if (grid_->rowCount() == 0 || id == 0) return;
    if (!askYesNo(this, kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    Status s;
    try {
        s = del(id);
    } catch (const Error& e) {
        s = e;
    }
    if (!s) error(this, kCaption, s.message());
    // Done after a failure too, so the list is read again whatever the deletion achieved.
    refreshKeepPosition();
}

void ListScreen::refreshKeepPosition() {
    try {
        grid_->refreshKeepPosition();
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
}

// filterTaken comes first so that unreadable input is neither logged nor searched. The log row is
// written before the list runs, so a query that then fails is logged as well.
void ListScreen::query() {
    if (!filterTaken()) return;
    try {
        log(QStringLiteral("查询"));
        grid_->run(filter());
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        // A filter box that shows a text it cannot take is where the user goes on.
        if (!e.field().isEmpty())
            for (QWidget* w : filterFields_)
                if (w->objectName() == e.field()) w->setFocus();
        // Leaves early so that the focus set on the refused field is not overwritten by the moves
        // below.
        return;
    }
    if (grid_->rowCount() > 0) grid_->view()->setFocus();
    else if (!filterFields_.isEmpty()) filterFields_.first()->setFocus();
}

// Only line edits, combo boxes and check boxes are emptied; a subclass with another kind of editor
// has to clear it in an override. This function does not run the list again.
void ListScreen::cancel() {
    for (QWidget* w : filterFields_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->isEditable() ? c->setEditText(QString()) : c->setCurrentIndex(-1);
        else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
    }
    fuzzy_->setChecked(true);
    if (!filterFields_.isEmpty()) filterFields_.first()->setFocus();
}

void ListScreen::print() {
    try {
        log(QStringLiteral("打印"));
        auto rows = grid_->allRows();
        printRows(this, windowTitle(), *rows);
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
}

void ListScreen::exportRows() {
    try {
        log(QStringLiteral("导出"));
        auto rows = grid_->allRows();
        ExportGridToExcel(this, *rows, windowTitle());
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
}

}  // namespace kv::ui
