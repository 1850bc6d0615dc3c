/*
 * Turns the search fields and the state buttons into a filter, runs it through the list and hands
 * the chosen number to the bill window that is the dialog's parent. Opening the dialog runs no
 * search; the list gets its query in search(), and choose() does nothing before that. The hidden
 * box current_ links the two steps: its text gives the kind of bill to look for and goes into the
 * log entries. The dialog closes as accepted only after the bill window has taken the chosen bill.
 */
#include "sales/xsgl_cxjd.h"

#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "sales/salesbill.h"
#include "sales/xsgl_xsd.h"
#include "shell/actionlog.h"
#include "shell/session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

TForm_xsgl_cxjd::TForm_xsgl_cxjd(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_cxjd"));
    setWindowTitle(QStringLiteral("查找旧单"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto edit = [filters](const QString& name) {
        auto* e = new QLineEdit(filters);
        e->setObjectName(name);
        return e;
    };
    vmDh_ = edit(QStringLiteral("vm_dh"));
    wldw_ = edit(QStringLiteral("wldw"));
    khdm_ = edit(QStringLiteral("khdm"));
    lxr_ = edit(QStringLiteral("lxr"));
    // This class only reads the box, so the opener has to put its bill number in. While it is
    // empty, search() passes an empty kind.
    current_ = edit(QStringLiteral("vm_dh_new"));
    current_->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单    号"), vmDh_);
    form->addRow(QStringLiteral("公司名称"), wldw_);
    form->addRow(QStringLiteral("客户代码"), khdm_);
    form->addRow(QStringLiteral("联 系 人"), lxr_);

    // The three buttons share the parent filters, which makes them exclusive without a button
    // group.
    open_ = new QRadioButton(QStringLiteral("未结束开单"), filters);
    open_->setObjectName(QStringLiteral("R_wkd"));
    settled_ = new QRadioButton(QStringLiteral("已结束开单"), filters);
    settled_->setObjectName(QStringLiteral("R_ykd"));
    all_ = new QRadioButton(QStringLiteral("全部单据"), filters);
    all_->setObjectName(QStringLiteral("R_all"));
    open_->setChecked(true);

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
        // Turning this off keeps Enter free for moving through the fields.
        b->setAutoDefault(false);
        return b;
    };
    search_ = button(QStringLiteral("xpBitBtn1"), QStringLiteral("查询(Ins)"));
    choose_ = button(QStringLiteral("xpBitBtn2"), QStringLiteral("选择(Enter)"));
    close_ = button(QStringLiteral("xpBitBtn3"), QStringLiteral("取消(Esc)"));
    connect(search_, &QPushButton::clicked, this, &TForm_xsgl_cxjd::search);
    connect(choose_, &QPushButton::clicked, this, &TForm_xsgl_cxjd::choose);
    // Esc needs no shortcut below, since QDialog itself rejects on that key.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* panel = new QVBoxLayout(filters);
    panel->addLayout(form);
    for (QRadioButton* r : {open_, settled_, all_}) panel->addWidget(r);
    panel->addWidget(search_);
    panel->addStretch(1);
    panel->addWidget(choose_);
    panel->addWidget(close_);
    filters->setFixedWidth(250);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), QStringLiteral("单据"), this);
    grid_->countLabel()->hide();
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_xsgl_cxjd::choose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(grid_, 1);

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({vmDh_, wldw_, khdm_, lxr_, search_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_Home), [this] { vmDh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { lxr_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    resize(800, 440);
}

void TForm_xsgl_cxjd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event comes again whenever the dialog is hidden and shown, and only the first one may
    // move the focus.
    if (shown_) return;
    shown_ = true;
    vmDh_->setFocus();
}

// An empty log text means there is nothing to write. A failed write is shown but not passed on, so
// the search or the choice that called this goes on.
void TForm_xsgl_cxjd::log(const QString& action) {
    const QString text = kv::sales::logText(current_->text(), action);
    if (text.isEmpty()) return;
    try {
        kv::writeLog(ctx_.session, text);
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

void TForm_xsgl_cxjd::search() {
    log(QStringLiteral("修改旧单查询"));
    kv::sales::OldBillFilter f;
    // The kind is the first two characters of the trimmed number: " AB0012" gives "AB".
    f.kind = current_->text().trimmed().left(2);
    // Open bills are the fallback, taken when neither of the other two buttons is checked.
    f.state = settled_->isChecked() ? kv::sales::OldBillFilter::State::Settled
              : all_->isChecked()   ? kv::sales::OldBillFilter::State::All
                                    : kv::sales::OldBillFilter::State::Open;
    f.vm_dh = vmDh_->text();
    f.wldw = wldw_->text();
    f.khdm = khdm_->text();
    f.lxr = lxr_->text();
    try {
        // An error from either step ends the search with a message and leaves the focus where it
        // was.
        grid_->setQuery(kv::sales::oldBillsQuery(ctx_.session.conn()));
        grid_->run(kv::sales::oldBillsFilter(f));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    // With rows found the focus moves into the list, ready for choosing; without any it returns to
    // the first field for another try.
    if (grid_->rowCount() > 0) grid_->view()->setFocus();
    else vmDh_->setFocus();
}

void TForm_xsgl_cxjd::choose() {
    // Covers a list that has not been searched yet, an empty result and a result with no current
    // row.
    if (!grid_->query() || grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    // The bill window that opened the dialog, and no other.
    auto* bill = qobject_cast<TForm_xsgl_xsd*>(parentWidget());
    if (!bill) return;
    // A refusal by the bill window leaves the dialog open with its list, so that another bill can
    // be chosen.
    if (!bill->reopenBill(grid_->currentText(QStringLiteral("vm_dh")))) return;
    // Logged only once the bill is loaded. The text is built from the number in current_, not from
    // the chosen one.
    log(QStringLiteral("修改旧单选择"));
    accept();
}
