#pragma once

#include "text/entrylimits.h"

#include "db/database.h"
#include "db/listquery.h"
#include "repair/repairorder.h"
#include "repair/repairtypes.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace repair {

// A labour line as the dialog 维修项目－开单 holds it (id 0: a new line).
struct LabourEntry {
    qint64 id = 0;
    QString vm_dh, mode;                 // document number, mode text (正常开单 / 开大单)
    QString wxxmbm, wxxmmc, wxxmmc_ty;
    QString bzgs, tcbl;                  // as typed / copied from the catalogue
    Money gsf, kdgs;                     // amount typed (real), billed amount
    std::optional<limits::TypedAmounts> typed;  // the header amounts the window shows
    std::optional<OrderHeader> window;          // the header it shows (see requireWindowTaken)
};

// A parts line from stock as the dialogs 维修配件－开单 / －修改 hold it.
struct PartsEntry {
    qint64 id = 0;                       // the line (edit); 0 when adding
    qint64 glid = 0;                     // the stock row issued from (add)
    QString vm_dh, mode;
    QString ljdh, ljmc, ljmc_ty, cx, cd, dw;
    Money sl, xsdj, kddj;
    Money cbdj;                          // edit of an urgent line: its unit cost
    std::optional<limits::TypedAmounts> typed;  // the header amounts the window shows
    std::optional<OrderHeader> window;          // the header it shows (see requireWindowTaken)
};

// An other-item line as the dialog 其它项目－开单 holds it.
struct OtherEntry {
    qint64 id = 0;
    QString vm_dh, mode;
    QString qtxmdm, qtxmmc, qtxmmc_ty;
    Money je, kdje;
    std::optional<limits::TypedAmounts> typed;  // the header amounts the window shows
    std::optional<OrderHeader> window;          // the header it shows (see requireWindowTaken)
};

// The fields a line dialog opens with, by the names of its fields.
using DialogFields = QMap<QString, QString>;

// The LastPriceHint: the last amount charged for the same item to the same vehicle.
struct LastPrice {
    QString amount;  // the twin "0.00" of the line
    QString number;  // the document it was charged on
};

// The line dialogs of repair orders and estimates: labour, parts from stock, other items, and
// the dispatch of mechanics. Each command is one transaction: the line numbers are made under the
// write lock, and a parts line and its stock move are written together or not at all. Every
// command first finds the document's header inside its transaction and refuses, with the message
// of the document's save ("维修单【…】已不存在…"), a line under a number voided or deleted elsewhere.
//
// Stock: a parts line of a repair order (number not "GJ...") in normal mode lowers its stock row's
// `kcsl` by one UPDATE whose new quantity is computed in SQL from the stored one, and records the
// quantity it holds in `kc_sl`; an edit re-books the difference against `kc_sl`; a delete or void
// (RepairOrderRules) gives `kc_sl` back. BigBillMode lines and estimate lines hold nothing.
class RepairLineRules {
public:
    explicit RepairLineRules(const Session& session) : s_(session) {}

    // Appends (id 0) or changes a labour line. Returns its id. Throws Error: empty code
    // ("【项目代码】不能为空！", wxxmbm) or name ("【项目名称】不能为空！", wxxmmc), a commission
    // percentage that is no number (the item and 【提成比例】 named), line gone.
    qint64 saveLabour(const LabourEntry& e);
    // Appends a parts line issued from stock row `glid`. Throws Error: empty name
    // ("【零件名称】不能为空！", ljmc), quantity not above 0 ("【销售数量】不能为空！", sl), a stock
    // row that no longer exists, a figure of it that is no number: its retail price (offered as the
    // line's prices), and on a normal line its cost and, when stock moves, its quantity.
    qint64 addPart(const PartsEntry& e);
    // Changes a parts line and re-books the difference of quantity. Same checks as addPart; the
    // line's own cost must be a number.
    void editPart(const PartsEntry& e);
    // Appends or changes an other-item line. Throws Error: empty name ("【项目名称】不能为空！", qtxmmc).
    qint64 saveOther(const OtherEntry& e);
    // Dispatch: the mechanic of a labour line. False when the line is gone; Error when its
    // document is gone, and (before anything is written) when `window`, the header the order's
    // window holds, is refused as any line command's (see requireWindowTaken).
    bool assignMechanic(qint64 lineId, const QString& mechanic, const std::optional<OrderHeader>& window = std::nullopt);

    // A stored line (for the edit dialogs).
    std::optional<Row> line(LineKind kind, qint64 id) const;

    // --- what the dialogs open with ---
    // The add dialog of a catalogue item chosen in a picker (Labour or Other): labour wxxmbm,
    // wxxmmc, wxxmmc_ty, bzgs, gsf, kdgs (the item's amount), tcbl; other items qtxmdm, qtxmmc,
    // qtxmmc_ty, je, kdje (the item's amount). nullopt when the item is gone.
    // The add dialog of a stock row chosen for document `number` in `mode`: id, ljdh, ljmc, ljmc_ty,
    // cx, cd, dw, ckjj, hw, xsdj and kddj (the row's retail price), sl "1". Error: the row is gone.
    // The edit dialog of a stored line: its own texts and figures, kdd_bs its mode text (parts also
    // cbdj = ckjj and sl_old = sl). nullopt when the line is gone.
    // A figure the dialog would offer or the line would be computed with that is no number ("询价",
    // "面议") is refused with Error naming the item, part or line and the column, never offered as
    // 0; an empty one reads 0. A stock row is refused for what addPart refuses.
    std::optional<DialogFields> catalogueOffer(LineKind kind, qint64 id) const;
    DialogFields stockOffer(qint64 stockId, const QString& number, const QString& mode) const;
    std::optional<DialogFields> lineForEdit(LineKind kind, qint64 id) const;

    // LastPriceHint of a plate: labour by item name, parts by stock row (`key` = glid; the edited
    // line `exceptLine` is left out), other items by item name. nullopt without a plate or a row.
    std::optional<LastPrice> lastPrice(LineKind kind, const QString& plate, const QString& key, qint64 exceptLine = 0) const;

    // --- the pickers ---
    // Labour catalogue kv_zd_wxxm, other-item catalogue kv_zd_qtxm, stock vm64_xsgl_xsd and the
    // mechanics kv_zd_wxry, newest first.
    std::unique_ptr<ListQuery> catalogueQuery(LineKind kind) const;  // Labour or Other
    std::unique_ptr<ListQuery> stockQuery() const;
    std::unique_ptr<ListQuery> mechanicsQuery() const;
    // 查询 of a catalogue or stock picker: code contains; name (or its ShortCode) contains; both;
    // neither = the latest rows (labour 200, stock 100, other items all): `limit` tells how many.
    static Filter pickerFilter(LineKind kind, const QString& code, const QString& name, int* limit);
    // Typing in one box searches by that box alone: the code box by code, the name box by name,
    // ShortCode or WubiCode ("@@" + text on the stock).
    static Filter typedFilter(LineKind kind, bool codeBox, const QString& text);
    // Dispatch search: code contains; name or its ShortCode contains; both; neither = all.
    static Filter mechanicFilter(const QString& code, const QString& name);

private:
    const Session& s_;
};

// The next line numbers of a document's table: xh = highest xh + 1, xh_wdd = highest xh_wdd of
// the normal lines + 1 (compared as numbers; "1" for the first).
std::pair<QString, QString> nextLineNumbers(Database& db, LineKind kind, const QString& number);

}  // namespace repair
}  // namespace kv
