#pragma once

#include "db/database.h"
#include "db/listquery.h"
#include "sales/salesbill.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace sales {

// An urgent part (急件) is fetched from outside for one bill instead of being taken from stock.
// On the bill it is a line with `glid` "0" and location "JJ**" that touches no stock row; beside
// it, except on quotations, a record in vm64_xsgl_xsd_jj keeps what was fetched, what was sold
// and what is left over (`kcsl` = fetched - sold). Records of sales bills and of repair orders
// share the table; the line ids of both can coincide, so a record is always found by bill number
// together with `glid`.
extern const QString kUrgentLocation;  // "JJ**"

// 销售急件: what the dialog hands over, as typed. Quantities are whole numbers (empty is "0"),
// prices amount texts (empty is 0), `nhrq` "yyyy-MM-dd".
struct UrgentEntry {
    QString ljdh, ljmc, cx, cd, dw;
    QString sl;    // sold on the bill
    QString sxsj;  // real sale price
    QString kddj;  // billed price
    QString nhsl;  // fetched
    QString nhdj;  // purchase unit price
    QString nhrq, nhr, ghdw;
};

struct UrgentLineResult {
    qint64 lineId = 0;
    qint64 recordId = 0;  // 0 on a quotation
};

// Which records a handling list shows.
enum class UrgentState {
    Waiting,      // 待处理急件: not handled, something left over (more than 0)
    NothingLeft,  // 免处理急件: not handled, nothing left over (0, or less where more was sold than fetched)
    Handled,      // 已处理急件: left-over booked into stock
    All,          // 全部急件
    Open,         // every record not handled (the return page)
};

struct UrgentFilter {
    UrgentState state = UrgentState::Waiting;
    QString ljdh;  // contained in the part code
    QString ljmc;  // contained in the name or its ShortCode; WubiCode containing "@@" + text
};

// The two lists of the handling screen: 急件入库 (booking into stock) and 急件退货 (dropping).
enum class UrgentPage { StockIn, Return };
std::unique_ptr<ListQuery> urgentQuery(Database& db, UrgentPage page);
Filter urgentFilter(const UrgentFilter& f);

// The rules of urgent parts: the bill's urgent line with its record, and the handling of the
// records (booking the left-over into stock, dropping records). Each command is one transaction.
// None writes an action-log row except the line entry ("销售单(急件)" and the like).
class UrgentPartRules {
public:
    explicit UrgentPartRules(const Session& session) : s_(session) {}

    // --- the lists of the dialog, in `id` order ---
    QStringList vehicleModels() const;
    QStringList origins() const;
    QStringList units() const;
    QStringList employees() const;  // vm64_users with kv_yhbs "0"

    // 确定 of 销售急件: appends the urgent line to the bill (next line number, no stock row read or
    // changed) and, unless the bill is a quotation, its record; writes "<kind>(急件)". Throws
    // Error: empty part name (field `ljmc`), a quantity or price that is not a number, the bill
    // gone.
    // `typed`: the header amounts of the bill window (see SalesBillRules::requireTotalsInRange);
    // `window`: its header (see SalesBillRules::requireWindowTaken).
    UrgentLineResult addUrgentLine(const QString& number, const UrgentEntry& e,
                                   const std::optional<limits::TypedAmounts>& typed = std::nullopt,
                                   const std::optional<SalesHeader>& window = std::nullopt);

    // 单个入库: books the left-over of one waiting record into stock as a new stock row (never
    // merged with another), adds the part to the catalogue when no record has its code and name,
    // and marks the record handled. False when the record is gone or already handled. Throws Error
    // when nothing is left over (0 or less): no stock row of 0 or below is ever made.
    bool bookIntoStock(qint64 recordId);
    // 全部入库: every record not yet handled that has something left over. Returns how many. Throws
    // Error, with nothing booked, when a waiting record's left-over is no number (named).
    int bookAllIntoStock();
    // 单个删除 / 全部删除 (every record of the table, handled or not).
    void deleteRecord(qint64 recordId);
    int deleteAll();
    // Whether a record is handled ("1").
    bool isHandled(qint64 recordId) const;

private:
    void book(Database& db, const Row& record);
    const Session& s_;
};

}  // namespace sales
}  // namespace kv
