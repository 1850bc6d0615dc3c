#include "finance/ysk_js.h"

#include "finance/ysk_main.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "text/amountinwords.h"
#include "text/formats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using kv::finance::SettlementKind;

namespace {
const char* kGrey = "background: #e8e8e8;";
const char* kYellow = "background: #ffff99;";
}  // namespace

SettleBillDialog* createSettleBillDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener) {
    switch (kind) {
        case SettlementKind::SalesReceivable: return new Tysk_js_Form(ctx, opener);
        case SettlementKind::StockInPayable: return new Tyfk_js_Form(ctx, opener);
        case SettlementKind::SalesReturnRefund: return new Tysk_th_js_Form(ctx, opener);
        case SettlementKind::StockInReturnRefund: return new Tyfk_th_js_Form(ctx, opener);
        case SettlementKind::RepairReceivable: return new Twx_ysk_js_Form(ctx, opener);
    }
    return nullptr;
}

SettleBillDialog::SettleBillDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener)
    : QDialog(opener), ctx_(ctx), v_(kv::finance::settlementVariant(kind)) {
    setObjectName(v_.singleClass);
    setWindowTitle(v_.singleCaption);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    QList<QWidget*> order;
    const auto add = [&](const QString& label, QWidget* w) {
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
        order << w;
    };
    if (v_.isRepair()) add(QStringLiteral("车牌号码"), plate_ = readOnly(QStringLiteral("cphm")));
    add(v_.partnerLabel, partner_ = readOnly(QStringLiteral("wldw")));
    add(v_.dialogNumberLabel, number_ = readOnly(v_.isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh")));
    add(v_.fullLabel, full_ = readOnly(QStringLiteral("vm_ysje_true")));
    add(v_.paidLabel, paid_ = readOnly(QStringLiteral("vm_ysje")));
    add(QStringLiteral("尚欠金额"), owed_ = readOnly(QStringLiteral("vm_yisje")));
    payment_ = new QLineEdit(this);
    payment_->setObjectName(QStringLiteral("jsjes"));
    payment_->setStyleSheet(QString::fromLatin1(kYellow));
    payment_->setAlignment(Qt::AlignRight);
    payment_->setPlaceholderText(QStringLiteral("0.00"));
    add(v_.paymentLabel, payment_);
    method_ = new QComboBox(this);  // a choice from the list only
    method_->setObjectName(QStringLiteral("vm_fkfs"));
    add(QStringLiteral("付款方式"), method_);
    ticket_ = new QLineEdit(this);
    ticket_->setObjectName(QStringLiteral("zph"));
    add(QStringLiteral("票　　号"), ticket_);
    handler_ = new QComboBox(this);
    handler_->setObjectName(QStringLiteral("vm_ywy"));
    handler_->setEditable(true);
    handler_->setInsertPolicy(QComboBox::NoInsert);
    handler_->setStyleSheet(QString::fromLatin1(kGrey));
    add(QStringLiteral("经 手 人"), handler_);

    id_ = new QLineEdit(this);
    id_->setObjectName(QStringLiteral("id"));
    id_->hide();
    hintButton_ = new QPushButton(QStringLiteral("1"), this);
    hintButton_->setObjectName(QStringLiteral("Btn_sx"));
    hintButton_->hide();
    connect(hintButton_, &QPushButton::clicked, this, &SettleBillDialog::showHint);
    connect(payment_, &QLineEdit::textChanged, hintButton_, &QPushButton::click);

    // The payment hint: change or what stays owed, in figures and in words.
    const auto hintLabel = [this](const char* name, const char* color) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QString::fromLatin1(color)));
        l->hide();
        return l;
    };
    changeCaption_ = hintLabel("L_ye_bt", "red");
    change_ = hintLabel("L_ye", "blue");
    exact_ = hintLabel("L_ok", "red");
    wordsCaption_ = hintLabel("L_dx", "red");
    wordsCaption_->setText(QStringLiteral("大写："));
    words_ = hintLabel("L_rmb", "blue");
    words_->setWordWrap(true);
    auto* hint = new QGridLayout;
    hint->addWidget(changeCaption_, 0, 0, Qt::AlignRight);
    hint->addWidget(change_, 0, 1);
    hint->addWidget(exact_, 0, 1);
    hint->addWidget(wordsCaption_, 1, 0, Qt::AlignRight);
    hint->addWidget(words_, 1, 1);
    hint->setColumnStretch(1, 1);

    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("Btn_ysk_js1"));
    ok_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("取消(F4)"), this);
    cancel_->setObjectName(QStringLiteral("Btn_ysk_js2"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &SettleBillDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &SettleBillDialog::confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(hint);
    layout->addStretch();
    layout->addLayout(buttons);

    order << ok_;
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder(order);
    setMinimumWidth(380);
}

QLineEdit* SettleBillDialog::readOnly(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setStyleSheet(QString::fromLatin1(kGrey));
    return e;
}

void SettleBillDialog::setBill(const kv::finance::SettlementBill& bill) {
    bill_ = bill;
    if (plate_) plate_->setText(bill.plate);
    partner_->setText(bill.partner);
    number_->setText(bill.number);
    full_->setText(bill.full);
    paid_->setText(bill.paid);
    owed_->setText(bill.owed);
    id_->setText(QString::number(bill.id));
}

void SettleBillDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        // A settlement is a real payment: "挂帐" is not offered.
        const kv::finance::SettlementRules r(ctx_.session, v_.kind);
        method_->clear();
        method_->addItems(r.paymentMethods(false));
        method_->setCurrentIndex(-1);
        handler_->clear();
        handler_->addItems(r.handlers());
        handler_->setCurrentIndex(-1);
        handler_->setEditText(QString());
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    showHint();
    payment_->setFocus();
}

void SettleBillDialog::showHint() {
    const QString typed = payment_->text().trimmed();
    if (typed == QStringLiteral("-")) return;  // the start of a number: the hint stays
    const kv::finance::PaymentHint h = kv::finance::paymentHint(owed_->text(), typed);
    for (QLabel* l : {changeCaption_, change_, exact_, wordsCaption_, words_}) l->hide();
    using K = kv::finance::PaymentHint::Kind;
    if (h.kind == K::Exact) {
        exact_->setText(v_.exactHint);
        exact_->show();
    } else if (h.kind == K::Change || h.kind == K::Short) {
        changeCaption_->setText(h.kind == K::Change ? QStringLiteral("找零：") : QStringLiteral("欠款："));
        change_->setText(kv::fmt::yuan(h.difference));
        words_->setText(kv::amountInWords(h.difference));
        for (QLabel* l : {changeCaption_, change_, wordsCaption_, words_}) l->show();
    }
    adjustSize();
}

void SettleBillDialog::refreshOpener() {
    if (auto* screen = qobject_cast<SettlementScreen*>(parentWidget())) screen->queryBills();
}

void SettleBillDialog::confirm() {
    kv::finance::PaymentInput in;
    in.amount = payment_->text();
    in.method = method_->currentText();
    in.ticket = ticket_->text();
    in.handler = handler_->currentText();
    const kv::finance::SettlementRules r(ctx_.session, v_.kind);
    const kv::Status check = r.checkSingle(bill_, in);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认结算？\n\n"))) return;
    const auto done = r.settle(bill_, in);
    if (!done) kv::ui::error(this, kv::ui::kCaption, done.message());
    // Settled, refused or the bill gone: the opener's list is read again and the dialog closes.
    refreshOpener();
    done ? accept() : reject();
}
