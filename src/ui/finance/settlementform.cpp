/*
 * Builds what the settlement dialogs have in common and runs it when they are shown. A derived
 * constructor adds its rows, calls addPaymentRows() and ends with finish(), which turns the
 * collected rows into the layout and the Enter chain. The payment rows must exist before the
 * dialog is shown, because showEvent() and input() use their boxes directly. A derived confirm()
 * takes input(), puts the result of its check through passes(), asks with confirmed() and brings
 * the opener up to date with refreshOpener().
 */
#include "finance/settlementform.h"

#include "finance/ysk_main.h"
#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kGrey = QStringLiteral("background: #e8e8e8;");
const QString kYellow = QStringLiteral("background: #ffff99;");
}  // namespace

// rows_ is created without a parent, so nothing owns it until finish() adds it to the dialog's
// layout; a derived constructor therefore has to reach finish().
SettlementForm::SettlementForm(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener, const QString& objectName,
                               const QString& caption)
    : QDialog(opener), ctx_(ctx), v_(kv::finance::settlementVariant(kind)), rows_(new QGridLayout) {
    setObjectName(objectName);
    setWindowTitle(caption);
    rows_->setColumnStretch(1, 1);
    // confirm() is pure virtual here. The lambda may name it because it runs on a key press, when
    // the derived object is complete.
    kv::ui::form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
}

QLineEdit* SettlementForm::payment() const { return payment_; }

void SettlementForm::addRow(const QString& caption, QWidget* box) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The row number is taken once, before anything is added: adding the caption makes the grid
    // grow, so a second rowCount() would put the box one row below its caption.
    const int row = rows_->rowCount();
    rows_->addWidget(l, row, 0);
    rows_->addWidget(box, row, 1);
    order_ << box;
}

QLineEdit* SettlementForm::addShown(const QString& caption, const QString& name, bool amount) {
    QLineEdit* e = kv::ui::form::edit(name, this);
    e->setReadOnly(true);
    e->setStyleSheet(kGrey);
    // Amounts stand right-aligned, as the payment typed under them does.
    if (amount) e->setAlignment(Qt::AlignRight);
    addRow(caption, e);
    return e;
}

void SettlementForm::addPaymentRows(const QString& paymentCaption) {
    payment_ = new kv::ui::AmountEdit(QStringLiteral("jsjes"), this);
    payment_->setStyleSheet(kYellow);
    payment_->setPlaceholderText(QStringLiteral("0.00"));
    addRow(paymentCaption, payment_);
    method_ = kv::ui::form::combo(QStringLiteral("vm_fkfs"), false, this);  // a choice from the list only
    addRow(QStringLiteral("付款方式"), method_);
    ticket_ = kv::ui::form::edit(QStringLiteral("zph"), this);
    addRow(QStringLiteral("票　　号"), ticket_);
    handler_ = kv::ui::form::combo(QStringLiteral("vm_ywy"), true, this);
    handler_->setStyleSheet(kGrey);
    addRow(QStringLiteral("经 手 人"), handler_);
}

void SettlementForm::finish(QLayout* under, int minimumWidth) {
    // The buttons after the boxes, so that Tab too reaches them last.
    ok_ = kv::ui::form::button(QStringLiteral("Btn_ysk_js1"), QStringLiteral("确定(F1)"), this);
    cancel_ = kv::ui::form::button(QStringLiteral("Btn_ysk_js2"), QStringLiteral("取消(F4)"), this);
    ok_->setAutoDefault(true);  // Enter on 确定, once it has the focus, presses it
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows_);
    if (under) layout->addLayout(under);
    layout->addStretch();
    layout->addLayout(buttons);

    // Enter walks down the boxes to 确定 and stops there: a second Enter confirms, so that no
    // payment is ever recorded by Enter typed in a box.
    auto* nav = new kv::ui::FieldNavigator(this);
    // The << appends to order_ itself, so 确定 becomes the last entry of the stored chain. A row
    // added after this call would come behind the button, or not be in the chain at all.
    nav->setOrder(order_ << ok_);
    nav->setFocusOnly(ok_);
    setMinimumWidth(minimumWidth);
}

void SettlementForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    // Set before the lists are read, so that a later show event cannot refill them and wipe what
    // the user has chosen.
    shown_ = true;
    try {
        // A settlement is a real payment: "挂帐" is not offered.
        const kv::finance::SettlementRules r(ctx_.session, v_.kind);
        method_->clear();
        method_->addItems(r.paymentMethods(false));
        // Filling an empty combo box selects its first item. Going back to -1 leaves the method
        // open until the user picks one, instead of recording a method nobody chose.
        method_->setCurrentIndex(-1);
        handler_->clear();
        handler_->addItems(r.handlers());
        handler_->setCurrentIndex(-1);
        handler_->setEditText(QString());
    } catch (const kv::Error& err) {
        // A failed read is told and the dialog stays open; the steps below still run.
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    firstShown();
    payment_->setFocus();
}

kv::finance::PaymentInput SettlementForm::input() const {
    kv::finance::PaymentInput in;
    in.amount = payment_->text();
    in.method = method_->currentText();
    in.ticket = ticket_->text();
    in.handler = handler_->currentText();
    return in;
}

// Finds the box by object name, so the names given to the boxes must match the field names the
// rules report: a check that reports "jsjes" puts the focus on the payment. When no box has the
// name, the focus stays where it is.
bool SettlementForm::passes(const kv::Status& check) {
    if (check) return true;
    kv::ui::info(this, kv::ui::kCaption, check.message());
    if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
    return false;
}

bool SettlementForm::confirmed() { return kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认结算？\n\n")); }

// An opener of another type is passed over silently, since the cast then gives null.
void SettlementForm::refreshOpener() {
    if (auto* screen = qobject_cast<SettlementScreen*>(parentWidget())) screen->queryBills();
}
