#pragma once

#include "db/database.h"
#include "shell/settingscache.h"
#include "stockin/stockinbill.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

namespace kv {

class Session;

namespace stock {

// Which columns make a line's stock row: the part columns ljdh, ljmc, cx, cd whose setting is "1"
// (ljdh alone when none is), plus the storage location kw when its setting is "1", plus the cost
// price ckjj when the cost rule keeps one stock row per price. The parts catalogue record of a
// stock row is found by the same key.
struct StockMatchKey {
    bool ljdh = true, ljmc = false, cx = false, cd = false;
    bool kw = false;
    bool price = false;

    static StockMatchKey fromSettings(const ParameterSettings& xtcs);
    QStringList columns() const;  // in key order: ljdh, ljmc, cx, cd, kw, ckjj
};

// How a matched stock row's cost price changes (setting jjrk); the quantity always adds up.
enum class CostRule {
    Mean,      // "0" 均价入库: the plain mean of the old and the new price (to the fen when neither
               // has more than two decimals, else whole)
    PerPrice,  // "1" 非均价入库: one stock row per price (the price is part of the key)
    Manual,    // "2" 手工入库: the old price stays
};
// "0", "1", "2"; any other value keeps one row per price, as a new database is delivered.
CostRule costRuleOf(const QString& jjrk);

// What a posting did.
struct PostResult {
    int lines = 0;                 // lines posted (each moved stock)
    int newStockRows = 0;          // stock rows made
    int newCatalogueRecords = 0;
    bool paymentRecorded = false;
    bool supplierAdded = false;
    stockin::BillAmounts amounts;  // as stored on the header
    Money bhse_hj, se_hj;          // sums of the lines' tax split (zero without a rate)
};

// 入库: posts a stock-in or transfer-in bill into stock, in ONE transaction that first checks the
// bill is still unposted:
//  - the header gets the window's fields and the amounts of the lines posted, and `kd` "2";
//  - with an invoice type whose rate (looked up now) is not 0, each line gets its tax split;
//  - each open line raises its stock row (found by StockMatchKey) by one UPDATE whose new
//    quantity is arithmetic on the stored one, with the price by CostRule, or makes a new row;
//    the row keeps its price whole (fmt::wholePrice: "12.50", "1.2375") beside its "0.00" twin
//    and is valued from it, rounded once;
//  - the catalogue record of the same key follows the stock row (made when there is none);
//  - the lines that moved stock, and only they, are marked posted (`sfrk` "1");
//  - something paid gives a payables record; a supplier name not on file is added.
// A failure anywhere rolls everything back. Throws Error: the header's checks (check), header
// gone, already posted, no open lines, a quantity or price that is not a number, or the database's
// message.
class StockPosting {
public:
    explicit StockPosting(const Session& session) : s_(session) {}
    // The header's checks of 入库, in their order, before anything is asked or written: an empty
    // date ("入库日期不能为空！", field `vm_rq`); an empty payment method ("【付款方式】不能为空！",
    // field `fkfs`): the reports list a posted bill under its payment method, so none is posted
    // without one (a held bill may lack it).
    static Status check(const stockin::BillHeader& header);
    PostResult post(const QString& number, const stockin::BillHeader& header);

private:
    const Session& s_;
};

}  // namespace stock
}  // namespace kv
