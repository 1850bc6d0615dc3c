#include "sales/xsgl_thd_kd.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "sales/salesreturn.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/money.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using kv::Money;
using kv::ui::AmountEdit;
using kv::sales::SalesReturnRules;

namespace {

bool isKey(QEvent* e, int key) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == key && !(k->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

TForm_xsgl_thd_kd::TForm_xsgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber)
    : QDialog(parent), ctx_(ctx), variant_(variant), id_(id), returnNumber_(returnNumber) {
    const bool entry = variant == Variant::Entry;
    setObjectName(entry ? QStringLiteral("TForm_xsgl_thd_kd") : QStringLiteral("TForm_xsgl_thd_kd_xg"));
    setWindowTitle(entry ? QStringLiteral("销售退货开单") : QStringLiteral("退货开单修改"));

    ljdh_ = new QLineEdit(this);
    ljdh_->setObjectName(QStringLiteral("ljdh"));
    ljmc_ = new QLineEdit(this);
    ljmc_->setObjectName(QStringLiteral("ljmc"));
    for (QLineEdit* e : {ljdh_, ljmc_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #ececec; }"));
    }
    sl_ = new AmountEdit(QStringLiteral("sl"), this, kv::limits::kQuantityDigits);
    // A quantity from -100000 to 100000, up to four decimals.
    sl_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}(\\.[0-9]{0,4})?")), sl_));
    thdj_ = new AmountEdit(QStringLiteral("thdj"), this, kv::limits::kPriceDigits);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), ljmc_);
    form->addRow(QStringLiteral("退货数量"), sl_);
    form->addRow(QStringLiteral("退货单价"), thdj_);

    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("xpBitBtn1"));
    cancel_ = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel_->setObjectName(QStringLiteral("xpBitBtn2"));
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &TForm_xsgl_thd_kd::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // F1 confirms in both variants.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    f1->setContext(Qt::WindowShortcut);
    for (QWidget* w : {static_cast<QWidget*>(sl_), static_cast<QWidget*>(thdj_)}) w->installEventFilter(this);
    setFixedWidth(340);
}

bool TForm_xsgl_thd_kd::load() {
    SalesReturnRules rules(ctx_.session);
    try {
        if (variant_ == Variant::Entry) {
            const auto d = rules.draft(id_);
            if (!d) throw kv::Error(QStringLiteral("该销售配件已不存在，不能退货！"));
            ljdh_->setText(d->ljdh);
            ljmc_->setText(d->ljmc);
            limit_ = d->returnable;
            salePrice_ = d->sxsj;
            sl_->setText(d->returnable);  // the whole returnable quantity is proposed
            thdj_->setText(d->sxsj);      // at the sale price
        } else {
            const auto l = rules.line(id_);
            if (!l) throw kv::Error(QStringLiteral("该退货配件已被删除！"));
            ljdh_->setText(l->ljdh);
            ljmc_->setText(l->ljmc);
            limit_ = l->limit;
            salePrice_ = l->sxsj;
            sl_->setText(l->sl);
            thdj_->setText(l->thdj);
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return false;
    }
    return true;
}

void TForm_xsgl_thd_kd::showEvent(QShowEvent* e) {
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

QString TForm_xsgl_thd_kd::field(const QString& name) const {
    if (auto* e = findChild<QLineEdit*>(name)) return e->text();
    return {};
}

void TForm_xsgl_thd_kd::setField(const QString& name, const QString& text) {
    if (auto* e = findChild<QLineEdit*>(name)) e->setText(text);
}

bool TForm_xsgl_thd_kd::quantityAccepted() {
    const auto q = Money::parse(sl_->text().trimmed());
    const auto most = Money::parse(limit_);
    if (q && most && *q > *most &&
        !kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("[退货数量]大于[销售数量]是否继续开单？\n\n是－继续开单     否－修改退货数量"),
                          QMessageBox::Warning, QMessageBox::No)) {
        sl_->setFocus();
        sl_->selectAll();
        return false;
    }
    return true;
}

bool TForm_xsgl_thd_kd::priceAccepted() {
    const auto p = Money::parse(thdj_->text().trimmed());
    const auto sale = Money::parse(salePrice_);
    if (p && sale && *p > *sale &&
        !kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("[退货单价]大于[销售单价]是否继续开单？\n\n是－继续开单     否－修改退货单价"),
                          QMessageBox::Warning, QMessageBox::No)) {
        thdj_->setFocus();
        thdj_->selectAll();
        return false;
    }
    return true;
}

bool TForm_xsgl_thd_kd::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = isKey(event, Qt::Key_Return) || isKey(event, Qt::Key_Enter);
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
    if (watched == thdj_ && isKey(event, Qt::Key_Left) && thdj_->cursorPosition() == 0) {
        sl_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_xsgl_thd_kd::confirm() {
    const bool entry = variant_ == Variant::Entry;
    SalesReturnRules rules(ctx_.session);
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
        kv::writeLog(ctx_.session, kv::sales::salesReturnLogText(entry ? QStringLiteral("开单") : QStringLiteral("开单修改")));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    accept();
}
