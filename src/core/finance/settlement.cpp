/*
 * Lists, settles and deletes bills of five kinds with one set of code, driven by a variant that
 * holds each kind's tables, columns and texts. A list is a query plus a filter built from the
 * search. settle checks a shown bill and the entry, then writes a journal row and moves the amount
 * from the owed to the paid column in one transaction; settleAll does so for a whole filtered
 * list. Both compare what the user saw with what is stored now, and refuse the payment when the
 * two differ.
 */
#include "finance/settlement.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "db/historysearch.h"
#include "db/listcolumns.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/amountinwords.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/varianttexts.h"

#include <QHash>

#include <array>

namespace kv::finance {

namespace {


QString L(const char* s) { return QString::fromUtf8(s); }

using columns::first;
using columns::selectOf;
using columns::text;
// Takes sum before width, the reverse of columns::money, so that the lists below state whether a
// column is summed and can leave the width out.
ListColumn money(const char* field, const char* title, bool sum, int width = 90) { return columns::money(field, title, width, sum); }
// The amount cells of the settlement lists read ",0.00"; `plain` keeps them "0.00" (the open bills
// and the payment history of the repair receivables).
QList<ListColumn> amountForm(QList<ListColumn> columns, bool plain) {
    // The flag is set both ways, so an earlier value does not survive, and a column without the
    // money flag ends without separators whatever `plain` says.
    for (ListColumn& c : columns) c.thousands = c.money && !plain;
    return columns;
}

// Thrown when the owed amount read inside the transaction differs from the one shown, and when the
// guarded UPDATE of a settlement does not change exactly one row.
const QString kStale = QStringLiteral("该单据的尚欠金额已被其他用户修改，请重新查询后再结算！");
const QString kGone = QStringLiteral("该单据已不存在，请重新查询！");

// Runs a settlement; a database failure (its transaction already rolled back) is reported as
// "添加数据产生错误" with the database's own words.
template <class F>
auto reportingDbFailure(F f) -> decltype(f()) {
    // Only a DbError is reworded. An Error raised by the checks, such as the one with kStale,
    // passes through with its own text and field.
    try {
        return f();
    } catch (const DbError& e) {
        throw Error(QStringLiteral("添加数据产生错误！\n") + e.message());
    }
}

// The texts of the kinds, one row a field, in the order of SettlementKind: sales receivable,
// stock-in payable, sales return refund, stock-in return refund, repair receivable (nullptr: none).
const VariantText<SettlementVariant, 5> kTexts[] = {
    {&SettlementVariant::screenClass, {"TForm_ysk_main", "TForm_yfk_main", "TForm_ysk_th_main", "TForm_yfk_th_main", "TForm_wx_ysk_main"}},
    {&SettlementVariant::caption, {"应收款", "应付款", "销售退货结算", "入库退货结算", "维修应收款"}},
    {&SettlementVariant::tab1, {"应收款结算", "应付款结算", "销售退货结算", "入库退货结算", "应收款结算"}},
    {&SettlementVariant::tab2, {"应收款历史", "应付款历史", "退货结算历史", "退货结算历史", "应收款历史"}},
    {&SettlementVariant::logPrefix, {"销售应收款结算", "采购应付款结算", "销售退货结算", "入库退货结算", "维修应收款结算"}},
    {&SettlementVariant::billTable, {"vm64_xsgl_khzl", "vm64_rkgl_danju", "vm64_xsgl_khzl_th", "vm64_rkgl_khzl_th", "kv_wxgl_wxd"}},
    {&SettlementVariant::openCondition, {"kd = '1' AND vm_dh NOT LIKE '%BJ%'", "kd = '2'", "kd = '1'", "kd = '1'", "kd = '1' AND vm_dh LIKE '%WX%'"}},
    {&SettlementVariant::owed, {"kv_sqje", "vm_sqje", "kv_sqje", "kv_sqje", "sqje"}},
    {&SettlementVariant::paid, {"kv_ssje", "vm_sfje", "kv_ssje", "kv_ssje", "ssje"}},
    {&SettlementVariant::full, {"kv_ysje_true", "kv_ysje_true", "kv_ytje", "kv_ytje", "ysje"}},
    // The payable's paid column takes the payable before returns, and its owed twin "0".
    {&SettlementVariant::paidWhenClosed, {"kv_ysje_true", "vm_yfje", "kv_ytje", "kv_ytje", "ysje"}},
    {&SettlementVariant::owedTwinWhenClosed, {"0.00", "0", "0", "0.00", "0.00"}},
    {&SettlementVariant::number, {"vm_dh", "vm_dh", "vm_dh_th", "vm_dh_th", "vm_dh"}},
    {&SettlementVariant::partner, {"wldw", "wldw", "wldw", "wldw", "khmc"}},
    {&SettlementVariant::partnerShort, {"wldw_ty", "wldw_ty", "wldw_ty", "wldw_ty", "khmc_ty"}},
    {&SettlementVariant::code, {"khdh", "wldw_code", "khdh", "khdh", "khdm"}},
    {&SettlementVariant::billDate, {"vm_rq", "vm_rq", "vm_rq", "vm_rq", "kdrq"}},
    {&SettlementVariant::journal, {"vm64_cwgl_yskjl", "vm64_cwgl_yfkjl", "vm64_cwgl_yskjl_th", "vm64_cwgl_yfkjl_th", "kv_wxgl_cwgl_wxjsjl"}},
    {&SettlementVariant::journalDate, {"vm_rq", "vm_rq", "vm_rq", "vm_rq", "jsrq"}},
    {&SettlementVariant::journalCode, {"khdh", "wldw_code", "khdh", "khdh", "khdm"}},
    {&SettlementVariant::journalPaid, {"kv_ssje", "vm_sfje", "kv_ssje", "kv_ssje", "ssje"}},
    {&SettlementVariant::partnerLabel, {"客户名称", "供应商名称", "客户名称", "供应商名称", "客户名称"}},
    {&SettlementVariant::numberLabel, {"单据编号", "单据编号", "销售单号", "入库单号", "单据编号"}},
    {&SettlementVariant::codeLabel, {"客户代码", "供应商代码", "客户代码", "供应商代码", "保 单 号"}},
    {&SettlementVariant::deleteRight, {"qx232", "qx240", "qx263", "qx271", "qx573"}},
    {&SettlementVariant::settleRight, {"qx233", "qx241", "qx264", "qx272", "qx571"}},
    {&SettlementVariant::settleAllRight, {"qx234", "qx242", "qx265", "qx273", "qx572"}},
    {&SettlementVariant::dunningRight, {"qx408", nullptr, nullptr, nullptr, "qx574"}},
    {&SettlementVariant::printRight, {"qx235", "qx243", "qx266", "qx274", "qx575"}},
    {&SettlementVariant::exportRight, {"qx236", "qx244", "qx267", "qx275", "qx576"}},
    {&SettlementVariant::historyPrintRight, {"qx237", "qx245", "qx268", "qx276", "qx237"}},
    {&SettlementVariant::historyExportRight, {"qx238", "qx246", "qx269", "qx277", "qx238"}},
    {&SettlementVariant::nameLookup, {"TForm_xsgl_khcx", "TForm_rkgl_khcx", "TForm_xsgl_khcx", "TForm_rkgl_khcx", "TForm_wxgl_wxd_khmc"}},
    {&SettlementVariant::contactLookup, {"TForm_xsgl_khcx_lxr", "TForm_rkgl_khcx_lxr", "TForm_xsgl_khcx_lxr", "TForm_rkgl_khcx_lxr", "TForm_wxgl_wxd_lxr"}},
    {&SettlementVariant::tag1, {"ysk", "yfk", "ysk_th", "yfk_th", "wxcw_tj"}},
    {&SettlementVariant::tag2, {"ysk1", "yfk1", "ysk_th1", "yfk_th1", "wx_cw_jkls"}},
    {&SettlementVariant::singleClass, {"Tysk_js_Form", "Tyfk_js_Form", "Tysk_th_js_Form", "Tyfk_th_js_Form", "Twx_ysk_js_Form"}},
    {&SettlementVariant::singleCaption, {"应收款结算", "应付款结算", "销售退货结算", "入库退货结算", "维修应收款结算"}},
    {&SettlementVariant::dialogNumberLabel, {"单据编号", "单据编号", "退货单号", "退货单号", "单据编号"}},
    {&SettlementVariant::fullLabel, {"实际应收", "应付金额", "应退金额", "应退金额", "实际应收"}},
    {&SettlementVariant::paidLabel, {"已收金额", "已付金额", "已付金额", "已收金额", "已收金额"}},
    {&SettlementVariant::paymentLabel, {"本次收款金额", "本次付款金额", "本次支付金额", "本次收款金额", "本次收款金额"}},
    {&SettlementVariant::paymentMessageLabel, {"本次收款金额", "本次付款金额", "本次付款金额", "本次收款金额", "本次收款金额"}},
    {&SettlementVariant::methodMessage, {"[收款方式]不能为空！", "[付款方式]不能为空！", "[付款方式]不能为空！", "[付款方式]不能为空！", "[收款方式]不能为空！"}},
    {&SettlementVariant::exactHint, {"收款刚好", "付款刚好", "付款刚好", "收款刚好", "收款刚好"}},
    {&SettlementVariant::allClass, {"TForm_ysk_jsall", "TForm_yfk_jsall", "TForm_ysk_th_jsall", "TForm_yfk_th_jsall", "TForm_wx_ysk_jsall"}},
    {&SettlementVariant::allCaption, {"应收款结算", "应付款结算", "销售退货结算", "入库退货结算", "维修应收款结算"}},
    {&SettlementVariant::allTotalField, {"kv_ssje", "vm_yfje", "vm_yfje", "vm_yfje", "kv_ssje"}},
    {&SettlementVariant::allPaymentLabel, {"本次收款金额", "本次付款金额", "本次支付金额", "本次收款金额", "本次收款金额"}},
    {&SettlementVariant::deleteQuestion, {"删除后数据将不能恢复，且数量不能回归库存\n\n若要数量回归库存，请到销售退货中退货！！\n\n确定要删除【%1】号单吗？？", "删除后数据将不能恢复，且库存数量不会减少\n\n若要退回此单零件，请到入库退货中退货！！\n\n确定要删除【%1】号单吗？？", "删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？", "删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？", "删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【%1】号单吗？？？"}},
    {&SettlementVariant::plateLookup, {nullptr, nullptr, nullptr, nullptr, "TForm_wxgl_wxd_cphm"}},
};

// What a bill's number is removed from before the bill itself (in this order).
const std::array<QList<const char*>, 5> kCascade = {
    QList<const char*>{"vm64_xsgl_xsd_kd", "vm64_xsgl_xsd_kd_th", "vm64_xsgl_khzl_th", "vm64_cwgl_yskjl", "vm64_cwgl_yskjl_th", "vm64_xsgl_xsd_jj"},
    QList<const char*>{"vm64_rkgl_rkd_kd", "vm64_rkgl_rkd_kd_th", "vm64_rkgl_khzl_th", "vm64_cwgl_yfkjl", "vm64_cwgl_yfkjl_th"},
    QList<const char*>{"vm64_xsgl_xsd_kd_th", "vm64_cwgl_yskjl_th"},
    QList<const char*>{"vm64_rkgl_rkd_kd_th", "vm64_cwgl_yfkjl_th"},
    QList<const char*>{"kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm", "vm64_xsgl_xsd_jj", "kv_wxgl_cwgl_wxjsjl"}};

// Turns column k of kTexts and row k of kCascade into one variant. Both tables are indexed by the
// numeric value of SettlementKind, so a kind that is added or moved in the enum needs the same
// change in each of their rows, and in settlementVariant, whose list is indexed the same way.
SettlementVariant make(SettlementKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    SettlementVariant v;
    v.kind = kind;
    applyVariantTexts(v, kTexts, k);
    // These flags are worked out from the kind and are not in kTexts. Without salesman, as for
    // repair bills, addFilters leaves the vm_ywy condition out.
    v.salesman = kind != SettlementKind::RepairReceivable;
    v.dunning = kind == SettlementKind::SalesReceivable || kind == SettlementKind::RepairReceivable;
    v.statement = kind == SettlementKind::SalesReceivable;
    // Each table is matched by the kind's own number column. For a return that is vm_dh_th, so
    // deleting one return leaves the rows of other returns of the same source bill in place; for
    // the other kinds it is vm_dh.
    for (const char* table : kCascade[k]) v.cascade.append({QString::fromLatin1(table), v.number});
    // The receivable dialogs word the message of an empty partner box as the payables dialog does.
    v.partnerMessageLabel = kind == SettlementKind::SalesReceivable || kind == SettlementKind::RepairReceivable
                                ? L("供应商名称")
                                : v.partnerLabel;
    return v;
}

// The list columns of each variant: open bills, payment records, payment history.
QList<ListColumn> billColumns(SettlementKind kind) {
    switch (kind) {
        case SettlementKind::SalesReceivable:
            return {first("vm_dh", "单据编号", 150),   text("vm_rq", "开单日期", 90),      text("wldw", "客户名称", 150),
                    text("lxr", "联系人", 70),          money("kv_ysje", "应收金额", true), money("kv_thje", "退货金额", true),
                    money("kv_ysje_true", "实际应收", true), money("kv_sqje", "尚欠金额", true), money("kv_ssje", "已收金额", true),
                    text("vm_fkfs", "付款方式", 70),   text("vm_fplx", "发票类型", 80),    text("vm_ywy", "业务员", 60),
                    text("vm_name", "录入员", 60),     text("kv_zy", "摘要", 150)};
        case SettlementKind::StockInPayable:
            return {first("vm_dh", "单据编号", 150),   text("vm_rq", "开单日期", 90),      text("wldw", "供应商名称", 150),
                    text("lxr", "联系人", 70),          money("vm_yfje", "应付金额", true), money("kv_thje", "退货金额", true),
                    money("kv_ysje_true", "实际应付", true), money("vm_sfje", "已付金额", true), money("vm_sqje", "尚欠金额", true),
                    text("vm_fkfs", "付款方式", 70),   text("vm_fplx", "发票类型", 80),    text("vm_ywy", "业务员", 60),
                    text("vm_name", "录入员", 60),     text("zy", "摘要", 150)};
        case SettlementKind::SalesReturnRefund:
        case SettlementKind::StockInReturnRefund: {
            // The two refunds share their fields and differ only in captions, which this flag
            // picks.
            const bool sales = kind == SettlementKind::SalesReturnRefund;
            return {first("vm_dh_th", "退货单号", 150),
                    text("vm_dh", sales ? "销售单号" : "入库单号", 150),
                    text("vm_rq", "开单日期", 90),
                    text("wldw", sales ? "客户名称" : "供应商名称", 150),
                    text("lxr", "联系人", 70),
                    money("kv_ytje", "应退金额", true),
                    money("kv_ssje", sales ? "已付金额" : "已收金额", true),
                    money("kv_sqje", "尚欠金额", true),
                    text("vm_fkfs", "付款方式", 70),
                    text("vm_fplx", "发票类型", 80),
                    text("vm_name", "录入员", 60),
                    text("vm_zy", "退货原因", 150)};
        }
        case SettlementKind::RepairReceivable:
            return {first("vm_dh", "单据编号", 130),   text("kdrq", "开单日期", 90),    text("cphm", "车牌号码", 90),
                    text("khmc", "客户名称", 140),     text("lxr", "联系人", 70),       money("ysje", "应收金额", true),
                    money("sqje", "尚欠金额", true),   money("ssje", "已收金额", true), text("vm_fkfs", "付款方式", 70),
                    text("vm_fplx", "发票类型", 80),   text("khdm", "保单号", 90),      text("vm_name", "操作员", 60),
                    text("zy", "摘要", 150)};
    }
    return {};
}

// Both layouts are for the journal table: history false serves the payments of one bill, true the
// searchable list of payments. The flag changes the columns for refunds and repair bills only;
// sales receivables and stock-in payables look the same in both.
QList<ListColumn> recordColumns(SettlementKind kind, bool history) {
    switch (kind) {
        case SettlementKind::SalesReceivable:
            // The bill's amount is repeated in each of its payment rows, so it gets no sum: a bill
            // of 1000 paid as 400 and 600 shows 1000 twice, and a sum would read 2000. The
            // received amounts do add up, to 1000.
            return {first("vm_dh", "单据编号", 150),  text("vm_rq", "结算日期", 90),   text("wldw", "客户名称", 150),
                    text("lxr", "联系人", 70),         money("kv_ysje", "应收金额", false), money("kv_ssje", "已收到金额", true),
                    text("vm_fkfs", "付款方式", 70),  text("vm_fplx", "发票类型", 80), text("vm_ywy", "业务员", 60),
                    text("vm_name", "录入员", 60),    text("kv_zy", "摘要", 150)};
        case SettlementKind::StockInPayable:
            return {first("vm_dh", "单据编号", 150),  text("vm_rq", "结算日期", 90),   text("wldw", "供应商名称", 150),
                    text("lxr", "联系人", 70),         money("vm_yfje", "应付金额", false), money("vm_sfje", "已支付金额", true),
                    text("vm_fkfs", "付款方式", 70),  text("vm_fplx", "发票类型", 80), text("vm_ywy", "业务员", 60),
                    text("vm_name", "录入员", 60),    text("zy", "摘要", 150)};
        case SettlementKind::SalesReturnRefund:
        case SettlementKind::StockInReturnRefund: {
            const bool sales = kind == SettlementKind::SalesReturnRefund;
            // The refunds of every return of the source bill are listed: the return number says whose.
            QList<ListColumn> c{first("vm_dh_th", "退货单号", 150),
                                text("vm_dh", sales ? "销售单号" : "入库单号", 150),
                                text("vm_rq", "结算日期", 90),
                                text("wldw", sales ? "客户名称" : "供应商名称", 150),
                                text("lxr", "联系人", 70),
                                money("kv_ytje", "应退金额", history),
                                money("kv_ssje", sales ? "已支付金额" : "已收到金额", true),
                                text("vm_fkfs", "付款方式", 70),
                                text("vm_fplx", "发票类型", 80),
                                text("vm_ywy", "业务员", 60),
                                text("vm_name", "录入员", 60)};
            if (!history) c.append(text("kv_zy", "摘要", 150));
            return c;
        }
        case SettlementKind::RepairReceivable:
            // The history layout shows the insurance number, the invoice number and the handler,
            // where the layout below has the invoice type and the operator.
            if (history)
                return {first("vm_dh", "单据编号", 130), text("jsrq", "结算日期", 90),   text("cphm", "车牌号码", 90),
                        text("khmc", "客户名称", 140),   text("lxr", "联系人", 70),      text("khdm", "保单号", 90),
                        money("ysje", "应收金额", false), money("ssje", "已收金额", true), text("vm_fkfs", "付款方式", 70),
                        text("vm_fph", "发票号", 90),    text("jsr", "经手人", 60)};
            return {first("vm_dh", "单据编号", 130),    text("jsrq", "结算日期", 90),       text("cphm", "车牌号码", 90),
                    text("khmc", "客户名称", 140),      text("lxr", "联系人", 70),          money("ysje", "应收金额", false),
                    money("ssje", "已收到金额", true),  text("vm_fkfs", "付款方式", 70),   text("vm_fplx", "发票类型", 80),
                    text("vm_name", "操作员", 60)};
    }
    return {};
}

void addDates(Filter& f, const QString& column, const QDate& from, const QDate& to) { addDayOrRange(f, column, from, to); }

// A figure of the bill that a payment copies into the journal or writes back: one that is no
// number stops the payment, never becomes 0.
Money billFigure(const Row& r, const QString& column) {
    // The captions are used only in the error message. A column that is not listed here still
    // works and is shown under its field name.
    static const QHash<QString, QString> captions{
        {QStringLiteral("kv_pjje"), QStringLiteral("配件金额")},  {QStringLiteral("vm_pjzje"), QStringLiteral("配件金额")},
        {QStringLiteral("kv_ysfy"), QStringLiteral("运输费用")},  {QStringLiteral("vm_yf"), QStringLiteral("运费")},
        {QStringLiteral("kv_yhje"), QStringLiteral("优惠金额")},  {QStringLiteral("vm_yhje"), QStringLiteral("优惠金额")},
        {QStringLiteral("kv_ysje"), QStringLiteral("应收金额")},  {QStringLiteral("ysje"), QStringLiteral("应收金额")},
        {QStringLiteral("vm_yfje"), QStringLiteral("应付金额")},  {QStringLiteral("kv_sl"), QStringLiteral("税额")},
        {QStringLiteral("vm_se"), QStringLiteral("税额")},        {QStringLiteral("kv_thje"), QStringLiteral("退货金额")},
        {QStringLiteral("kv_ysje_true"), QStringLiteral("实际应收")}, {QStringLiteral("kv_ytje"), QStringLiteral("应退金额")},
        {QStringLiteral("kv_ssje"), QStringLiteral("已收金额")},  {QStringLiteral("vm_sfje"), QStringLiteral("已付金额")},
        {QStringLiteral("ssje"), QStringLiteral("已收金额")},
    };
    const QString returnNumber = r.text(QStringLiteral("vm_dh_th"));  // a return is named by its own number
    // Label and number change together: a row with a return number is reported as "退货单号" with
    // vm_dh_th, any other as "单据编号" with vm_dh. The row itself decides, since no variant is passed
    // in.
    return amountsql::figure(r.text(column).trimmed(), returnNumber.isEmpty() ? QStringLiteral("单据编号") : QStringLiteral("退货单号"),
                             returnNumber.isEmpty() ? r.text(QStringLiteral("vm_dh")) : returnNumber, captions.value(column, column),
                             QStringLiteral("结算"));
}

// The refusal of a bill that owes less than nothing: the amount as stored, and why.
Error owedBelowZero(const QString& label, const QString& number, const QString& owed) {
    // The three texts go in with one call of arg, which fills the places in a single pass. With
    // chained calls, a "%2" or "%3" inside a bill number would be taken for a place to fill.
    return Error(QStringLiteral("%1为【%2】的记录中，【尚欠金额】“%3”小于0，不能结算！").arg(label, number, owed.trimmed()));
}

// A typed payment: two decimals (fen), or the error naming the payment box.
Money parsePayment(const SettlementVariant& v, const QString& text, const QString& label) {
    // Callers test for an empty box first, because that case has its own message. Zero passes
    // here, as only negative amounts are refused. The digit limit is checked on the amount as
    // typed, before it is rounded, and the rounded value is what the callers go on with.
    const auto m = Money::parse(text.trimmed());
    if (!m) throw Error(QStringLiteral("[%1]必须是数字！").arg(label), QStringLiteral("jsjes"));
    if (m->isNegative()) throw Error(QStringLiteral("[%1]不能小于0！").arg(label), QStringLiteral("jsjes"));
    limits::check(*m, limits::kAmountDigits, label, QStringLiteral("jsjes"));
    (void)v;
    return m->rounded(2);
}

}  // namespace

// The variants are built once, on the first call, and live until the program ends, so the returned
// reference can be kept. The list has to follow the numeric order of the enum, because the kind is
// used directly as the index.
const SettlementVariant& settlementVariant(SettlementKind kind) {
    static const QList<SettlementVariant> all = {make(SettlementKind::SalesReceivable), make(SettlementKind::StockInPayable),
                                                 make(SettlementKind::SalesReturnRefund), make(SettlementKind::StockInReturnRefund),
                                                 make(SettlementKind::RepairReceivable)};
    return all[int(kind)];
}

const QList<SettlementKind>& allSettlementKinds() {
    static const QList<SettlementKind> all = {SettlementKind::SalesReceivable, SettlementKind::StockInPayable,
                                              SettlementKind::SalesReturnRefund, SettlementKind::StockInReturnRefund,
                                              SettlementKind::RepairReceivable};
    return all;
}

// Tells how a typed payment compares with the owed amount. Against an owed "100.00", "120" gives
// Change with a difference of 20, "80" gives Short with -20 and "100" gives Exact with 0. An empty
// owed text counts as zero, so a payment of 50 against it is all change.
PaymentHint paymentHint(const QString& owed, const QString& payment) {
    PaymentHint h;
    const auto p = Money::parse(payment.trimmed());
    // An empty or unreadable payment returns the hint with its default values; it is no error
    // while the user is still typing.
    if (payment.trimmed().isEmpty() || !p) return h;
    // No hint against an owed amount that is no number (such a bill is refused before its dialog).
    const auto owedAmount = owed.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(owed.trimmed());
    if (!owedAmount) return h;
    const Money o = *owedAmount;
    // The payment is rounded to two decimals just as parsePayment does, so the hint and the later
    // settlement work with the same amount.
    h.difference = p->rounded(2) - o;
    h.kind = h.difference.isZero() ? PaymentHint::Kind::Exact
                                   : h.difference.isNegative() ? PaymentHint::Kind::Short : PaymentHint::Kind::Change;
    return h;
}

SettlementRules::SettlementRules(const Session& session, SettlementKind kind) : s_(session), v_(settlementVariant(kind)) {}

QString SettlementRules::owedCondition(const QString& column) {
    // The one test of "owes nothing" ("0", "0.00", "0.0" alike), shared with the statistics, the
    // ledger and the reminder.
    return amountsql::isNotZero(checkedIdentifier(column));
}

// Narrows owedCondition to amounts above zero. "-5.00" is not zero, but its units are negative, so
// such a bill drops out of the list. For a text without units COALESCE puts 1 in the place of
// NULL, and 1 > 0 holds.
QString SettlementRules::openOwedCondition(const QString& column) {
    // A text that is no number reads NULL and stays in the list.
    return QStringLiteral("(") + owedCondition(column) + QStringLiteral(" AND COALESCE(") + amountsql::units(checkedIdentifier(column)) +
           QStringLiteral(", 1) > 0)");
}

std::unique_ptr<ListQuery> SettlementRules::billsQuery() const {
    const QList<ListColumn> c = amountForm(billColumns(v_.kind), v_.isRepair());
    // Columns handed to selectOf besides the displayed ones, under the names the variant gives
    // them. vm_dh is named separately because for a return the variant's number is vm_dh_th, while
    // the payments are looked up by the source bill's vm_dh.
    QStringList hidden{v_.number, v_.partner, v_.owed, v_.paid, v_.full, QStringLiteral("vm_dh")};
    if (v_.isRepair()) hidden << QStringLiteral("cphm");
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.billTable), c,
                                       QStringLiteral("id DESC"), selectOf(c, hidden));
}

// The query covers the whole journal table. It shows the payments of one bill only after the
// filter from recordsOf has been set on it.
std::unique_ptr<ListQuery> SettlementRules::recordsQuery() const {
    const QList<ListColumn> c = amountForm(recordColumns(v_.kind, false), false);
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.journal), c, QStringLiteral("id DESC"));
}

// Reads the same journal table as recordsQuery but with the history columns, and without thousands
// separators for repair bills. It goes with historyFilter.
std::unique_ptr<ListQuery> SettlementRules::historyQuery() const {
    const QList<ListColumn> c = amountForm(recordColumns(v_.kind, true), v_.isRepair());
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.journal), c, QStringLiteral("id DESC"));
}

// The conditions shared by the open bills and the payment history. The history flag matters only
// for the code and the date, whose columns can differ between the bill table and the journal: a
// repair bill is searched by kdrq, its payments by jsrq.
void SettlementRules::addFilters(Filter& f, const SettlementSearch& s, bool history) const {
    const bool x = s.exact;
    // The return number is searched for returns only and the plate for repair bills only. A text
    // in those boxes has no effect on the other kinds.
    if (v_.isReturn()) f.field(x, QStringLiteral("vm_dh_th"), s.returnNumber.trimmed());
    if (v_.isRepair()) f.name(x, s.plate.trimmed(), QStringLiteral("cphm"), QStringLiteral("cphm_ty"));
    f.field(x, QStringLiteral("vm_dh"), s.number.trimmed());
    f.name(x, s.partner.trimmed(), v_.partner, v_.partnerShort);
    f.name(x, s.contact.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(x, history ? v_.journalCode : v_.code, s.code.trimmed());
    f.chosenName(x, QStringLiteral("vm_fkfs"), s.method);
    f.chosenName(x, QStringLiteral("vm_fplx"), s.invoiceType);
    if (v_.salesman) f.field(x, QStringLiteral("vm_ywy"), s.salesman.trimmed());
    addDates(f, history ? v_.journalDate : v_.billDate, s.from, s.to);
}

// The two fixed conditions decide what counts as an open bill, and the search can only narrow them
// further. The same filter can be passed to partnersOf, listedTotal and settleAll, so that they
// work on the rows that the list shows.
Filter SettlementRules::billFilter(const SettlementSearch& s) const {
    Filter f;
    f.raw(v_.openCondition);
    f.raw(openOwedCondition(v_.owed));
    addFilters(f, s, false);
    return f;
}

// Takes the source bill's vm_dh for returns as well, so SettlementBill::sourceNumber is the value
// to pass and not number. An empty number is made to match nothing; an equality test would bring
// up the journal rows whose vm_dh is empty.
Filter SettlementRules::recordsOf(const QString& vm_dh) const {
    Filter f;
    if (vm_dh.isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), vm_dh);
    return f;
}

// Has neither the open condition nor the owed test of billFilter, so payments of bills that are
// fully settled are found too.
Filter SettlementRules::historyFilter(const SettlementSearch& s) const {
    Filter f;
    addFilters(f, s, true);
    return f;
}

// Copies the amounts as stored texts and does not parse them. A text that is no number therefore
// reaches checkOwed, which can quote it in its message, and settle can compare the shown owed
// amount with the stored one. An id that is no longer there gives nullopt.
std::optional<SettlementBill> SettlementRules::bill(qint64 id) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(checkedIdentifier(v_.billTable)),
                                       {{QStringLiteral(":id"), id}});
    if (!r) return std::nullopt;
    SettlementBill b;
    b.id = r->id();
    b.number = r->text(v_.number);
    b.sourceNumber = r->text(QStringLiteral("vm_dh"));
    b.partner = r->text(v_.partner);
    if (v_.isRepair()) b.plate = r->text(QStringLiteral("cphm"));
    b.full = r->text(v_.full);
    b.paid = r->text(v_.paid);
    b.owed = r->text(v_.owed);
    return b;
}

// Two names are enough to tell the cases apart: an empty result means no bills, one entry a single
// partner and two entries more than one partner. The result is no full list of partners.
QStringList SettlementRules::partnersOf(const Filter& listed) const {
    QStringList out;
    const QString sql = QStringLiteral("SELECT DISTINCT %1 AS p FROM %2 %3 LIMIT 2")
                            .arg(checkedIdentifier(v_.partner), checkedIdentifier(v_.billTable), listed.where());
    for (const Row& r : s_.conn().select(sql, listed.params())) out << r.text(QStringLiteral("p"));
    return out;
}

Money SettlementRules::owedTotal(const Filter& listed) const {
    // A bill whose owed amount is no number stops the total; the message names it by its number
    // and the column by its caption: "单据编号为【XS…】的记录中，【尚欠金额】“abc”不是数字，不能合计！".
    return amountsql::sum(s_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.billTable), listed.where(), listed.params(),
                          {{v_.owed, QStringLiteral("尚欠金额")}}, {v_.number, v_.dialogNumberLabel})
        .value(0);
}

// Refuses a bill that cannot be settled, in this order: an owed text that is no number, an amount
// below zero, and zero. It looks only at the values it is given and reads nothing from the
// database, so settleIn compares with the stored row again later.
Status SettlementRules::checkOwed(const SettlementBill& shown) const {
    return capture([&] {
        const Money owed = amountsql::figure(shown.owed, v_.dialogNumberLabel, shown.number, QStringLiteral("尚欠金额"), QStringLiteral("结算"));
        if (owed.isNegative()) throw owedBelowZero(v_.dialogNumberLabel, shown.number, shown.owed);
        if (owed.isZero()) throw Error(QStringLiteral("该单据已没有尚欠金额，不能结算！"));
    });
}

// Gives the total for settling a whole list, or the reason why one of its bills prevents that. The
// offending bill is looked for before the sum is made, so the message names the bill and is worded
// as in a single settlement.
Result<Money> SettlementRules::listedTotal(const Filter& listed) const {
    return capture([&] {
        // The first listed bill that cannot be settled, by the order of the list's rows.
        const QString owed = checkedIdentifier(v_.owed);
        const QString units = amountsql::units(owed);
        // where() is either empty or begins with its own WHERE, so the extra condition needs WHERE
        // in the first case and AND in the second. It picks rows whose units are NULL, which are
        // no numbers, or below zero; an owed amount of zero does not stop the total.
        const QString where = (listed.where().isEmpty() ? QStringLiteral("WHERE ") : listed.where() + QStringLiteral(" AND ")) +
                              QStringLiteral("(%1 IS NULL OR %1 < 0)").arg(units);
        const auto bad = s_.conn().selectOne(QStringLiteral("SELECT %1 AS k, %2 AS v FROM %3 %4 ORDER BY id LIMIT 1")
                                                 .arg(checkedIdentifier(v_.number), owed, checkedIdentifier(v_.billTable), where),
                                             listed.params());
        if (bad) {
            // Only number and owed are filled in, as checkOwed reads nothing else. Taking error()
            // relies on checkOwed refusing each row that the condition above selects.
            SettlementBill b;
            b.number = bad->text(QStringLiteral("k"));
            b.owed = bad->text(QStringLiteral("v"));
            throw checkOwed(b).error();
        }
        return owedTotal(listed);
    });
}

// Checks the dialog's values without touching the database. The first problem found is the one
// reported, so the order of the tests is the order in which the user meets the messages.
Status SettlementRules::checkSingle(const SettlementBill& shown, const PaymentInput& in) const {
    return capture([&] {
        const QString numberBox = v_.isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        // The second text of each pair is the field that the Error carries, not a column of the
        // bill table. The labels below must stay in the same order, because the loop uses one
        // index for both arrays.
        const std::pair<QString, QString> shownFields[] = {{shown.partner, QStringLiteral("wldw")},
                                                           {shown.number, numberBox},
                                                           {shown.full, QStringLiteral("vm_ysje_true")},
                                                           {shown.paid, QStringLiteral("vm_ysje")},
                                                           {shown.owed, QStringLiteral("vm_yisje")}};
        const QString labels[] = {v_.partnerMessageLabel, v_.dialogNumberLabel, v_.fullLabel, v_.paidLabel, QStringLiteral("尚欠金额")};
        for (int i = 0; i < 5; ++i)
            if (shownFields[i].first.trimmed().isEmpty())
                throw Error(labels[i] + QStringLiteral("不能为空！"), shownFields[i].second);
        if (in.amount.trimmed().isEmpty())
            throw Error(QStringLiteral("[%1]不能为空！").arg(v_.paymentMessageLabel), QStringLiteral("jsjes"));
        // The result is dropped; the call is made for the errors it throws. settleIn parses the
        // text again to get the amount.
        parsePayment(v_, in.amount, v_.paymentMessageLabel);
        if (in.method.trimmed().isEmpty()) throw Error(v_.methodMessage, QStringLiteral("vm_fkfs"));
        if (in.handler.trimmed().isEmpty()) throw Error(QStringLiteral("经手人不能为空！"), QStringLiteral("vm_ywy"));
    });
}

// Builds the journal row of one payment from the stored bill and writes nothing itself. A bill
// figure that is no number throws from here, before the row can be inserted. `recorded` is the
// part of the payment that counts towards the bill, without the change handed back.
Params SettlementRules::journalRow(const Row& b, Money owedBefore, Money recorded, const PaymentInput& in) const {
    // The clock is read once, so the date and the time in the row belong to the same moment even
    // around midnight.
    const QDateTime now = s_.clock().now();
    const QString today = fmt::date(now.date());
    Params p;
    auto put = [&p](const QString& column, const QString& value) { p.insert(column, value); };
    auto copy = [&](const char* column) { put(QString::fromLatin1(column), b.text(QString::fromLatin1(column))); };
    // An amount of the bill with its "0.00" twin (or without one).
    auto amount = [&](const char* column, bool twin) {
        // The figure is parsed and formatted anew, not copied as text, so the column and its _px
        // twin hold the same form.
        const QString c = QString::fromLatin1(column);
        const QString v = fmt::px(billFigure(b, c));
        put(c, v);
        if (twin) put(c + QStringLiteral("_px"), v);
    };
    // For amounts that are computed here and not taken from the bill; both columns are written.
    auto value = [&](const QString& column, Money m) {
        put(column, fmt::px(m));
        put(column + QStringLiteral("_px"), fmt::px(m));
    };
    const QString method = in.method.trimmed(), ticket = in.ticket.trimmed(), handler = in.handler.trimmed();

    if (v_.isRepair()) {
        copy("vm_dh");
        put(QStringLiteral("jsrq"), today);
        // The short codes are made anew from the names in the bill, so they fit the copied names
        // whatever the bill's own _ty columns hold.
        for (const char* c : {"cphm", "khmc", "lxr"}) {
            copy(c);
            put(QString::fromLatin1(c) + QStringLiteral("_ty"), shortCode(b.text(QString::fromLatin1(c))));
        }
        copy("lxdh");
        copy("khdm");
        put(QStringLiteral("vm_fkfs"), method);
        copy("vm_fplx");
        put(QStringLiteral("vm_ph"), ticket);
        put(QStringLiteral("jsr"), handler);
        amount("ysje", false);
        value(QStringLiteral("ssje"), recorded);
    } else {
        // A refund's row carries both numbers: vm_dh_th for the return itself, by which deleteBill
        // removes it, and vm_dh for the source bill, by which recordsOf finds it.
        if (v_.isReturn()) copy("vm_dh_th");
        copy("vm_dh");
        // The bill's own date goes into vm_jsrq here, while vm_rq, set at the end, takes today's
        // date. The journal lists show vm_rq as the settlement date.
        put(QStringLiteral("vm_jsrq"), b.text(QStringLiteral("vm_rq")));
        copy("wldw");
        put(QStringLiteral("wldw_ty"), shortCode(b.text(QStringLiteral("wldw"))));
        copy("lxr");
        put(QStringLiteral("lxr_ty"), shortCode(b.text(QStringLiteral("lxr"))));
        copy("lxdh");
        put(QStringLiteral("vm_fkfs"), method);
        copy("vm_fplx");
        put(QStringLiteral("vm_ph"), ticket);
        put(QStringLiteral("vm_ywy"), handler);
        // The kinds keep their figures under different columns, so each branch names its own. The
        // column names must exist in both the bill table and the journal, as amount and copy read
        // and write under one name.
        switch (v_.kind) {
            case SettlementKind::SalesReceivable:
                for (const char* c : {"khdh", "kv_yhyy", "kv_zy"}) copy(c);
                for (const char* c : {"kv_pjje", "kv_ysfy", "kv_yhje", "kv_ysje", "kv_sl"}) amount(c, true);
                amount("kv_thje", false);
                amount("kv_ysje_true", false);
                // The journal keeps what was owed before this payment. A bill owing 300 on which
                // 100 is paid gets kv_sqje 300 and kv_ssje 100; the 200 left over is written only
                // to the bill.
                value(QStringLiteral("kv_sqje"), owedBefore);
                put(QStringLiteral("vm_rmb"), amountInWords(billFigure(b, QStringLiteral("kv_ysje_true"))));
                value(QStringLiteral("kv_ssje"), recorded);
                break;
            case SettlementKind::StockInPayable:
                for (const char* c : {"wldw_code", "yhyy", "zy"}) copy(c);
                for (const char* c : {"vm_pjzje", "vm_yf", "vm_yhje", "vm_yfje", "vm_se"}) amount(c, true);
                value(QStringLiteral("vm_sqje"), owedBefore);
                // The words spell out vm_yfje, the payable before returns, and not the amount of
                // this payment.
                put(QStringLiteral("vm_rmb"), amountInWords(billFigure(b, QStringLiteral("vm_yfje"))));
                value(QStringLiteral("vm_sfje"), recorded);
                break;
            default:  // the two refunds
                for (const char* c : {"khdh", "kv_yhyy", "kv_zy"}) copy(c);
                amount("kv_ytje", true);
                value(QStringLiteral("kv_sqje"), owedBefore);
                put(QStringLiteral("vm_rmb"), amountInWords(billFigure(b, QStringLiteral("kv_ytje"))));
                value(QStringLiteral("kv_ssje"), recorded);
                break;
        }
    }
    // Common to all kinds. For repair bills vm_rq therefore holds the same date as jsrq.
    put(QStringLiteral("vm_name"), s_.login().currentUser);
    put(QStringLiteral("vm_rq"), today);
    put(QStringLiteral("vm_sj"), fmt::shortTime(now.time()));
    return p;
}

// reportingDbFailure has to be the inner wrapper: it rewords a DbError while that is still an
// exception, and capture then turns whatever was thrown into a failed Result.
Result<SettleOutcome> SettlementRules::settle(const SettlementBill& shown, const PaymentInput& in) const {
    return capture([&] { return reportingDbFailure([&] { return settleIn(shown, in); }); });
}

SettleOutcome SettlementRules::settleIn(const SettlementBill& shown, const PaymentInput& in) const {
    {
        // Both checks come before the transaction, so an entry they refuse leaves no log row
        // behind.
        if (const Status c = checkSingle(shown, in); !c) throw c.error();
        if (const Status c = checkOwed(shown); !c) throw c.error();
        const Money payment = parsePayment(v_, in.amount, v_.paymentMessageLabel);
        // The owed amount the user saw. checkOwed has already made sure that it is a number above
        // zero.
        const Money expected = amountsql::figure(shown.owed, v_.dialogNumberLabel, shown.number, QStringLiteral("尚欠金额"), QStringLiteral("结算"));
        Database& db = s_.conn();
        Transaction tx(db);
        writeLog(s_, logText(QStringLiteral("单结")));
        const QString table = checkedIdentifier(v_.billTable);
        const auto b = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), shown.id}});
        SettleOutcome out;
        // A missing bill is no failure here: the log row is committed and the outcome comes back
        // with billGone set and no amounts filled in. The caller has to look at that flag before
        // it treats the result as a payment.
        if (!b) {
            tx.commit();
            out.billGone = true;
            return out;
        }
        // The amounts as stored now, inside the transaction (the write lock is held).
        const QString owedText = b->text(v_.owed);
        const auto owed = owedText.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(owedText);
        // The amounts are compared as numbers, so "100" and "100.00" agree. An empty stored text
        // was read as zero and cannot equal `expected`, which is above zero, so it ends here as
        // well.
        if (!owed || *owed != expected) throw Error(kStale);
        // Read before the first change to the bill or the journal. A paid text that is no number
        // stops the payment even when the bill closes and the old figure is not needed for the new
        // one.
        const Money paid = billFigure(*b, v_.paid);

        // The bill takes no more than it owes. With 300 owed, a payment of 500 records 300, gives
        // 200 change and closes the bill; a payment of 100 records 100, gives no change and leaves
        // the bill open with 200.
        out.recorded = payment < *owed ? payment : *owed;
        out.change = payment - out.recorded;
        out.closed = out.recorded == *owed;

        db.insertRow(v_.journal, journalRow(*b, *owed, out.recorded, in));
        const Money newOwed = *owed - out.recorded;
        // Paid in full: the paid column takes the bill's full amount of its kind (for a stock-in bill
        // the payable before returns); otherwise it grows by what was recorded.
        const QString paidText = fmt::px(out.closed ? billFigure(*b, v_.paidWhenClosed) : paid + out.recorded);
        // The last condition compares the owed column with the exact text read above, so a row
        // that changed in between is not overwritten and `changed` is 0. When the bill closes, the
        // owed column takes the zero of fmt::amount and its twin the text set for the kind, "0" or
        // "0.00".
        const int changed = db.exec(
            QStringLiteral("UPDATE %1 SET %2 = :paid, %2_px = :paid_px, %3 = :owed, %3_px = :owed_px WHERE id = :id AND %3 = :was")
                .arg(table, checkedIdentifier(v_.paid), checkedIdentifier(v_.owed)),
            {{QStringLiteral(":paid"), paidText},
             {QStringLiteral(":paid_px"), paidText},
             {QStringLiteral(":owed"), out.closed ? fmt::amount(Money()) : fmt::px(newOwed)},
             {QStringLiteral(":owed_px"), out.closed ? v_.owedTwinWhenClosed : fmt::px(newOwed)},
             {QStringLiteral(":id"), shown.id},
             {QStringLiteral(":was"), owedText}});
        // The journal row is already inserted at this point. Throwing before the commit drops it
        // together with the log row, so no payment is recorded without its bill being updated.
        if (changed != 1) throw Error(kStale);
        tx.commit();
        return out;
    }
}

// Compares the entry with the total the user was shown and does not read the bills. Whether that
// total still holds is tested by settleAllIn.
Status SettlementRules::checkAll(Money shownTotal, const PaymentInput& in) const {
    return capture([&] {
        const QString& label = v_.allPaymentLabel;
        if (in.amount.trimmed().isEmpty()) throw Error(QStringLiteral("[%1]不能为空！").arg(label), QStringLiteral("jsjes"));
        const Money payment = parsePayment(v_, in.amount, label);
        // Settling a list allows no part payment: against a total of 1000, 999.99 is refused and
        // 1000 or more is accepted.
        if (shownTotal > payment)
            throw Error(QStringLiteral("[%1]不能小于[尚欠总金额:%2]！").arg(label, fmt::yuan(shownTotal)), QStringLiteral("jsjes"));
        if (in.method.trimmed().isEmpty()) throw Error(QStringLiteral("[付款方式]不能为空！"), QStringLiteral("vm_fkfs"));
        if (in.handler.trimmed().isEmpty()) throw Error(QStringLiteral("经手人不能为空！"), QStringLiteral("vm_ywy"));
    });
}

// Wrapped like settle; the value of a success is the number of bills settled.
Result<int> SettlementRules::settleAll(const Filter& listed, Money shownTotal, const PaymentInput& in) const {
    return capture([&] { return reportingDbFailure([&] { return settleAllIn(listed, shownTotal, in); }); });
}

int SettlementRules::settleAllIn(const Filter& listed, Money shownTotal, const PaymentInput& in) const {
    {
        if (const Status c = checkAll(shownTotal, in); !c) throw c.error();
        Database& db = s_.conn();
        Transaction tx(db);
        writeLog(s_, logText(QStringLiteral("查结")));
        const QString table = checkedIdentifier(v_.billTable);
        // The filter is run again here, so a bill that was settled since the list was shown is no
        // longer among the rows and its amount is missing from the total below.
        const std::vector<Row> bills =
            db.select(QStringLiteral("SELECT * FROM %1 %2 ORDER BY id").arg(table, listed.where()), listed.params());
        Money total;
        std::vector<Money> owedOf;
        owedOf.reserve(bills.size());
        // The first pass only checks and adds up, so a bad bill or a changed total stops the work
        // before a bill is altered. If bills of 100, 200 and 300 were confirmed as 600 and the one
        // of 200 has been paid meanwhile, the total is 400 and the settlement is refused.
        for (const Row& b : bills) {
            const Money owed = amountsql::figure(b.text(v_.owed), v_.dialogNumberLabel, b.text(v_.number), QStringLiteral("尚欠金额"),
                                                 QStringLiteral("结算"));
            if (owed.isNegative()) throw owedBelowZero(v_.dialogNumberLabel, b.text(v_.number), b.text(v_.owed));
            owedOf.push_back(owed);
            total += owed;
        }
        // The bills are read again under the write lock: what the user confirmed must still hold.
        if (total != shownTotal)
            throw Error(QStringLiteral("单据已被其他用户修改，尚欠总金额已变为【%1】，请重新确认！").arg(fmt::yuan(total)),
                        v_.allTotalField);
        const QString update =
            QStringLiteral("UPDATE %1 SET %2 = :paid, %2_px = :paid, %3 = :owed, %3_px = :owed_px WHERE id = :id AND %3 = :was")
                .arg(table, checkedIdentifier(v_.paid), checkedIdentifier(v_.owed));
        // The second pass closes each bill with its whole owed amount, which is both the amount
        // owed before and the amount recorded. The typed payment is not spread over the bills, and
        // what it exceeds the total by is not written to the journal.
        for (std::size_t i = 0; i < bills.size(); ++i) {
            const Row& b = bills[i];
            const QString owedText = b.text(v_.owed);
            const Money owed = owedOf[i];
            db.insertRow(v_.journal, journalRow(b, owed, owed, in));
            // Has the same guard on the owed text as the single settlement. Here both owed columns
            // are written as zero without owedTwinWhenClosed, and the paid column takes the full
            // amount of the kind.
            const int changed = db.exec(update, {{QStringLiteral(":paid"), fmt::px(billFigure(b, v_.paidWhenClosed))},
                                                 {QStringLiteral(":owed"), fmt::amount(Money())},
                                                 {QStringLiteral(":owed_px"), fmt::px(Money())},
                                                 {QStringLiteral(":id"), b.id()},
                                                 {QStringLiteral(":was"), owedText}});
            // One bill that fails undoes the whole run, the journal rows of the bills before it
            // included, since the commit comes only after the last bill.
            if (changed != 1) throw Error(kStale);
        }
        tx.commit();
        return int(bills.size());
    }
}

// Removes a bill and the rows that carry its number, in one transaction. No quantities are put
// back into stock by this code; the question texts in kTexts tell the user so.
Status SettlementRules::deleteBill(qint64 id) const {
    return capture([&] {
        Database& db = s_.conn();
        Transaction tx(db);
        const QString table = checkedIdentifier(v_.billTable);
        const auto b = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), id}});
        // Unlike settleIn, a missing bill is an error here, so its transaction ends without a
        // commit.
        if (!b) throw Error(kGone);
        const QString number = b->text(v_.number).trimmed();
        // Deleting by an empty number would take every row without a number with it.
        if (number.isEmpty()) throw Error(QStringLiteral("单据编号为空，不能删除！"));
        // The number was read from the bill above, so these rows can be found without the bill
        // row, which goes last and by its id. Table and column names cannot be bound as parameters
        // and pass through checkedIdentifier; the number is bound.
        for (const auto& [t, column] : v_.cascade)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :n").arg(checkedIdentifier(t), checkedIdentifier(column)),
                    {{QStringLiteral(":n"), number}});
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), id}});
        // Written inside the transaction, so the log tells of a deletion only when the deletion is
        // committed too.
        writeLog(s_, logText(QStringLiteral("删除")));
        tx.commit();
    });
}

QStringList SettlementRules::paymentMethods(bool withOnAccount) const { return paymentMethodList(s_.conn(), withOnAccount); }
QStringList SettlementRules::invoiceTypes() const { return invoiceTypeList(s_.conn()); }
QStringList SettlementRules::handlers() const { return handlerList(s_.conn()); }

// For sales receivables, the action "单结" gives "销售应收款结算(单结)". settleIn, settleAllIn and deleteBill
// build their log entries with it as well, so a change of the form reaches all of them.
QString SettlementRules::logText(const QString& action) const { return v_.logPrefix + QStringLiteral("(") + action + QStringLiteral(")"); }
void SettlementRules::log(const QString& action) const { writeLog(s_, logText(action)); }
// Marks actions of the history page: the prefix is followed by "－历史" and the action in brackets,
// which keeps them apart from the entries made by logText.
QString SettlementRules::historyLogText(const QString& action) const {
    return v_.logPrefix + QStringLiteral("－历史(") + action + QStringLiteral(")");
}
void SettlementRules::logHistory(const QString& action) const { writeLog(s_, historyLogText(action)); }

}  // namespace kv::finance
