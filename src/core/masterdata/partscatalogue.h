#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;
struct ParameterSettings;

// One record of the parts catalogue as the dialog shows it: `ljjm` and `wbdm` are the ShortCode
// and WubiCode boxes without "@@", prices are the texts of the price boxes.
struct CataloguePart {
    qint64 id = 0;  // 0: a new record
    QString ljdh, ljmc, ljjm, wbdm, kcfl, cx, dw, cd, pmzjf;
    QString ckjj, lsjg, pfjg, tbjg;
    QString kw, kcsx, kcxx, bz;

    bool operator==(const CataloguePart&) const = default;
};

// The filter fields of the catalogue list.
struct CatalogueFilter {
    bool exact = false;
    QString ljdh, ljmc, cx, cd, kcfl;
};

// Rules of the parts catalogue vm64_ljzldy.
class PartsCatalogueRules {
public:
    explicit PartsCatalogueRules(Session& session) : s_(session) {}

    static const QString kCaption;  // "零件资料定义"

    // A combo of the dialog and the dictionary that fills it.
    struct Dictionary {
        QString box, table, column;
    };
    static const QList<Dictionary>& dictionaries();
    // The values of the dictionary of a combo (`kcfl`, `cx`, `dw`, `cd`, `kw`), in the order added.
    QStringList dictionary(const QString& box) const;

    // The list, newest first; prices shown with two decimals.
    std::unique_ptr<ListQuery> listQuery() const;
    static Filter filter(const CatalogueFilter& f);
    // The condition of the empty list shown before the first query.
    static Filter nothing();

    // The record of the dialog; its prices by priceText, so a stored price that is no number shows
    // as it stands.
    std::optional<CataloguePart> load(qint64 id) const;

    // The columns two records must share, with the cost price, to count as the same part: those
    // of `ljdh`, `ljmc`, `cx`, `cd` whose match flag is "1", the part code alone when none is.
    static QStringList duplicateKey(const ParameterSettings& settings);
    // cost × factor with two decimals, exact; "" when the factor is empty or not a number, or the
    // cost is not a number.
    static QString proposedPrice(const QString& cost, const QString& factor);
    // A price as the dialog shows it and the save stores it: whole (fmt::wholePrice: "12.50",
    // "12.345"), an empty text "0.00"; a stored text that is no number ("询价") as it stands, never
    // "0.00" (the save refuses it).
    static QString priceText(const QString& box);
    // The stock limits stored for the boxes: the box, else the configured default, else 100 / 1.
    QString upperLimit(const QString& box) const;
    QString lowerLimit(const QString& box) const;

    // Saves a new record (id 0) or changes the record `id`. Fails before anything is written on an
    // empty name or ShortCode and on another record with the same key and the same cost price
    // (whole prices compared as numbers). Each price is stored as priceText shows it beside its
    // "0.00" twin; on an edit a price nobody typed over keeps its stored text. Writes
    // "零件资料定义(新增)" / "(修改)", then the record; an edit keeps the recorded quantity `kcsl`. A
    // record deleted meanwhile is not re-created.
    // `asRead`: the record as the dialog was opened on it; a record changed since is not overwritten.
    Result<qint64> save(const CataloguePart& r, const std::optional<CataloguePart>& asRead = std::nullopt);
    Status remove(qint64 id);

    static const QString kDuplicate;   // "     该零件资料定义已存在，请重新输入！"
    static const QString kSaveFailed;  // "添加数据产生错误"

private:
    Session& s_;
};

}  // namespace kv
