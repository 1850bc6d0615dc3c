#pragma once

#include "db/database.h"
#include "db/error.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A sales bill's cost and profit (配件成本 kv_cbj, 配件利润 kv_pjlr) and a sales line's profit
// (kv_pjlr) are made of the lines and of the posted returns of their goods; this is the one place
// that makes them. Every command that changes one of the parts (the save, and so the settle and
// every line command, and the posting of a return) computes the figure again from all its parts
// here; none adds to or takes from a stored figure.
namespace kv::sales {

// A stored figure read for these computations, with every decimal: its value, or, for a text that
// is no number, the refusal that names it. Only a computation that takes the figure stops at it
// (`get` throws), so a line no command needs never stands in the way.
class ReadFigure {
public:
    ReadFigure() = default;
    ReadFigure(Money value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    // A column of a part's row (amountsql::partFigure).
    static ReadFigure of(const Row& row, const char* column, const char* caption, const QString& action);
    Money get() const {
        if (!fault_) throw fault_.error();
        return value_;
    }

private:
    Money value_;
    Status fault_;
};

// A sales line as its figures are made of it.
struct SoldLine {
    qint64 id = 0;
    QString bill;         // vm_dh
    bool urgent = false;  // an urgent part: it came from no stock row (glid "0")
    ReadFigure quantity, price, cost;    // sl, sxsj, cbj, with every decimal they have
    ReadFigure saleAmount, costAmount;   // sxsj_hj_px, cbj_hj_px: the line's amounts as it shows them
};

// What one line of a posted sales return took back of its sales line.
struct ReturnedGoods {
    qint64 soldLine = 0;
    QString bill;           // the sales bill of that line (vm_dh)
    QString returnNumber;   // vm_dh_th
    ReadFigure refund, cost;  // thdj_hj, cbj_hj, with every decimal
    ReadFigure refundDue;     // the return's kv_ytje (all its lines, to the fen)
    // Whether the return was settled with the bill, as its header's th_fs says ("0"); nullopt for
    // a return posted before the header kept it (see billFigures).
    std::optional<bool> withBill;
};

// The lines of some bills and the lines of their posted returns.
struct SalesParts {
    std::vector<SoldLine> lines;
    std::vector<ReturnedGoods> returned;
};
// Reads them in one statement; with `onlyLines`, only those lines and the return lines of them. A
// figure that is no number stops the command (`action`) that computes with it, naming the part and
// the column; it is never taken as 0.
SalesParts readSalesParts(Database& db, const QStringList& bills, const QString& action, const QList<qint64>* onlyLines = nullptr);

// A sales line's profit, whole: (price − cost) × quantity, less what each posted return of it took
// back (its refund less its cost), however the return was settled. An urgent part's line keeps its
// profit through returns.
Exact lineProfit(const SoldLine& line, const std::vector<ReturnedGoods>& returned);
// The profit of a line entered now (nothing returned of it yet).
Exact newLineProfit(Money quantity, Money price, Money cost);

// How a writer stores a line's profit: a line entered or changed in the bill (the profit as a
// plain number text, "29.0505", "48"), or a line a return was posted against (the "0.00" form,
// every decimal beyond two: "4.85", "3.614327"). The "0.00" twin is the figure rounded once.
enum class ProfitForm { Entered, Returned };
void putLineProfit(Params& line, const Exact& profit, ProfitForm form);

struct BillFigures {
    Money cost, profit;
    bool returnedWithBill = false;  // goods of the bill came back by returns settled with it
};
// The cost and profit of `bill` (a bill of `parts`), each line's share computed once and rounded
// once, then added up:
//  - a line of which no return settled with the bill took anything: its cost amount as it shows it
//    (cbj_hj_px) and its sale amount less that cost (so a bill without such returns is what it has
//    always been: 配件金额 − 配件成本);
//  - a line such returns took goods of: the goods left on it, from every decimal: cost
//    cost × quantity − Σ their cost, profit price × quantity − Σ their refund − that cost, each
//    rounded once to the fen.
// Returns posted before their header kept how they were settled (withBill nullopt) are told by what
// the bill keeps of them: the refunds of the returns settled with it add up to its `returned`
// (kv_thje as stored); the set of those returns whose refunds make that sum counts as settled
// with it (all of them or none where that is the whole answer).
BillFigures billFigures(const SalesParts& parts, const QString& bill, Money returned);
// The header's columns: without goods returned with the bill as the save has always written them
// (the cost as its box shows it, the profit a plain number text), with them in the "0.00" form the
// returns write; each with its "0.00" twin.
void putBillFigures(Params& header, const BillFigures& f);

}  // namespace kv::sales
