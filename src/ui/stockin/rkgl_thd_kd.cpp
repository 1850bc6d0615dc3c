#include "stockin/rkgl_thd_kd.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stockin/stockinreturn.h"
#include "text/money.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using kv::Money;
using kv::ui::AmountEdit;
using kv::stockin::StockInReturnRules;

namespace {

bool isKey(QEvent* e, int key) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == key && !(k->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

TForm_rkgl_thd_kd::TForm_rkgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id,
                                     const QString& returnNumber)
    : QDialog(parent), ctx_(ctx), variant_(variant), id_(id), returnNumber_(returnNumber) {
    const bool entry = variant == Variant::Entry;
    setObjectName(entry ? QStringLiteral("TForm_rkgl_thd_kd") : QStringLiteral("TForm_rkgl_thd_kd_xg"));
    setWindowTitle(entry ? QStringLiteral("入库退货开单") : QStringLiteral("退货开单修改"));

    ljdh_ = new QLineEdit(this);
    ljdh_->setObjectName(QStringLiteral("ljdh"));
    ljmc_ = new QLineEdit(this);
    ljmc_->setObjectName(QStringLiteral("ljmc"));
    for (QLineEdit* e : {ljdh_, ljmc_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    sl_ = new AmountEdit(QStringLiteral("sl"), this, kv::limits::kQuantityDigits);
    thdj_ = new AmountEdit(QStringLiteral("thdj"), this, kv::limits::kPriceDigits);
    kts_ = new QLabel(this);
    kts_->setObjectName(QStringLiteral("L_kts"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), ljmc_);
    form->addRow(QStringLiteral("退货数量"), sl_);
    form->addRow(QStringLiteral("可退数量"), kts_);
    form->addRow(QStringLiteral("退货单价"), thdj_);

    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("xpBitBtn1"));
    cancel_ = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel_->setObjectName(QStringLiteral("xpBitBtn2"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &TForm_rkgl_thd_kd::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    f1->setContext(Qt::WindowShortcut);
    for (QWidget* w : {static_cast<QWidget*>(sl_), static_cast<QWidget*>(thdj_)}) w->installEventFilter(this);
    setFixedWidth(340);
}

bool TForm_rkgl_thd_kd::load() {
    StockInReturnRules rules(ctx_.session);
    try {
        if (variant_ == Variant::Entry) {
            const auto d = rules.draft(id_);
            if (!d) throw kv::Error(QStringLiteral("该入库配件已不存在，不能退货！"));
            ljdh_->setText(d->ljdh);
            ljmc_->setText(d->ljmc);
            returnable_ = d->returnable;
            stockInPrice_ = d->price;
            sl_->setText(d->returnable);  // the whole returnable quantity is proposed
            thdj_->setText(d->price);     // at the stock-in price
        } else {
            const auto l = rules.line(id_);
            if (!l) throw kv::Error(QStringLiteral("该退货配件已被删除！"));
            ljdh_->setText(l->ljdh);
            ljmc_->setText(l->ljmc);
            returnable_ = l->returnable;
            stockInPrice_ = Money::parseOr(l->ckjj).text();
            sl_->setText(l->sl);
            thdj_->setText(Money::parseOr(l->thdj).text());
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return false;
    }
    kts_->setText(returnable_);
    return true;
}

void TForm_rkgl_thd_kd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    if (!load()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    sl_->setFocus();
    sl_->selectAll();
}

QString TForm_rkgl_thd_kd::field(const QString& name) const {
    if (auto* e = findChild<QLineEdit*>(name)) return e->text();
    if (auto* l = findChild<QLabel*>(name)) return l->text();
    return {};
}

void TForm_rkgl_thd_kd::setField(const QString& name, const QString& text) {
    if (auto* e = findChild<QLineEdit*>(name)) e->setText(text);
}

bool TForm_rkgl_thd_kd::quantityAccepted() {
    if (sl_->text().trimmed().isEmpty()) sl_->setText(QStringLiteral("0"));
    const auto q = Money::parse(sl_->text());
    const auto most = Money::parse(returnable_);
    if (q && most && *q > *most) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("退货数量不能大于可退数量【%1】！").arg(returnable_));
        sl_->setFocus();
        sl_->selectAll();
        return false;
    }
    return true;
}

bool TForm_rkgl_thd_kd::priceAccepted() {
    const auto p = Money::parse(thdj_->text());
    const auto c = Money::parse(stockInPrice_);
    if (p && c && *p > *c &&
        !kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("[退货单价]大于[进货单价]是否继续开单？\n\n是－继续开单     否－修改退货单价"),
                          QMessageBox::Warning)) {
        thdj_->setFocus();
        thdj_->selectAll();
        return false;
    }
    return true;
}

bool TForm_rkgl_thd_kd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sl_ && (isKey(event, Qt::Key_Return) || isKey(event, Qt::Key_Enter))) {
        if (quantityAccepted()) {
            thdj_->setFocus();
            thdj_->selectAll();
        }
        return true;
    }
    if (watched == thdj_ && (isKey(event, Qt::Key_Return) || isKey(event, Qt::Key_Enter))) {
        if (priceAccepted()) ok_->setFocus();
        return true;
    }
    if (watched == thdj_ && isKey(event, Qt::Key_Left) && thdj_->cursorPosition() == 0) {
        sl_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_rkgl_thd_kd::confirm() {
    const bool entry = variant_ == Variant::Entry;
    StockInReturnRules rules(ctx_.session);
    try {
        if (entry) rules.addLine(returnNumber_, id_, sl_->text(), thdj_->text());
        else rules.updateLine(id_, sl_->text(), thdj_->text());
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
        if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return;
    }
    // The return window that opened this dialog: its upper grid on the same row, then its lines
    // and amounts.
    if (QWidget* opener = parentWidget()) {
        for (const char* name : {"BitBtn_sx", "BitBtn_th"})
            if (auto* b = opener->findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
    }
    try {
        kv::writeLog(ctx_.session, kv::stockin::returnLogText(entry ? QStringLiteral("开单") : QStringLiteral("开单修改")));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    accept();
}
