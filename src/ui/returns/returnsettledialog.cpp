/*
 * Asks whether a refund is settled together with the original bill or on the return alone, then
 * sets off the posting in the window that opened it. The first show calls billOwes and falls back
 * to the separate choice when nothing is owed. confirm writes the choice into the opener's th_fs,
 * presses its BitBtn_save and closes. The dialog hands back no result of its own, so the opener
 * has to see for itself whether the posting went through.
 */
#include "returns/returnsettledialog.h"

#include "framework/forms.h"
#include "db/error.h"
#include "framework/messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::ui {

// texts is kept by reference and must outlive the dialog.
ReturnSettleDialog::ReturnSettleDialog(AppContext& ctx, QWidget* parent, const ReturnSettleTexts& texts, const QString& billNumber)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx), t_(texts), bill_(billNumber.trimmed()) {
    setObjectName(QString::fromLatin1(texts.objectName));
    setWindowTitle(QStringLiteral("信息提示"));
    together_ = new QRadioButton(QString::fromUtf8(texts.together), this);
    together_->setObjectName(QStringLiteral("R_together"));
    together_->setChecked(true);
    alone_ = new QRadioButton(QString::fromUtf8(texts.alone), this);
    alone_->setObjectName(QStringLiteral("R_alone"));
    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("Btn_sav"));
    connect(ok_, &QPushButton::clicked, this, &ReturnSettleDialog::confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择退货款的结算方式："), this));
    layout->addWidget(together_);
    layout->addWidget(alone_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    for (QRadioButton* r : {together_, alone_}) r->installEventFilter(this);
    setFixedWidth(texts.width);
}

void ReturnSettleDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    bool owes = false;
    // A failed look-up is reported and leaves owes false, so the user can still go on with the
    // separate settlement.
    try {
        owes = !bill_.isEmpty() && billOwes(bill_);
    } catch (const Error& err) {
        error(this, kCaption, err.message());
    }
    if (!owes) {
        // Nothing left to set off against: the refund stays on the return.
        together_->setText(QString::fromUtf8(t_.togetherDone));
        together_->setChecked(false);
        together_->setEnabled(false);
        // Qt does not let the checked button of an exclusive pair be unchecked by itself, so it is
        // this line that moves the choice.
        alone_->setChecked(true);
        alone_->setFocus();
    } else {
        together_->setFocus();
    }
}

// Enter on a choice moves to 确定 instead of pressing it, so a second Enter is needed to post.
bool ReturnSettleDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == together_ || watched == alone_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReturnSettleDialog::confirm() {
    // The posting runs inside click() below; a second F1 or click during that time must not post
    // again.
    if (done_) return;
    done_ = true;
    // The return window that asked: its choice box, then its posting.
    if (QWidget* opener = parentWidget()) {
        // The choice has to be written before the button is pressed, because the opener's postNow
        // reads th_fs.
        if (auto* choice = opener->findChild<QLineEdit*>(QStringLiteral("th_fs")))
            choice->setText(together_->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
        if (auto* save = opener->findChild<QPushButton*>(QStringLiteral("BitBtn_save"))) save->click();
    }
    QDialog::accept();
}

void ReturnSettleDialog::reject() {}

}  // namespace kv::ui
