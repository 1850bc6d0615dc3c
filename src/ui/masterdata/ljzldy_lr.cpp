/*
 * Edits one catalogue part: startNew() or startEdit() prepares the boxes, record() gathers them
 * into a CataloguePart and save() passes it to PartsCatalogueRules. The hidden boxes id_ and idz_
 * together decide whether a save adds or changes, and opened_ keeps the row as it was loaded for
 * an edit. A saved new part empties the boxes and leaves the dialog open, while a saved edit
 * closes it. Enter in the price boxes is caught by eventFilter() and runs the chain of price
 * proposals in priceEntered().
 */
#include "masterdata/ljzldy_lr.h"

#include "framework/forms.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/money.h"
#include "text/searchcodes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

using namespace kv;

namespace {
// The price boxes start with this text and return to it after a new part is saved.
const QString kZero = QStringLiteral("0.00");
}

TForm_ljzldy_lr::TForm_ljzldy_lr(ui::AppContext& ctx, QWidget* parent)
    : EditDialog(ctx, parent, QStringLiteral("TForm_ljzldy_lr"), PartsCatalogueRules::kCaption), rules_(ctx.session) {
    // Starts as "0", so record() gives id 0 until startEdit() changes it.
    id_ = ui::form::hiddenEdit(QStringLiteral("id"), this, QStringLiteral("0"));
    idz_ = ui::form::hiddenEdit(QStringLiteral("idz"), this);

    const auto edit = [this](const char* name) { return ui::form::edit(QString::fromLatin1(name), this); };
    const auto combo = [this](const char* name) { return ui::form::combo(QString::fromLatin1(name), true, this); };
    addField(QStringLiteral("零件编码"), ljdh_ = edit("ljdh"));
    addField(QStringLiteral("零件名称"), ljmc_ = edit("ljmc"));
    addField(QStringLiteral("零件简码"), ljjm_ = edit("ljjm"));
    addField(QStringLiteral("五笔代码"), wbdm_ = edit("wbdm"));
    // The two code boxes are filled from the name and stay outside the Enter order.
    fields_.removeAll(ljjm_);
    fields_.removeAll(wbdm_);
    addField(QStringLiteral("货物分类"), kcfl_ = combo("kcfl"));
    addField(QStringLiteral("车    型"), cx_ = combo("cx"));
    addField(QStringLiteral("计量单位"), dw_ = combo("dw"));
    addField(QStringLiteral("产    地"), cd_ = combo("cd"));
    addField(QStringLiteral("品牌商标"), pmzjf_ = edit("pmzjf"), 1);
    addField(QStringLiteral("进货单价"), ckjj_ = edit("ckjj"), 1);
    addField(QStringLiteral("零售价格"), lsjg_ = edit("lsjg"), 1);
    addField(QStringLiteral("批发价格"), pfjg_ = edit("pfjg"), 1);
    addField(QStringLiteral("调拨价格"), tbjg_ = edit("tbjg"), 1);
    addField(QStringLiteral("货    位"), kw_ = combo("kw"), 1);
    addField(QStringLiteral("库存上限"), kcsx_ = edit("kcsx"), 1);
    addField(QStringLiteral("库存下限"), kcxx_ = edit("kcxx"), 1);
    addField(QStringLiteral("备    注"), bz_ = edit("bz"), 0, 2);

    // A validator limits typing only; setText() goes past it, which is how a stored "询价" can still
    // be shown.
    auto* money = new QRegularExpressionValidator(QRegularExpression(limits::pattern(limits::kPriceDigits, 4, false)), this);
    for (QLineEdit* p : {ckjj_, lsjg_, pfjg_, tbjg_}) {
        p->setValidator(money);
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setText(kZero);
    }
    auto* digits = new QRegularExpressionValidator(QRegularExpression(limits::pattern(limits::kQuantityDigits, 0, false)), this);
    kcsx_->setValidator(digits);
    kcxx_->setValidator(digits);
    // The grey text shows the limit the rules give for an empty entry.
    kcsx_->setPlaceholderText(rules_.upperLimit(QString()));
    kcxx_->setPlaceholderText(rules_.lowerLimit(QString()));
    ljjm_->setToolTip(QStringLiteral("零件名称的拼音首字母，可以修改"));
    wbdm_->setToolTip(QStringLiteral("零件名称的五笔首码，可以修改"));

    // textChanged also fires on setText(), so loading a record fills both codes too. A code
    // corrected by hand lasts only until the name changes again.
    connect(ljmc_, &QLineEdit::textChanged, this, [this](const QString& t) {
        ljjm_->setText(pinyinInitials(t));
        wbdm_->setText(ctx_.session.wubi().initials(t));
    });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] {
        // save() disables the button while it runs, so the shortcut cannot start a second save in
        // the meantime.
        if (okButton()->isEnabled()) save();
    });
    resize(620, sizeHint().height());
}

// Rebuilds each drop-down with its current text first and the dictionary values after it, leaving
// out the duplicate: with "B" shown and A, B, C in the dictionary the list becomes B, A, C. A
// value missing from the dictionary is therefore kept. If the dictionary cannot be read, the error
// is shown and the box holds just its current text.
void TForm_ljzldy_lr::fillCombos() {
    QComboBox* boxes[] = {kcfl_, cx_, dw_, cd_, kw_};
    for (QComboBox* c : boxes) {
        const QString current = c->currentText();
        c->clear();
        QStringList values;
        try {
            // The object name of the box selects the dictionary, so renaming a box changes what is
            // looked up.
            values = rules_.dictionary(c->objectName());
        } catch (const Error& e) {
            ui::error(this, ui::kCaption, e.message());
        }
        if (!current.isEmpty()) c->addItem(current);
        for (const QString& v : values)
            if (v != current) c->addItem(v);
        // Qt selects the first item added to an empty combo box, so a box that was blank must be
        // blanked again.
        if (current.isEmpty()) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else {
            c->setCurrentIndex(0);
        }
    }
}

void TForm_ljzldy_lr::startNew() {
    // Without an opened row and with id "0" the next save adds a record. The other boxes are not
    // touched here.
    opened_.reset();
    id_->setText(QStringLiteral("0"));
    idz_->clear();
    setWindowTitle(PartsCatalogueRules::kCaption + QStringLiteral("【新增】"));
    fillCombos();
}

void TForm_ljzldy_lr::startEdit(const CataloguePart& r) {
    setWindowTitle(PartsCatalogueRules::kCaption + QStringLiteral("【修改】"));
    opened_ = r;
    // "1" only marks an edit; the record's real id goes into idz_.
    id_->setText(QStringLiteral("1"));
    idz_->setText(QString::number(r.id));
    ljdh_->setText(r.ljdh);
    ljmc_->setText(r.ljmc);  // the codes follow the name
    for (const auto& [c, v] : {std::pair{kcfl_, r.kcfl}, {cx_, r.cx}, {dw_, r.dw}, {cd_, r.cd}, {kw_, r.kw}}) {
        c->clear();
        c->setEditText(v);
    }
    pmzjf_->setText(r.pmzjf);
    ckjj_->setText(r.ckjj);
    lsjg_->setText(r.lsjg);
    pfjg_->setText(r.pfjg);
    tbjg_->setText(r.tbjg);
    kcsx_->setText(r.kcsx);
    kcxx_->setText(r.kcxx);
    bz_->setText(r.bz);
    // Must come after the texts are set, because fillCombos() takes each box's current text as the
    // value to keep first.
    fillCombos();
}

// The id comes from idz_ only when id_ is not "0": "1" with "57" gives 57, while "0" gives 0
// whatever idz_ holds. Part number, name and both codes are trimmed; the other texts go out as
// they stand in the boxes.
CataloguePart TForm_ljzldy_lr::record() const {
    CataloguePart r;
    r.id = id_->text() == QStringLiteral("0") ? 0 : idz_->text().trimmed().toLongLong();
    r.ljdh = ljdh_->text().trimmed();
    r.ljmc = ljmc_->text().trimmed();
    r.ljjm = ljjm_->text().trimmed();
    r.wbdm = wbdm_->text().trimmed();
    r.kcfl = kcfl_->currentText();
    r.cx = cx_->currentText();
    r.dw = dw_->currentText();
    r.cd = cd_->currentText();
    r.pmzjf = pmzjf_->text();
    r.ckjj = ckjj_->text();
    r.lsjg = lsjg_->text();
    r.pfjg = pfjg_->text();
    r.tbjg = tbjg_->text();
    r.kw = kw_->currentText();
    r.kcsx = kcsx_->text();
    r.kcxx = kcxx_->text();
    r.bz = bz_->text();
    return r;
}

void TForm_ljzldy_lr::clearFields() { reject(); }

void TForm_ljzldy_lr::emptyBoxes() {
    for (QLineEdit* e : {ljdh_, ljmc_, pmzjf_, kcsx_, kcxx_, bz_}) e->clear();
    // Clearing the name resets the codes only if its text changes, so codes typed without a name
    // need clearing here.
    ljjm_->clear();
    wbdm_->clear();
    for (QLineEdit* p : {ckjj_, lsjg_, pfjg_, tbjg_}) p->setText(kZero);
    for (QComboBox* c : {kcfl_, cx_, dw_, cd_, kw_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    ljdh_->setFocus();
}

void TForm_ljzldy_lr::save() {
    okButton()->setEnabled(false);
    const CataloguePart r = record();
    // An edit passes along the row as it was opened; a new record passes none.
    const Result<qint64> saved = rules_.save(r, r.id != 0 ? opened_ : std::nullopt);
    okButton()->setEnabled(true);
    if (!saved) {
        // A failed database save gets an error box, other refusals go to showFailure(). Both leave
        // the dialog open with the typed values.
        if (saved.message() == PartsCatalogueRules::kSaveFailed) ui::error(this, ui::kCaption, saved.message());
        else showFailure(saved.status());
        return;
    }
    if (r.id != 0) {
        emit rowChanged();
        accept();
        return;
    }
    // Emptied before the signal, so whoever handles rowAdded() finds the dialog ready for the next
    // part.
    emptyBoxes();
    emit rowAdded();
}

// Focus runs from cost to retail, wholesale, transfer and then the kw_ box. The first three steps
// can each fill the next price from the cost and a factor in the settings; a proposal is never
// built on the price before it.
bool TForm_ljzldy_lr::priceEntered(QLineEdit* box) {
    const ParameterSettings& f = ctx_.session.settings().xtcs;
    // All three proposals come from the one cost the box shows, read in full: Enter shows a price
    // whole ("4.995" stays, "12.5" becomes "12.50"), as the save keeps it.
    const QString cost = ckjj_->text().trimmed();
    // Prices are proposed from a cost that is a number only: a stored "询价" proposes nothing.
    const bool costIsNumber = Money::parse(cost).has_value();
    const auto isNumber = [](const QLineEdit* e) { return Money::parse(e->text()).has_value(); };
    // An empty proposal leaves the target alone; any other replaces what the box held.
    auto propose = [&](QLineEdit* target, const QString& factor) {
        const QString p = PartsCatalogueRules::proposedPrice(cost, factor);
        if (!p.isEmpty()) target->setText(p);
    };
    auto reformat = [](QLineEdit* e) {
        if (!e->text().trimmed().isEmpty()) e->setText(PartsCatalogueRules::priceText(e->text()));
    };
    QWidget* next = nullptr;
    if (box == ckjj_) {
        // Only the cost box holds the focus back, since the proposals depend on it.
        if (cost.isEmpty() || !costIsNumber) {
            ui::info(this, ui::kCaption, cost.isEmpty() ? QStringLiteral("进货单价不能为空！") : QStringLiteral("进货单价必须是数字！"));
            ckjj_->setFocus();
            return false;
        }
        reformat(ckjj_);
        propose(lsjg_, f.xsjg);
        next = lsjg_;
    } else if (box == lsjg_) {
        // With no number in either box or no wholesale factor, both texts stay as they are, but
        // the focus still moves on.
        if (isNumber(lsjg_) && costIsNumber && !f.pfjg.trimmed().isEmpty()) {
            reformat(lsjg_);
            propose(pfjg_, f.pfjg);
        }
        next = pfjg_;
    } else if (box == pfjg_) {
        if (isNumber(pfjg_) && costIsNumber && !f.tbjg.trimmed().isEmpty()) {
            reformat(pfjg_);
            propose(tbjg_, f.tbjg);
        }
        next = tbjg_;
    } else if (box == tbjg_) {
        reformat(tbjg_);
        next = kw_;
    }
    // Reached with null only for a box outside the price chain.
    if (!next) return false;
    next->setFocus();
    // Selects the price so that typing replaces it; kw_ is a combo box and just gets the focus.
    if (auto* e = qobject_cast<QLineEdit*>(next)) e->selectAll();
    return true;
}

void TForm_ljzldy_lr::showEvent(QShowEvent* e) {
    // Qt calls the filter installed last first, so the base must do its part before the loop.
    // Showing the dialog again adds no second filter, as Qt only moves an installed one to the
    // front.
    EditDialog::showEvent(e);
    // Installed after the Enter order, so this filter sees Enter in the price boxes first.
    for (QLineEdit* p : {ckjj_, lsjg_, pfjg_, tbjg_}) p->installEventFilter(this);
}

bool TForm_ljzldy_lr::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier and counts as plain Enter; with Ctrl, Shift or
        // Alt the key goes to the base.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier))
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && (box == ckjj_ || box == lsjg_ || box == pfjg_ || box == tbjg_)) {
                priceEntered(box);
                // Consumed even when priceEntered() returns false, otherwise the base would handle
                // the same Enter and could move the focus.
                return true;
            }
    }
    return EditDialog::eventFilter(watched, event);
}
