#pragma once

#include "db/database.h"
#include "db/listquery.h"
#include "shell/numbering.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace sales {

// One sales bill window serves three kinds of document, told apart by the number's prefix.
enum class SalesKind { Sale, Quotation, Transfer, Other };  // XS, BJ, DB
SalesKind kindOf(const QString& number);
std::optional<DocKind> docKindOf(const QString& number);
// "销售单", "报价单", "调拨单" ("" for another prefix).
QString kindName(SalesKind kind);
// "销售单(保存)" and the like; "" for a number of another kind.
QString logText(const QString& number, const QString& action);
// Sales and transfer lines take their quantity from stock when entered; quotations never do.
bool movesStock(SalesKind kind);

// The commands of the bill window that are gated by a right.
enum class SalesCommand {
    Query, Urgent, Edit, Delete, Save, Void, Open, Settle, SalesHistory, StockInHistory, Ledger, CustomerFile
};
// The right of a command for a kind ("" for a number of another kind).
QString rightFor(SalesCommand command, SalesKind kind);

extern const QString kOnAccount;   // "挂帐"
extern const QString kVatInvoice;  // "增值税发票"

// The header of a bill as the window holds it. `wldw_ty` / `lxr_ty` are the ShortCodes a customer
// pick list handed over ("" when the names were typed).
struct SalesHeader {
    QString vm_rq;  // yyyy-MM-dd
    QString wldw, wldw_ty, lxr, lxr_ty, lxdh, khdh;
    QString vm_ywy, fkfs, fplx, fph, yhyy, zy;
    Money freight;   // 运输费用
    Money discount;  // 优惠金额
    Money received;  // 实收金额 as shown (ignored for a bill already settled)
};

// The sums of a bill's lines.
struct LineTotals {
    int count = 0;
    Money quantity;  // 配件数量
    Money parts;     // 配件金额: the lines' real sale amounts (sxsj_hj_px)
    Money cost;      // 配件成本 (cbj_hj_px)
    Money billed;    // 开单金额 (kddj_hj_px)
};

// The money group of a bill (费用结算), every value as its box holds it (two decimals).
struct SalesAmounts {
    Money parts, freight, discount;
    Money receivable;  // 应收金额 = parts + freight - discount
    Money received;    // 实收金额
    Money owed;        // 尚欠金额 = receivable - received - returnOffset
    Money cost, billed;
    Money tax;         // 税额 = receivable / (1 + r/100) x r/100
};
// What a payment method receives at once: nothing on account or without a method, else all.
Money receivedFor(const QString& method, Money receivable);
// `returnOffset` is what sales returns settled against the bill took off its owed amount.
SalesAmounts computeAmounts(const LineTotals& lines, Money freight, Money discount, Money received, Money ratePercent,
                            Money returnOffset = {});
// The amounts as the header stores them, named by their boxes (配件金额 kv_pjje ...).
QList<limits::Figure> figuresOf(const SalesAmounts& a);

// The stored state of a bill.
struct BillState {
    bool exists = false;
    bool saved = false;    // save_bs "1"
    bool settled = false;  // kd "1"
    Money received;        // kv_ssje as stored (receipts of the settle and of later settlements)
    Money returnOffset;    // owed amount taken off by sales returns settled against the bill
    Money returned;        // kv_thje
    Money returnedCost;    // cost of the goods those returns took back (not in kv_cbj; the lines keep it)
};

// A bill that sales returns were settled against carries their effect in its header: the refund
// (kv_thje) and the owed amount. Its cost and profit are those of the goods left on it, made again
// from the lines and those returns at every save (billfigures.h); its lines keep what was sold.

// The price columns of a sales line at quantity `q`: the real (sxsj) and the billed (kddj) price as
// its box shows it, "0.00" and "0.0000", and the line amounts, plain and "0.00".
void putLinePrices(Params& line, Money real, Money billed, Money q);
// A new line carries no tax split yet: its twelve split columns "0".
void putNoTaxSplit(Params& line);

// --- the part search (零件查询) and the stock grid ---
struct StockSearch {
    enum class Stock { All, Positive, ZeroOrLess };
    Stock stock = Stock::All;
    QString ljdh;  // part code or the beginning of its ShortCode
    QString ljmc;  // the part name chosen (ljmc_key): names beginning with it
    QString cx, kcfl;
};
// The stock grid: every stock row with the columns of the grid, by part name.
std::unique_ptr<ListQuery> stockQuery(Database& db);
Filter stockFilter(const StockSearch& s);
// The live list of part names in stock: names beginning with the text, ShortCodes containing
// "@@" + text, or the whole WubiCode "@@" + text; distinct, by name. An empty text lists nothing.
// The query carries its filter: run it with query->filter().
std::unique_ptr<ListQuery> partNameQuery(Database& db, const QString& text);
// The distinct vehicle models of the stock table.
QStringList stockVehicleModels(Database& db);
// The goods classes (vm64_zd_hwfl), in `id` order.
QStringList goodsClasses(Database& db);
// The part search's remembered choices, for every user of the account set (every row of the
// parameters table): the stock filter ("ALL", "MAX", "MIN") and the preferred search box
// ("LJDH", "LJMC", "CX"). The settings cache is reloaded by the caller.
enum class SearchKey { Code, Name, VehicleModel };
void rememberStockFilter(Database& db, StockSearch::Stock stock);
void rememberSearchKey(Database& db, SearchKey key);
StockSearch::Stock stockFilterOf(const QString& remembered);  // "MAX", "MIN", else All
SearchKey searchKeyOf(const QString& remembered);             // "LJDH", "CX", else Name

// --- finding an old bill (查找旧单) ---
struct OldBillFilter {
    enum class State { Open, Settled, All };
    QString kind;  // "XS", "BJ", "DB"
    State state = State::Open;
    QString vm_dh, wldw, khdm, lxr;  // contained in the number, customer, customer code, contact
};
std::unique_ptr<ListQuery> oldBillsQuery(Database& db);
Filter oldBillsFilter(const OldBillFilter& f);

// A stock row as the entry dialog shows it.
struct StockDraft {
    qint64 stockId = 0;
    QString ljdh, ljdh_ty, ljmc, ljmc_ty, wbdm, cx, cd, dw, kw;
    QString kcsl, ckjj, lsjg, pfjg, tbjg;
    Money price;  // the retail price lsjg, offered as the line's prices
};

// A line as the edit dialog shows it.
struct SalesLine {
    qint64 id = 0;
    QString vm_dh, glid;
    QString ljdh, ljmc, cx, cd, dw, kw;
    QString sl, sl_th, sxsj, kddj, cbj;
    Money quantity, price, billedPrice, cost;  // sl, sxsj, kddj, cbj as numbers
    // An urgent part is told by its link: it came from no stock row (`glid` "0"), whatever its location.
    bool isUrgent() const { return glid.trimmed().isEmpty() || glid.trimmed() == QStringLiteral("0"); }
};

// 销售开单: what the entry dialog hands over (texts as typed; an empty price counts as 0).
struct LineEntry {
    QString ljdh, ljmc, sl, xsdj, kddj;
};
// 销售开单[修改].
struct LineChange {
    QString ljdh, ljmc, cx, cd, sl, xsdj, kddj, cbdj;
};

// What a save left for the VAT prints.
struct SaveResult {
    SalesAmounts amounts;
    Money billedExTax, billedTax;  // sums of the lines' billed split (zero without a split)
};

struct SettleResult {
    SaveResult saved;
    bool receiptRecorded = false;
    bool customerAdded = false;
};

// The header of an old bill loaded into the window.
struct ReopenedBill {
    QString number;
    SalesHeader header;
    Money rate;  // of its invoice type; 0 when the type is not in the dictionary
    BillState state;
};

// The rules of the sales bill (销售单, 报价单, 调拨单): lines that take stock at once, save, settle
// with the receipt, void, new numbers and reopening. Every command is one transaction; stock moves
// by arithmetic in the database (`kcsl` of the stock row), never by a value read before.
class SalesBillRules {
public:
    explicit SalesBillRules(const Session& session) : s_(session) {}

    // --- lists of the window, in `id` order ---
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList salesmen() const;  // employees (kv_yhbs "0")
    QStringList vehicleModels() const;
    QStringList origins() const;
    // Enter in a list box: the first entry whose ShortCode contains "@@" + the typed text ("" none).
    QString salesmanByCode(const QString& typed) const;
    QString paymentByCode(const QString& typed) const;
    QString invoiceTypeByCode(const QString& typed) const;
    // The tax rate (per cent) of an invoice type (amountsql::invoiceRate): 0 for an empty or unknown
    // type; Error for a rate that is no number.
    Money invoiceRate(const QString& fplx) const;

    // --- the customer ---
    bool tradingStopped(const QString& customer) const;  // tzwl "是"
    qint64 customerId(const QString& customer) const;    // 0 when not on file
    // A customer named `name` (trimmed) not yet on file joins the customer file with its code,
    // contact and telephone, 往来 "否"; an empty name adds nothing. True when one was added.
    bool addCustomerIfNew(Database& db, const QString& name, const QString& code, const QString& contact, const QString& phone) const;
    // The same as one change, to be run with others: it appends the customer only while no row of
    // the customer file has the name (1 row changed when it did). Nothing for an empty name.
    std::optional<Change> customerIfNew(const QString& name, const QString& code, const QString& contact, const QString& phone) const;

    // --- stock rows ---
    // A stock row as the entry dialog opens on it. Throws Error when a figure the line copies or
    // computes with (its quantity, cost or retail price) is no number ("询价"), naming the part
    // and the column: the line is refused as addLine refuses it. nullopt when the row is gone.
    std::optional<StockDraft> stockRow(qint64 stockId) const;
    // The cost hint of a stock row: its purchase price plus the setting kv_cbjs (number text). A
    // price that is no number is shown as it stands; with a setting that is no number there is no
    // hint ("").
    QString costHint(const QString& ckjj) const;
    // The price of the newest line of a settled bill of `customer` taken from stock row `stockId`
    // ("0.00" text), leaving out line `exceptLine`; "" when there is none or the customer is empty.
    QString lastPrice(const QString& customer, qint64 stockId, qint64 exceptLine = 0) const;

    // --- lines ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const;
    // The sums of the bill's lines, exact, in one statement. A line whose quantity or amount is no
    // number stops them, naming its part code and the column, "…不能`action`！"; an empty figure
    // counts as 0.
    LineTotals lineTotals(const QString& number, const QString& action = QStringLiteral("合计")) const;
    // How many lines the bill has, without their sums.
    int lineCount(const QString& number) const;
    // The bill's line taken from stock row `stockId` (0 when there is none).
    qint64 lineForStock(const QString& number, qint64 stockId) const;
    // A line as the edit dialog opens on it. Throws Error when its quantity, returned quantity or a
    // price is no number, naming the part and the column. nullopt when the line is gone.
    std::optional<SalesLine> line(qint64 id) const;
    // 销售开单: appends a line from a stock row and, on a sales or transfer bill, lowers the stock
    // row by its quantity, together. Throws Error: part name empty (field `ljmc`), a quantity or
    // price that is not a number, the bill or the stock row gone, a figure of the stock row that is
    // no number (as stockRow).
    // `typed`: the header amounts the window shows (see requireTotalsInRange); `window`: its header
    // (see requireWindowTaken).
    qint64 addLine(const QString& number, qint64 stockId, const LineEntry& e,
                   const std::optional<limits::TypedAmounts>& typed = std::nullopt,
                   const std::optional<SalesHeader>& window = std::nullopt);
    // 销售开单[修改]: rewrites the line; on a sales or transfer bill the stock row takes the
    // difference (a stock row that is gone is skipped). An urgent-part line also gives its cost to
    // the urgent record. The line's profit keeps what posted returns took off it. A quantity or
    // price handed back as the line stores it keeps its stored text and every decimal (a typed
    // price is kept to two). Throws Error: name empty, not a number, less than already returned, gone.
    void updateLine(qint64 id, const LineChange& c, const std::optional<limits::TypedAmounts>& typed = std::nullopt,
                    const std::optional<SalesHeader>& window = std::nullopt);
    // Every line written to a bill ends here, inside its transaction: the header amounts the lines
    // give (配件金额, 应收金额, 尚欠金额, cost and billed sums) with the freight, discount and
    // received amount of `typed` (the window's boxes; without it, the header row's) stay within the
    // range of amounts, or MoneyRangeError ("金额或数量超出允许的范围！") undoes the change.
    // A stored header figure it reads that is no number stops the command (`action`), naming it.
    void requireTotalsInRange(const QString& number, const std::optional<limits::TypedAmounts>& typed,
                              const QString& action = QStringLiteral("开单")) const;
    // 删除: gives the quantity back (not on a quotation; an urgent-part line drops its urgent
    // record instead), deletes the line and numbers the others 1, 2, 3 ... again. A line something
    // was returned of stays (Error). `window`: the header the window holds (see requireWindowTaken).
    void deleteLine(const QString& number, qint64 id, const std::optional<SalesHeader>& window = std::nullopt);
    // Numbers the lines 1, 2, 3 ... in the order of `column` (the title sort of the line grid).
    void renumberBy(const QString& number, const QString& column, bool descending);

    // --- the bill ---
    BillState state(const QString& number) const;
    // 保存: header fields and amounts of the bill, and the VAT split of the lines when the invoice
    // type has a rate; writes the log row "<kind>(保存)". Nothing happens (nullopt) without lines.
    // A bill already settled keeps what was received; returns settled against it keep their share.
    std::optional<SaveResult> save(const QString& number, const SalesHeader& h);
    // The header's checks of 结款, in their order, before anything is asked or written: an empty
    // date ("【销售日期】不能为空！", field `vm_rq`); an empty payment method ("【付款方式】不能为空！",
    // field `vm_fkfs`): the reports list a settled bill of every kind under its payment method, so
    // none is settled without one (a saved bill may lack it).
    static Status checkSettle(const SalesHeader& h);
    // A settled bill keeps what its settling asked of it: the save that follows every line command
    // refuses a header without it (checkSettle). So a line command (开单, 修改, 删除, 急件) of a
    // settled bill whose window holds such a header is refused with that message, naming the box,
    // before anything is written: never a line and its stock moved under a header that cannot be
    // saved. Nothing is checked on an open bill, nor without the window's header.
    static void requireWindowTaken(Database& db, const QString& number, const std::optional<SalesHeader>& window);
    // The same check for the window before it opens a line dialog or asks a question.
    Status windowTaken(const QString& number, const SalesHeader& window) const;
    // 结款: save, header and lines settled, the receipt of what was received (not on a quotation),
    // an unknown customer added to the customer file: all or nothing. Nothing (nullopt) without
    // lines. Throws Error: the header's checks (checkSettle), the bill gone or already settled.
    std::optional<SettleResult> settle(const QString& number, const SalesHeader& h);
    // 作废: stock given back (what the customer still has: a quantity a posted sales return already
    // brought back is not given twice), then receipts, returns and their refunds, lines, header and
    // urgent records deleted; writes the log row "<kind>(作废)".
    void voidBill(const QString& number);
    // Closing a window whose bill has no lines: deletes its header (unless it is settled). False
    // when lines exist.
    bool abandon(const QString& number);
    // The next number of the kind of `number`, its placeholder appended.
    QString newNumber(const QString& number);
    // Loads a saved bill of the window's kind in place of `currentNumber`: the current bill's
    // header is deleted when it has no lines and is not the chosen bill. Throws Error when the
    // chosen bill is gone or was never saved.
    ReopenedBill reopen(const QString& chosen, const QString& currentNumber);

private:
    SaveResult saveIn(Database& db, const QString& number, const SalesHeader& h, const Row& head);
    const Session& s_;
};

}  // namespace sales
}  // namespace kv
