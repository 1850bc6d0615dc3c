#pragma once

#include "db/listquery.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace inventory {

// The purchase order / inquiry bill (订货询价单, numbers "DH…"): one document for orders and
// inquiries. Header `vm64_dhgl_danju` (`kd` "1" open or held, "2" issued), lines
// `vm64_dhgl_dhd_kd` (`kd` always "0"). An order never moves stock.
//
// A number is reserved under a lock by one window, so the lines of a number are that order's
// lines, whoever wrote them: the window lists, counts, voids and issues all of them.

// The header fields of the window.
struct OrderHeader {
    QString vm_rq;  // 订货日期 yyyy-MM-dd ("" when the date box is empty)
    QString wldw, wldw_code, lxr, lxdh;
    QString vm_ywy, zy;
    QString fkfs, fplx, fph;
};

// The three line dialogs: a part picked from the search grid (订货开单), the edit of the line of
// a picked part (订货开单[修改]) and the manual line (订货单开单, new or edit).
enum class LineDialog { Picked, PickedEdit, Manual };

// What a line dialog writes.
struct OrderLineInput {
    QString ljdh, ljmc, cx, cd, dw;
    QString kcfl, pmzjf, kw, bz;
    QString kcsl;   // 订货数量, as typed
    QString ckjj;   // 进货单价, as typed
    QString ljjm, wbdm;  // manual dialog: 零件简码 and 五笔代码 without "@@"
    QString glid;   // picked dialog: id of the search row
};

struct OrderLineSummary {
    int count = 0;
    Money amount;  // sum of the lines' jh_zje
};

// Where the search grid's rows come from: the stock table or the parts catalogue.
enum class PartSource { Stock, Catalogue };

// A search handed from a look-up to the bill: the table and the filter with its bound values.
struct OrderSearch {
    PartSource source = PartSource::Stock;
    Filter filter;
};

// The filters of 查询库存订货 (TForm_dhgl_kccx). Quantities are whole numbers typed as digits.
struct StockLookup {
    bool exact = false;
    QString ljdh, ljmc, cx, cd;
    QString more, less;  // 库存数量 大于 / 小于
};

// What the issue did: the VAT sums of the split (zero without a rate) and whether the supplier
// was added to the supplier file.
struct IssueResult {
    Money goodsExTax;  // sum of the lines' bhse_px
    Money tax;         // sum of the lines' se_px
    bool split = false;
    bool supplierAdded = false;
};

// The state of an order's header: "1" open or held, "2" issued.
inline const QString kOrderOpen = QStringLiteral("1");
inline const QString kOrderIssued = QStringLiteral("2");

class OrderBillRules {
public:
    explicit OrderBillRules(const Session& session) : s_(session) {}

    // --- lists of the window ---
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList handlers() const;  // employees (kv_yhbs "0") by id
    QStringList dictionary(const QString& table, const QString& column) const;  // a dictionary column by id
    // The tax rate (per cent) of an invoice type (amountsql::invoiceRate): 0 for an empty or unknown
    // type; Error for a rate that is no number.
    Money invoiceRate(const QString& fplx) const;

    // --- lines ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const;
    OrderLineSummary summary(const QString& number) const;
    // The number of lines alone (never refused for an amount that is no number).
    int lineCount(const QString& number) const;
    // The first line of the order taken from the search row `glid` (0 when none). Stock rows and
    // catalogue records number their ids apart, so the line must also carry the row's part code
    // and name: a catalogue record is never taken for the stock row of the same id.
    qint64 lineWithGlid(const QString& number, const QString& glid, const QString& ljdh, const QString& ljmc) const;
    std::optional<Row> line(qint64 id) const;
    // Appends a line (number = highest line number of the order + 1). Throws Error with the
    // dialog's message and the field to focus.
    qint64 addLine(const QString& number, LineDialog dialog, const OrderLineInput& in);
    // Overwrites a line of the order; a quantity or price handed back as the line stores it keeps
    // its stored text. Throws Error when the line is gone.
    void updateLine(qint64 id, LineDialog dialog, const OrderLineInput& in);
    // Deletes a line and numbers the order's lines 1, 2, 3 ... again, in one transaction.
    void deleteLine(const QString& number, qint64 id);
    // Numbers the lines 1, 2, 3 ... in the order a grid title shows them (ljdh or ljmc).
    void renumberBy(const QString& number, const QString& column, bool descending);
    // The checks of a dialog, in their order; the failed Status names the field.
    static Status checkLine(LineDialog dialog, const OrderLineInput& in);

    // --- the order ---
    // 保存: holds the order (`kd` "1") with the header fields and the lines' amount. Throws Error:
    // empty date, header gone.
    void hold(const QString& number, const OrderHeader& h);
    // 作废 and closing with 否: deletes the order's lines and header in one transaction.
    void voidOrder(const QString& number);
    // Closing a new order without lines: deletes its placeholder. False when it has lines.
    bool abandon(const QString& number);
    // The next DH number with its placeholder, made under the write lock.
    QString newNumber();
    // 开单: in ONE transaction the header is written and marked issued (`kd` "2"), each line gets
    // the VAT split of the invoice type's rate (when the rate is not 0), the lines' `kd` is set to
    // "0" and a supplier not on file is added. The order must be in `expectedState` (kOrderOpen
    // for a new or held order, kOrderIssued when an issued order was re-opened to be issued
    // again), so an issued order is never issued a second time by accident. Throws Error: the
    // header checks (supplier, date, payment method, with their field), no lines, header gone,
    // already issued.
    IssueResult issue(const QString& number, const OrderHeader& h, const QString& expectedState);

    // --- re-opening (TForm_dhd_save) ---
    // The stored header of an order and its state ("" when the order does not exist), and its
    // 配件金额 (Error naming the order when it is no number).
    std::optional<OrderHeader> storedHeader(const QString& number, QString* state = nullptr, Money* amount = nullptr) const;
    // Takes up a held or issued order in a window that shows `freshNumber`: in one transaction the
    // fresh placeholder and its lines are deleted and the stored header returned (with its state).
    // Throws Error when the order is neither held nor issued any more.
    OrderHeader takeUp(const QString& number, const QString& freshNumber, QString* state = nullptr);

    // --- the search grid ---
    // The columns of the search grid over the stock table or the catalogue, ordered by ljmc.
    std::unique_ptr<ListQuery> searchQuery(PartSource source) const;
    static OrderSearch stockLookup(const StockLookup& s);
    // 零件属性查询: catalogue rows whose code or its ShortCode contains `code` (all for "").
    static OrderSearch catalogueByCode(const QString& code);
    // Stock rows whose name begins with `name`.
    static OrderSearch stockByName(const QString& name);
    // The live name list of 零件属性查询: catalogue rows matching name, ShortCode or WubiCode.
    std::unique_ptr<ListQuery> catalogueNamesQuery() const;
    static Filter catalogueNames(const QString& typed);

    // The row of the supplier file named `name` (0 when not on file).
    qint64 supplierId(const QString& name) const;

private:
    Params lineValues(LineDialog dialog, const OrderLineInput& in) const;

    const Session& s_;
};

}  // namespace inventory
}  // namespace kv
