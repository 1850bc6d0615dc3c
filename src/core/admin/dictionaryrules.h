#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Session;

// One of the nine dictionaries of the "数据定义" screen: its tab, table, name column, the
// further columns and the object names of its entry panel.
struct DictionaryVariant {
    enum class Extra { None, TaxRate, PartnerKind };

    QString caption;        // tab caption, also the start of its log texts: "发票类型(新增)"
    QString table;          // vm64_zd_fplx
    QString nameColumn;     // fplx; its ShortCode twin is nameColumn + "_ty"
    QString nameLabel;      // label of the name edit and title of its grid column
    QString refreshButton;  // hidden refresh command of the tab: B_fplx
    QString suffix;         // "" or "1" … "8": the entry panel's bz<suffix> and id<suffix>
    Extra extra = Extra::None;

    QString shortCodeColumn() const { return nameColumn + QStringLiteral("_ty"); }
    // The columns of the tab's grid with their titles.
    QList<ListColumn> columns() const;
};

// The nine dictionaries in tab order.
const QList<DictionaryVariant>& dictionaryVariants();

// What the entry panel holds. `shortCode` is the short-code box without the "@@" that the
// stored value carries; `sl` (invoice types) and `khlb` (customer classes) only where they exist.
struct DictionaryEntry {
    QString name;
    QString shortCode;
    QString bz;
    QString sl;
    QString khlb;

    bool operator==(const DictionaryEntry&) const = default;
};

// Adds, changes and deletes the rows of one dictionary. Each command writes its action-log row
// (add and change before they store, so a failed attempt keeps its row; delete after deleting).
class DictionaryRules {
public:
    static const QString kAddFailed;     // "添加数据产生错误，请重新录入！"
    static const QString kChangeFailed;  // "修改数据产生错误，请重新修改！"
    static const QString kRateRange;     // "【税率】必须是0到2000之间的数字！"
    static const QString kRowGone;       // a change whose row no longer exists

    DictionaryRules(Session& session, DictionaryVariant variant) : session_(session), v_(std::move(variant)) {}

    // The checks of 新增 and 修改 before anything is logged or stored: the name is required
    // ("【发票类型】不能为空！", the field being the name edit). 新增 and 修改 also refuse, before
    // they log, an invoice type without a rate (kRateRange, the field `sl`) and a name another row
    // holds ("该付款方式【现金】已存在,请重新输入！"; a class: another class of its kind),
    // compared without blanks around it.
    Status check(const DictionaryEntry& entry) const;
    // Appends a row: the name and "@@" + short code without blanks around them, remark and the tab's
    // further columns (`sl` with `sl_px` = `sl` + "%", or `khlb` trimmed). Returns the new id.
    Result<qint64> add(const DictionaryEntry& entry);
    // Sets the same columns on the row `id`. A row that no longer exists (deleted from another
    // station, or nothing selected) is refused; nothing else is touched. `asRead`: the row as the
    // entry panel read it; a row another station changed since is not overwritten.
    Status change(qint64 id, const DictionaryEntry& entry, const std::optional<DictionaryEntry>& asRead = std::nullopt);
    // Deletes the row `id` (nothing when it is gone), then logs.
    Status remove(qint64 id);

    std::optional<DictionaryEntry> read(qint64 id) const;
    // The tab's list: all rows in the order they were added, sortable by its columns.
    std::unique_ptr<ListQuery> listQuery() const;

    const DictionaryVariant& variant() const { return v_; }

private:
    Params values(const DictionaryEntry& e) const;
    // An invoice type's rate is required.
    Status rateGiven(const DictionaryEntry& entry) const;
    // Whether no row but `id` (0: none) holds the entry's name (a class: of its kind); a row
    // keeps a name it holds.
    Status nameFree(const DictionaryEntry& entry, qint64 id) const;
    void log(const QString& action) const;

    Session& session_;
    DictionaryVariant v_;
};

}  // namespace kv
