#pragma once

#include "db/listquery.h"
#include "stock/partrecord.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class Session;

namespace inventory {

// The filters of the stock query (库存查询) and the stock edit (库存修改). Empty texts add nothing;
// an invalid date is an unticked box.
struct StockSearch {
    bool exact = false;
    QString ljdh, ljmc, kcfl, cx, cd, kw, pmzjf;
    QString more, less;  // 库存数量 大于 / 小于 (digits)
    QDate from, to;      // 入库日期: both -> between (inclusive), one -> that day

    // The search the screens hold before the first 查询: it lists nothing.
    static StockSearch nothing();
    bool isNothing() const { return nothing_; }

private:
    bool nothing_ = false;
};

// The conditions of a stock search on vm64_xsgl_xsd, every typed value bound.
//  精确查询: code = text or ShortCode = "@@" + text; name = text or ShortCode / WubiCode = "@@" + text;
//           class, model, origin, location, brand equal the text.
//  模糊查询: code or its ShortCode begin with the text (the ShortCode after "@@"); name or its
//           ShortCode begin with it, or "@@" + text occurs in the WubiCode; the others contain it.
Filter stockFilter(const StockSearch& s);

// Count, total quantity and the two values of a selection, summed exactly in SQL.
struct StockTotals {
    qint64 rows = 0;
    Money quantity;  // Σ kcsl
    Exact purchase;  // Σ ckjj × kcsl, exact: each total is rounded once, where it is shown
    Exact sales;     // Σ lsjg × kcsl
    Exact margin() const { return sales - purchase; }
    // False when a stored figure that is no number kept the totals from being formed: the footers
    // then show their captions and no figures.
    bool known = true;
};

// The four factors of 库存查询调价, as typed.
struct PriceFactors {
    QString ckjj, lsjg, pfjg, tbjg;
};

// The field group the stock edit may change (选择修改项目).
enum class EditGroup { None, Origin, Model, Price, Location, All };
// "cd", "cx", "jg", "kw", "qb" and "" for none.
EditGroup editGroupOf(const QString& mode);
QString modeOf(EditGroup g);
// The object names of the dialog's fields of a group (all fields for All, none for None).
QStringList editableFields(EditGroup g);

// One line of the stock list print.
struct StockListRow {
    QString ljdh, ljmc, cx, cd, kcsl, dw, ckjj_px, lsjg_px, kw;
};

class StockQueryRules {
public:
    explicit StockQueryRules(const Session& session) : s_(session) {}

    // The stock grid (17 columns, newest row first). With `totals` the footer row carries the
    // count, the quantity and the three values under their captions (库存查询); without, no footer
    // (库存修改).
    std::unique_ptr<ListQuery> stockQuery(const StockTotals* totals = nullptr) const;
    // The totals of a selection. A caller that has counted its rows already (the grid) passes the
    // count, which is then not asked again.
    StockTotals totals(const Filter& f, std::optional<qint64> rows = std::nullopt) const;
    // The footer texts the totals give, by column of the stock grid: the count, the quantity and
    // the three values.
    static QList<std::pair<int, QString>> totalsFooters(const StockTotals& t);

    // The drop-downs of the filters, in id order.
    QStringList goodsClasses() const;
    QStringList vehicleModels() const;
    QStringList origins() const;
    QStringList locations() const;
    QStringList units() const;

    // 删除: deletes one stock row and writes the log row "库存查询(删除)". Nothing else changes.
    void deleteRow(qint64 id);
    void log(const QString& action) const;  // "库存查询(<action>)"

    // 库存查询调价: the checks of the factors (message and field of the first empty or bad one).
    static Status checkFactors(const PriceFactors& f);
    // Re-prices every row of the selection from its present purchase price (the base): ckjj =
    // base × f1, lsjg = base × f2, pfjg = base × f3, tbjg = base × f4, with the amounts over the
    // row's quantity and the "0.00" twins. ONE UPDATE with the arithmetic in SQL, in one
    // transaction; nothing else of a row changes. Returns the rows re-priced.
    int reprice(const Filter& selection, const PriceFactors& f);

    // The rows of the stock list print in the chosen order (field one of ljdh, ljmc, cx, cd, kcsl,
    // dw, ckjj, lsjg, kw, id). With `totals`, the totals of these rows, summed exactly as they are
    // read (the list print's own, as totals() forms them): a quantity or price that is no number
    // stops it naming the part and the column ("…，不能打印！"), never added as 0.
    std::vector<StockListRow> listRows(const Filter& selection, const QString& sortField, bool descending,
                                       StockTotals* totals = nullptr) const;

    // 库存修改 / 库存查询【修改】: writes the group's fields of the stock row `id` as typed, with the
    // amounts (ckjj × kcsl, lsjg × kcsl) recomputed in SQL and who wrote it when; the other
    // columns keep what the row holds now. `asRead` holds the fields as the dialog was opened on
    // them (column -> text): when a field the group writes no longer holds that (another station
    // changed it meanwhile, a sale lowered the quantity), nothing is written and Error says so.
    // The checks are those of the stock record (零件名称 … 零件简码). Writes the log row `logText`
    // first. Throws Error when a check fails or the row no longer exists.
    void updateRow(qint64 id, EditGroup group, const stock::PartRecord& typed, const Params& asRead,
                   const QString& logText = QStringLiteral("库存修改(修改)"));

private:
    const Session& s_;
};

}  // namespace inventory
}  // namespace kv
