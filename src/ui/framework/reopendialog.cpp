/*
 * Builds the filter panel and result list for finding an earlier bill and drives the search cycle.
 * The first showing sets the dates and searches; later the buttons, the keys and the list's
 * activation lead to search, clearFilter and takeUp. A search checks the dates, leaves the query
 * to the kind's runSearch and then notes in found_ whether the list has rows. chosenNumber relies
 * on that note, so it gives nothing until a search has found something.
 */
#include "framework/reopendialog.h"

#include "db/error.h"
#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

// `ctx` is kept by reference and has to outlive the dialog, while the variant is copied. No search
// starts here: runSearch is pure virtual and the derived part is not built yet, so the first one
// waits for showEvent.
ReopenDialog::ReopenDialog(AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), variant_(variant) {
    setObjectName(variant.className);
    setWindowTitle(QStringLiteral("查找旧单"));

    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    rkdh_ = form::edit(QStringLiteral("rkdh"), filters);
    lxr_ = form::edit(QStringLiteral("lxr"), filters);
    wldw_ = form::edit(QStringLiteral("wldw"), filters);
    fresh_ = form::hiddenEdit(QStringLiteral("vm_dh_new"), this);
    QToolButton* lxrButton = form::lookupButton(QStringLiteral("Btn_lxr"), filters);
    QToolButton* wldwButton = form::lookupButton(QStringLiteral("Btn_wldw"), filters);
    from_ = new DateField(QStringLiteral("vm_rq1"), filters);
    to_ = new DateField(QStringLiteral("vm_rq2"), filters);
    auto withButton = [](QLineEdit* e, QToolButton* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        row->addWidget(e, 1);
        row->addWidget(b);
        return row;
    };
    auto* fields = new QFormLayout;
    // One of `layout` and `field` is null at each call. The buddy is passed apart from them, since
    // a layout cannot be a buddy and a date field's editor sits inside the field.
    auto row = [&](const QString& caption, QWidget* buddy, QLayout* layout, QWidget* field) {
        auto* l = new QLabel(caption, filters);
        l->setBuddy(buddy);
        if (layout) fields->addRow(l, layout);
        else fields->addRow(l, field);
    };
    row(variant.numberCaption, rkdh_, nullptr, rkdh_);
    row(QStringLiteral("联系人"), lxr_, withButton(lxr_, lxrButton), nullptr);
    row(QStringLiteral("供 应 商"), wldw_, withButton(wldw_, wldwButton), nullptr);
    row(QStringLiteral("日 期 从"), from_->edit(), nullptr, from_);
    row(QStringLiteral("日 期 至"), to_->edit(), nullptr, to_);

    exact_ = new QRadioButton(QStringLiteral("精确查询"), filters);
    exact_->setObjectName(QStringLiteral("R_jq"));
    fuzzy_ = new QRadioButton(QStringLiteral("模糊查询"), filters);
    fuzzy_->setObjectName(QStringLiteral("R_mh"));
    // Both radio buttons have `filters` as their parent, which makes them exclusive without a
    // button group: checking one unchecks the other.
    fuzzy_->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);

    search_ = form::button(QStringLiteral("Btn_search"), QStringLiteral("查询(Ins)"), this);
    clear_ = form::button(QStringLiteral("Btn_clear"), QStringLiteral("取消(F4)"), this);
    take_ = form::button(QStringLiteral("Btn_sav"), QStringLiteral("选中返回(Ctrl+S)"), this);
    close_ = form::button(QStringLiteral("Btn_close"), QStringLiteral("关闭返回(Esc)"), this);
    // This holds back the button alone. Ctrl+S and activating a list row call takeUp directly, so
    // an implementation has to expect an empty chosenNumber.
    take_->setEnabled(false);
    connect(search_, &QPushButton::clicked, this, &ReopenDialog::search);
    connect(clear_, &QPushButton::clicked, this, &ReopenDialog::clearFilter);
    connect(take_, &QPushButton::clicked, this, [this] { takeUp(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(lxrButton, &QToolButton::clicked, this, [this] { supplierLookup(QStringLiteral("TForm_rkgl_khcx_lxr")); });
    connect(wldwButton, &QToolButton::clicked, this, [this] { supplierLookup(QStringLiteral("TForm_rkgl_khcx")); });

    auto* panel = new QVBoxLayout(filters);
    panel->addLayout(fields);
    panel->addLayout(modes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(clear_);
    panel->addLayout(buttons);
    panel->addStretch(1);
    panel->addWidget(take_);
    panel->addWidget(close_);
    filters->setFixedWidth(variant.filterWidth);

    grid_ = new ListGrid(QStringLiteral("Grid_rkd_save"), variant.gridCaption, this);
    connect(grid_, &ListGrid::activated, this, [this] { takeUp(); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(grid_, 1);

    auto* nav = new FieldNavigator(this);
    nav->setOrder({rkdh_, lxr_, wldw_, from_->edit()});
    form::key(this, QKeySequence(Qt::Key_Insert), [this] { search(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { clearFilter(); });
    form::key(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { takeUp(); });
    resize(860, 480);
}

// The defaults are set on the first showing only; a dialog hidden and shown again keeps its
// filters and list. The range starts one calendar month back, and addMonths falls back to the
// month's last day: on 31 March it starts on 28 February, or 29 in a leap year.
void ReopenDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
    search();
    // search leaves the focus on the list, so the number box has to take it afterwards.
    rkdh_->setFocus();
}

void ReopenDialog::search() {
    // A refused date or a failed query returns before found_ and the button are touched; both keep
    // the state of the search before.
    if (!typedDatesTaken({from_, to_})) return;
    try {
        runSearch();
    } catch (const kv::Error& err) {
        error(this, kCaption, err.message());
        return;
    }
    found_ = grid_->rowCount() > 0;
    take_->setEnabled(found_);
    grid_->view()->setFocus();
}

// Empties the three texts and narrows both dates to today, not to the month showEvent starts with.
// The match mode, the list and found_ stay, so a row found earlier can still be taken.
void ReopenDialog::clearFilter() {
    for (QLineEdit* e : {rkdh_, lxr_, wldw_}) e->clear();
    const QDate today = ctx_.session.clock().today();
    from_->set(today, false);
    to_->set(today, false);
}

QString ReopenDialog::chosenNumber() const {
    if (!found_ || grid_->currentRow() < 0) return {};
    return grid_->currentText(QStringLiteral("vm_dh"));
}

// Both look-ups run modally and differ in the screen they open; the variant's tag goes along as
// the text named `form_bs`.
void ReopenDialog::supplierLookup(const QString& screen) {
    ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), variant_.lookupTag);
    openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

}  // namespace kv::ui
