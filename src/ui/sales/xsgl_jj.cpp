/*
 * Gathers one urgent part in a form and passes it to UrgentPartRules, which stores it for the bill
 * whose number came in with the constructor. confirm() is the centre: it checks the input, packs
 * the boxes through entry(), stores the line and then has the parent bill window read its lines
 * again and save. If the parent is not a sales bill window, the line is stored without a bill
 * header and nothing is reloaded. The dialog can stay open for several parts, and each goes to the
 * same number.
 */
#include "sales/xsgl_jj.h"

#include "framework/billwindow.h"
#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "masterdata/ljmc_search.h"
#include "sales/xsgl_xsd.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using kv::ui::AmountEdit;
namespace form = kv::ui::form;

namespace {

// Drops the selected row as well as any typed text, because these boxes accept values that are not
// in their list.
void clearCombo(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

}  // namespace

TForm_xsgl_jj::TForm_xsgl_jj(kv::ui::AppContext& ctx, QWidget* parent, const QString& number) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_jj"));
    setWindowTitle(QStringLiteral("销售急件"));
    form::fixedDialog(this);

    auto lineEdit = [this](const QString& name) { return form::edit(name, this); };
    auto combo = [this](const QString& name) { return form::combo(name, true, this); };
    auto spin = [this](const QString& name) {
        auto* s = new kv::ui::WholeNumberBox(name, 0, 2000, 0, this);  // left empty it reads 0
        s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return s;
    };
    auto pickButton = [this](const QString& name, const QString& tip) {
        QToolButton* b = form::lookupButton(name, this);
        b->setToolTip(tip);
        return b;
    };

    // Trimmed once here and then kept out of sight; confirm() reads the bill number from this box,
    // and clearFields() leaves it alone.
    vmDh_ = form::hiddenEdit(QStringLiteral("vm_dh"), this, number.trimmed());
    ljdh_ = lineEdit(QStringLiteral("ljdh"));
    ljmc_ = lineEdit(QStringLiteral("ljmc"));
    cx_ = combo(QStringLiteral("cx"));
    cd_ = combo(QStringLiteral("cd"));
    sl_ = spin(QStringLiteral("sl"));
    dw_ = combo(QStringLiteral("dw"));
    sxsj_ = new AmountEdit(QStringLiteral("sxsj"), this, kv::limits::kPriceDigits);
    kddj_ = new AmountEdit(QStringLiteral("kddj"), this, kv::limits::kPriceDigits);
    kddj_->setToolTip(QStringLiteral("打印在单据上的单价"));
    nhsl_ = spin(QStringLiteral("nhsl"));
    nhdj_ = new AmountEdit(QStringLiteral("nhdj"), this, kv::limits::kPriceDigits);
    nhrq_ = new kv::ui::DateBox(QStringLiteral("nhrq"), this);
    // Starts at today by the session's clock. clearFields() does not touch the date, so it carries
    // over to the next part.
    nhrq_->setDate(ctx_.session.clock().today());
    nhr_ = combo(QStringLiteral("nhr"));
    ghdw_ = lineEdit(QStringLiteral("ghdw"));

    QToolButton* byName = pickButton(QStringLiteral("Btn_ljmc"), QStringLiteral("选择零件名称"));
    QToolButton* bySupplier = pickButton(QStringLiteral("Btn_ghdw"), QStringLiteral("从客户档案中选择供货单位"));
    connect(byName, &QToolButton::clicked, this, &TForm_xsgl_jj::pickPartName);
    connect(bySupplier, &QToolButton::clicked, this, &TForm_xsgl_jj::pickSupplier);

    QGridLayout* g = form::fieldGrid();
    int row = 0;
    // Each call takes the next grid row, so the order of the calls below is the order on the
    // screen.
    auto place = [&](const QString& caption, QWidget* box, QWidget* extra = nullptr) { form::place(g, row++, 0, caption, box, extra); };
    place(QStringLiteral("零件编码"), ljdh_);
    place(QStringLiteral("零件名称"), ljmc_, byName);
    place(QStringLiteral("车    型"), cx_);
    place(QStringLiteral("产    地"), cd_);
    place(QStringLiteral("销售数量"), sl_);
    place(QStringLiteral("单    位"), dw_);
    place(QStringLiteral("销售单价"), sxsj_);
    place(QStringLiteral("开单单价"), kddj_);
    place(QStringLiteral("拿货数量"), nhsl_);
    place(QStringLiteral("拿货单价"), nhdj_);
    place(QStringLiteral("拿货日期"), nhrq_);
    place(QStringLiteral("拿 货 人"), nhr_);
    place(QStringLiteral("供货单位"), ghdw_, bySupplier);
    g->setColumnMinimumWidth(1, 240);

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    cancel_ = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(F4)"), this);
    connect(ok_, &QPushButton::clicked, this, &TForm_xsgl_jj::confirm);
    connect(cancel_, &QPushButton::clicked, this, &TForm_xsgl_jj::clearFields);

    auto* hints = new QLabel(QStringLiteral("首焦点→Home    末焦点→End    Esc：关闭"), this);
    hints->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));
    form::frame(this, g, {ok_, cancel_}, hints);

    auto key = [this](const QKeySequence& k, const std::function<void()>& f) { form::key(this, k, f); };
    key(QKeySequence(Qt::Key_F1), [this] { confirm(); });
    key(QKeySequence(Qt::Key_F4), [this] { clearFields(); });
    key(QKeySequence(Qt::Key_Home), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { ghdw_->setFocus(); });

    // What is fetched follows what is sold, the billed price the real price, until typed over.
    connect(sl_, &QSpinBox::valueChanged, nhsl_, [this](int sold) { nhsl_->setStored(QString::number(sold)); });
    connect(sxsj_, &QLineEdit::textChanged, kddj_, &QLineEdit::setText);
    // Amounts are put in form when editing ends, not at each key, so the text does not shift under
    // the clerk's typing.
    for (AmountEdit* a : {sxsj_, kddj_, nhdj_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->reformat(); });

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({ljdh_, ljmc_, cx_, cd_, sl_, dw_, sxsj_, kddj_, nhsl_, nhdj_, nhrq_, nhr_, ghdw_, ok_});

    // The lists load one after another. If one fails, those before it stay filled, the rest stay
    // empty, and the dialog still opens.
    kv::sales::UrgentPartRules rules(ctx_.session);
    try {
        cx_->addItems(rules.vehicleModels());
        cd_->addItems(rules.origins());
        dw_->addItems(rules.units());
        nhr_->addItems(rules.employees());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Adding items to an empty combo box makes the first one current, so without this a new part
    // would start with a vehicle model, origin, unit and employee nobody chose.
    for (QComboBox* c : {cx_, cd_, dw_, nhr_}) clearCombo(c);
}

void TForm_xsgl_jj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    adjustSize();
    ljdh_->setFocus();
}

void TForm_xsgl_jj::pickPartName() { kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("xsjj"), ljmc_->text().trimmed()); }

// Opens the customer search by its catalog name, with form_bs naming this dialog as the place of
// use.
void TForm_xsgl_jj::pickSupplier() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("xs_jj"));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_khcx"), args, QStringLiteral("客户查询"));
}

// Texts are passed on as they stand, without trimming. The quantities come from figure(), which
// can throw, so a caller needs a handler for kv::Error.
kv::sales::UrgentEntry TForm_xsgl_jj::entry() const {
    kv::sales::UrgentEntry e;
    e.ljdh = ljdh_->text();
    e.ljmc = ljmc_->text();
    e.cx = cx_->currentText();
    e.cd = cd_->currentText();
    e.dw = dw_->currentText();
    e.sl = sl_->figure();
    e.sxsj = sxsj_->text();
    e.kddj = kddj_->text();
    e.nhsl = nhsl_->figure();
    e.nhdj = nhdj_->text();
    e.nhrq = nhrq_->storedText();
    e.nhr = nhr_->currentText();
    e.ghdw = ghdw_->text();
    return e;
}

void TForm_xsgl_jj::clearFields() {
    for (QLineEdit* e : {ljdh_, ljmc_, ghdw_}) e->clear();
    // kddj_ is cleared by itself because its link to sxsj_ acts only when that text changes; an
    // empty sxsj_ would leave a typed kddj_ standing.
    for (AmountEdit* a : {sxsj_, kddj_, nhdj_}) a->clear();
    for (QComboBox* c : {cx_, cd_, dw_, nhr_}) clearCombo(c);
    sl_->setStored(QStringLiteral("0"));
    // Needed although nhsl_ follows sl_: with sl_ already at 0 and 3 typed into nhsl_, setting sl_
    // to 0 changes nothing and sends no signal.
    nhsl_->setStored(QStringLiteral("0"));
}

// Nothing is stored until the name and the date have passed. Every early return leaves the boxes
// filled, so the clerk can correct them and confirm again.
void TForm_xsgl_jj::confirm() {
    if (ljmc_->text().trimmed().isEmpty()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("【零件名称】不能为空！"));
        ljmc_->setFocus();
        return;
    }
    if (!kv::ui::typedDatesTaken({nhrq_})) return;
    // F1 can arrive while the cursor is still in an amount box, before editingFinished has been
    // sent, so the amounts are put in form once more before they are read.
    for (AmountEdit* a : {sxsj_, kddj_, nhdj_}) a->reformat();
    auto* opener = qobject_cast<TForm_xsgl_xsd*>(parentWidget());
    try {
        // entry() is evaluated inside the try block, so a quantity box with unusable text ends in
        // the same message as a refusal by the rules.
        kv::sales::UrgentPartRules(ctx_.session)
            .addUrgentLine(vmDh_->text(), entry(), kv::ui::typedAmountsOf(parentWidget()),
                           opener ? std::optional(opener->header()) : std::nullopt);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // The error carries the name of the field at fault, which is used to bring the clerk back
        // to it.
        kv::ui::focusRefusedBox(this, e.field());
        return;
    }
    // The line is stored by now. The answer is only remembered here, because the bill has to be
    // brought up to date whichever way it falls.
    const bool more = kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("数据已保存，是继续新增还是关闭窗口？\n\n是－继续新增   否－关闭窗口"));
    // Back into the bill that opened the dialog: its lines, then its save.
    if (auto* bill = qobject_cast<TForm_xsgl_xsd*>(parentWidget())) {
        // The rules stored the line without going through the bill window, so the window reads its
        // lines again first and saves after that.
        bill->reloadBillLines();
        bill->save();
    }
    if (!more) {
        accept();
        return;
    }
    clearFields();
    ljdh_->setFocus();
}
