/*
 * Takes one payment for one bill. The opener creates the dialog, hands over the bill with
 * setBill() and then runs it; each change of the payment text recomputes the hint, and confirm()
 * checks, asks, settles and closes. bill_ is what gets checked and settled, while the grey boxes
 * are for reading, apart from the owed box, whose text the hint is computed from.
 */
#include "finance/ysk_js.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "text/amountinwords.h"
#include "text/formats.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using kv::finance::SettlementKind;

SettleBillDialog* createSettleBillDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener) {
    return new SettleBillDialog(ctx, kind, opener);
}

SettleBillDialog::SettleBillDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener)
    : SettlementForm(ctx, kind, opener, kv::finance::settlementVariant(kind).singleClass, kv::finance::settlementVariant(kind).singleCaption) {
    // The plate row exists for repair bills only. For the other kinds plate_ stays null, which
    // setBill() tests before writing to it.
    if (v_.isRepair()) plate_ = addShown(QStringLiteral("车牌号码"), QStringLiteral("cphm"));
    partner_ = addShown(v_.partnerLabel, QStringLiteral("wldw"));
    number_ = addShown(v_.dialogNumberLabel, v_.isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh"));
    full_ = addShown(v_.fullLabel, QStringLiteral("vm_ysje_true"), true);
    paid_ = addShown(v_.paidLabel, QStringLiteral("vm_ysje"), true);
    owed_ = addShown(QStringLiteral("尚欠金额"), QStringLiteral("vm_yisje"), true);
    addPaymentRows(v_.paymentLabel);

    id_ = kv::ui::form::hiddenEdit(QStringLiteral("id"), this);
    hintButton_ = new QPushButton(QStringLiteral("1"), this);
    hintButton_->setObjectName(QStringLiteral("Btn_sx"));
    hintButton_->hide();
    connect(hintButton_, &QPushButton::clicked, this, &SettleBillDialog::showHint);
    // Typing presses the hidden button, and its clicked signal runs showHint(). click() works on a
    // hidden button but does nothing on a disabled one, so the button must stay enabled for the
    // hint to follow the typing.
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
    // Shares its cell with change_: showHint() hides both first and then shows at most one of
    // them, so they never overlap.
    hint->addWidget(exact_, 0, 1);
    hint->addWidget(wordsCaption_, 1, 0, Qt::AlignRight);
    hint->addWidget(words_, 1, 1);
    hint->setColumnStretch(1, 1);
    finish(hint, 380);
}

// Must run before the dialog is shown, because the first hint is computed from the owed box filled
// here.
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

void SettleBillDialog::firstShown() { showHint(); }

void SettleBillDialog::showHint() {
    const QString typed = payment_->text().trimmed();
    if (typed == QStringLiteral("-")) return;  // the start of a number: the hint stays
    const kv::finance::PaymentHint h = kv::finance::paymentHint(owed_->text(), typed);
    // Hiding all the labels first means that a kind of hint not handled below leaves the area
    // empty, with nothing left over from the previous text. A Change of 20 shows 找零： with 20 in
    // figures and again in words; a Short of 20 shows the same under 欠款：.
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
    // Labels have appeared or gone, and the words may wrap to more lines, so the dialog is fitted
    // to its contents again.
    adjustSize();
}

void SettleBillDialog::confirm() {
    const kv::finance::PaymentInput in = input();
    const kv::finance::SettlementRules r(ctx_.session, v_.kind);
    // A refused check or a No leaves the dialog open with everything typed still in place. Once
    // past this line, the dialog closes whatever settle() answers.
    if (!passes(r.checkSingle(bill_, in)) || !confirmed()) return;
    const auto done = r.settle(bill_, in);
    if (!done) kv::ui::error(this, kv::ui::kCaption, done.message());
    // Settled, refused or the bill gone: the opener's list is read again and the dialog closes.
    refreshOpener();
    // The dialog's result tells whether the payment went through: accepted when settled, rejected
    // when settle() refused.
    done ? accept() : reject();
}
