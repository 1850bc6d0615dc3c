/*
 * Asks for the quantity and price of one return line and stores them, either as a new line for a
 * bill line or as a change to an existing return line. The first show loads the proposal or the
 * stored line and keeps the returnable quantity and the bill's price as limits. Each limit is
 * checked when the user leaves its field and again in confirm, with accepted warnings remembered
 * by their exact text. After saving, confirm presses the opener's refresh buttons, writes the log
 * and closes.
 */
#include "returns/returnlinedialog.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/money.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::ui {

// t_ refers to the caller's texts, so that object must outlive the dialog. The rules object is
// owned here.
ReturnLineDialog::ReturnLineDialog(AppContext& ctx, QWidget* parent, const ReturnLineTexts& texts, std::unique_ptr<returns::ReturnRules> rules,
                                   Variant variant, qint64 id, const QString& returnNumber)
    : QDialog(parent), ctx_(ctx), t_(texts), rules_(std::move(rules)), variant_(variant), id_(id), returnNumber_(returnNumber) {
    const bool entry = variant == Variant::Entry;
    const QString name = QString::fromLatin1(texts.entryName);
    setObjectName(entry ? name : name + QStringLiteral("_xg"));
    setWindowTitle(entry ? QString::fromUtf8(texts.entryTitle) : QStringLiteral("退货开单修改"));

    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    for (QLineEdit* e : {ljdh_, ljmc_}) {
        e->setReadOnly(true);
        // Tab passes over the part code and name, while a click still reaches them so that their
        // text can be selected.
        e->setFocusPolicy(Qt::ClickFocus);
        if (texts.greyParts) e->setStyleSheet(QStringLiteral("QLineEdit { background: #ececec; }"));
    }
    sl_ = new AmountEdit(QStringLiteral("sl"), this, limits::kQuantityDigits);
    // A quantity from -100000 to 100000, up to four decimals.
    if (texts.signedQuantity)
        sl_->setValidator(new QRegularExpressionValidator(QRegularExpression(limits::pattern(limits::kQuantityDigits, 4, true)), sl_));
    thdj_ = new AmountEdit(QStringLiteral("thdj"), this, limits::kPriceDigits);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), ljmc_);
    // kts_ stays null in a variant that shows no returnable quantity, which loadFields allows for.
    if (texts.showReturnable) {
        kts_ = new QLabel(this);
        kts_->setObjectName(QStringLiteral("L_kts"));
        form->addRow(QStringLiteral("可退数量"), kts_);
    }
    form->addRow(QStringLiteral("退货数量"), sl_);
    form->addRow(QStringLiteral("退货单价"), thdj_);

    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("xpBitBtn1"));
    cancel_ = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel_->setObjectName(QStringLiteral("xpBitBtn2"));
    // Keeps QDialog from making 取消 the default button that Enter presses.
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &ReturnLineDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // F1 confirms in both variants.
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    for (QWidget* w : {static_cast<QWidget*>(sl_), static_cast<QWidget*>(thdj_)}) w->installEventFilter(this);
    setFixedWidth(340);
}

// A line that is gone is raised as an Error too, so both kinds of failure share one message path.
// False tells showEvent to close the dialog.
bool ReturnLineDialog::loadFields() {
    try {
        const bool entry = variant_ == Variant::Entry;
        const auto f = entry ? rules_->proposal(id_) : rules_->entered(id_);
        if (!f) throw Error(entry ? QString::fromUtf8(t_.goneMessage) : QStringLiteral("该退货配件已被删除！"));
        ljdh_->setText(f->ljdh);
        ljmc_->setText(f->ljmc);
        limit_ = f->limit;
        price_ = f->billPrice;
        sl_->setText(f->sl);
        thdj_->setText(f->thdj);
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        return false;
    }
    if (kts_) kts_->setText(limit_);
    return true;
}

void ReturnLineDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once; loading again would overwrite what the user has typed.
    if (loaded_) return;
    loaded_ = true;
    if (!loadFields()) {
        // The zero timer closes the dialog from the event loop, after the show event has been
        // handled, rather than from within it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    sl_->setFocus();
    sl_->selectAll();
}

// Edits are searched before labels, and an unknown name gives an empty string.
QString ReturnLineDialog::field(const QString& name) const {
    if (auto* e = findChild<QLineEdit*>(name)) return e->text();
    if (auto* l = findChild<QLabel*>(name)) return l->text();
    return {};
}

void ReturnLineDialog::setField(const QString& name, const QString& text) {
    if (auto* e = findChild<QLineEdit*>(name)) e->setText(text);
}

// With 5 returnable, 5 passes at once while 7 is refused or asked about, depending on the variant.
// True lets the caller go on; false has put the focus back on the quantity.
bool ReturnLineDialog::quantityAccepted() {
    if (t_.refuseAboveReturnable && sl_->text().trimmed().isEmpty()) sl_->setText(QStringLiteral("0"));
    // The answer belongs to the exact text: after 是 to 7, a change to 8 is asked about, and so is
    // 7.0.
    if (answeredSl_ && *answeredSl_ == sl_->text()) return true;
    const auto q = Money::parse(sl_->text().trimmed());
    const auto most = Money::parse(limit_);
    // Text that is no number, or a limit that is none, passes here; confirm hands the typed text
    // to the rules as it stands.
    if (!q || !most || *q <= *most) return true;
    if (t_.refuseAboveReturnable) {
        info(this, kCaption, QStringLiteral("退货数量不能大于可退数量【%1】！").arg(limit_));
    } else if (askYesNo(this, kCaption, QStringLiteral("[退货数量]大于[销售数量]是否继续开单？\n\n是－继续开单     否－修改退货数量"),
                        QMessageBox::Warning, QMessageBox::No)) {
        answeredSl_ = sl_->text();
        return true;
    }
    sl_->setFocus();
    sl_->selectAll();
    return false;
}

// Works like the quantity check, except that a higher price can be accepted in both variants. With
// a bill price of 12.50, 12.50 passes and 12.51 brings the question.
bool ReturnLineDialog::priceAccepted() {
    if (answeredThdj_ && *answeredThdj_ == thdj_->text()) return true;
    const auto p = Money::parse(thdj_->text().trimmed());
    const auto billPrice = Money::parse(price_);
    if (!p || !billPrice || *p <= *billPrice) return true;
    if (askYesNo(this, kCaption, QString::fromUtf8(t_.priceAsk), QMessageBox::Warning, QMessageBox::No)) {
        answeredThdj_ = thdj_->text();
        return true;
    }
    thdj_->setFocus();
    thdj_->selectAll();
    return false;
}

void ReturnLineDialog::left(QWidget* field, Qt::FocusReason reason) {
    // Only the user leaves a field: Tab, Shift+Tab or the mouse. A click on 确定 is answered by
    // 确定 itself, a click on 取消 closes without writing.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason) return;
    // Qt has already moved focusWidget when FocusOut arrives, so it names the button that was
    // clicked.
    if (reason == Qt::MouseFocusReason && qobject_cast<QPushButton*>(QApplication::focusWidget())) return;
    if (field == sl_) quantityAccepted();
    else priceAccepted();
}

// Enter is consumed in both fields, since QDialog would otherwise press its default button. It
// leads from quantity to price to 确定, each step waiting for the check of the field being left.
bool ReturnLineDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = form::isEnter(event);
    if (watched == sl_ && enter) {
        if (quantityAccepted()) {
            thdj_->setFocus();
            thdj_->selectAll();
        }
        return true;
    }
    if (watched == thdj_ && enter) {
        if (priceAccepted()) ok_->setFocus();
        return true;
    }
    if (watched == thdj_ && form::isKey(event, Qt::Key_Left) && thdj_->cursorPosition() == 0) {
        sl_->setFocus();
        return true;
    }
    // Hiding the dialog also takes the focus away; the visibility test keeps a warning from
    // appearing while it closes.
    if ((watched == sl_ || watched == thdj_) && event->type() == QEvent::FocusOut && isVisible())
        left(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
    return QDialog::eventFilter(watched, event);
}

void ReturnLineDialog::confirm() {
    const bool entry = variant_ == Variant::Entry;
    // 确定 leaves the field it was pressed from: a warning not answered yet is asked now.
    if (!quantityAccepted() || !priceAccepted()) return;
    // A refused save leaves the dialog open with the typed values, and neither the refresh nor the
    // log entry happens.
    try {
        if (entry) rules_->addLine(returnNumber_, id_, sl_->text(), thdj_->text());
        else rules_->updateLine(id_, sl_->text(), thdj_->text());
    } catch (const Error& e) {
        info(this, kCaption, e.message());
        if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return;
    }
    // The return window that opened this dialog: its upper grid on the same row, then its lines
    // and amounts.
    if (QWidget* opener = parentWidget()) {
        for (const char* name : {"BitBtn_sx", "BitBtn_th"})
            if (auto* b = opener->findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
    }
    // The line is stored by now, so a failed log entry is reported but the dialog still closes as
    // accepted.
    try {
        writeLog(ctx_.session, t_.logText(entry ? QStringLiteral("开单") : QStringLiteral("开单修改")));
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
    accept();
}

}  // namespace kv::ui
