/*
 * Records a part bought in urgently for an order or estimate and supplies the choice lists for its
 * entry. add() writes a parts line and, for a normal line of a repair order, a second record in
 * vm64_xsgl_xsd_jj that points back to that line. Both inserts and the checks around them share
 * one transaction.
 */
#include "repair/repairurgent.h"

#include "repair/repairlines.h"
#include "repair/repairorder.h"
#include "repair/repairtypes.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::repair {

namespace {

void put(Params& p, const char* column, const QString& value) { p.insert(QString::fromLatin1(column), value); }

// Stores an amount twice, as fmt::amount() text in the column and as fmt::px() text in its "_px"
// twin, so the two cannot drift apart.
void putAmount(Params& p, const char* column, const Exact& m) {
    put(p, column, fmt::amount(m));
    put(p, QByteArray(column).append("_px").constData(), fmt::px(m));
}

}  // namespace

qint64 RepairUrgentRules::add(const UrgentPartEntry& e) {
    const QString name = e.ljmc.trimmed();
    if (name.isEmpty()) throw Error(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    const QString number = e.vm_dh.trimmed();
    const bool big = isBigBill(e.mode);
    const QDateTime now = s_.clock().now();
    Database& db = s_.conn();
    Transaction tx(db);
    requireWindowTaken(requireHeader(db, number), e.window);
    // Read inside the transaction that inserts the line, so the numbers are taken and used as one
    // step.
    const auto [xh, wdd] = nextLineNumbers(db, LineKind::Parts, number);
    Params v;
    put(v, "glid", QStringLiteral("0"));
    put(v, "vm_dh", number);
    put(v, "xh", xh);
    put(v, "xh_wdd", wdd);
    put(v, "kd", QStringLiteral("0"));
    put(v, "ljdh", e.ljdh.trimmed());
    put(v, "ljmc", name);
    put(v, "ljmc_ty", shortCode(name));
    put(v, "cx", e.cx.trimmed());
    put(v, "cd", e.cd.trimmed());
    put(v, "dw", e.dw.trimmed());
    put(v, "sl", fmt::amount(e.sl));
    // A BigBillMode line keeps cost and price at zero and carries only billed amounts: quantity 2
    // at kddj 150 gives kdje 300, while ckje, xsje and the profit stay 0.
    const Money cost = big ? Money() : e.nhdj;
    const Money price = big ? Money() : e.sxsj;
    putAmount(v, "ckjj", cost);
    putAmount(v, "ckje", cost * e.sl);
    putAmount(v, "xsdj", price);
    putAmount(v, "xsje", price * e.sl);
    put(v, "kdd_bs", big ? QStringLiteral("是") : QStringLiteral("否"));
    putAmount(v, "kddj", e.kddj);
    putAmount(v, "kdje", e.kddj * e.sl);
    put(v, "hw", kUrgentLocation);
    // Profit comes from the unit prices before any rounding: bought at 50, sold at 80, quantity 3
    // gives 90.
    const Exact profit = big ? Exact() : (e.sxsj - e.nhdj) * e.sl;
    put(v, "kv_pjlr", big ? fmt::px(profit) : fmt::amount(profit));
    put(v, "kv_pjlr_px", fmt::px(profit));
    put(v, "kc_sl", QStringLiteral("0"));  // holds nothing of the stock table
    put(v, "vm_name", s_.login().currentUser);
    put(v, "vm_rq", fmt::date(now.date()));
    put(v, "vm_sj", fmt::time(now.time()));
    const qint64 id = db.insertRow(lineTable(LineKind::Parts), v);

    // Estimates and BigBillMode lines stop at the parts line. For the others glid holds the id of
    // the line just inserted, which is why that insert has to come first.
    if (!isEstimateNumber(number) && !big) {
        Params r;
        put(r, "vm_dh", number);
        put(r, "glid", QString::number(id));
        put(r, "ljdh", e.ljdh.trimmed());
        put(r, "ljdh_ty", shortCode(e.ljdh.trimmed()));
        put(r, "ljmc", name);
        put(r, "ljmc_ty", shortCode(name));
        put(r, "wbdm", s_.wubi().code(name));
        put(r, "cx", e.cx.trimmed());
        put(r, "cd", e.cd.trimmed());
        put(r, "dw", e.dw.trimmed());
        put(r, "kw", kUrgentLocation);
        put(r, "ckjj", fmt::px(e.nhdj));
        put(r, "lsjg", fmt::px(e.sxsj));
        for (const char* c : {"pfjg", "dljg", "tbjg"}) put(r, c, QStringLiteral("0.00"));
        put(r, "nhsl", fmt::amount(e.nhsl));
        put(r, "xssl", fmt::amount(e.sl));
        // What remains of the purchase after this line: 5 bought and 3 used leaves 2.
        put(r, "kcsl", fmt::amount(e.nhsl - e.sl));
        put(r, "nhrq", e.nhrq);
        put(r, "nhr", e.nhr.trimmed());
        put(r, "ghdw", e.ghdw.trimmed());
        put(r, "vm_name", s_.login().currentUser);
        put(r, "vm_rq", fmt::date(now.date()));
        put(r, "vm_sj", fmt::time(now.time()));
        db.insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), r);
    }
    // Runs after the inserts so that the new line is already in the table, and before the commit
    // so that an error thrown here keeps commit() from being reached.
    requireTotalsInRange(db, e.vm_dh, e.typed);
    tx.commit();
    return id;
}

// Each case sets the statement together with the column read from its rows; the two must name the
// same column. Entries come in id order, not alphabetically.
QStringList RepairUrgentRules::list(UrgentList which) const {
    QString sql, column;
    switch (which) {
        case UrgentList::VehicleTypes: sql = QStringLiteral("SELECT cllx FROM vm64_zd_cllx ORDER BY id"), column = QStringLiteral("cllx"); break;
        case UrgentList::Origins: sql = QStringLiteral("SELECT spcd FROM vm64_zd_spcd ORDER BY id"), column = QStringLiteral("spcd"); break;
        case UrgentList::Units: sql = QStringLiteral("SELECT jldw FROM vm64_zd_jldw ORDER BY id"), column = QStringLiteral("jldw"); break;
        case UrgentList::Employees:
            sql = QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id"), column = QStringLiteral("dlxm");
            break;
    }
    QStringList out;
    for (const Row& r : s_.conn().select(sql)) out << r.text(column);
    return out;
}

}  // namespace kv::repair
