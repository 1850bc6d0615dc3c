/*
 * Builds the line dialog of a sales bill in its entry and edit variants, fills it from a stock row
 * or an existing line, and writes the result through SalesBillRules. The constructor makes the
 * boxes and then calls load(), which sets loaded_ only when everything has been read; exec() and
 * confirm() both depend on that flag. confirm() passes the figures to the rules, and after they
 * are accepted it tells the parent bill window to reload and closes the dialog. A refused write
 * keeps the dialog open, with the focus sent to the box concerned.
 */
#include "sales/xsgl_kd.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "sales/xsgl_xsd.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using kv::Money;
using kv::ui::AmountEdit;
namespace form = kv::ui::form;

// Number and customer are trimmed once here, so the hidden boxes, the last-price search and a new
// line all work with the same text.
SalesLineDialog::SalesLineDialog(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& number,
                                 const QString& customer)
    : QDialog(parent), ctx_(ctx), variant_(variant), id_(id), number_(number.trimmed()), customer_(customer.trimmed()) {
    const bool edit = variant == Variant::Edit;
    setObjectName(edit ? QStringLiteral("TForm_xsgl_kd_xg") : QStringLiteral("TForm_xsgl_kd"));
    setWindowTitle(edit ? QStringLiteral("销售开单[修改]") : QStringLiteral("销售开单"));
    form::fixedDialog(this);

    auto lineEdit = [this](const QString& name) { return form::edit(name, this); };
    ljdh_ = lineEdit(QStringLiteral("ljdh"));
    ljmc_ = lineEdit(QStringLiteral("ljmc"));
    sl_ = new kv::ui::QuantityBox(QStringLiteral("sl"), -1000, 10000, 1, this);  // left empty: 1, or the line's quantity
    xsdj_ = new AmountEdit(QStringLiteral("xsdj"), this, kv::limits::kPriceDigits);
    kddj_ = new AmountEdit(QStringLiteral("kddj"), this, kv::limits::kPriceDigits);
    kddj_->setToolTip(QStringLiteral("打印在单据上的单价"));
    lastCaption_ = new QLabel(QStringLiteral("上次销售单价："), this);
    lastCaption_->setObjectName(edit ? QStringLiteral("Label8") : QStringLiteral("Label3"));
    lastPrice_ = new QLabel(this);
    lastPrice_->setObjectName(QStringLiteral("L_scxsdj"));
    lastPrice_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    lastCaption_->setBuddy(lastPrice_);

    // Hidden values of the dialog.
    form::hiddenEdit(QStringLiteral("vm_dh"), this, number_);
    form::hiddenEdit(QStringLiteral("id"), this, QString::number(id_));
    form::hiddenEdit(QStringLiteral("wldw"), this, customer_);

    QGridLayout* g = form::fieldGrid();
    int row = 0;
    auto place = [&](const QString& caption, QWidget* box) { form::place(g, row++, 0, caption, box); };
    place(QStringLiteral("零件编码"), ljdh_);
    place(QStringLiteral("零件名称"), ljmc_);
    // cx_, cd_ and cbdj_ are made only in the edit variant and stay null in the entry variant, so
    // code that touches them belongs in an edit branch.
    if (edit) {
        cx_ = form::combo(QStringLiteral("cx"), true, this);
        cd_ = form::combo(QStringLiteral("cd"), true, this);
        place(QStringLiteral("车    型"), cx_);
        place(QStringLiteral("产    地"), cd_);
    }
    place(QStringLiteral("销售数量"), sl_);
    place(QStringLiteral("销售单价"), xsdj_);
    place(QStringLiteral("开单单价"), kddj_);
    // The cost box and its caption start hidden, and load() shows them for an urgent line only.
    // Hidden or not, the box is filled with the stored cost and read again by confirm(), so the
    // cost of an ordinary line is passed back too.
    if (edit) {
        cbdj_ = new AmountEdit(QStringLiteral("cbdj"), this, kv::limits::kPriceDigits);
        costCaption_ = new QLabel(QStringLiteral("进货单价"), this);
        costCaption_->setObjectName(QStringLiteral("L_cbdj"));
        costCaption_->setBuddy(cbdj_);
        g->addWidget(costCaption_, row, 0);
        g->addWidget(cbdj_, row, 1);
        ++row;
        costCaption_->hide();
        cbdj_->hide();
    }
    auto* last = new QHBoxLayout;
    last->addWidget(lastCaption_);
    last->addWidget(lastPrice_, 1);
    g->addLayout(last, row, 0, 1, 2);
    g->setColumnMinimumWidth(1, 220);

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    cancel_ = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(Esc)"), this);
    connect(ok_, &QPushButton::clicked, this, &SalesLineDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    form::frame(this, g, {ok_, cancel_});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });

    // The billed price follows the real price until it is typed over.
    connect(xsdj_, &QLineEdit::textEdited, kddj_, &QLineEdit::setText);
    for (AmountEdit* a : {xsdj_, kddj_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->reformat(); });

    nav_ = new kv::ui::FieldNavigator(this);
    QList<QWidget*> order{ljdh_, ljmc_};
    if (edit) order << cx_ << cd_;
    order << sl_ << xsdj_ << kddj_;
    nav_->setOrder(order << ok_);
    // Comes last because load() writes into the boxes made above and may give nav_ a new order.
    load();
}

// loaded_ is set at the very end, after the last-price search. A row that is not found, or a
// kv::Error in any step before, therefore leaves it false, and exec() then returns Rejected
// without showing a half-filled dialog.
void SalesLineDialog::load() {
    kv::sales::SalesBillRules rules(ctx_.session);
    try {
        if (variant_ == Variant::Entry) {
            const auto d = rules.stockRow(id_);
            if (!d) return;
            stockId_ = d->stockId;
            ljdh_->setText(d->ljdh);
            ljmc_->setText(d->ljmc);
            sl_->setValue(1);
            xsdj_->setValue(d->price);
            kddj_->setValue(d->price);
            auto* kcsl = new QLineEdit(d->kcsl, this);
            kcsl->setObjectName(QStringLiteral("kcsl_kc"));
            kcsl->hide();
            // A new line has no id yet, so 0 goes in as the line to except.
            showLastPrice(stockId_, 0);
        } else {
            const auto l = rules.line(id_);
            if (!l) return;
            stockId_ = l->glid.toLongLong();
            quantityBefore_ = l->sl;
            ljdh_->setText(l->ljdh);
            ljmc_->setText(l->ljmc);
            // The line's quantity as it is stored: one the box cannot take shows as it stands, never
            // cut to the range or rounded, so the stock never moves by a figure nobody typed. One
            // beyond -1000 to 10000 is refused until typed over; one with more decimals than the
            // box shows ("21.117") is the line's own and, untouched, is written back as it is.
            sl_->setStored(l->sl);
            // An emptied box stands for its fallback, which starts at 1. Where the box holds no
            // stored figure, the value it shows becomes the fallback: clearing a box that showed 5
            // gives 5 again, not 1.
            if (!sl_->holdsStored()) sl_->setFallback(sl_->value());
            // The prices and the cost as stored: more decimals than the boxes show ("2.64495",
            // three of an imported price) stay, as nobody typed them.
            xsdj_->setStored(l->sxsj);
            kddj_->setStored(l->kddj);
            cbdj_->setStored(l->cbj);
            // The lists with the line's own model and origin first and chosen.
            cx_->addItems(rules.vehicleModels());
            cd_->addItems(rules.origins());
            // The own value goes in at index 0 without a look at the list: B added to A, B gives
            // B, A, B with the first one chosen. For an empty value the choice must be cleared,
            // because addItems() on an empty combo box selects its first entry, and confirming
            // would then write a model or origin that the line never had.
            for (auto [box, value] : {std::pair{cx_, l->cx}, std::pair{cd_, l->cd}}) {
                if (!value.isEmpty()) {
                    box->insertItem(0, value);
                    box->setCurrentIndex(0);
                } else {
                    box->setCurrentIndex(-1);
                    box->setEditText(QString());
                }
            }
            auto* before = new QLineEdit(l->sl, this);
            before->setObjectName(QStringLiteral("sl_old"));
            before->hide();
            // An urgent line also lets its cost be edited, so the field order is replaced by one
            // with cbdj_ between the billed price and the confirm button.
            if (l->isUrgent()) {
                costCaption_->show();
                cbdj_->show();
                QList<QWidget*> order{ljdh_, ljmc_, cx_, cd_, sl_, xsdj_, kddj_, cbdj_, ok_};
                nav_->setOrder(order);
            }
            // The line passes its own id as the one to except, so that its own price is not
            // offered as the previous one.
            showLastPrice(stockId_, id_);
        }
        loaded_ = true;
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// An empty price hides caption and figure together, so no bare currency sign stands there. Errors
// are not caught here: they reach the catch in load(), which leaves the dialog unloaded.
void SalesLineDialog::showLastPrice(qint64 stockId, qint64 exceptLine) {
    kv::sales::SalesBillRules rules(ctx_.session);
    const QString price = rules.lastPrice(customer_, stockId, exceptLine);
    lastPrice_->setText(price.isEmpty() ? QString() : QStringLiteral("￥") + price);
    lastCaption_->setVisible(!price.isEmpty());
    lastPrice_->setVisible(!price.isEmpty());
}

int SalesLineDialog::exec() {
    // A line that could not be read (its message shown) opens no dialog.
    return loaded_ ? QDialog::exec() : int(QDialog::Rejected);
}

void SalesLineDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Size and focus are set at the first show only; a later show keeps the user's place. The
    // quantity is selected so that typing replaces it.
    if (shown_) return;
    shown_ = true;
    adjustSize();
    sl_->setFocus();
    sl_->selectAll();
}

void SalesLineDialog::confirm() {
    if (!loaded_) return;
    if (ljmc_->text().trimmed().isEmpty()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("【零件名称】不能为空！"));
        ljmc_->setFocus();
        return;
    }
    // F1 can arrive while a price box still has the focus, before its editingFinished has fired,
    // so both prices are brought into form here before they are read.
    for (AmountEdit* a : {xsdj_, kddj_}) a->reformat();
    kv::sales::SalesBillRules rules(ctx_.session);
    auto* bill = qobject_cast<TForm_xsgl_xsd*>(parentWidget());
    // The header as it now stands in the bill window goes along with the line. With any other
    // parent the rules get std::nullopt, and the reload further down is skipped.
    const std::optional<kv::sales::SalesHeader> window = bill ? std::optional(bill->header()) : std::nullopt;
    try {
        if (variant_ == Variant::Entry) {
            rules.addLine(number_, id_, {ljdh_->text(), ljmc_->text(), sl_->figure(), xsdj_->text(), kddj_->text()},
                          kv::ui::typedAmountsOf(parentWidget()), window);
        } else {
            // Unlike a new line, an edited one reads its boxes through figureOrStored() and
            // figureText(), so that a stored figure nobody touched, such as 2.64495, can go back
            // with all its decimals.
            rules.updateLine(id_, {ljdh_->text(), ljmc_->text(), cx_->currentText(), cd_->currentText(), sl_->figureOrStored(),
                                   xsdj_->figureText(), kddj_->figureText(), cbdj_->figureText()},
                             kv::ui::typedAmountsOf(parentWidget()), window);
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // The error names the field it refused; returning here keeps the typed values for another
        // try.
        kv::ui::focusRefusedBox(this, e.field());
        return;
    }
    // Back into the bill that opened the dialog: reload, then save.
    if (bill) {
        if (variant_ == Variant::Entry) bill->afterLineEntered();
        else bill->afterLineChanged();
    }
    accept();
}
