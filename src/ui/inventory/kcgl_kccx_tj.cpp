/*
 * Collects four multipliers and re-prices the stock rows that a stored search finds. The opener
 * must hand that search over through setSelection first, because confirm does nothing without it.
 * confirm then checks the typed factors, logs the action, counts the rows, asks twice and passes
 * the same filter to StockQueryRules::reprice. The dialog is accepted only when the re-pricing
 * returns without an error, so its result tells the opener whether to reload.
 */
#include "inventory/kcgl_kccx_tj.h"

#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "shell/session.h"
#include "text/entrylimits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

Tkcgl_kccx_tj_Form::Tkcgl_kccx_tj_Form(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Tkcgl_kccx_tj_Form"));
    setWindowTitle(QStringLiteral("库存查询调价"));
    auto* warning = new QLabel(QStringLiteral("注意：库存查询调价将对查询结果记录的价格进行调配，请谨慎操作！ "), this);
    warning->setObjectName(QStringLiteral("Label_warn"));
    warning->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    sql_ = form::hiddenEdit(QStringLiteral("sql_cx"), this);

    auto* group = new QGroupBox(QStringLiteral("价格系数"), this);
    auto* form = new QFormLayout(group);
    // The object name given here matters beyond the layout: confirm finds the box to focus by the
    // field name of a failed check, so the two must stay equal.
    auto factor = [group](const char* name) {
        QLineEdit* e = form::edit(QString::fromLatin1(name), group);
        // Digits with at most one decimal point, and every decimal typed: the re-pricing reads the
        // factor in full, as the settings' factors are read.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(6, kv::limits::kEveryDecimal, false)), e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };
    ckjj_ = factor("ckjj");
    lsjg_ = factor("lsjg");
    pfjg_ = factor("pfjg");
    tbjg_ = factor("tbjg");
    // The captions state the rule for the user: with a cost of 50, a factor of 1.2 in the retail
    // box stands for a retail price of 60.
    form->addRow(QStringLiteral("进货单价 ＝ 成本价 × "), ckjj_);
    form->addRow(QStringLiteral("零售价格 ＝ 成本价 × "), lsjg_);
    form->addRow(QStringLiteral("批发价格 ＝ 成本价 × "), pfjg_);
    form->addRow(QStringLiteral("调拨价格 ＝ 成本价 × "), tbjg_);

    QPushButton* ok = form::button(QStringLiteral("Btn_zdtj_tj1"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("Btn_zdtj_tj2"), QStringLiteral("取消(F4)"), this);
    connect(ok, &QPushButton::clicked, this, &Tkcgl_kccx_tj_Form::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(group);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({ckjj_, lsjg_, pfjg_, tbjg_, ok});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { reject(); });  // the caption names F4
    resize(440, 230);
}

// The filter text in the hidden box is a copy; confirm builds its filter from selection_ and never
// reads the box.
void Tkcgl_kccx_tj_Form::setSelection(const StockSearch& search) {
    selection_ = search;
    sql_->setText(stockFilter(search).where());
}

void Tkcgl_kccx_tj_Form::confirm() {
    if (!selection_) return;
    // The members are filled by position and are all texts, so swapping two of them would still
    // compile but apply a factor to the wrong price.
    const PriceFactors f{ckjj_->text(), lsjg_->text(), pfjg_->text(), tbjg_->text()};
    const kv::Status check = StockQueryRules::checkFactors(f);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    StockQueryRules rules(ctx_.session);
    const kv::Filter selection = stockFilter(*selection_);
    try {
        // Logged before the count and the questions, so an attempt that finds no rows or is
        // declined also leaves an entry. If logging or counting throws, nothing is asked and no
        // price is touched.
        rules.log(QStringLiteral("调价"));
        if (rules.totals(selection).rows == 0) return;
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // Either refusal returns with the dialog still open and the typed factors kept.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认要调价吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("再次确认是否要调价？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        rules.reprice(selection, f);
    } catch (const kv::Error& e) {
        // One transaction: no row was re-priced.
        kv::ui::error(this, kv::ui::kCaption, QStringLiteral("添加数据产生错误：") + e.message());
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("      调价成功！    "));
    accept();
}
