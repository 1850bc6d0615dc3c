#pragma once

#include "db/listquery.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kv {

class Database;

namespace stockin {

// --- supplier look-ups (by name, by contact) ---
enum class SupplierSearch { ByName, ByContact };
// The supplier file with the fields a look-up hands back (khmc, khmc_ty, lxr, lxr_ty, lxdh, khdm),
// newest first. By name the list shows 供应商名称; by contact 联系人 and 供应商名称.
std::unique_ptr<ListQuery> supplierQuery(Database& db, SupplierSearch by);
// By name: khmc or khmc_ty contains the text, or wbdm is "@@" + text. By contact: lxr or lxr_ty
// contains it. Codes ignore letter case. An empty text gives no rows (`all` lists every supplier).
Filter supplierFilter(SupplierSearch by, const QString& text, bool all = false);

// --- part searches of the stock-in bill ---
enum class PartSource { Catalogue, Stock };
// The part search dialog's list over the catalogue or the stock rows (the quantity column only
// for stock), newest first; the inline search of the entry panel lists fewer columns by name.
std::unique_ptr<ListQuery> partSearchQuery(Database& db, PartSource source);
std::unique_ptr<ListQuery> entrySearchQuery(Database& db, PartSource source);

struct PartFilter {
    QString ljdh, ljmc, cx, cd, kcfl;
    bool exact = false;
};
// The part search dialog: exact = equal, fuzzy = begins with (codes) / contains; the code also
// through its ShortCode, the name through ShortCode and WubiCode.
Filter partSearchFilter(const PartFilter& f);
// The entry panel: a code typed into 零件编码 finds codes beginning with it; a name typed into
// 零件名称 finds names beginning with it, ShortCodes beginning with "@@" + text, or the exact
// WubiCode "@@" + text.
Filter entrySearchFilter(bool byCode, const QString& text);

// --- reopen of a held bill ---
struct HeldBillFilter {
    bool stockIn = true;      // "RK" numbers, else "RDB"
    QString currentNumber;    // never listed
    QString rkdh, lxr, wldw;
    bool exact = false;
    bool useFrom = false, useTo = true;
    QDate from, to;
};
// Held bills (`kd` "1") that were saved: a placeholder of a bill still being entered in some
// window has no amounts and is never listed. Newest first.
std::unique_ptr<ListQuery> heldBillsQuery(Database& db);
Filter heldBillsFilter(const HeldBillFilter& f);

}  // namespace stockin
}  // namespace kv
