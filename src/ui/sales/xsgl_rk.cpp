/*
 * Takes a purchase for one stock row, posts it and closes. The row's id, part and prices are
 * written into the boxes between construction and the first show, so they are formatted in
 * showEvent and not in the constructor. While the user types, Enter in a price box passes through
 * eventFilter to priceEntered, which proposes the following price. confirm gathers the boxes into
 * one DirectStockIn record, posts it and lets the parent bill refresh before the dialog accepts.
 * Object names matter here: a posting error names its box, and confirm finds it by that name.
 */
#include "sales/xsgl_rk.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "sales/directstockin.h"
#include "sales/xsgl_xsd.h"
#include "shell/session.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using kv::ui::AmountEdit;

namespace form = kv::ui::form;

TForm_xsgl_rk::TForm_xsgl_rk(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_rk"));
    setWindowTitle(QStringLiteral("直销入库"));
    form::fixedDialog(this);

    auto lineEdit = [this](const QString& name) { return form::edit(name, this); };
    rkdh_ = new QLabel(this);
    rkdh_->setObjectName(QStringLiteral("rkdh"));
    rkdh_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    id_ = form::hiddenEdit(QStringLiteral("id"), this);
    ljdh_ = lineEdit(QStringLiteral("ljdh"));
    ljmc_ = lineEdit(QStringLiteral("ljmc"));
    for (QLineEdit* e : {ljdh_, ljmc_}) e->setReadOnly(true);
    sl_ = new kv::ui::QuantityBox(QStringLiteral("sl"), -1000, 10000, 1, this);  // left empty it reads 1 again
    ckjj_ = new AmountEdit(QStringLiteral("ckjj"), this, kv::limits::kPriceDigits);
    lsjg_ = new AmountEdit(QStringLiteral("lsjg"), this, kv::limits::kPriceDigits);
    pfjg_ = new AmountEdit(QStringLiteral("pfjg"), this, kv::limits::kPriceDigits);
    tbjg_ = new AmountEdit(QStringLiteral("tbjg"), this, kv::limits::kPriceDigits);
    wldw_ = lineEdit(QStringLiteral("wldw"));
    QToolButton* pick = form::lookupButton(QStringLiteral("Btn_wldw"), this);
    pick->setToolTip(QStringLiteral("选择供应商"));
    connect(pick, &QToolButton::clicked, this, &TForm_xsgl_rk::pickSupplier);

    QGridLayout* g = form::fieldGrid();
    int row = 0;
    // `row` is captured by reference and raised by each call, so the order of the calls below is
    // the order on screen.
    auto place = [&](const QString& caption, QWidget* box, QWidget* extra = nullptr) { form::place(g, row++, 0, caption, box, extra); };
    place(QStringLiteral("入库单号"), rkdh_);
    place(QStringLiteral("零件编码"), ljdh_);
    place(QStringLiteral("零件名称"), ljmc_);
    place(QStringLiteral("数    量"), sl_);
    place(QStringLiteral("进货单价"), ckjj_);
    place(QStringLiteral("零售价格"), lsjg_);
    place(QStringLiteral("批发价格"), pfjg_);
    place(QStringLiteral("调拨价格"), tbjg_);
    place(QStringLiteral("供应商名称"), wldw_, pick);
    g->setColumnMinimumWidth(1, 240);

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    cancel_ = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(Esc)"), this);
    connect(ok_, &QPushButton::clicked, this, &TForm_xsgl_rk::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    form::frame(this, g, {ok_, cancel_});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });

    nav_ = new kv::ui::FieldNavigator(this);
    // The order Enter walks through the boxes; the price boxes must stay in the sequence cost,
    // retail, wholesale, transfer, because priceEntered fills the box that comes next.
    nav_->setOrder({ljdh_, ljmc_, sl_, ckjj_, lsjg_, pfjg_, tbjg_, wldw_, ok_});
    // Installed after the navigator: the price help runs before the move.
    for (QWidget* w : std::initializer_list<QWidget*>{ckjj_, lsjg_, pfjg_, tbjg_}) w->installEventFilter(this);
    // Currency boxes: never empty, a cleared price reads 0.00 once it is left.
    for (AmountEdit* a : {ckjj_, lsjg_, pfjg_, tbjg_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->reformatOrZero(); });

    try {
        // The number is only a preview: confirm replaces it with the one the posting returns. If
        // it cannot be read, the error is shown and the dialog still opens with an empty number.
        rkdh_->setText(kv::sales::DirectStockInRules(ctx_.session).nextNumber());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xsgl_rk::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show prepares the boxes; a later show event must not reformat prices being
    // edited or pull the focus back to the quantity.
    if (shown_) return;
    shown_ = true;
    // The prices the opener handed over, shown "0.00" (an empty one too); a stored price that is no
    // number shows as it is, and the posting refuses it until it is typed over.
    for (AmountEdit* a : {ckjj_, lsjg_, pfjg_, tbjg_}) a->reformatOrZero();
    adjustSize();
    sl_->setFocus();
    sl_->selectAll();
}

void TForm_xsgl_rk::pickSupplier() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("xsd_rk"));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkgl_khcx"), args, QStringLiteral("供应商查询"));
}

// Works down a chain from the box just left: cost proposes retail, retail proposes wholesale,
// wholesale proposes transfer. Each proposal is worked out from the cost and its own factor, not
// from the price before it, so a hand-changed retail price does not alter the wholesale one. An
// empty result from priceByFactor leaves the next box as it is. Only an empty cost returns false.
bool TForm_xsgl_rk::priceEntered(QWidget* box) {
    const kv::ParameterSettings& x = ctx_.session.settings().xtcs;
    const QString cost = ckjj_->text().trimmed();
    if (box == ckjj_) {
        if (cost.isEmpty()) {
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("进货单价不能为空！"));
            ckjj_->setFocus();
            return false;
        }
        ckjj_->reformat();
        // The box is read again because `cost` was taken before reformat(); the factor is applied
        // to the figure now shown.
        const QString retail = kv::sales::priceByFactor(ckjj_->text(), x.xsjg);
        if (!retail.isEmpty()) lsjg_->setText(retail);
    } else if (box == lsjg_) {
        // Without a cost there is nothing to multiply out, and an emptied retail box proposes
        // nothing; Enter still moves on in both cases.
        if (!cost.isEmpty() && !lsjg_->text().trimmed().isEmpty()) {
            const QString wholesale = kv::sales::priceByFactor(cost, x.pfjg);
            if (!wholesale.isEmpty()) {
                lsjg_->reformat();
                pfjg_->setText(wholesale);
            }
        }
    } else if (box == pfjg_) {
        if (!cost.isEmpty() && !pfjg_->text().trimmed().isEmpty()) {
            const QString transfer = kv::sales::priceByFactor(cost, x.tbjg);
            if (!transfer.isEmpty()) {
                pfjg_->reformat();
                tbjg_->setText(transfer);
            }
        }
    } else if (box == tbjg_) {
        if (!tbjg_->text().trimmed().isEmpty()) tbjg_->reformat();
    }
    return true;
}

// Only the four price boxes are watched. Returning true swallows the Enter, so the navigator never
// sees it and the focus stays; otherwise the key goes on to the navigator.
bool TForm_xsgl_rk::eventFilter(QObject* watched, QEvent* event) {
    if (form::isEnter(event))
        if (auto* w = qobject_cast<QWidget*>(watched); w && !priceEntered(w)) return true;
    return QDialog::eventFilter(watched, event);
}

void TForm_xsgl_rk::confirm() {
    for (AmountEdit* a : {ckjj_, lsjg_, pfjg_, tbjg_}) a->reformat();
    kv::sales::DirectStockIn in;
    // An empty or non-numeric id becomes 0 here, without an error.
    in.stockId = id_->text().trimmed().toLongLong();
    in.ckjj = ckjj_->text();
    in.lsjg = lsjg_->text();
    in.pfjg = pfjg_->text();
    in.tbjg = tbjg_->text();
    in.wldw = wldw_->text();
    try {
        in.sl = sl_->figure();  // left empty it reads 1
        // When the posting yields no number, `posted_` is empty, the label keeps its earlier
        // number and the dialog still accepts.
        posted_ = kv::sales::DirectStockInRules(ctx_.session).post(in).value_or(QString());
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
        // The error's field is the object name of a box, such as "ckjj", so renaming a box breaks
        // this jump. The dialog stays open with everything typed, ready for another try.
        if (!e.field().isEmpty())
            if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return;
    }
    if (!posted_.isEmpty()) rkdh_->setText(posted_);
    // The bill that opened the dialog shows the stock row anew.
    if (auto* bill = qobject_cast<TForm_xsgl_xsd*>(parentWidget())) bill->refreshStock();
    accept();
}
