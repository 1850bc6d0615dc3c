/*
 * Finds stock parts and adds the chosen one, with a counted quantity, to a stock-take. search
 * fills the grid from the typed conditions, and choose passes the current row's id, the quantity
 * and the stock-take number to StockTakeRules::pick. After a successful pick it clicks the button
 * named BitBtn_pd inside the parent widget, so the parent must hold a button of that name to be
 * refreshed. The dialog then stays open, ready for the next part.
 */
#include "inventory/kcgl_pdcx.h"

#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "inventory/stocktake.h"
#include "masterdata/ljmc_search.h"
#include "shell/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "text/entrylimits.h"
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_kcgl_pdcx::TForm_kcgl_pdcx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_kcgl_pdcx"));
    setWindowTitle(QStringLiteral("盘点配件查询"));
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    cx_ = form::combo(QStringLiteral("cx"), true, this);
    // The stock-take number has no visible field. This class only reads it, in choose, so the
    // opener has to fill it before the first pick.
    number_ = form::hiddenEdit(QStringLiteral("vm_dh"), this);
    QToolButton* look = form::lookupButton(QStringLiteral("SpeedButton1"), this);
    // The lookup starts from the name already typed, with surrounding spaces removed.
    connect(look, &QToolButton::clicked, this,
            [this] { kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("pdd_lscx"), ljmc_->text().trimmed()); });
    // Assigns exact_ and fuzzy_, which the layout below and search rely on.
    kv::ui::makeModeButtons(this, exact_, fuzzy_);

    auto* g = new QGridLayout;
    form::place(g, 0, 0, QStringLiteral("零件编码"), ljdh_);
    form::place(g, 0, 1, QStringLiteral("零件名称"), ljmc_, look);
    form::place(g, 0, 2, QStringLiteral("车型"), cx_);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    g->addLayout(modes, 0, 6);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存配件"), this);
    grid_->setQuery(StockTakeRules(ctx_.session).pickerQuery());
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_kcgl_pdcx::choose);

    sjs_ = form::edit(QStringLiteral("sjs"), this);
    sjs_->setText(QStringLiteral("1"));
    sjs_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Allows at most four decimals: 2.1234 can be typed, a fifth decimal cannot. A validator only
    // bars keystrokes, so the box can still be left empty, and choose passes its text on as it
    // stands.
    sjs_->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kQuantityDigits, 4, false)), sjs_));
    sjs_->setMaximumWidth(120);
    auto* sjsLabel = new QLabel(QStringLiteral("实际数："), this);
    sjsLabel->setBuddy(sjs_);
    QPushButton* find = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("查询(Ins)"), this);
    QPushButton* clearButton = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(F4)"), this);
    QPushButton* chooseButton = form::button(QStringLiteral("xpBitBtn3"), QStringLiteral("选择(F1)"), this);
    QPushButton* quit = form::button(QStringLiteral("xpBitBtn4"), QStringLiteral("退出(Esc)"), this);
    connect(find, &QPushButton::clicked, this, &TForm_kcgl_pdcx::search);
    connect(clearButton, &QPushButton::clicked, this, &TForm_kcgl_pdcx::clear);
    connect(chooseButton, &QPushButton::clicked, this, &TForm_kcgl_pdcx::choose);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sjsLabel);
    bottom->addWidget(sjs_);
    bottom->addStretch(1);
    for (QPushButton* b : {find, clearButton, chooseButton, quit}) bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    auto* nav = new kv::ui::FieldNavigator(this);
    // The quantity is outside this order because it belongs to the chosen row, not to the search.
    // The End key reaches it and selects the text, so typing replaces the preset 1.
    nav->setOrder({ljdh_, ljmc_, cx_, find});
    auto key = [this](QKeySequence k, const std::function<void()>& f) {
        form::key(this, k, f);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_F4), [this] { clear(); });
    key(QKeySequence(Qt::Key_F1), [this] { choose(); });
    key(QKeySequence(Qt::Key_Home), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] {
        sjs_->setFocus();
        sjs_->selectAll();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    resize(860, 480);
}

void TForm_kcgl_pdcx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        cx_->clear();
        cx_->addItems(StockTakeRules(ctx_.session).vehicleModels());
        // Adding items to the empty combo box puts the first model into its text. It is cleared
        // because search uses that text as a condition.
        cx_->setEditText(QString());
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // Reached after a failed load too, so parts can still be searched with the model list empty.
    // Unlike the conditions, the grid is not filled until the user searches.
    ljdh_->setFocus();
}

void TForm_kcgl_pdcx::search() {
    StockPickSearch s;
    s.exact = exact_->isChecked();
    s.ljdh = ljdh_->text();
    s.ljmc = ljmc_->text();
    s.cx = cx_->currentText();
    try {
        grid_->run(StockTakeRules::pickerFilter(s));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    // With rows found, the focus goes to the grid so that Enter can choose at once; with none, it
    // returns to the part code for another try.
    if (grid_->rowCount() > 0) grid_->view()->setFocus();
    else ljdh_->setFocus();
}

// Leaves the found rows, the quantity and the exact or fuzzy choice untouched.
void TForm_kcgl_pdcx::clear() {
    ljdh_->clear();
    ljmc_->clear();
    cx_->setEditText(QString());
    ljdh_->setFocus();
}

void TForm_kcgl_pdcx::choose() {
    // Without a current row there is no id to pass on, so nothing happens.
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    try {
        StockTakeRules(ctx_.session).pick(number_->text(), grid_->currentId(), sjs_->text());
    } catch (const kv::Error& err) {
        // A refused pick leaves the quantity and the row as they were. The focus moves to the box
        // whose object name equals the error's field, if there is one, so the input can be
        // corrected and chosen again.
        kv::ui::info(this, kv::ui::kCaption, err.message());
        if (QWidget* w = findChild<QWidget*>(err.field())) w->setFocus();
        return;
    }
    // Reset only after a successful pick, so the count of one part is not carried over to the
    // next: after 12 pieces of one part, the next starts at 1 again.
    sjs_->setText(QStringLiteral("1"));
    // The stock-take that opened the picker reloads its lines and totals, and no other.
    if (QWidget* bill = parentWidget())
        if (auto* b = bill->findChild<QPushButton*>(QStringLiteral("BitBtn_pd"))) b->click();
    ljdh_->setFocus();
}
