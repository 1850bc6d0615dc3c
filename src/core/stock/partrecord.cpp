/*
 * Checks a part record, turns it into the column values of a row, and reads a row back into a
 * record. Each writer goes through partRecordValues, which runs checkPartRecord first and then
 * derives the search codes, price twins and amounts from the record. partRecordOf goes the other
 * way and takes only what a person can edit, since the derived columns are computed again on the
 * next write. updateStockRecord joins these steps with the log and a transaction.
 */
#include "stock/partrecord.h"

#include "db/rowfields.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::stock {

namespace {

// Takes off one leading mark only and returns unmarked text whole: "@@ab" and "ab" both give "ab".
// partRecordValues puts the mark back.
QString withoutCodeMark(const QString& code) { return code.startsWith(QStringLiteral("@@")) ? code.mid(2) : code; }

}  // namespace

// Works in two passes and returns the first failure, so an empty 零件简码 is reported before a
// quantity that is not a number.
Status checkPartRecord(const PartRecord& r) {
    struct Required {
        const QString* text;
        const char* field;
        const char* caption;
    };
    const Required required[] = {
        {&r.ljmc, "ljmc", "零件名称"}, {&r.kcsl, "kcsl", "数量"},     {&r.ckjj, "ckjj", "进货单价"},
        {&r.lsjg, "lsjg", "零售价格"}, {&r.pfjg, "pfjg", "批发价格"}, {&r.tbjg, "tbjg", "调拨价格"},
        {&r.ljjm, "ljjm", "零件简码"},
    };
    for (const Required& q : required)
        if (q.text->trimmed().isEmpty())
            return Status::fail(QString::fromUtf8(q.caption) + QStringLiteral("不能为空！"), QString::fromLatin1(q.field));
    for (const Required& q : required) {
        // Compares addresses, not contents: this skips the two text fields even if another field
        // holds the same characters.
        if (q.text == &r.ljmc || q.text == &r.ljjm) continue;
        const auto m = Money::parse(*q.text);
        if (!m) return Status::fail(QString::fromUtf8(q.caption) + QStringLiteral("必须是数字！"), QString::fromLatin1(q.field));
        // Quantity and prices within the boxes' limits: the line amounts computed from them fit.
        const Status inRange = capture([&] {
            limits::check(*m, q.text == &r.kcsl ? limits::kQuantityDigits : limits::kPriceDigits, QString::fromUtf8(q.caption),
                          QString::fromLatin1(q.field));
        });
        if (!inRange) return inRange;
    }
    return Status::ok();
}

// Each figure is settled once as a text and a value; the text fills its own column, and the value
// feeds the twin and the amounts.
Params partRecordValues(const Session& session, const PartRecord& r, const Row* stored) {
    const Status s = checkPartRecord(r);
    // Must stay ahead of the figures: the parse results below are dereferenced without a test,
    // relying on this check having passed.
    if (!s) throw s.error();
    // A figure nobody typed over: its stored text and every decimal of it. A typed quantity is
    // written as typed; a price as the box shows it, whole (fmt::shownPrice): "12.50", and a price
    // proposed from the catalogue or the stock at "1.2375" is kept "1.2375", never rounded beside
    // the amounts computed from it.
    using Figure = fmt::KeptFigure;
    // Without a stored row the result is nullopt, which differs from a stored text that is empty.
    auto storedText = [stored](const char* column) -> std::optional<QString> {
        if (!stored) return std::nullopt;
        return stored->text(QString::fromLatin1(column));
    };
    auto quantityFigure = [&](const QString& given) {
        // The stored figure wins only if keptFigure accepts the given text as unchanged; otherwise
        // the typed text is trimmed and parsed.
        if (const auto s = storedText("kcsl"))
            if (const auto kept = fmt::keptFigure(given, *s)) return *kept;
        return Figure{given.trimmed(), *Money::parse(given)};
    };
    auto price = [&](const char* column, const QString& given) { return *fmt::shownPrice(given, storedText(column)); };
    const Figure quantity = quantityFigure(r.kcsl);
    const Figure cost = price("ckjj", r.ckjj);
    const Figure retail = price("lsjg", r.lsjg);
    const Figure wholesale = price("pfjg", r.pfjg);
    const Figure transfer = price("tbjg", r.tbjg);
    // The amounts use these unrounded values: 3 at 1.2375 is 3.7125 and is stored as "3.71", where
    // the rounded twin 1.24 would give 3.72.
    const Money q = quantity.value;
    const Money ckjj = cost.value;
    const Money lsjg = retail.value;
    const ParameterSettings& xtcs = session.settings().xtcs;
    // Blank text counts as missing at each step: a typed " " with the setting "50" gives "50",
    // while a typed "0" is kept.
    auto limit = [](const QString& typed, const QString& setting, const char* fallback) {
        if (!typed.trimmed().isEmpty()) return typed.trimmed();
        if (!setting.trimmed().isEmpty()) return setting.trimmed();
        return QString::fromLatin1(fallback);
    };
    // Read once, so that the date and the time stored belong to the same moment even around
    // midnight.
    const QDateTime now = session.clock().now();
    return {
        {QStringLiteral("ljdh"), r.ljdh},
        {QStringLiteral("ljmc"), r.ljmc},
        {QStringLiteral("kcfl"), r.kcfl},
        {QStringLiteral("cx"), r.cx},
        {QStringLiteral("dw"), r.dw},
        {QStringLiteral("cd"), r.cd},
        {QStringLiteral("pmzjf"), r.pmzjf},
        {QStringLiteral("kw"), r.kw},
        {QStringLiteral("bz"), r.bz},
        {QStringLiteral("ljdh_ty"), shortCode(r.ljdh)},
        {QStringLiteral("ljmc_ty"), QStringLiteral("@@") + r.ljjm},
        {QStringLiteral("wbdm"), QStringLiteral("@@") + r.wbdm},
        {QStringLiteral("kcsl"), quantity.text},
        {QStringLiteral("ckjj"), cost.text},
        {QStringLiteral("ckjj_px"), fmt::px(ckjj)},
        {QStringLiteral("jh_zje"), fmt::px(ckjj * q)},
        {QStringLiteral("jh_zje_px"), fmt::px(ckjj * q)},
        {QStringLiteral("lsjg"), retail.text},
        {QStringLiteral("lsjg_px"), fmt::px(lsjg)},
        {QStringLiteral("lsjg_zje"), fmt::px(lsjg * q)},
        {QStringLiteral("lsjg_zje_px"), fmt::px(lsjg * q)},
        {QStringLiteral("pfjg"), wholesale.text},
        {QStringLiteral("pfjg_px"), fmt::px(wholesale.value)},
        {QStringLiteral("tbjg"), transfer.text},
        {QStringLiteral("tbjg_px"), fmt::px(transfer.value)},
        {QStringLiteral("kcsx"), limit(r.kcsx, xtcs.kcsx, "100")},
        {QStringLiteral("kcxx"), limit(r.kcxx, xtcs.kcxx, "1")},
        {QStringLiteral("vm_name"), session.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
    };
}

PartRecord partRecordOf(const Row& row) {
    PartRecord r;
    readTexts(row, r, {{&PartRecord::ljdh, "ljdh"}, {&PartRecord::ljmc, "ljmc"}, {&PartRecord::kcfl, "kcfl"}, {&PartRecord::cx, "cx"},
                       {&PartRecord::dw, "dw"},     {&PartRecord::cd, "cd"},     {&PartRecord::pmzjf, "pmzjf"}, {&PartRecord::kcsl, "kcsl"},
                       {&PartRecord::ckjj, "ckjj"}, {&PartRecord::lsjg, "lsjg"}, {&PartRecord::pfjg, "pfjg"}, {&PartRecord::tbjg, "tbjg"},
                       {&PartRecord::kw, "kw"},     {&PartRecord::kcsx, "kcsx"}, {&PartRecord::kcxx, "kcxx"}, {&PartRecord::bz, "bz"}});
    // The short name code lives in the column ljmc_ty, not in one named after the field.
    r.ljjm = withoutCodeMark(row.text(QStringLiteral("ljmc_ty")));
    r.wbdm = withoutCodeMark(row.text(QStringLiteral("wbdm")));
    return r;
}

void updateStockRecord(const Session& session, qint64 id, const PartRecord& r) {
    // Runs before the log is written, so a record that fails its checks leaves no log entry.
    const Params values = partRecordValues(session, r);
    writeLog(session, QStringLiteral("库存查询(修改)"));
    Database& db = session.conn();
    Transaction tx(db);
    // The count of updated rows shows whether the row was still there; the throw leaves before the
    // commit.
    if (db.updateRow(QStringLiteral("vm64_xsgl_xsd"), id, values) != 1)
        throw Error(QStringLiteral("该库存记录已不存在，修改没有保存！"));
    tx.commit();
}

}  // namespace kv::stock
