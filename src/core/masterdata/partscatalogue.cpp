/*
 * Keeps the parts catalogue: it builds the list and its filter, loads a part into dialog form, and
 * saves or deletes it. Prices pass through priceText both when loaded and when saved, so the
 * dialog, the duplicate test and the stored row work on the same form of a number. A save first
 * checks required texts and figures, since the duplicate test and the price conversion rely on
 * checked numbers. It then logs, and repeats the duplicate test inside the transaction that writes
 * the row. System settings choose the duplicate key and supply missing stock limits.
 */
#include "masterdata/partscatalogue.h"

#include "db/amountsql.h"
#include "db/rowcheck.h"
#include "masterdata/dictionaries.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/money.h"
#include "text/searchcodes.h"

namespace kv {

const QString PartsCatalogueRules::kCaption = QStringLiteral("零件资料定义");
const QString PartsCatalogueRules::kDuplicate = QStringLiteral("     该零件资料定义已存在，请重新输入！");
const QString PartsCatalogueRules::kSaveFailed = QStringLiteral("添加数据产生错误");

// Each entry gives the dialog box, then the table and the column its choices come from. The box
// names are also column names of the catalogue table. The list is built once, on first use, and
// then shared.
const QList<PartsCatalogueRules::Dictionary>& PartsCatalogueRules::dictionaries() {
    static const QList<Dictionary> d{
        {QStringLiteral("kcfl"), QStringLiteral("vm64_zd_hwfl"), QStringLiteral("flmmc")},
        {QStringLiteral("cx"), QStringLiteral("vm64_zd_cllx"), QStringLiteral("cllx")},
        {QStringLiteral("dw"), QStringLiteral("vm64_zd_jldw"), QStringLiteral("jldw")},
        {QStringLiteral("cd"), QStringLiteral("vm64_zd_spcd"), QStringLiteral("spcd")},
        {QStringLiteral("kw"), QStringLiteral("vm64_zd_cksz"), QStringLiteral("ckmc")},
    };
    return d;
}

QStringList PartsCatalogueRules::dictionary(const QString& box) const {
    for (const Dictionary& d : dictionaries())
        if (d.box == box) return dictionaryValues(s_.conn(), d.table, d.column);
    // A box without a dictionary gets an empty list rather than an error.
    return {};
}

std::unique_ptr<ListQuery> PartsCatalogueRules::listQuery() const {
    using A = ListColumn::Align;
    const QList<ListColumn> cols{
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 150},
        {QStringLiteral("cx"), QStringLiteral("车型"), 70},
        {QStringLiteral("cd"), QStringLiteral("产地"), 55},
        {QStringLiteral("dw"), QStringLiteral("单位"), 45, A::Center, false, false, false, {}, QStringLiteral("合计")},
        {QStringLiteral("ckjj"), QStringLiteral("进货单价"), 75, A::Right, true, true},
        {QStringLiteral("lsjg"), QStringLiteral("零售价格"), 75, A::Right, true},
        {QStringLiteral("pfjg"), QStringLiteral("批发价格"), 75, A::Right, true},
        {QStringLiteral("tbjg"), QStringLiteral("调拨价格"), 75, A::Right, true},
        {QStringLiteral("bz"), QStringLiteral("备注"), 110},
    };
    // Prices shown "0.00", rounded exactly as Money rounds (no floating point on the way).
    QString select = QStringLiteral("id, ljdh, ljmc, cx, cd, dw");
    // Each rounded expression is given the name of its own column again, so that the list columns
    // declared above still find their values under "ckjj", "lsjg" and so on.
    for (const char* c : {"ckjj", "lsjg", "pfjg", "tbjg"})
        select += QStringLiteral(", %1 AS %2").arg(amountsql::px(QString::fromLatin1(c)), QString::fromLatin1(c));
    select += QStringLiteral(", bz");
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_ljzldy"), cols, QStringLiteral("id DESC"), select);
}

// Texts are trimmed first. The part name is treated apart from the other fields because its fuzzy
// search also looks into two code columns.
Filter PartsCatalogueRules::filter(const CatalogueFilter& in) {
    Filter f;
    f.field(in.exact, QStringLiteral("ljdh"), in.ljdh.trimmed());
    const QString name = in.ljmc.trimmed();
    if (in.exact) {
        // An exact search leaves the name and both codes to the common name condition; only the
        // fuzzy one needs a condition written out here.
        f.name(true, name, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
    } else if (!name.isEmpty()) {
        // Fuzzy: the name or its ShortCode contain the text; the WubiCode begins with it.
        f.raw(QStringLiteral("ljmc_ty LIKE :ljmc_in ESCAPE '\\' OR ljmc LIKE :ljmc_in ESCAPE '\\' OR wbdm LIKE :ljmc_wb ESCAPE '\\'"),
              {{QStringLiteral("ljmc_in"), likeContains(name)}, {QStringLiteral("ljmc_wb"), likePrefix(QStringLiteral("@@") + name)}});
    }
    f.field(in.exact, QStringLiteral("cx"), in.cx.trimmed());
    f.field(in.exact, QStringLiteral("cd"), in.cd.trimmed());
    f.field(in.exact, QStringLiteral("kcfl"), in.kcfl.trimmed());
    return f;
}

// A filter for an empty list: id 0 marks a part not yet saved, so no stored row meets the
// condition.
Filter PartsCatalogueRules::nothing() {
    Filter f;
    f.raw(QStringLiteral("id = 0"));
    return f;
}

std::optional<CataloguePart> PartsCatalogueRules::load(qint64 id) const {
    const auto row = s_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy WHERE id = :id"), {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    auto t = [&](const char* c) { return row->text(QLatin1String(c)); };
    CataloguePart p;
    p.id = row->id();
    p.ljdh = t("ljdh");
    p.ljmc = t("ljmc");
    // Both codes are shown without "@"; save puts "@@" in front again. Leaving out either step
    // would double the prefix or lose it.
    p.ljjm = QString(t("ljmc_ty")).remove(QLatin1Char('@'));
    p.wbdm = QString(t("wbdm")).remove(QLatin1Char('@'));
    p.kcfl = t("kcfl");
    p.cx = t("cx");
    p.dw = t("dw");
    p.cd = t("cd");
    p.pmzjf = t("pmzjf");
    // Prices are normalised here, so a blank stored price reaches the dialog as "0.00". save
    // compares records through load as well, so stored texts that give the same price text count
    // as unchanged.
    p.ckjj = priceText(t("ckjj"));
    p.lsjg = priceText(t("lsjg"));
    p.pfjg = priceText(t("pfjg"));
    p.tbjg = priceText(t("tbjg"));
    p.kw = t("kw");
    p.kcsx = t("kcsx");
    p.kcxx = t("kcxx");
    p.bz = t("bz");
    return p;
}

// Collects the columns whose setting is "1", in the fixed order given here. With ljdh and cx set
// to "1" the key is ljdh plus cx, and two parts may then share a code if their cx differs.
QStringList PartsCatalogueRules::duplicateKey(const ParameterSettings& p) {
    QStringList key;
    const std::pair<const char*, const QString*> flags[] = {{"ljdh", &p.ljdh}, {"ljmc", &p.ljmc}, {"cx", &p.cx}, {"cd", &p.cd}};
    for (const auto& [column, flag] : flags)
        if (*flag == QStringLiteral("1")) key << QString::fromLatin1(column);
    // With no column chosen the part code alone is the key; an empty key would leave only the cost
    // price to tell parts apart.
    if (key.isEmpty()) key << QStringLiteral("ljdh");
    return key;
}

// Multiplies cost by factor and gives two decimals: cost "10" and factor "1.2" propose "12.00". A
// blank factor, or a text that is no number, proposes nothing, which differs from proposing a
// price of zero.
QString PartsCatalogueRules::proposedPrice(const QString& cost, const QString& factor) {
    if (factor.trimmed().isEmpty()) return {};
    const auto f = Money::parse(factor);
    const auto c = Money::parse(cost);
    if (!f || !c) return {};
    return fmt::px(*c * *f);
}

// Blank becomes "0.00" and a number gets its whole-price form. Other text passes through
// unchanged, so callers that need a number must run checkFigures first.
QString PartsCatalogueRules::priceText(const QString& box) {
    if (box.trimmed().isEmpty()) return QStringLiteral("0.00");
    if (const auto m = Money::parse(box)) return fmt::wholePrice(*m);
    return box;  // no number: shown as it stands, for the save to refuse until it is typed over
}

// The typed limit wins, then the one in the settings, then "100". With an empty box and a setting
// of "50" the part is saved with "50".
QString PartsCatalogueRules::upperLimit(const QString& box) const {
    if (!box.trimmed().isEmpty()) return box.trimmed();
    const QString configured = s_.settings().xtcs.kcsx.trimmed();
    return configured.isEmpty() ? QStringLiteral("100") : configured;
}

// Same order of choice as upperLimit, ending at "1".
QString PartsCatalogueRules::lowerLimit(const QString& box) const {
    if (!box.trimmed().isEmpty()) return box.trimmed();
    const QString configured = s_.settings().xtcs.kcxx.trimmed();
    return configured.isEmpty() ? QStringLiteral("1") : configured;
}

namespace {

// The prices and the stock limits within the limits of the system's price and quantity boxes.
Status checkFigures(const CataloguePart& r) {
    // Holds a pointer to the text in the record, so the table below is valid only while that
    // record lives.
    struct Figure {
        const QString* text;
        const char* field;
        const char* caption;
        int digits;
    };
    const Figure figures[] = {
        {&r.ckjj, "ckjj", "进货单价", limits::kPriceDigits}, {&r.lsjg, "lsjg", "零售价格", limits::kPriceDigits},
        {&r.pfjg, "pfjg", "批发价格", limits::kPriceDigits}, {&r.tbjg, "tbjg", "调拨价格", limits::kPriceDigits},
        {&r.kcsx, "kcsx", "库存上限", limits::kQuantityDigits}, {&r.kcxx, "kcxx", "库存下限", limits::kQuantityDigits},
    };
    for (const Figure& f : figures) {
        // Blank is allowed: a blank price is saved as "0.00" and a blank limit is replaced by
        // upperLimit or lowerLimit.
        if (f.text->trimmed().isEmpty()) continue;
        const auto m = Money::parse(*f.text);
        if (!m) return Status::fail(QString::fromUtf8(f.caption) + QStringLiteral("必须是数字！"), QString::fromLatin1(f.field));
        // limits::check reports by throwing; capture turns that into a Status, so the first figure
        // out of range ends the loop with its caption and field.
        const Status inRange =
            capture([&] { limits::check(*m, f.digits, QString::fromUtf8(f.caption), QString::fromLatin1(f.field)); });
        if (!inRange) return inRange;
    }
    return Status::ok();
}

// Another record with the same key and the same cost price, compared as numbers.
bool duplicateOf(Database& db, const QStringList& key, const CataloguePart& r) {
    QStringList conditions;
    Params params;
    for (const QString& column : key) {
        // The last branch stands for cd without testing for it. A column added to duplicateKey
        // needs a branch here, or it would be compared with the place of origin.
        const QString value = column == QStringLiteral("ljdh") ? r.ljdh
                              : column == QStringLiteral("ljmc") ? r.ljmc
                              : column == QStringLiteral("cx")   ? r.cx
                                                                 : r.cd;
        // An equals test in SQL does not match NULL, so an empty value is looked for both as NULL
        // and as ''. Two parts without a cx thus agree in that column.
        if (value.isEmpty()) {
            conditions << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(checkedIdentifier(column));
        } else {
            // Column names become part of the SQL text and go through checkedIdentifier; the
            // values are bound, for example cx as :k_cx.
            conditions << QStringLiteral("%1 = :k_%1").arg(checkedIdentifier(column));
            params.insert(QStringLiteral("k_") + column, value);
        }
    }
    // Keeps an edited part from being its own duplicate; a new part has id 0 and excludes no
    // stored row.
    conditions << QStringLiteral("id <> :self");
    params.insert(QStringLiteral("self"), r.id);
    // The cost as the save stores it, whole ("1.2375" is no duplicate of a record at 1.24), as a
    // number (checked before: a number, or empty for 0); a stored cost that is no number equals none.
    const Money cost = fmt::shownPrice(PartsCatalogueRules::priceText(r.ckjj))->value;
    // The cost belongs to the test: with ljdh as the key, the same code at cost 10 and at cost 12
    // makes two permitted records, while "10" and "10.00" are the same cost.
    conditions << amountsql::compareFigures(QStringLiteral("ckjj"), QStringLiteral("="), amountsql::figureParam(QStringLiteral(":cost")));
    params.insert(QStringLiteral("cost"), cost.text());
    return db.selectOne(QStringLiteral("SELECT id FROM vm64_ljzldy WHERE ") + conditions.join(QStringLiteral(" AND ")) +
                            QStringLiteral(" LIMIT 1"),
                        params)
        .has_value();
}

}  // namespace

Result<qint64> PartsCatalogueRules::save(const CataloguePart& r, const std::optional<CataloguePart>& asRead) {
    if (r.ljmc.isEmpty()) return Error(QStringLiteral("零件名称不能为空！"), QStringLiteral("ljmc"));
    if (r.ljjm.isEmpty()) return Error(QStringLiteral("零件简码不能为空！"), QStringLiteral("ljjm"));
    // Must stay ahead of duplicateOf and the price loop, which both dereference converted prices.
    if (const Status s = checkFigures(r); !s) return s.error();
    Database& db = s_.conn();
    // Read once, so that both duplicate tests of this save use the same key even if the settings
    // change in between.
    const QStringList key = duplicateKey(s_.settings().xtcs);
    try {
        // Tested before logging, so a duplicate found here leaves no log row.
        if (duplicateOf(db, key, r)) return Error(kDuplicate, QStringLiteral("ljdh"));
        writeLog(s_, kCaption + (r.id != 0 ? QStringLiteral("(修改)") : QStringLiteral("(新增)")));

        Transaction tx(db);
        // Repeated inside the transaction, because another station may have saved the same part
        // since the first test.
        if (duplicateOf(db, key, r)) return Error(kDuplicate, QStringLiteral("ljdh"));
        if (const Status same = unchangedSinceRead(asRead, r.id, [&](qint64 id) { return load(id); }, changedMeanwhile(QStringLiteral("零件资料"))); !same)
            return same.error();
        // The clock is read once, so the date and time stamps belong to the same moment even
        // around midnight.
        const QDateTime now = s_.clock().now();
        Params values{
            {QStringLiteral("ljdh"), r.ljdh},
            {QStringLiteral("ljmc"), r.ljmc},
            {QStringLiteral("ljdh_ty"), shortCode(r.ljdh)},
            {QStringLiteral("ljmc_ty"), QStringLiteral("@@") + r.ljjm},
            {QStringLiteral("wbdm"), QStringLiteral("@@") + r.wbdm},
            {QStringLiteral("kcfl"), r.kcfl},
            {QStringLiteral("cx"), r.cx},
            {QStringLiteral("dw"), r.dw},
            {QStringLiteral("cd"), r.cd},
            {QStringLiteral("pmzjf"), r.pmzjf},
            {QStringLiteral("kw"), r.kw},
            {QStringLiteral("kcsx"), upperLimit(r.kcsx)},
            {QStringLiteral("kcxx"), lowerLimit(r.kcxx)},
            {QStringLiteral("bz"), r.bz},
            {QStringLiteral("vm_name"), s_.login().currentUser},
            {QStringLiteral("vm_rq"), fmt::date(now.date())},
            {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
        };
        // Each price as its box shows it, whole, beside its "0.00" twin; on an edit a price nobody
        // typed over keeps its stored text ("12.345", "12.5").
        const auto stored = r.id == 0 ? std::nullopt
                                      : db.selectOne(QStringLiteral("SELECT ckjj, lsjg, pfjg, tbjg FROM vm64_ljzldy WHERE id = :id"),
                                                     {{QStringLiteral("id"), r.id}});
        const std::pair<const char*, const QString*> prices[] = {{"ckjj", &r.ckjj}, {"lsjg", &r.lsjg}, {"pfjg", &r.pfjg}, {"tbjg", &r.tbjg}};
        for (const auto& [column, box] : prices) {
            const QString c = QString::fromLatin1(column);
            // The box text goes through priceText first, so a blank box is saved as "0.00". A new
            // part has no stored text to keep, and std::nullopt says so.
            const auto price = fmt::shownPrice(priceText(*box), stored ? std::optional(stored->text(c)) : std::nullopt);
            values.insert(c, price->text);
            // Both columns come from the same price and must be written together: a price kept as
            // "12.5" gets "12.50" in its _px column.
            values.insert(c + QStringLiteral("_px"), fmt::px(price->value));
        }
        qint64 id = r.id;
        if (id == 0) {
            // Only a new part starts with a kcsl of 0. An edit leaves the column out, so the value
            // already stored is not reset.
            values.insert(QStringLiteral("kcsl"), QStringLiteral("0"));
            id = db.insertRow(QStringLiteral("vm64_ljzldy"), values);
        } else if (db.updateRow(QStringLiteral("vm64_ljzldy"), id, values) == 0) {
            // The update met no row with this id. The function leaves without a commit and does
            // not insert the part anew.
            return Error(QStringLiteral("该零件资料已不存在（可能已被其他用户删除），修改没有保存！"));
        }
        tx.commit();
        return id;
    } catch (const DbError&) {
        // Covers database errors from the first duplicate test up to the commit, and reports them
        // all with one general message.
        return Error(kSaveFailed);
    }
}

// The log row is written after the DELETE, so a failed deletion is not logged; an id that no
// longer exists deletes nothing but is logged. Errors come back as a Status.
Status PartsCatalogueRules::remove(qint64 id) {
    return capture([&] {
        s_.conn().exec(QStringLiteral("DELETE FROM vm64_ljzldy WHERE id = :id"), {{QStringLiteral("id"), id}});
        writeLog(s_, kCaption + QStringLiteral("(删除)"));
    });
}

}  // namespace kv
