#pragma once

#include "db/error.h"
#include "db/listquery.h"
#include "masterdata/excelimport.h"

#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Session;

// One reference price as the dialog shows it; amounts are the texts of the amount boxes.
struct ReferencePrice {
    qint64 id = 0;  // 0: a new price
    QString khmc, ljdh, ljmc, cbdj, xsdj, sl, cx, cd;

    bool operator==(const ReferencePrice&) const = default;
};

// The search fields of the list.
struct PriceFilter {
    bool exact = false;
    QString khmc, ljdh, ljmc;
};

// Reference prices (零件参考价格): the account set's table kv_jbxx_ljckje, each row mirrored into
// kv_jbxx_ljckje_all of the main database (session.connAll()), where the rows of every account set
// lie together, told apart by `data_bs` (the account set's database) and linked by `glid` (the
// row's id in its own set). Every command writes both tables: the account set's row and its shared
// copy, each database in one transaction, so a failure leaves neither half behind. These commands
// write no action-log rows.
class ReferencePriceRules {
public:
    explicit ReferencePriceRules(const Session& session) : s_(session) {}

    static const QString kCaption;     // "零件参考价格"
    static const QString kNameEmpty;   // "【零件名称】不能为空！"
    // The Excel import of prices: eight targets, map in kv_jbxx_ljckje_excel.
    static const ImportDefinition& importDefinition();

    // The account set's prices; no order of their own (entry order until a title is clicked).
    std::unique_ptr<ListQuery> listQuery() const;
    // Each non-empty field adds its condition: customer and part code equal (exact) or contain the
    // text; the part name matches its name, ShortCode or WubiCode.
    static Filter filter(const PriceFilter& f);

    std::optional<ReferencePrice> load(qint64 id) const;
    // The id of the shared copy of the price `id` of this account set; 0 when there is none.
    qint64 sharedId(qint64 id) const;

    // Saves a new price (id 0) or changes the price `id`, with its shared copy. Fails before
    // anything is written on an empty part name (field `ljmc`) or an amount that is not a number;
    // an empty quantity or price is "0". An edit of a price deleted meanwhile changes nothing and
    // fails; a shared copy that went missing is made again. Returns the price's id. `asRead`: the
    // price as the dialog was opened on it; a price another station changed since is not
    // overwritten (nothing is written, the failure says so).
    Result<qint64> save(const ReferencePrice& p, const std::optional<ReferencePrice>& asRead = std::nullopt);
    // Deletes the price and its shared copy.
    Status remove(qint64 id);
    // Deletes every price of the account set and this account set's shared copies (only those).
    // Returns the number of prices deleted.
    Result<int> removeAll();

    // The price row writer of the Excel import: one price and its shared copy per sheet row, the
    // whole sheet in one transaction per database. A target left unmapped leaves its column empty
    // (NULL), except the three amounts, which are then "0". Rows must have a part name; amounts
    // must be numbers within what the dialog's boxes take (an empty amount is "0"). Throws Error or ImportRefused with nothing written.
    // Returns the number of prices added.
    int importSheet(const ImportSheet& sheet, const ColumnMap& map);

private:
    const Session& s_;
};

}  // namespace kv
