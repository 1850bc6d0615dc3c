/*
 * Reads and writes the debt-chasing dates of one sales or repair bill, the bill kind choosing the
 * table. load turns the stored texts into a mode and dates; save checks the choice before it opens
 * a transaction, then writes the log row and the bill row together.
 */
#include "finance/dunningrules.h"

#include "db/database.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv {

namespace {
QString table(DunningRules::Bill b) {
    return b == DunningRules::Bill::Sales ? QStringLiteral("vm64_xsgl_khzl") : QStringLiteral("kv_wxgl_wxd");
}
}  // namespace

DunningRules::Dates DunningRules::load(const Session& s, Bill bill, qint64 id) {
    Dates d;
    const auto row = s.conn().selectOne(QStringLiteral("SELECT nd_sj_bs, nd_sj1, nd_sj2 FROM %1 WHERE id = :id").arg(table(bill)),
                                        {{QStringLiteral("id"), id}});
    if (!row) return d;
    const QString mode = row->text(QStringLiteral("nd_sj_bs"));
    // Any other stored text, the empty one included, reads as mode 0. save refuses 0, so a mode
    // must be picked before anything is written.
    d.mode = mode == QStringLiteral("1") ? 1 : mode == QStringLiteral("2") ? 2 : mode == QStringLiteral("3") ? 3 : 0;
    d.firstText = row->text(QStringLiteral("nd_sj1"));
    d.secondText = row->text(QStringLiteral("nd_sj2"));
    d.first = fmt::parseDate(d.firstText);
    d.second = fmt::parseDate(d.secondText);
    return d;
}

Status DunningRules::save(const Session& s, Bill bill, qint64 id, const Dates& d) {
    if (d.mode < 1 || d.mode > 3) return Status::fail(QStringLiteral("请选择是【具体某一天/某一段日期/某日期以后】追款！"));
    // A date to be written whose picker shows none is asked for; no other date takes its place (a
    // repair order's repayment date is the one-day picker's, in every mode).
    const QString noDate = QStringLiteral("请选择追款日期！");
    const char* const firstBox[] = {"nd_bs1_sj", "nd_bs2_sj1", "nd_bs3_sj1"};
    // The range check above keeps mode - 1 within 0 to 2, the indexes of firstBox.
    if (!d.first.isValid()) return Status::fail(noDate, QLatin1String(firstBox[d.mode - 1]));
    if (d.mode == 2 && !d.second.isValid()) return Status::fail(noDate, QStringLiteral("nd_bs2_sj2"));
    if (bill == Bill::Repair && !d.oneDay.isValid()) return Status::fail(noDate, QStringLiteral("nd_bs1_sj"));
    if (d.mode == 2 && d.second < d.first) return Status::fail(QStringLiteral("追款日期的起止顺序不对，请重新选择！"));
    return capture([&] {
        Transaction tx(s.conn());
        writeLog(s, bill == Bill::Sales ? QStringLiteral("销售应收款结算(设置追款时间)") : QStringLiteral("维修应收款结算(设置追款时间)"));
        Params p{{QStringLiteral("nd_sj_bs"), QString::number(d.mode)}, {QStringLiteral("nd_sj1"), fmt::date(d.first)}};
        // Modes 1 and 3 leave nd_sj2 out of the update, so the row keeps what it held there.
        if (d.mode == 2) p.insert(QStringLiteral("nd_sj2"), fmt::date(d.second));
        if (bill == Bill::Repair) p.insert(QStringLiteral("vm_hzrq"), fmt::date(d.oneDay));
        // Thrown before the commit, so no log row is kept for a bill that is gone.
        if (s.conn().updateRow(table(bill), id, p) == 0) throw Error(QStringLiteral("该单据已不存在，请刷新后再设置！"));
        tx.commit();
    });
}

}  // namespace kv
