/*
 * Runs a search dialog over one list query: the search boxes become a filter, by command through
 * query or at each keystroke through typed, and both go through run, which reports a failure and
 * then refreshes the price hint. The base constructor creates the widgets but places none of them,
 * so a derived class has to call finishLayout once its own buttons exist. The first search waits
 * for the first show, when the derived overrides of listed and priceKey are in force and the
 * opener has had the chance to fill the hidden boxes.
 */
#include "repair/repairpicker.h"

#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace form = kv::ui::form;
using kv::repair::RepairLineRules;

RepairPicker::RepairPicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant, const QString& gridCaption,
                           std::unique_ptr<kv::ListQuery> list)
    : QDialog(parent), ctx_(ctx), v_(variant) {
    setObjectName(QString::fromLatin1(v_.className));
    setWindowTitle(QString::fromUtf8(v_.caption));
    code_ = form::edit(QString::fromLatin1(v_.codeBox), this);
    name_ = form::edit(QString::fromLatin1(v_.nameBox), this);
    grid_ = new kv::ui::ListGrid(QString::fromLatin1(v_.gridName), gridCaption, this);
    // The grid takes over the query; from here on it is reached through grid_->query().
    grid_->setQuery(std::move(list));
    grid_->countLabel()->hide();
    hint_ = new QLabel(this);
    hint_->setObjectName(QString::fromLatin1(v_.hintName));
    hint_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    hint_->hide();
    vmDh_ = form::hiddenEdit(QStringLiteral("vm_dh"), this);
    kddBs_ = form::hiddenEdit(QStringLiteral("kdd_bs"), this);
    cphm_ = form::hiddenEdit(QStringLiteral("cphm"), this);
    find_ = button("xpBitBtn1", QStringLiteral("查询(Ins)"));
    clear_ = button("xpBitBtn2", QStringLiteral("取消(F4)"));
    pick_ = button("xpBitBtn3", QStringLiteral("选择(F1)"));
    quit_ = button(v_.closeButton, QStringLiteral("关闭(Esc)"));
    connect(find_, &QPushButton::clicked, this, &RepairPicker::query);
    connect(clear_, &QPushButton::clicked, this, &RepairPicker::clearQuery);
    connect(pick_, &QPushButton::clicked, this, [this] { choose(); });
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &kv::ui::ListGrid::activated, this, [this] { choose(); });
    connect(grid_, &kv::ui::ListGrid::currentRowChanged, this, &RepairPicker::followRow);
    // textEdited fires for the user's typing alone, so the clear() calls in clearQuery do not each
    // start a search of their own.
    connect(code_, &QLineEdit::textEdited, this, [this] { typed(true); });
    connect(name_, &QLineEdit::textEdited, this, [this] { typed(false); });

    form::key(this, QKeySequence(Qt::Key_Insert), [this] { query(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { clearQuery(); });
    form::key(this, QKeySequence(Qt::Key_F1), [this] { choose(); });
    form::key(this, QKeySequence(Qt::Key_Home), [this] { code_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_End), [this] { name_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    // The filter sees the keys before the boxes do, which lets eventFilter turn arrows and Enter
    // into focus moves.
    code_->installEventFilter(this);
    name_->installEventFilter(this);
    resize(v_.size);
}

QPushButton* RepairPicker::button(const char* name, const QString& text) { return form::button(QString::fromLatin1(name), text, this); }

// To be called once, since a widget takes a single layout. The name box gets twice the spare width
// of the code box, and the grid takes the spare height.
void RepairPicker::finishLayout(const QList<QWidget*>& left, const QList<QWidget*>& right) {
    auto* codeLabel = new QLabel(QString::fromUtf8(v_.codeCaption), this);
    codeLabel->setBuddy(code_);
    auto* nameLabel = new QLabel(QString::fromUtf8(v_.nameCaption), this);
    nameLabel->setBuddy(name_);
    auto* top = new QHBoxLayout;
    top->addWidget(codeLabel);
    top->addWidget(code_, 1);
    top->addWidget(nameLabel);
    top->addWidget(name_, 2);
    top->addWidget(find_);
    top->addWidget(clear_);
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : left) bottom->addWidget(w);
    bottom->addWidget(hint_);
    bottom->addStretch(1);
    for (QWidget* w : right) bottom->addWidget(w);
    bottom->addWidget(pick_);
    bottom->addWidget(quit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
}

// Only the first show sizes the window and searches; showing the dialog again keeps the list, the
// row and the typed texts.
void RepairPicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    name_->setFocus();
    query();
}

// listed and followRow run after a failed search too, so the hint and whatever a derived class
// keeps match what the grid holds by then.
void RepairPicker::run(const std::function<void()>& f) {
    try {
        f();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    listed();
    followRow();
}

// pickerFilter hands back the row limit along with the filter, and the limit has to be on the
// query before the grid runs it.
void RepairPicker::query() {
    int limit = 0;
    const kv::Filter f = RepairLineRules::pickerFilter(v_.kind, code_->text(), name_->text(), &limit);
    run([&] {
        grid_->query()->setLimit(limit);
        grid_->run(f);
    });
}

void RepairPicker::clearQuery() {
    code_->clear();
    name_->clear();
    query();
}

// Searches by the box being typed in and ignores the other: with AB in the code box, typing oil in
// the name box filters by oil alone. The limit goes back to 0 so that one set by query does not
// carry over.
void RepairPicker::typed(bool codeBox) {
    const QString text = (codeBox ? code_ : name_)->text();
    // Exactly one blank in the name box leaves list and hint as they are; two blanks, or one in
    // the code box, do search.
    if (v_.loneBlankIgnored && !codeBox && text == QStringLiteral(" ")) return;
    run([&] {
        grid_->query()->setLimit(0);
        grid_->run(RepairLineRules::typedFilter(v_.kind, codeBox, text));
    });
}

void RepairPicker::followRow() {
    // Called before the row is checked, so an override of priceKey has to cope with there being no
    // current row.
    const QString item = priceKey();
    std::optional<kv::repair::LastPrice> h;
    if (grid_->currentRow() >= 0) {
        try {
            // A failed lookup just hides the hint; a message here would interrupt each step
            // through the list.
            h = RepairLineRules(ctx_.session).lastPrice(v_.kind, cphm_->text(), item);
        } catch (const kv::Error&) {
        }
    }
    hint_->setVisible(h.has_value());
    hint_->setText(h ? QString::fromUtf8(v_.hintCaption) + h->amount : QString());
}

// Returning true uses the key up. Enter then does not travel on to the dialog, where it could
// press a default button.
bool RepairPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == code_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            name_->setFocus();
            return true;
        }
        if (watched == name_) {
            // Left leaves the name box only with the cursor at the very start; elsewhere it moves
            // the cursor as usual.
            if (key == Qt::Key_Up || (key == Qt::Key_Left && name_->cursorPosition() == 0)) {
                code_->setFocus();
                return true;
            }
            // With an empty list the key is passed on and the focus stays. Otherwise a row is made
            // current if there is none, so that choose has one to work on.
            if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->rowCount() > 0) {
                grid_->view()->setFocus();
                if (grid_->currentRow() < 0) grid_->setCurrentRow(0);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
