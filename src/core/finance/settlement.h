#pragma once

#include "db/droplists.h"
#include "db/listquery.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Database;
class Session;

namespace finance {

// The five kinds of open money settled by one screen design: receivables of settled sales bills,
// payables of posted stock-in bills, refunds of posted sales returns and stock-in returns, and
// receivables of settled repair orders.
enum class SettlementKind { SalesReceivable, StockInPayable, SalesReturnRefund, StockInReturnRefund, RepairReceivable };

// Everything that tells the variants apart: tables, columns, captions, rights, log texts.
struct SettlementVariant {
    SettlementKind kind;

    // The screen.
    QString screenClass;  // TForm_ysk_main
    QString caption;      // 应收款
    QString tab1, tab2;   // 应收款结算 / 应收款历史
    QString logPrefix;    // 销售应收款结算

    // The bill table and its columns.
    QString billTable;
    QString openCondition;       // the kind's part of the open test (the owed test is added to it)
    QString owed, paid, full;    // owed, paid so far, full amount
    QString paidWhenClosed;      // the column whose amount the paid column takes on full payment
    QString owedTwinWhenClosed;  // the owed `_px` twin a full single-bill payment writes ("0" or "0.00")
    QString number;              // the bill's own number: vm_dh, or vm_dh_th on returns
    QString partner, partnerShort;
    QString code;                // khdh / wldw_code / khdm
    QString billDate;            // vm_rq / kdrq
    bool salesman = true;        // vm_ywy filter

    // The payment journal.
    QString journal;
    QString journalDate;         // vm_rq / jsrq
    QString journalCode;
    QString journalPaid;         // the amount of one payment: kv_ssje / vm_sfje / ssje

    // Captions of the filters and dialogs.
    QString partnerLabel;        // 客户名称 / 供应商名称
    QString partnerMessageLabel; // the name in "…不能为空！" when the dialog's partner box is empty
    QString numberLabel;         // 单据编号 / 销售单号 / 入库单号
    QString codeLabel;           // 客户代码 / 供应商代码 / 保 单 号

    // Rights of tab 1 (empty: the command does not exist) and of tab 2.
    QString deleteRight, settleRight, settleAllRight, dunningRight, printRight, exportRight;
    QString historyPrintRight, historyExportRight;

    // Look-ups of name, contact and plate with the CallerTags of tab 1 and tab 2.
    QString nameLookup, contactLookup, plateLookup;
    QString tag1, tag2;

    // The single-bill settlement dialog.
    QString singleClass, singleCaption;
    QString dialogNumberLabel;   // 单据编号 / 退货单号
    QString fullLabel, paidLabel, paymentLabel;
    QString paymentMessageLabel; // the name in "[本次收款金额]不能为空！"
    QString methodMessage;       // "[收款方式]不能为空！"
    QString exactHint;           // 收款刚好 / 付款刚好

    // The settle-all dialog.
    QString allClass, allCaption;
    QString allTotalField;       // kv_ssje / vm_yfje (object name of the total box)
    QString allPaymentLabel;

    bool dunning = false;        // 追款 (the two receivables)
    bool statement = false;      // double-click opens the sales bill statement

    QString deleteQuestion;      // with %1 for the number
    QList<QPair<QString, QString>> cascade;  // (table, column) deleted by the bill's number before the bill

    bool isReturn() const { return kind == SettlementKind::SalesReturnRefund || kind == SettlementKind::StockInReturnRefund; }
    bool isRepair() const { return kind == SettlementKind::RepairReceivable; }
    bool isSupplier() const { return kind == SettlementKind::StockInPayable || kind == SettlementKind::StockInReturnRefund; }
};

const SettlementVariant& settlementVariant(SettlementKind kind);
const QList<SettlementKind>& allSettlementKinds();

// The filters of a tab. Empty texts add nothing; an invalid date is an unticked box. Dates: both
// -> from..to (inclusive), only one -> exactly that day.
struct SettlementSearch {
    bool exact = false;
    QString returnNumber;  // vm_dh_th (returns)
    QString plate;         // cphm (repair)
    QString number;        // vm_dh
    QString partner, contact, code;
    QString method, invoiceType, salesman;
    QDate from, to;
};

// One bill as the settlement dialog shows it.
struct SettlementBill {
    qint64 id = 0;
    QString number;        // own number (vm_dh, or vm_dh_th on returns)
    QString sourceNumber;  // vm_dh
    QString partner, plate;
    QString full, paid, owed;  // the stored texts
};

// What the user typed into a settlement dialog.
struct PaymentInput {
    QString amount;   // 本次收款金额 (jsjes)
    QString method;   // 付款方式
    QString ticket;   // 票号
    QString handler;  // 经手人
};

// The outcome of one single-bill settlement.
struct SettleOutcome {
    bool billGone = false;  // the bill was deleted meanwhile: nothing written
    Money recorded;         // what the journal row records (never more than was owed)
    Money change;           // what was paid beyond the owed amount (找零)
    bool closed = false;    // nothing owed any more
};

// The payment hint of the single-bill dialog.
struct PaymentHint {
    enum class Kind { None, Change, Exact, Short } kind = Kind::None;
    Money difference;  // payment - owed
};
PaymentHint paymentHint(const QString& owed, const QString& payment);

// The rules of one settlement variant: lists, checks and the commands. Each command is one
// transaction that writes its action-log row; failures are kv::Error with the user's message.
class SettlementRules {
public:
    SettlementRules(const Session& session, SettlementKind kind);
    const SettlementVariant& variant() const { return v_; }

    // Open bills (newest first), the payment records of one bill, the payment history.
    std::unique_ptr<ListQuery> billsQuery() const;
    std::unique_ptr<ListQuery> recordsQuery() const;
    std::unique_ptr<ListQuery> historyQuery() const;

    // The open test plus the filters of tab 1. The open test: the kind's condition and an owed
    // amount above zero, compared as an exact amount ("0", "0.00", "0.000" are all settled). A bill
    // owing less than nothing (stored so by an earlier version) is not open: nothing can be paid on
    // it, so it is neither listed nor summed in the footer or the settle-all total (往来帐 and the
    // statistics still show it unsettled). A bill whose owed amount is no number stays listed, so
    // that the footer and the commands name it.
    Filter billFilter(const SettlementSearch& s) const;
    // The payment records of a bill: the journal rows of its `vm_dh` (returns: the source bill);
    // an empty number gives no rows.
    Filter recordsOf(const QString& vm_dh) const;
    Filter historyFilter(const SettlementSearch& s) const;

    // SQL condition of the owed test on a column (exact amount not zero).
    static QString owedCondition(const QString& column);
    // SQL condition of the open lists: the owed test, less the amounts below zero.
    static QString openOwedCondition(const QString& column);

    // The bill as it is stored now; nullopt when it is gone.
    std::optional<SettlementBill> bill(qint64 id) const;
    // Distinct counterparties of the listed bills (at most two: enough for the question).
    QStringList partnersOf(const Filter& listed) const;
    // Sum of the owed amounts of the listed bills, exact.
    Money owedTotal(const Filter& listed) const;

    // Whether a bill can be settled at all, asked before any dialog or question: its owed amount
    // must be a number above 0. The refusals name the bill and what is wrong with its amount:
    // "退货单号为【XSTH…】的记录中，【尚欠金额】“-0.01”小于0，不能结算！", "…“abc”不是数字，不能结算！",
    // "该单据已没有尚欠金额，不能结算！".
    Status checkOwed(const SettlementBill& shown) const;
    // The total the settle-all dialog will ask for, before the screen asks its question: the sum
    // of the listed bills' owed amounts, or the refusal naming the first listed bill that cannot be
    // settled (an owed amount that is no number, or one below 0 where `listed` lets such a bill in).
    Result<Money> listedTotal(const Filter& listed) const;

    // The checks of the single-bill dialog, in the dialog's order; the error names the field.
    Status checkSingle(const SettlementBill& shown, const PaymentInput& in) const;
    // Records one payment on bill `shown.id`: re-reads the bill inside the transaction, refuses
    // when its owed amount is no longer the one shown (another station settled it meanwhile) or
    // not above zero, records at most the owed amount (the rest is change), appends the journal
    // row and updates paid and owed with a conditional UPDATE. Log: prefix + "(单结)".
    Result<SettleOutcome> settle(const SettlementBill& shown, const PaymentInput& in) const;

    // The checks of the settle-all dialog against the total shown.
    Status checkAll(Money shownTotal, const PaymentInput& in) const;
    // Settles every bill of the list in one transaction: each gets one journal row with its owed
    // amount and is closed. Refuses when the listed total is no longer `shownTotal`, or a listed
    // bill owes a negative amount. Returns the number of bills settled. Log: prefix + "(查结)".
    Result<int> settleAll(const Filter& listed, Money shownTotal, const PaymentInput& in) const;

    // Deletes a bill with everything that hangs on its number, in one transaction. Stock and the
    // source bill of a return stay as they are. Log: prefix + "(删除)".
    Status deleteBill(qint64 id) const;

    // Lists of the filters and dialogs, in id order.
    QStringList paymentMethods(bool withOnAccount) const;
    QStringList invoiceTypes() const;
    QStringList handlers() const;

    void log(const QString& action) const;  // prefix + "(" + action + ")"
    QString logText(const QString& action) const;
    void logHistory(const QString& action) const;  // prefix + "－历史(" + action + ")"
    QString historyLogText(const QString& action) const;

private:
    void addFilters(Filter& f, const SettlementSearch& s, bool history) const;
    SettleOutcome settleIn(const SettlementBill& shown, const PaymentInput& in) const;
    int settleAllIn(const Filter& listed, Money shownTotal, const PaymentInput& in) const;
    Params journalRow(const Row& bill, Money owedBefore, Money recorded, const PaymentInput& in) const;

    const Session& s_;
    const SettlementVariant& v_;
};

// The drop-down lists (shared with the other subsystems).
using kv::handlerList;
using kv::invoiceTypeList;
using kv::paymentMethodList;

}  // namespace finance
}  // namespace kv
