#include "finance/ysk_jsall.h"

#include "finance/ysk_main.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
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

SettleAllDialog* createSettleAllDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener, const kv::Filter& listed) {
    switch (kind) {
        case SettlementKind::SalesReceivable: return new TForm_ysk_jsall(ctx, opener, listed);
        case SettlementKind::StockInPayable: return new TForm_yfk_jsall(ctx, opener, listed);
        case SettlementKind::SalesReturnRefund: return new TForm_ysk_th_jsall(ctx, opener, listed);
        case SettlementKind::StockInReturnRefund: return new TForm_yfk_th_jsall(ctx, opener, listed);
        case SettlementKind::RepairReceivable: return new TForm_wx_ysk_jsall(ctx, opener, listed);
    }
    return nullptr;
}

SettleAllDialog::SettleAllDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener, const kv::Filter& listed)
    : QDialog(opener), ctx_(ctx), v_(kv::finance::settlementVariant(kind)), listed_(listed) {
    setObjectName(v_.allClass);
    setWindowTitle(v_.allCaption);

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
    totalBox_ = new QLineEdit(this);
    totalBox_->setObjectName(v_.allTotalField);
    totalBox_->setReadOnly(true);
    totalBox_->setAlignment(Qt::AlignRight);
    totalBox_->setStyleSheet(QStringLiteral("background: #e8e8e8;"));
    add(QStringLiteral("尚欠总金额"), totalBox_);
    payment_ = new QLineEdit(this);
    payment_->setObjectName(QStringLiteral("jsjes"));
    payment_->setAlignment(Qt::AlignRight);
    payment_->setStyleSheet(QStringLiteral("background: #ffff99;"));
    add(v_.allPaymentLabel, payment_);
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("vm_fkfs"));
    add(QStringLiteral("付款方式"), method_);
    ticket_ = new QLineEdit(this);
    ticket_->setObjectName(QStringLiteral("zph"));
    add(QStringLiteral("票　　号"), ticket_);
    handler_ = new QComboBox(this);
    handler_->setObjectName(QStringLiteral("vm_ywy"));
    handler_->setEditable(true);
    handler_->setInsertPolicy(QComboBox::NoInsert);
    handler_->setStyleSheet(QStringLiteral("background: #e8e8e8;"));
    add(QStringLiteral("经 手 人"), handler_);
    // The list handed over: its conditions (the values travel bound, not in the text).
    sql_ = new QLineEdit(listed_.where(), this);
    sql_->setObjectName(QStringLiteral("sql_cx"));
    sql_->hide();

    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("Btn_ysk_js1"));
    ok_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("取消(F4)"), this);
    cancel_->setObjectName(QStringLiteral("Btn_ysk_js2"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &SettleAllDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &SettleAllDialog::confirm);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    order << ok_;
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder(order);
    setMinimumWidth(360);
}

void SettleAllDialog::readTotal() {
    total_ = kv::finance::SettlementRules(ctx_.session, v_.kind).owedTotal(listed_);
    totalBox_->setText(kv::fmt::px(total_));
}

void SettleAllDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        const kv::finance::SettlementRules r(ctx_.session, v_.kind);
        method_->clear();
        method_->addItems(r.paymentMethods(false));
        method_->setCurrentIndex(-1);
        handler_->clear();
        handler_->addItems(r.handlers());
        handler_->setCurrentIndex(-1);
        handler_->setEditText(QString());
        readTotal();
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    payment_->setFocus();
}

void SettleAllDialog::confirm() {
    kv::finance::PaymentInput in;
    in.amount = payment_->text();
    in.method = method_->currentText();
    in.ticket = ticket_->text();
    in.handler = handler_->currentText();
    const kv::finance::SettlementRules r(ctx_.session, v_.kind);
    const kv::Status check = r.checkAll(total_, in);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认结算？\n\n"))) return;
    const auto done = r.settleAll(listed_, total_, in);
    if (!done) {
        kv::ui::error(this, kv::ui::kCaption, done.message());
        // The bills changed meanwhile: the dialog shows the new total for the user to confirm.
        if (done.status().field() == v_.allTotalField) {
            try {
                readTotal();
            } catch (const kv::Error& err) {
                kv::ui::error(this, kv::ui::kCaption, err.message());
            }
            payment_->setFocus();
        }
        return;
    }
    if (auto* screen = qobject_cast<SettlementScreen*>(parentWidget())) screen->queryBills();
    accept();
}
