#pragma once

#include "db/listquery.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class Session;

namespace inventory {

// The stock-take (库存盘点, numbers "PD…"): a record of counted against booked quantities, stock
// row by stock row. Header `vm64_kcgl_pdd` (`kd` "0" placeholder, "1" saved), lines
// `vm64_kcgl_pdd_kd`. A stock-take never changes the stock table.

// One counted line: book quantity and counted quantity with the differences.
//  yks (盈亏数) = sl − sjs (positive when less was found than booked)
//  yke (盈亏额) = (sl − sjs) × jhdj
//  jhdj_hj (进货金额) = jhdj × sl (the book value)
struct CountedLine {
    Money sl, sjs, jhdj;
    Money yks() const { return sl - sjs; }
    Exact yke() const { return (sl - sjs) * jhdj; }
    Exact jhdjHj() const { return jhdj * sl; }
};

struct StockTakeTotals {
    int lines = 0;
    Money zcs, sjs, yks, yke, jhdj_hj;
};

// The header fields of the window.
struct StockTakeHeader {
    QString vm_rq;  // 盘点日期 yyyy-MM-dd ("" when empty)
    QString vm_pdfw, vm_pdsm, vm_zg, vm_jbr;
};

// A saved stock-take as its print and the history show it.
struct StockTakePrint {
    QString vm_dh, vm_rq, vm_pdfw, vm_pdsm, vm_zg, vm_jbr, vm_name;
    QString vm_zcs, vm_sjs, vm_yks, vm_yke;  // the totals as stored
    struct Line {
        QString ljdh, ljmc, cx, cd, kw, dw, sl, sjs, yks, yke;
    };
    std::vector<Line> lines;
};

// The filters of the stock-take history (盘点查询).
struct StockTakeSearch {
    bool exact = false;
    QString vm_dh, vm_zg, vm_jbr;
    QDate from, to;
};

// The filters of the part picker (盘点配件查询).
struct StockPickSearch {
    bool exact = false;
    QString ljdh, ljmc, cx;
};

class StockTakeRules {
public:
    explicit StockTakeRules(const Session& session) : s_(session) {}

    QStringList staff() const;          // 主管 / 经办人: employees (kv_yhbs "0") by id
    QStringList vehicleModels() const;  // the picker's 车型

    // --- the bill ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const;
    StockTakeTotals totals(const QString& number) const;
    // 选择: appends a line for the stock row `stockId` with the counted quantity `counted` (book
    // quantity and price read from the row now). Throws Error "实际数必须是数字！" (field sjs)
    // for a count that is not a number, or when the stock row is gone; nothing is written then.
    qint64 pick(const QString& number, qint64 stockId, const QString& counted);
    // 删除: deletes one line of the stock-take.
    void deleteLine(const QString& number, qint64 lineId);
    // Saves the header (`kd` "1") with the fields, the operator and the totals of the lines.
    // Throws Error: empty date ("【盘点日期】不能为空！", field vm_rq), header gone. With a
    // `logAction` the log row "盘点单(<logAction>)" is written in the same transaction, so a
    // stock-take is never saved without its log row, nor logged without being saved.
    void save(const QString& number, const StockTakeHeader& h, const QString& logAction = QString());
    // Closing with 否: deletes the lines and the header of the number in one transaction.
    void discard(const QString& number);
    // Closing without lines: deletes the placeholder. False when the stock-take has lines.
    bool abandon(const QString& number);
    QString newNumber();  // the next PD number with its placeholder
    void log(const QString& action) const;  // "盘点单(<action>)"

    // --- the picker ---
    std::unique_ptr<ListQuery> pickerQuery() const;  // posted stock rows by name
    static Filter pickerFilter(const StockPickSearch& s);

    // --- the history ---
    std::unique_ptr<ListQuery> headersQuery() const;  // saved stock-takes, by number descending
    std::unique_ptr<ListQuery> historyLinesQuery() const;
    static Filter historyFilter(const StockTakeSearch& s);
    static Filter linesOf(const QString& number);
    // Deletes a saved stock-take with its lines in one transaction and writes "盘点查询(删除)".
    void deleteStockTake(const QString& number);
    void historyLog(const QString& action) const;  // "盘点查询(<action>)"

    // The stock-take as printed: the stored header totals and the lines in entry order.
    StockTakePrint printData(const QString& number) const;

private:
    const Session& s_;
};

// The stored forms of the totals: quantities as general decimal text, money rounded to two
// decimals without trailing zeros ("12.5", "0").
QString quantityText(Money m);
QString moneyText(Money m);

}  // namespace inventory
}  // namespace kv
