#include "stockin/rkgl_rkd_save.h"

#include "framework/billwindow.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stockin/rkgl_rkd.h"
#include "stockin/stockinlookups.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::stockin;

TForm_rkd_save::TForm_rkd_save(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_rkd_save"));
    setWindowTitle(QStringLiteral("查找旧单"));

    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* form = new QFormLayout;
    auto edit = [filters](const QString& name) {
        auto* e = new QLineEdit(filters);
        e->setObjectName(name);
        return e;
    };
    rkdh_ = edit(QStringLiteral("rkdh"));
    lxr_ = edit(QStringLiteral("lxr"));
    wldw_ = edit(QStringLiteral("wldw"));
    bs_ = edit(QStringLiteral("bs"));
    current_ = edit(QStringLiteral("vm_dh_new"));
    bs_->hide();
    current_->hide();
    auto withButton = [filters](QLineEdit* e, const QString& name) {
        auto* b = new QToolButton(filters);
        b->setObjectName(name);
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        row->addWidget(e, 1);
        row->addWidget(b);
        return std::pair{row, b};
    };
    const auto [lxrRow, lxrButton] = withButton(lxr_, QStringLiteral("Btn_lxr"));
    const auto [wldwRow, wldwButton] = withButton(wldw_, QStringLiteral("Btn_wldw"));
    auto date = [filters](const QString& name, const QString& tick) {
        auto* d = new QDateEdit(filters);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        auto* c = new QCheckBox(filters);
        c->setObjectName(tick);
        return std::pair{d, c};
    };
    std::tie(from_, useFrom_) = date(QStringLiteral("vm_rq1"), QStringLiteral("C_rq1"));
    std::tie(to_, useTo_) = date(QStringLiteral("vm_rq2"), QStringLiteral("C_rq2"));
    auto dateRow = [](QCheckBox* c, QDateEdit* d) {
        auto* row = new QHBoxLayout;
        row->addWidget(c);
        row->addWidget(d, 1);
        return row;
    };
    form->addRow(QStringLiteral("入库单号"), rkdh_);
    form->addRow(QStringLiteral("联系人"), lxrRow);
    form->addRow(QStringLiteral("供 应 商"), wldwRow);
    form->addRow(QStringLiteral("日 期 从"), dateRow(useFrom_, from_));
    form->addRow(QStringLiteral("日 期 至"), dateRow(useTo_, to_));
    for (auto [row, box] : {std::pair<QLayout*, QWidget*>{lxrRow, lxr_}, {wldwRow, wldw_}})
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(row))) l->setBuddy(box);
    if (auto* l = qobject_cast<QLabel*>(form->labelForField(form->itemAt(3, QFormLayout::FieldRole)->layout()))) l->setBuddy(from_);
    if (auto* l = qobject_cast<QLabel*>(form->labelForField(form->itemAt(4, QFormLayout::FieldRole)->layout()))) l->setBuddy(to_);

    exact_ = new QRadioButton(QStringLiteral("精确查询"), filters);
    exact_->setObjectName(QStringLiteral("R_jq"));
    fuzzy_ = new QRadioButton(QStringLiteral("模糊查询"), filters);
    fuzzy_->setObjectName(QStringLiteral("R_mh"));
    fuzzy_->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    search_ = button(QStringLiteral("Btn_search"), QStringLiteral("查询(Ins)"));
    clear_ = button(QStringLiteral("Btn_clear"), QStringLiteral("取消(F4)"));
    take_ = button(QStringLiteral("Btn_sav"), QStringLiteral("选中返回(Ctrl+S)"));
    close_ = button(QStringLiteral("Btn_close"), QStringLiteral("关闭返回(Esc)"));
    connect(search_, &QPushButton::clicked, this, &TForm_rkd_save::search);
    connect(clear_, &QPushButton::clicked, this, &TForm_rkd_save::clearFilter);
    connect(take_, &QPushButton::clicked, this, &TForm_rkd_save::takeUp);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(lxrButton, &QToolButton::clicked, this, [this] { supplierLookup(QStringLiteral("TForm_rkgl_khcx_lxr")); });
    connect(wldwButton, &QToolButton::clicked, this, [this] { supplierLookup(QStringLiteral("TForm_rkgl_khcx")); });

    auto* panel = new QVBoxLayout(filters);
    panel->addLayout(form);
    panel->addLayout(modes);
    auto* row = new QHBoxLayout;
    row->addWidget(search_);
    row->addWidget(clear_);
    panel->addLayout(row);
    panel->addStretch(1);
    panel->addWidget(take_);
    panel->addWidget(close_);
    filters->setFixedWidth(270);

    grid_ = new kv::ui::ListGrid(QStringLiteral("Grid_rkd_save"), QStringLiteral("保存的单据"), this);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_rkd_save::takeUp);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(grid_, 1);

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({rkdh_, lxr_, wldw_, from_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_F4), [this] { clearFilter(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { takeUp(); });
    resize(860, 480);
}

void TForm_rkd_save::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    from_->setDate(today.addMonths(-1));
    useFrom_->setChecked(false);
    to_->setDate(today);
    useTo_->setChecked(true);
    search();
    rkdh_->setFocus();
}

void TForm_rkd_save::search() {
    HeldBillFilter f;
    f.stockIn = bs_->text().trimmed() == QStringLiteral("RK");
    f.currentNumber = current_->text().trimmed();
    f.rkdh = rkdh_->text().trimmed();
    f.lxr = lxr_->text().trimmed();
    f.wldw = wldw_->text().trimmed();
    f.exact = exact_->isChecked();
    f.useFrom = useFrom_->isChecked();
    f.useTo = useTo_->isChecked();
    f.from = from_->date();
    f.to = to_->date();
    try {
        grid_->setQuery(heldBillsQuery(ctx_.session.conn()));
        grid_->run(heldBillsFilter(f));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    found_ = grid_->rowCount() > 0;
    take_->setEnabled(found_);
    grid_->view()->setFocus();
}

void TForm_rkd_save::clearFilter() {
    for (QLineEdit* e : {rkdh_, lxr_, wldw_}) e->clear();
    const QDate today = ctx_.session.clock().today();
    from_->setDate(today);
    to_->setDate(today);
    useFrom_->setChecked(false);
    useTo_->setChecked(false);
}

void TForm_rkd_save::takeUp() {
    if (!found_ || grid_->currentRow() < 0) return;
    // The bill window that opened this dialog, and no other.
    auto* bill = qobject_cast<TForm_rkgl_rkd*>(parentWidget());
    if (!bill) return;
    const QString held = grid_->currentText(QStringLiteral("vm_dh"));
    if (!bill->takeUpHeldBill(held)) return;
    accept();
    try {
        kv::writeLog(ctx_.session, bs_->text().trimmed() == QStringLiteral("RK") ? QStringLiteral("入库单(查询旧单)")
                                                                                 : QStringLiteral("入库调拨单(查询旧单)"));
    } catch (const kv::Error& err) {
        kv::ui::error(bill, kv::ui::kCaption, err.message());
    }
}

void TForm_rkd_save::supplierLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("rkd_save"));
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}
