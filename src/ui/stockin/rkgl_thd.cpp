/*
 * Fits the shared return window to goods going back to a supplier: it supplies the wording and
 * switches, the return rules, the header check, the posting and the prints. The base window calls
 * these overrides, and attempt wraps the work that can fail. Posting leaves its result in result_,
 * from which the stock notes are shown afterwards, so posted has to follow a successful post.
 * Enter in a supplier box looks the supplier up and fills the partner fields from what is found.
 */
#include "stockin/rkgl_thd.h"

#include "framework/forms.h"
#include "framework/messages.h"
#include "framework/preview.h"
#include "framework/windowregistry.h"
#include "layouts/stockin/stockinbillprints.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinprint.h"
#include "textprint/backfeedtextprint.h"

#include <QLineEdit>

using kv::Money;
using namespace kv::stockin;

namespace {

const kv::ui::ReturnWindowVariant kVariant{
    "TForm_rkgl_thd", "入库退货", "【退货】", "入库单配件",
    "入库单配件（回车或双击：退货开单；空格：显示或隐藏成本价）", "入库单配件（按【查询(Ins)】选出要退货的入库单）",
    "供应商名称", "供应商代码", "付款方式", "本次付款", "供应商档案(F7)",
    "TForm_rkgl_khcx", "TForm_rkgl_khcx_lxr", "供应商查询", "rkthd",
    "TForm_rkgl_rkth_cx", "入库退货查询", "TForm_rkgl_thd_kd", "入库退货开单", "TForm_rkgl_thd_sel",
    "TForm_rkgl_thlscx", "His_jh", "入库单【%1】不存在或还没有入库，不能退货！",
    {"qx131", "qx132", "qx133", "qx134", "qx135", "qx136", "qx137"}, {"ljdh", "ljmc", ""},
    /*quickGroup*/ false, /*searchWhileChosen*/ false, /*keepLoadedMark*/ false, /*leftArrowBack*/ false,
    /*reloadAdoptedBill*/ true, /*focusAfterLookup*/ false, /*nextAfterCloseSettle*/ true, /*logLedgerAlways*/ false};

}  // namespace

TForm_rkgl_thd::TForm_rkgl_thd(kv::ui::AppContext& ctx, QWidget* parent)
    : ReturnWindow(ctx, parent, kVariant, std::make_unique<StockInReturnRules>(ctx.session)) {}

// The cast holds because the constructor hands the base a StockInReturnRules; passing another
// rules class there would break it.
StockInReturnRules& TForm_rkgl_thd::supplierRules() const { return static_cast<StockInReturnRules&>(rules()); }

QString TForm_rkgl_thd::logText(const QString& action) const { return returnLogText(action); }

void TForm_rkgl_thd::fillLists() {
    StockInBillRules bills(ctx_.session);
    fkfs_->addItems(bills.dictionary(Dictionary::PaymentMethod));
    fplx_->addItems(bills.dictionary(Dictionary::InvoiceType));
}

bool TForm_rkgl_thd::headerAccepted() {
    try {
        checkReturnHeader(header());
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
        // The error carries the object name of the box at fault, so field names used by
        // checkReturnHeader must match widget names for the cursor to land there.
        if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return false;
    }
    return true;
}

QString TForm_rkgl_thd::settleBill() const { return supplierRules().billOf(number()); }

// The namespace must be written out: a bare paidFor would find this member first and call itself
// without end.
Money TForm_rkgl_thd::paidFor(const QString& method, Money refund) const { return kv::stockin::paidFor(method, refund); }

ReturnHeader TForm_rkgl_thd::header() const { return headerFields<ReturnHeader>(); }

bool TForm_rkgl_thd::post(const QString& n, bool together) {
    ReturnPostResult r;
    // The result goes into a local first, so a failed posting leaves result_ with the outcome of
    // the last successful one.
    if (!attempt([&] { r = ReturnPosting(ctx_.session).post(n, header(), together ? SettleChoice::Together : SettleChoice::Alone); }))
        return false;
    result_ = r;
    setBillChosen(false);
    return true;
}

void TForm_rkgl_thd::posted(const QString& n) {
    // The return is already posted at this point; the notes ask the user to check the stock and
    // cancel nothing.
    if (!result_.stockNotes.isEmpty())
        kv::ui::warn(this, kv::ui::kCaption, QStringLiteral("退货单【%1】已结款，但库存有以下情况，请核对：\n").arg(n) + result_.stockNotes.join(u'\n'));
}

void TForm_rkgl_thd::printReturn(const QString& n) {
    if (n.isEmpty()) return;
    attempt([&] {
        const kv::SettingsCache& settings = ctx_.session.settings();
        const QString user = ctx_.session.login().currentUser;
        // The cstwo setting chooses between text sent straight to the printer and a document shown
        // in the preview. Warnings about the document come before the preview opens.
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            kv::report::printBackFeedText(readReturnBillPrint(ctx_.session.conn(), n, user), settings);
            return;
        }
        const kv::report::Document doc = kv::report::stockInReturnDocument(ctx_.session.conn(), settings, n, user);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, QStringLiteral("入库退货单") + n);
    });
}

void TForm_rkgl_thd::printText(const QString& n, bool vat) {
    if (n.isEmpty()) return;
    attempt([&] {
        const kv::SettingsCache& settings = ctx_.session.settings();
        const BillPrintData data = readReturnBillPrint(ctx_.session.conn(), n, ctx_.session.login().currentUser);
        // Unlike printReturn, this produces text whatever cstwo says; the setting only selects the
        // target, and vat selects the layout.
        const QByteArray bytes = vat ? kv::report::backFeedTextVat(data, settings) : kv::report::backFeedTextPlain(data, settings);
        kv::report::sendTextPrint(bytes, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
    });
}

void TForm_rkgl_thd::partnerFile() {
    if (!hasPartner()) return;
    qint64 id = 0;
    attempt([&] {
        log(QStringLiteral("供应商档案"));
        id = StockInBillRules(ctx_.session).supplierId(wldw_->text().trimmed());
    });
    // The id stays 0 when the log entry or the lookup fails, and the supplier dialog then does not
    // open.
    if (id == 0) return;
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Supplier, wldw_->text().trimmed());
}

void TForm_rkgl_thd::enterSupplier(StockInReturnRules::SupplierKey key, QLineEdit* box) {
    const QString typed = box->text().trimmed();
    if (typed.isEmpty()) return;
    std::optional<ReturnSource> s;
    attempt([&] { s = supplierRules().supplierByEnter(key, typed); });
    if (s) fillPartner(*s, false);
    // The cursor moves on to the payment method whether or not a supplier was found; only an empty
    // box keeps it.
    fkfs_->setFocus();
}

bool TForm_rkgl_thd::partnerKey(QWidget* w, QEvent* event) {
    if (!kv::ui::form::isEnter(event)) return false;
    using K = StockInReturnRules::SupplierKey;
    const std::pair<QLineEdit*, K> boxes[] = {{wldw_, K::Name}, {lxr_, K::Contact}, {khdh_, K::Code}};
    for (const auto& [box, key] : boxes)
        if (w == box) {
            enterSupplier(key, box);
            // The key counts as handled even if the box was empty or the lookup found nothing.
            return true;
        }
    return false;
}
