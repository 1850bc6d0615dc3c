#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

// The customer file and the supplier file are one design in two variants.
enum class PartnerKind { Customer, Supplier };

// What differs between the two files.
struct PartnerVariant {
    PartnerKind kind;
    QString table;        // kv_khgl_khda / kv_khgl_gysda
    QString copyTable;    // where a ticked `gysbs` copies the partner: the other file
    bool copyWithCredit;  // the copy is a customer: credit limit "0" / "0.00"
    QString classKind;    // kv_jbxx_khlb.khlb of the classes offered: "客户" / "供应商"
    QString noun;         // "客户" / "供应商": labels 客户名称, 客户代码, 客户类别 ...
    QString caption;      // "客户档案": window captions and action-log names
    QString listName;     // TForm_khgl_khda / TForm_khgl_gysda
    QString dialogName;   // TForm_khgl_khda_lrxg / TForm_khgl_gysda_lrxg
    QString gridName;     // DBGridEh_kh / DBGridEh_gys
    QString copyFlagText; // caption of the `gysbs` box: "也是供应商" / "也是客户"
    QString addRight, editRight, deleteRight, printRight, exportRight;

    QString nameLabel() const { return noun + QStringLiteral("名称"); }
    QString codeLabel() const { return noun + QStringLiteral("代码"); }
    QString classLabel() const { return noun + QStringLiteral("类别"); }
};

const PartnerVariant& partnerVariant(PartnerKind kind);

// One row of a partner file as the dialog shows it: the ShortCode boxes hold the code without "@@".
struct PartnerRecord {
    qint64 id = 0;  // 0: a new partner
    QString khmc, khmc_ty, khdm, khlb, lxr, lxr_ty, lxdh, cz, yb, email, wz, gsdz, sh, khyh, khzh, bz;
    bool tzwl = false;   // 停止往来
    bool gysbs = false;  // also in the other file

    bool operator==(const PartnerRecord&) const = default;
};

// The filter fields of the list.
struct PartnerFilter {
    bool exact = false;
    QString khmc, khdm, khlb, lxr, lxdh;
};

// Rules of the customer and supplier files: list, filter, load, save with the duplicate test and
// the copy into the other file, delete. Each command writes its action-log row.
class PartnerFileRules {
public:
    PartnerFileRules(Session& session, PartnerKind kind);
    const PartnerVariant& variant() const { return v_; }

    // The list of the file: newest first (the whole file) or oldest first (a query).
    std::unique_ptr<ListQuery> listQuery(bool newestFirst) const;
    // The conditions of the filter fields; blanks around the typed texts do not count.
    static Filter filter(const PartnerFilter& f);
    // The classes offered in the class combos.
    QStringList classes() const;

    std::optional<PartnerRecord> load(qint64 id) const;
    // The row whose name is `name` (a bill's partner); nothing when the file has none.
    std::optional<PartnerRecord> findByName(const QString& name) const;

    // Saves a new partner (id 0) or changes the row `id`; returns the row's id. Fails, before
    // anything is written or logged, on an empty name or ShortCode and on a name another row has.
    // Writes the log row "<caption>(新增)" / "(修改)", then in one transaction the row and, when
    // `gysbs` is ticked and the other file has no row of this name, the copy there. A database
    // failure leaves neither and reports kSaveFailed; a row deleted meanwhile is not re-created.
    // `asRead`: the row as the dialog was opened on it; when another station changed it since,
    // nothing is written and the failure says so.
    Result<qint64> save(const PartnerRecord& r, const std::optional<PartnerRecord>& asRead = std::nullopt);
    // Deletes the row and writes "<caption>(删除)".
    Status remove(qint64 id);

    static const QString kSaveFailed;  // "添加数据产生错误，请重新录入！"

private:
    Session& s_;
    const PartnerVariant& v_;
};

}  // namespace kv
