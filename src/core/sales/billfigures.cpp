#include "sales/billfigures.h"

#include "db/amountsql.h"
#include "returns/returnrules.h"
#include "text/formats.h"

#include <algorithm>
#include <map>

namespace kv::sales {

namespace {

// A link to a sales line (a return line's or a line's `glid`): its id, 0 for none.
qint64 linkOf(const QString& text) { return text.trimmed().toLongLong(); }

// A figure written whole: the "0.00" form while it has no more than two decimals, else every
// decimal it has.
QString wholeText(const Exact& e) { return e.fitsDecimals(2) ? e.fixed(2) : fmt::amount(e); }

// The returns of a bill, each once, in the order of their numbers, with how each was settled; a
// return posted before its header kept that is told by the refunds the bill keeps (see billFigures).
std::map<QString, bool> settledWithBill(const SalesParts& parts, const QString& bill, Money returned) {
    std::map<QString, const ReturnedGoods*> returns;
    for (const ReturnedGoods& r : parts.returned)
        if (r.bill == bill) returns.emplace(r.returnNumber, &r);
    std::map<QString, bool> out;
    std::vector<const ReturnedGoods*> unknown;
    for (const auto& [number, r] : returns) {
        if (r->withBill) out[number] = *r->withBill;
        else unknown.push_back(r);
    }
    if (unknown.empty()) return out;
    // What the bill took of the unmarked returns: its refunds less those of the marked returns
    // settled with it. All of them, none, or the first set (in the order of their numbers) whose
    // refunds make it; where none does (a return deleted since, say), all of them while the bill
    // keeps any refund.
    Money left = returned;
    for (const auto& [number, r] : returns)
        if (r->withBill.value_or(false)) left -= r->refundDue.get();
    std::vector<Money> due;
    Money all;
    for (const ReturnedGoods* r : unknown) {
        due.push_back(r->refundDue.get());
        all += due.back();
    }
    std::vector<bool> taken(unknown.size(), left > Money());
    if (left.isZero() || left == all) {
        taken.assign(unknown.size(), !left.isZero());
    } else if (unknown.size() <= 16) {
        for (unsigned mask = 1; mask < (1u << unknown.size()); ++mask) {
            Money sum;
            for (std::size_t i = 0; i < unknown.size(); ++i)
                if (mask & (1u << i)) sum += due[i];
            if (sum != left) continue;
            for (std::size_t i = 0; i < unknown.size(); ++i) taken[i] = (mask & (1u << i)) != 0;
            break;
        }
    }
    for (std::size_t i = 0; i < unknown.size(); ++i) out[unknown[i]->returnNumber] = taken[i];
    return out;
}

}  // namespace

ReadFigure ReadFigure::of(const Row& row, const char* column, const char* caption, const QString& action) {
    ReadFigure f;
    f.fault_ = capture([&] { f.value_ = amountsql::partFigure(row, QString::fromLatin1(column), QString::fromUtf8(caption), action); });
    return f;
}

SalesParts readSalesParts(Database& db, const QStringList& bills, const QString& action, const QList<qint64>* onlyLines) {
    QVariantList numbers;
    for (const QString& b : bills)
        if (!numbers.contains(b)) numbers << b;
    // The same columns from both tables: the lines' prices and amounts, the return lines' refund
    // and cost with their return's number, mark and refund due.
    const QString none = QStringLiteral("CAST(NULL AS TEXT)");
    // One bill (a save, a return) by its number, which the server plans by the index on it; several
    // as one list of values.
    auto read = [&](const QString& sql, const QString& column, const QString& mark) {
        if (numbers.size() == 1)
            return returns::ListRead{sql.arg(none, column + QStringLiteral(" = ") + mark), {}, {{mark, numbers.first()}}};
        return returns::ListRead{sql.arg(none, column + QStringLiteral(" IN (%1)")), numbers, {}};
    };
    const QList<returns::ListRead> reads{
        read(QStringLiteral("SELECT 1 AS k, id, vm_dh, glid, ljdh, ljmc, sl, sxsj AS price, cbj AS cost, sxsj_hj_px AS sale_px, "
                            "cbj_hj_px AS cost_px, %1 AS th, %1 AS th_fs, %1 AS due FROM vm64_xsgl_xsd_kd WHERE %2"),
             QStringLiteral("vm_dh"), QStringLiteral(":sp_lines")),
        read(QStringLiteral("SELECT 2 AS k, l.id AS id, l.vm_dh AS vm_dh, l.glid AS glid, l.ljdh AS ljdh, l.ljmc AS ljmc, l.sl AS sl, "
                            "l.thdj_hj AS price, l.cbj_hj AS cost, %1 AS sale_px, %1 AS cost_px, h.vm_dh_th AS th, h.th_fs AS th_fs, "
                            "h.kv_ytje AS due FROM vm64_xsgl_xsd_kd_th l JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = l.vm_dh_th "
                            "WHERE %2 AND h.kd = '1'"),
             QStringLiteral("l.vm_dh"), QStringLiteral(":sp_returned"))};
    SalesParts parts;
    auto figure = [&action](const Row& r, const char* column, const char* caption) { return ReadFigure::of(r, column, caption, action); };
    for (const Row& r : returns::selectTogether(db, reads)) {
        const bool line = r.value(QStringLiteral("k")).toInt() == 1;
        if (onlyLines && !onlyLines->contains(line ? r.id() : linkOf(r.text(QStringLiteral("glid"))))) continue;
        if (line) {
            SoldLine l;
            l.id = r.id();
            l.bill = r.text(QStringLiteral("vm_dh"));
            l.urgent = linkOf(r.text(QStringLiteral("glid"))) == 0;
            l.quantity = figure(r, "sl", "数量");
            l.price = figure(r, "price", "销售单价");
            l.cost = figure(r, "cost", "进货单价");
            l.saleAmount = figure(r, "sale_px", "销售金额");
            l.costAmount = figure(r, "cost_px", "成本金额");
            parts.lines.push_back(l);
        } else {
            ReturnedGoods g;
            g.soldLine = linkOf(r.text(QStringLiteral("glid")));
            g.bill = r.text(QStringLiteral("vm_dh"));
            g.returnNumber = r.text(QStringLiteral("th"));
            g.refund = figure(r, "price", "退货金额");
            g.cost = figure(r, "cost", "成本金额");
            g.refundDue = figure(r, "due", "应退金额");
            const QString mark = r.text(QStringLiteral("th_fs")).trimmed();
            if (!mark.isEmpty()) g.withBill = mark == QStringLiteral("0");
            parts.returned.push_back(g);
        }
    }
    std::sort(parts.lines.begin(), parts.lines.end(), [](const SoldLine& a, const SoldLine& b) { return a.id < b.id; });
    return parts;
}

Exact lineProfit(const SoldLine& line, const std::vector<ReturnedGoods>& returned) {
    Exact profit = (line.price.get() - line.cost.get()) * line.quantity.get();
    if (line.urgent) return profit;
    for (const ReturnedGoods& r : returned)
        if (r.soldLine == line.id) profit -= Exact(r.refund.get() - r.cost.get());
    return profit;
}

Exact newLineProfit(Money quantity, Money price, Money cost) {
    SoldLine line;
    line.quantity = quantity;
    line.price = price;
    line.cost = cost;
    return lineProfit(line, {});
}

void putLineProfit(Params& line, const Exact& profit, ProfitForm form) {
    line.insert(QStringLiteral("kv_pjlr"), form == ProfitForm::Entered ? fmt::amount(profit) : wholeText(profit));
    line.insert(QStringLiteral("kv_pjlr_px"), fmt::px(profit));
}

BillFigures billFigures(const SalesParts& parts, const QString& bill, Money returned) {
    const std::map<QString, bool> withBill = settledWithBill(parts, bill, returned);
    BillFigures f;
    for (const SoldLine& l : parts.lines) {
        if (l.bill != bill) continue;
        Money refund, cost;
        bool taken = false;
        for (const ReturnedGoods& r : parts.returned) {
            if (r.soldLine != l.id || r.bill != bill) continue;
            const auto it = withBill.find(r.returnNumber);
            if (it == withBill.end() || !it->second) continue;
            refund += r.refund.get();
            cost += r.cost.get();
            taken = true;
        }
        if (!taken) {
            f.cost += l.costAmount.get();
            f.profit += l.saleAmount.get() - l.costAmount.get();
            continue;
        }
        const Exact costLeft = l.cost.get() * l.quantity.get() - Exact(cost);
        const Exact saleLeft = l.price.get() * l.quantity.get() - Exact(refund);
        f.cost += costLeft.rounded(2);
        f.profit += (saleLeft - costLeft).rounded(2);
        f.returnedWithBill = true;
    }
    return f;
}

void putBillFigures(Params& header, const BillFigures& f) {
    header.insert(QStringLiteral("kv_cbj"), f.returnedWithBill ? fmt::px(f.cost) : fmt::amount(f.cost.rounded(2)));
    header.insert(QStringLiteral("kv_cbj_px"), fmt::px(f.cost));
    header.insert(QStringLiteral("kv_pjlr"), f.returnedWithBill ? fmt::px(f.profit) : fmt::amount(f.profit));
    header.insert(QStringLiteral("kv_pjlr_px"), fmt::px(f.profit));
}

}  // namespace kv::sales
