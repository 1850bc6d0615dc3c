/*
 * Adapts the shared return window to sales returns: its texts and screen names, the rules object,
 * the header check, the posting and the printing. The base class drives the flow and calls the
 * overrides. headerAccepted() tests the header before a settle, post() writes the return and keeps
 * the outcome in result_, and printReturn() chooses between back-feed text and a preview. Three
 * hidden boxes publish cost, invoice rate and print choice as text, so their contents change along
 * with those steps.
 */
#include "sales/xsgl_thd.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/preview.h"
#include "framework/windowregistry.h"
#include "layouts/sales/salesreturnprints.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "sales/salesbill.h"
#include "sales/salesreturnprint.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salesreturntextprint.h"

#include <QDateEdit>
#include <QLineEdit>

using kv::Money;
using namespace kv::sales;

namespace {

// Also serves as a prefix test in printText(): a message that already starts with it is not given
// it twice.
const QString kPrinterTrouble = QStringLiteral("未安装打印机或打印机驱动程序错误？");

// Filled by position, so a new entry must stand exactly where the struct expects it. The names in
// the comments beside the switches are not checked by the compiler.
const kv::ui::ReturnWindowVariant kVariant{
    "TForm_xsgl_thd", "销售退货", "【销售退货】", "销售单配件",
    "销售单配件（回车或双击：退货开单；空格：显示或隐藏成本价）", "销售单配件（按【查询(Ins)】选出要退货的销售单）",
    "客户名称", "客户代码", "结算方式", "实付金额", "客户档案(F7)",
    "TForm_xsgl_khcx", "TForm_xsgl_khcx_lxr", "客户查询", "xsthd",
    "TForm_xsgl_xsth_cx", "销售退货查询", "TForm_xsgl_thd_kd", "销售退货开单", "TForm_xsgl_thd_sel",
    "TForm_xsgl_thlscx", "His_xs", "销售单【%1】不存在或还没有结款，不能退货！",
    {"qx211", "qx212", "qx213", "qx214", "qx215", "qx216", "qx217"}, {"ljdh", "ljmc", "vm_dh"},
    /*quickGroup*/ true, /*searchWhileChosen*/ true, /*keepLoadedMark*/ true, /*leftArrowBack*/ true,
    /*reloadAdoptedBill*/ false, /*focusAfterLookup*/ true, /*nextAfterCloseSettle*/ false, /*logLedgerAlways*/ true};

}  // namespace

// The hidden boxes share the parent of the customer box, so a search by object name below that
// widget finds them.
TForm_xsgl_thd::TForm_xsgl_thd(kv::ui::AppContext& ctx, QWidget* parent)
    : ReturnWindow(ctx, parent, kVariant, std::make_unique<SalesReturnRules>(ctx.session)) {
    QWidget* box = wldw_->parentWidget();
    costTotal_ = kv::ui::form::hiddenEdit(QStringLiteral("E_thcb_hj"), box, QStringLiteral("0"));
    fplxSl_ = kv::ui::form::hiddenEdit(QStringLiteral("fplx_sl"), box, QStringLiteral("0"));
    dyBs_ = kv::ui::form::hiddenEdit(QStringLiteral("dy_bs"), box);
    // The posting adds an unknown customer itself; the button stays for screens that press it.
    addHiddenButton(QStringLiteral("BitBtn_kh"), QStringLiteral("追加新客户"), [] {});
}

QString TForm_xsgl_thd::logText(const QString& action) const { return salesReturnLogText(action); }

void TForm_xsgl_thd::fillLists() {
    SalesBillRules bills(ctx_.session);
    fkfs_->addItems(bills.paymentMethods());
    fplx_->addItems(bills.invoiceTypes());
}

// The date is tested first, then the posting's own check. A refusal names its field by object
// name, which lets findChild() put the cursor there; a name without a widget leaves the focus
// alone.
bool TForm_xsgl_thd::headerAccepted() {
    if (headerDate().isEmpty()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("【退货日期】不能为空！"));
        date_->setFocus();
        return false;
    }
    // A return without a payment method is refused before anything is asked.
    if (const kv::Status s = SalesReturnPosting::check(header()); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return false;
    }
    return true;
}

// The bill of the current return line wins; the header's bill box counts only when the grid gives
// no number.
QString TForm_xsgl_thd::settleBill() const {
    QString bill = lineGrid()->currentText(QStringLiteral("vm_dh"));
    if (bill.isEmpty()) bill = vmDh_->text().trimmed();
    return bill;
}

Money TForm_xsgl_thd::paidFor(const QString& method, Money refund) const { return receivedFor(method, refund); }

// No totals empties the box, whereas headerCleared() writes "0".
void TForm_xsgl_thd::totalsShown(const std::optional<kv::returns::ReturnTotals>& t) { costTotal_->setText(t ? t->cost.text() : QString()); }

void TForm_xsgl_thd::headerCleared() { costTotal_->setText(QStringLiteral("0")); }

// The box has three states: "yes" or "no" while a settle runs, and empty again after
// settleEnded().
void TForm_xsgl_thd::settling(bool print) { dyBs_->setText(print ? QStringLiteral("yes") : QStringLiteral("no")); }

void TForm_xsgl_thd::settleEnded() { dyBs_->clear(); }

SalesReturnHeader TForm_xsgl_thd::header() const {
    auto h = headerFields<SalesReturnHeader>();
    h.vm_dh = vmDh_->text().trimmed();
    return h;
}

// Rate lookup and posting share one attempt(), so a failed lookup also stops the posting. On
// failure result_ keeps the previous outcome, because the new one is built in a local first.
bool TForm_xsgl_thd::post(const QString& n, bool together) {
    SalesReturnPostResult r;
    if (!attempt([&] {
            fplxSl_->setText(SalesBillRules(ctx_.session).invoiceRate(fplx_->currentText().trimmed()).text());
            r = SalesReturnPosting(ctx_.session).post(n, header(), together ? ReturnSettle::Together : ReturnSettle::Alone);
        }))
        return false;
    result_ = r;
    return true;
}

// An empty number prints nothing. The back-feed setting sends the return to printText(); otherwise
// a preview opens, with the document's warnings shown before it.
void TForm_xsgl_thd::printReturn(const QString& n) {
    if (n.isEmpty()) return;
    const kv::SettingsCache& settings = ctx_.session.settings();
    if (kv::report::usesBackFeedText(settings.cstwo)) {
        // 打印增值税 for a VAT invoice, 打印退纸 for any other type.
        bool vat = false;
        // A failed read leaves vat false, and printText() then reads the return again for the
        // plain form.
        attempt([&] { vat = readSalesReturnPrint(ctx_.session.conn(), n, ctx_.session.login().currentUser).isVat(); });
        printText(n, vat);
        return;
    }
    attempt([&] {
        const kv::report::Document doc = kv::report::salesReturnDocument(ctx_.session.conn(), settings, n, ctx_.session.login().currentUser);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, QStringLiteral("销售退货单") + n);
    });
    activateWindow();
}

// Catches kv::Error itself instead of using attempt(), so that the printer hint can be put in
// front of the message.
void TForm_xsgl_thd::printText(const QString& n, bool vat) {
    if (n.isEmpty()) return;
    try {
        const kv::SettingsCache& settings = ctx_.session.settings();
        const SalesReturnPrintData data = readSalesReturnPrint(ctx_.session.conn(), n, ctx_.session.login().currentUser);
        const QByteArray bytes = vat ? kv::report::salesReturnTextVat(data, settings) : kv::report::salesReturnTextPlain(data, settings);
        kv::report::sendTextPrint(bytes, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
    } catch (const kv::Error& e) {
        // The printer's trouble ends the print, not the posting.
        kv::ui::info(this, kv::ui::kCaption, e.message().startsWith(kPrinterTrouble) ? e.message() : kPrinterTrouble + u'\n' + e.message());
    }
}

void TForm_xsgl_thd::partnerFile() {
    if (!hasPartner()) return;
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Customer, wldw_->text().trimmed());
    attempt([this] { log(QStringLiteral("客户档案")); });
}

// Returning true consumes the key; false leaves it to the normal handling.
bool TForm_xsgl_thd::partnerKey(QWidget* w, QEvent* event) {
    // Down arrow in a customer box clicks its look-up button.
    if ((w != wldw_ && w != lxr_) || !kv::ui::form::isKey(event, Qt::Key_Down)) return false;
    openPartnerLookup(QString::fromLatin1(w == wldw_ ? kVariant.nameLookup : kVariant.contactLookup));
    return true;
}
