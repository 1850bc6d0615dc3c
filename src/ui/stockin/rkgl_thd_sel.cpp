#include "stockin/rkgl_thd_sel.h"

#include "framework/messages.h"
#include "shell/session.h"
#include "stockin/stockinreturn.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_rkgl_thd_sel::TForm_rkgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx), bill_(billNumber.trimmed()) {
    setObjectName(QStringLiteral("TForm_rkgl_thd_sel"));
    setWindowTitle(QStringLiteral("信息提示"));
    together_ = new QRadioButton(QStringLiteral("退到原始入库单一起结算"), this);
    together_->setObjectName(QStringLiteral("R_together"));
    together_->setChecked(true);
    alone_ = new QRadioButton(QStringLiteral("退到入库退货中单独结算"), this);
    alone_->setObjectName(QStringLiteral("R_alone"));
    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("Btn_sav"));
    connect(ok_, &QPushButton::clicked, this, &TForm_rkgl_thd_sel::confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择退货款的结算方式："), this));
    layout->addWidget(together_);
    layout->addWidget(alone_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    f1->setContext(Qt::WindowShortcut);
    for (QRadioButton* r : {together_, alone_}) r->installEventFilter(this);
    setFixedWidth(360);
}

void TForm_rkgl_thd_sel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    bool owes = false;
    try {
        owes = !bill_.isEmpty() && kv::stockin::StockInReturnRules(ctx_.session).billOwes(bill_);
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    if (!owes) {
        // Nothing left to net against: the refund stays on the return.
        together_->setText(QStringLiteral("退到原始入库单一起结算(本单已全部结算)"));
        together_->setChecked(false);
        together_->setEnabled(false);
        alone_->setChecked(true);
        alone_->setFocus();
    } else {
        together_->setFocus();
    }
}

bool TForm_rkgl_thd_sel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == together_ || watched == alone_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_rkgl_thd_sel::confirm() {
    if (done_) return;
    done_ = true;
    // The return window that asked: its choice box, then its posting.
    if (QWidget* opener = parentWidget()) {
        if (auto* choice = opener->findChild<QLineEdit*>(QStringLiteral("th_fs")))
            choice->setText(together_->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
        if (auto* save = opener->findChild<QPushButton*>(QStringLiteral("BitBtn_save"))) save->click();
    }
    QDialog::accept();
}

void TForm_rkgl_thd_sel::reject() {}
