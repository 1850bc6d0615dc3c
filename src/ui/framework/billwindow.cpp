/*
 * Gives bill editors a common frame: commands with keys and rights, a leased document number, a
 * grid of lines and a guarded close. Subclasses supply hooks such as linesQuery, calcTotals and
 * openLineCount. The first show applies rights, runs firstShow and loads the lines; later steps
 * mostly pass through attempt, which turns an Error into a message. The lease is taken with the
 * number, renewed by a timer and released when a close is accepted. Amount boxes that keep stored
 * figures apart from typed ones, and helpers for modal screens, stand beside it.
 */
#include "framework/billwindow.h"
#include "framework/screenfit.h"

#include "framework/listgrid.h"
#include "framework/windowregistry.h"
#include "framework/fieldkeys.h"
#include "framework/messages.h"
#include "db/documentlease.h"
#include "shell/actionlog.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

AmountEdit::AmountEdit(const QString& objectName, QWidget* parent, int wholeDigits) : QLineEdit(parent) {
    setObjectName(objectName);
    // A validator limits typing only; setText passes it by. That is how setStored can show a text
    // that the user could not have typed.
    setValidator(new QRegularExpressionValidator(QRegularExpression(limits::pattern(wholeDigits, 2, true)), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

Money AmountEdit::value() const {
    // What a user can leave in the box passes its validator: a number, or no digit at all ("", "-",
    // ".", "-."), which reads 0 as an empty box does.
    const QString t = text().trimmed();
    if (const auto m = Money::parse(t)) return *m;
    if (QRegularExpression(QStringLiteral("^-?\\.?$")).match(t).hasMatch()) return Money();
    // Anything else was put there as stored (setStored keeps a text that is no number for the user
    // to see, and such a box is read by figureText): it is refused, never read as 0.
    QString caption = objectName();
    // The message names the box by its buddy label, without the & of the key mnemonic, and by its
    // object name when no label is tied to it.
    if (parentWidget())
        for (const QLabel* l : parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == this) caption = l->text().remove(u'&').trimmed();
    // The error carries the object name as its field, which lets attempt put the focus on this
    // box.
    throw Error(QStringLiteral("【%1】“%2”不是数字！").arg(caption, t), objectName());
}

void AmountEdit::setValue(Money m) { setText(fmt::px(m)); }

void AmountEdit::reformat() {
    if (shownAsStored()) return;  // a stored figure nobody typed over stays as it was stored
    if (const auto m = number()) setValue(*m);
}

// Decided by comparing texts, not by a flag: typing anything else ends the stored state, and
// typing the same characters again restores it.
bool AmountEdit::shownAsStored() const { return !storedAsIs_.isEmpty() && text().trimmed() == storedAsIs_; }

void AmountEdit::reformatOrZero() {
    if (text().trimmed().isEmpty()) setValue(Money());
    else reformat();
}

// An empty box and a text that is no number both give nullopt; a caller that must tell them apart
// has to look at the text.
std::optional<Money> AmountEdit::number() const { return text().trimmed().isEmpty() ? std::nullopt : Money::parse(text()); }

// "12.5" fits two decimals and is shown in the usual format. "12.345" would change when rounded,
// so it is kept and shown as stored, and so is a text that is no number. The old stored text is
// cleared first, so that it cannot be mistaken for part of the new value.
void AmountEdit::setStored(const QString& text) {
    storedAsIs_.clear();
    const auto m = Money::parse(text);
    if (text.trimmed().isEmpty()) {
        clear();
    } else if (m && m->rounded(2) == *m) {
        setValue(*m);
    } else {
        storedAsIs_ = text.trimmed();
        setText(text);
    }
}

// Unlike value, this does not throw over a text that is no number. The stored text is tested
// before parsing, so a figure nobody touched, such as "12.3450", comes back character for
// character.
QString AmountEdit::figureText() const {
    const QString t = text().trimmed();
    if (t.isEmpty()) return {};
    if (shownAsStored()) return storedAsIs_;
    if (const auto m = number()) return m->text();
    return t;
}

namespace {

// The text of a box before the change being handled: a change emits textEdited before textChanged.
class TextBefore : public QObject {
public:
    // The box is the parent, so this watcher lives exactly as long as the box it follows.
    explicit TextBefore(QLineEdit* box) : QObject(box), text(box->text()) {
        // The box's own text, not the signal's: a refusal sets it back while the change is emitted.
        connect(box, &QLineEdit::textChanged, this, [this, box] { text = box->text(); });
    }
    QString text;
};

}  // namespace

// Runs recompute after each user edit and takes back an edit it refuses. If 12 becomes 123 and
// recompute throws, the box returns to 12. textEdited is not emitted by setText, so putting the
// text back does not start this handler again.
void onAmountEdited(QLineEdit* box, const std::function<void()>& recompute) {
    auto* before = new TextBefore(box);
    QObject::connect(box, &QLineEdit::textEdited, before, [box, before, recompute] {
        const QString previous = before->text;
        try {
            recompute();
        } catch (const Error& e) {
            box->setText(previous);
            try {
                // The refused run may have changed some figures before it threw; a second run
                // brings them in line with the restored text.
                recompute();
            } catch (const Error&) {
                // The figures were refused before this change too; the message below stands.
            }
            error(box->window(), kCaption, e.message());
            box->setFocus();
        }
    });
}

// Takes the nearest bill window on the way up, the opener itself included; nullopt when there is
// none.
std::optional<limits::TypedAmounts> typedAmountsOf(const QWidget* opener) {
    for (const QWidget* w = opener; w; w = w->parentWidget())
        if (const auto* bill = qobject_cast<const BillWindow*>(w)) return bill->typedAmounts();
    return std::nullopt;
}

// Looks in the dialog first, then in the nearest bill window above it. If neither has a box of
// that name, the dialog stays open and the focus is not moved.
void focusRefusedBox(QDialog* dialog, const QString& field) {
    if (field.isEmpty()) return;
    if (QWidget* own = dialog->findChild<QWidget*>(field)) {
        own->setFocus();
        return;
    }
    for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget()) {
        auto* bill = qobject_cast<BillWindow*>(w);
        if (!bill) continue;
        if (QWidget* box = bill->findChild<QWidget*>(field)) {
            // The dialog has to end first: while it is modal, the bill window behind it cannot
            // take input.
            dialog->reject();
            box->setFocus();
        }
        // The search stops at the first bill window, whether or not it has the box.
        return;
    }
}

QString yuan4(Money m) {
    QString s = m.abs().fixed(4);
    const qsizetype dot = s.indexOf(u'.');
    // Commas go in from right to left, so an insertion does not shift the places still to come.
    // For -1234567.5 the text is "1234567.5000" with the dot at 7; commas at 4 and 1 give
    // "-￥1,234,567.5000". With i > 0, "123.0000" gets no leading comma.
    for (qsizetype i = dot - 3; i > 0; i -= 3) s.insert(i, u',');
    return (m.isNegative() ? QStringLiteral("-￥") : QStringLiteral("￥")) + s;
}

void screenNotAvailable(QWidget* parent, const QString& caption) {
    info(parent, kCaption, QStringLiteral("【%1】功能在本版本中尚未提供。").arg(caption));
}

// Returns true once the screen was opened, which says nothing about how the user left it; false
// means that it could not be created and the user was told so.
bool openModalScreen(AppContext& ctx, QWidget* opener, const QString& screen, const ScreenArgs& args,
                     const QString& caption, const std::function<void(QWidget*)>& prepare) {
    if (!ctx.screens.has(screen)) {
        screenNotAvailable(opener, caption);
        return false;
    }
    QWidget* w = ctx.screens.create(screen, ctx, opener, args);
    if (!w) {
        screenNotAvailable(opener, caption);
        return false;
    }
    // Arguments and then prepare reach the screen before it is shown, so prepare can build on what
    // the arguments set.
    applyScreenArgs(w, args);
    if (prepare) prepare(w);
    ctx.windows.add(w);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        // exec returns only when the dialog has closed, so the caller can continue with its
        // results. The window branch below returns right after show, while that screen is still
        // open.
        d->exec();
        delete d;
    } else {
        // A screen built as a plain window: shown modally, deleted when closed.
        w->setWindowFlag(Qt::Window, true);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
    return true;
}

BillWindow::BillWindow(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                       const QString& numberBox, const QString& numberCaption, const QString& gridName,
                       const QString& gridCaption)
    : QWidget(parent), ctx_(ctx) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::Window, true);  // beside the main window, kept above it

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("ToolBar_bill"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* numberLabel = new QLabel(numberCaption, this);
    numberLabel->setObjectName(QStringLiteral("Label1"));
    number_ = new QLineEdit(this);
    number_->setObjectName(numberBox);
    number_->setReadOnly(true);
    number_->setFocusPolicy(Qt::NoFocus);
    number_->setFrame(false);
    number_->setStyleSheet(QStringLiteral("QLineEdit { color: #b00000; font-weight: bold; background: transparent; }"));
    number_->setMinimumWidth(170);
    numberLabel->setBuddy(number_);
    numberRow_ = new QHBoxLayout;
    numberRow_->addWidget(numberLabel);
    numberRow_->addWidget(number_);

    // These three layouts start empty and keep their places around the grid. The grid alone has a
    // stretch factor, so it takes the spare height.
    header_ = new QVBoxLayout;
    entry_ = new QVBoxLayout;
    totals_ = new QVBoxLayout;
    grid_ = new ListGrid(gridName, gridCaption, this);
    grid_->countLabel()->hide();
    hints_ = new QLabel(this);
    hints_->setObjectName(QStringLiteral("Label_hints"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(toolbar_);
    layout->addLayout(numberRow_);
    layout->addLayout(header_);
    layout->addLayout(entry_);
    layout->addWidget(grid_, 1);
    layout->addLayout(totals_);
    layout->addWidget(hints_);

    // A hidden button still runs its action when clicked from code, so these refreshes can be
    // triggered through the object name.
    addHiddenButton(QStringLiteral("Btn_lr_sx"), QStringLiteral("录入刷新"), [this] { reloadLines(); });
    addHiddenButton(QStringLiteral("Btn_xg_sx"), QStringLiteral("修改刷新"), [this] { afterLineEdit(); });
    addHiddenButton(QStringLiteral("Btn_newdh"), QStringLiteral("单号刷新"), [this] { newNumber(); });

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // The escape hook goes first; when it returns true the key is used up and the window stays
        // open. Otherwise close leads to the questions in closeEvent.
        if (!escape()) close();
    });

    // The lease of the shown number is renewed while the window lives, so other programs know
    // the document is in use.
    auto* renew = new QTimer(this);
    renew->setInterval(DocumentLease::kRenewSeconds * 1000);
    // Passing true gets past the early return in holdNumber, which would otherwise skip an
    // unchanged number. It also retries a lease that could not be taken before.
    connect(renew, &QTimer::timeout, this, [this] { holdNumber(number(), true); });
    renew->start();
}

QString BillWindow::number() const { return number_->text().trimmed(); }

// The number is shown whether or not its lease is obtained; leased_ tells which number is really
// held.
void BillWindow::setNumber(const QString& number) {
    number_->setText(number);
    holdNumber(number.trimmed(), false);
}

void BillWindow::holdNumber(const QString& number, bool renew) {
    if (number == leased_ && !renew) return;
    DocumentLease leases(ctx_.session.conn(), ctx_.session.leaseHolder());
    try {
        // The old number is released before the new one is taken. If release throws, leased_ still
        // names the old number, so the next renewal can release it again.
        if (!leased_.isEmpty() && leased_ != number) leases.release(leased_);
        // Cleared before the attempt, so a take that fails or throws does not leave a number
        // marked as held.
        leased_.clear();
        if (!number.isEmpty() && leases.take(number)) leased_ = number;
    } catch (const kv::Error&) {
        // The lease guards the document but is not part of it: the next renewal tries again.
    }
}

// Unlike holdNumber, this lets an error from claim reach the caller, who can then stop working on
// the document.
void BillWindow::claimDocument(const QString& number) {
    DocumentLease(ctx_.session.conn(), ctx_.session.leaseHolder()).claim(number);
}

void BillWindow::setMode(Mode mode) {
    mode_ = mode;
    modeChanged();
}

// An empty name means that the command needs no right, and applyRights then allows it. Subclasses
// override this for restricted commands.
QString BillWindow::rightOf(const QString&) const { return {}; }

QAction* BillWindow::addCommand(const Command& c, const std::function<void()>& run, bool onToolbar) {
    auto* a = new QAction(c.text, this);
    a->setObjectName(QStringLiteral("act_") + c.name);
    if (!c.key.isEmpty()) {
        a->setShortcut(c.key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The hint of a button names its key as the screens write it: "删除：F3".
    if (!c.tip.isEmpty()) a->setToolTip(c.tip);
    else a->setToolTip(c.key.isEmpty() ? c.text : c.text + QStringLiteral("：") + c.key.toString(QKeySequence::PortableText));
    connect(a, &QAction::triggered, this, [run] { run(); });
    // Belonging to the window makes the shortcut work even for a command that has no toolbar
    // button.
    addAction(a);
    if (onToolbar) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(c.name);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A widget in a QToolBar is shown and hidden through the action that addWidget returns, so
        // that action is kept for setCommandVisible.
        buttons_.insert(c.name, toolbar_->addWidget(b));
    }
    commands_.insert(c.name, a);
    return a;
}

QPushButton* BillWindow::addHiddenButton(const QString& name, const QString& text, const std::function<void()>& run) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->hide();
    connect(b, &QPushButton::clicked, this, [run] { run(); });
    return b;
}

void BillWindow::setCommandEnabled(const QString& name, bool enabled) {
    // A missing right wins: a command in denied_ stays disabled whatever is asked here. Unknown
    // names are ignored.
    if (QAction* a = commands_.value(name)) a->setEnabled(enabled && !denied_.contains(name));
}

void BillWindow::setCommandVisible(const QString& name, bool visible) {
    if (visible) hidden_.remove(name);
    else hidden_.insert(name);
    // The toolbar entry and the command are separate actions, so both are switched; hiding just
    // the first would leave the key working.
    if (QAction* b = buttons_.value(name)) b->setVisible(visible);
    if (QAction* a = commands_.value(name)) a->setVisible(visible);  // an invisible action's key does nothing
}

bool BillWindow::isCommandVisible(const QString& name) const { return !hidden_.contains(name); }

void BillWindow::protectCommandKeys() {
    // Covers the views that exist at the time of the call. Calling it again is harmless, since Qt
    // does not install the same filter twice on one object.
    for (QAbstractItemView* v : findChildren<QAbstractItemView*>()) v->installEventFilter(this);
}

void BillWindow::leaveKeyToInputBoxes(const QString& name) {
    if (QAction* a = commands_.value(name)) leaveKeyToBoxes(a);
}

bool BillWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride to the focused widget before it runs a shortcut, and a widget that
    // accepts it keeps the key. Returning true keeps the event from the view, so the view cannot
    // accept it.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QAbstractItemView*>(watched)) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : std::as_const(commands_)) {
            // A grid claims no command key (Ctrl+A there is the bill's command, not "select all").
            if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
                event->ignore();  // not claimed by the box: the command's key runs
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BillWindow::applyRights() {
    denied_.clear();
    for (auto it = commands_.cbegin(); it != commands_.cend(); ++it) {
        const QString right = rightOf(it.key());
        const bool allowed = right.isEmpty() || hasRight(ctx_.session, right);
        if (!allowed) denied_.insert(it.key());
        // Every allowed command is enabled again, whatever setCommandEnabled did earlier; states
        // that depend on the bill must be set after this call.
        it.value()->setEnabled(allowed);
    }
}

// Runs a step and reports whether it went through. Only Error is caught; other exceptions pass on.
// The focus is set after the message has closed, on the box that the error names, if this window
// has one.
bool BillWindow::attempt(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        if (!e.field().isEmpty())
            if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return false;
    }
}

void BillWindow::log(const QString& action) { writeLog(ctx_.session, logText(action)); }

void BillWindow::showPanelKeys() {
    hints_->setText(QStringLiteral("上框→PageUp    下框→PageDown    首焦点→Home    末焦点→End"));
}

// Each call adds a separate block below the earlier ones, so columns of different blocks do not
// share their widths.
QGridLayout* BillWindow::addHeaderGrid(int topMargin) {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, topMargin, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    header_->addWidget(box);
    return g;
}

void BillWindow::setLineGridActions(const QString& editCommand, const std::function<void()>& edit, const QStringList& renumberFields,
                                    const std::function<void(const QString&, bool)>& renumber) {
    connect(grid_, &ListGrid::activated, this, [this, editCommand, edit] {
        // Activating a row follows the state of the edit command, so a missing right or a disabled
        // command blocks this way in as well.
        if (QAction* a = command(editCommand); a && a->isEnabled()) edit();
    });
    renumberByTitles(grid_, renumberFields, renumber);
}

void BillWindow::renumberByTitles(ListGrid* grid, const QStringList& renumberFields,
                                  const std::function<void(const QString&, bool)>& renumber) {
    grid->sortOnlyBy(renumberFields);
    // Connected after the grid's own handler: the grid is sorted when the lines are numbered.
    connect(grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid, renumberFields, renumber](int section) {
        ListQuery* q = grid->query();
        // Section 0 is not a query column, so header section 3 stands for columns()[2]. Clicks
        // outside the query's columns are ignored.
        if (!q || section < 1 || section - 1 >= q->columns().size()) return;
        const QString field = q->columns()[section - 1].field;
        if (!renumberFields.contains(field)) return;
        attempt([&] {
            // Renumbering comes before the refresh, so the grid reads the new numbers. If it
            // throws, the refresh is skipped and the message appears.
            renumber(field, q->sortDescending());
            grid->refreshKeepPosition();
        });
    });
}

// Builds the query anew, runs it with its own filter and then adds up the totals. focusEntry runs
// after a failure too; the return value tells the caller whether the lines were loaded.
bool BillWindow::reloadLines() {
    const bool ok = attempt([this] {
        grid_->setQuery(linesQuery());
        grid_->run(grid_->query()->filter());
        calcTotals();
    });
    focusEntry();
    return ok;
}

// Keeps the present query and row position, unlike reloadLines. With no open lines the grid is not
// refreshed.
void BillWindow::afterLineEdit() {
    attempt([this] {
        calcTotals();
        if (openLineCount() > 0) grid_->refreshKeepPosition();
    });
}

bool BillWindow::newNumber() {
    return attempt([this] {
        const QString n = reserveNumber();
        // An empty result leaves the shown number and its lease as they are, and still counts as
        // success.
        if (!n.isEmpty()) setNumber(n);
    });
}

void BillWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    // Set before the steps below, so another show event, for instance during a message, does not
    // repeat them.
    shown_ = true;
    fitOnScreen(this);
    applyRights();
    protectCommandKeys();
    // Rights are in place before firstShow, so the hook can disable further commands without
    // applyRights undoing it. If it fails, the message appears and the lines are still loaded.
    attempt([this] { firstShow(); });
    reloadLines();
}

bool BillWindow::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    // Closed (by this class's close path or a document's own): the document is free for others again.
    if (e->type() == QEvent::Close && e->isAccepted()) holdNumber(QString(), false);
    return handled;
}

void BillWindow::closeEvent(QCloseEvent* e) {
    int lines = 0;
    try {
        // The count decides between a silent close and a question. If it cannot be read, the
        // window stays open rather than treat the bill as empty.
        lines = openLineCount();
    } catch (const MoneyRangeError&) {
        lines = 1;  // lines there are, only their figures do not add up: the close question decides
    } catch (const Error& err) {
        error(this, kCaption, err.message());
        e->ignore();
        return;
    }
    // Outside Normal mode the question is asked even with no lines.
    if (mode_ == Mode::Normal && lines == 0) {
        // A bill never begun: its number is given back without a question.
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    switch (askYesNoCancel(this, kCaption, closeQuestion(), QMessageBox::Warning)) {
        case QMessageBox::Yes:
            // A save that reports failure keeps the window open, so the entries are not lost.
            if (saveOnClose()) e->accept();
            else e->ignore();
            return;
        case QMessageBox::No:
            // discardBill runs in Normal mode only; in another mode, No closes without it. A
            // failed discard keeps the window open.
            if (mode_ == Mode::Normal && !attempt([this] { discardBill(); })) {
                e->ignore();
                return;
            }
            e->accept();
            return;
        // Cancelling the question leaves the bill and its lease untouched.
        default:
            e->ignore();
            return;
    }
}

}  // namespace kv::ui
