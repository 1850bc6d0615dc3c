/*
 * Turns the rows of an Excel sheet into lines appended to a bill that is not yet posted.
 * importDefinition describes the target columns and what a cell may hold; importRows checks the
 * sheet against it before the transaction opens, so the insert loop can rely on its numbers. The
 * loop fills in what the sheet does not give, and the totals are checked after the last insert and
 * before the commit.
 */
#include "stockin/stockinimport.h"

#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::stockin {

const ImportDefinition& StockInImportRules::importDefinition() {
    auto text = [](const char* combo, const char* label, const char* column) {
        return ImportTarget{QString::fromLatin1(combo), QString::fromUtf8(label), QString::fromLatin1(column)};
    };
    // A quantity or price takes the whole digits its box in the line dialog takes. A price keeps
    // every decimal of its cell; a quantity or a stock limit has at most the four decimals the stock
    // holds, and a cell with more is refused, never rounded to fit.
    auto number = [](const char* combo, const char* label, const char* column, bool notEmpty, int digits, int decimals) {
        // notEmpty is set for the quantity and the purchase price alone: a cell mapped to them has
        // to be filled, while the other prices and the limits may be left blank.
        return ImportTarget{QString::fromLatin1(combo), QString::fromUtf8(label), QString::fromLatin1(column), true, notEmpty, false,
                            digits, decimals};
    };
    const int quantity = limits::kQuantityDigits;
    const int price = limits::kPriceDigits;
    const int quantityDecimals = 4;
    const int everyDecimal = limits::kEveryDecimal;
    static const ImportDefinition definition{
        QStringLiteral("kv_rkgl_excel"),
        {
            text("E_1", "零件编码", "ljdh"),
            ImportTarget{QStringLiteral("E_2"), QStringLiteral("零件名称"), QStringLiteral("ljmc"), false, true, true},
            text("E_3", "货物分类", "kcfl"),
            text("E_4", "车型", "cx"),
            text("E_5", "计量单位", "dw"),
            text("E_6", "产地", "cd"),
            text("E_7", "品牌商标", "pmzjf"),
            number("E_8", "数量", "kcsl", true, quantity, quantityDecimals),
            number("E_9", "进货单价", "ckjj", true, price, everyDecimal),
            number("E_10", "零售价格", "lsjg", false, price, everyDecimal),
            number("E_11", "批发价格", "pfjg", false, price, everyDecimal),
            number("E_12", "调拨价格", "tbjg", false, price, everyDecimal),
            text("E_13", "货位", "kw"),
            number("E_14", "库存上限", "kcsx", false, quantity, quantityDecimals),
            number("E_15", "库存下限", "kcxx", false, quantity, quantityDecimals),
            text("E_16", "备注", "bz"),
        }};
    return definition;
}

int StockInImportRules::importLines(const QString& number, const ImportSheet& sheet, const ColumnMap& map,
                                    const std::optional<limits::TypedAmounts>& typed) {
    const QString n = number.trimmed();
    const QList<ImportRow> rows = importRows(importDefinition(), sheet, map);
    Database& db = s_.conn();
    Transaction tx(db);
    const Params dh{{QStringLiteral(":dh"), n}};
    const auto head = db.selectOne(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh);
    if (n.isEmpty() || !head) throw Error(QStringLiteral("单据【%1】已不存在，不能导入！").arg(n));
    // Only "2" is refused, so a held bill ("1") can still take lines.
    if (head->text(QStringLiteral("kd")) == QStringLiteral("2"))
        throw Error(QStringLiteral("单据【%1】已经入库，不能再导入！").arg(n));
    // Comes after the checks above, so an empty sheet still reports a missing or posted bill.
    // Returning without a commit loses nothing, as nothing has been written yet.
    if (rows.isEmpty()) return 0;

    // The cast makes the maximum numeric: of "9" and "12" it finds 12, and the first new line
    // becomes 13. A bill without lines gives NULL, read as 0, so numbering starts at 1.
    const qint64 last =
        db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), dh).toLongLong();
    // Read once, so that all lines of one import carry the same date and time.
    const QDateTime now = s_.clock().now();
    const QString zero = QStringLiteral("0");
    const QString zeroPx = QStringLiteral("0.00");
    qint64 xh = last;
    for (const ImportRow& row : rows) {
        Params v;
        v.insert(QStringLiteral("vm_dh"), n);
        v.insert(QStringLiteral("xh"), QString::number(++xh));
        const QString ljdh = row.text(QStringLiteral("ljdh"));
        const QString ljmc = row.text(QStringLiteral("ljmc"));
        v.insert(QStringLiteral("ljdh"), ljdh);
        // A row that has the column but an empty cell gets "@@" alone; a row without the column
        // gets a null string.
        v.insert(QStringLiteral("ljdh_ty"), row.has(QStringLiteral("ljdh")) ? QStringLiteral("@@") + ljdh : QString());
        v.insert(QStringLiteral("ljmc"), ljmc);
        v.insert(QStringLiteral("ljmc_ty"), shortCode(ljmc));
        v.insert(QStringLiteral("wbdm"), s_.wubi().code(ljmc));
        for (const char* c : {"kcfl", "cx", "dw", "cd", "pmzjf", "kw", "bz"})
            v.insert(QString::fromLatin1(c), row.text(QString::fromLatin1(c)));

        // A quantity as the cell holds it (four decimals at most, checked above).
        const bool hasQuantity = row.has(QStringLiteral("kcsl"));
        const Money q = row.number(QStringLiteral("kcsl"));
        const QString quantity = hasQuantity ? fmt::amount(q) : zero;
        v.insert(QStringLiteral("kcsl"), quantity);
        v.insert(QStringLiteral("sl_th"), zero);
        // Starts equal to the quantity, as the returned quantity sl_th starts at 0.
        v.insert(QStringLiteral("sl_kts"), quantity);

        // A price as the cell holds it, with every decimal it has ("2.64495"); its twin with two
        // decimals, rounded once from it; the amounts from it, each rounded once.
        auto price = [&](const char* column) {
            const QString c = QString::fromLatin1(column);
            const bool mapped = row.has(c) && !row.text(c).isEmpty();
            const QString text = mapped ? row.numberText(c) : QString();
            // The dereference relies on importRows having refused a cell that is not a number; an
            // empty text never reaches the parser.
            const Money m = text.isEmpty() ? Money() : *Money::parse(text);
            v.insert(c, mapped ? text : zeroPx);
            v.insert(c + QStringLiteral("_px"), fmt::px(m));
            return m;
        };
        const Money ckjj = price("ckjj");
        const Money lsjg = price("lsjg");
        // Called for the two columns each call inserts; no amount is derived from these prices.
        price("pfjg");
        price("tbjg");
        // The full price is multiplied, not its rounded twin: 3 at 2.64495 is 7.93485 and gives
        // 7.93, where 3 at 2.64 would give 7.92.
        v.insert(QStringLiteral("jh_zje"), fmt::px(q * ckjj));
        v.insert(QStringLiteral("jh_zje_px"), fmt::px(q * ckjj));
        v.insert(QStringLiteral("lsjg_zje"), fmt::px(q * lsjg));
        v.insert(QStringLiteral("lsjg_zje_px"), fmt::px(q * lsjg));

        auto limit = [&](const char* column, const char* fallback) {
            const QString c = QString::fromLatin1(column);
            // The fallback also applies to a mapped column whose cell is empty.
            v.insert(c, row.text(c).isEmpty() ? QString::fromLatin1(fallback) : fmt::amount(row.number(c)));
        };
        limit("kcsx", "50");
        limit("kcxx", "1");

        for (const char* c : {"bhsj", "bhsj_px", "bhse", "bhse_px", "se", "se_px", "hsdj", "hsdj_px", "kd", "bs", "sfrk"})
            v.insert(QString::fromLatin1(c), zero);
        v.insert(QStringLiteral("vm_name"), s_.login().currentUser);
        v.insert(QStringLiteral("vm_rq"), fmt::date(now.date()));
        v.insert(QStringLiteral("vm_sj"), fmt::shortTime(now.time()));
        db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), v);
    }
    // The new lines have to be in the table to be counted, and a throw here comes before the
    // commit, so none of them stay.
    requireTotalsInRange(db, n, typed, QStringLiteral("导入"));
    tx.commit();
    return static_cast<int>(rows.size());
}

}  // namespace kv::stockin
