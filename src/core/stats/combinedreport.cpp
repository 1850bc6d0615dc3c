#include "stats/combinedreport.h"

#include "db/amountsql.h"

#include "db/collation.h"
#include "db/database.h"
#include "db/error.h"
#include "db/listquery.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QSqlQuery>

namespace kv::stats {

namespace {


// One section: where its rows come from (a derived table with plain column names) and how a
// row is shown. Goods sections list lines (amounts `a`, `b`), settlement sections headers.
struct SectionDef {
    CombinedSection section;
    const char* heading;
    bool goods;
    const char* source;
    const char* state;
    std::array<const char*, 9> titles;  // columns 1 to 9
};

const std::array<SectionDef, kCombinedSections>& sections() {
    static const std::array<SectionDef, kCombinedSections> all = {{
        {CombinedSection::Purchase, "[采购入库]", true,
         "(SELECT h.id AS hid, h.vm_dh AS dh, h.vm_fplx AS vm_fplx, h.vm_rq AS vm_rq, h.wldw AS wldw, COALESCE(h.vm_fkfs, '') AS vm_fkfs, "
         "h.kd AS h_kd, k.xh AS xh, k.id AS lid, k.ljdh AS ljdh, k.ljmc AS ljmc, k.jh_zje AS a, NULL AS b "
         "FROM vm64_rkgl_rkd_kd k JOIN vm64_rkgl_danju h ON h.vm_dh = k.vm_dh) AS t",
         "CAST(h_kd AS INTEGER) = 2",
         {"单据编号", "发票类型", "日期", "单位名称", "零件编码", "零件名称", "成本", "金额", "利润"}},
        {CombinedSection::Sales, "[销售出库]", true,
         "(SELECT h.id AS hid, h.vm_dh AS dh, h.vm_fplx AS vm_fplx, h.vm_rq AS vm_rq, h.wldw AS wldw, COALESCE(h.vm_fkfs, '') AS vm_fkfs, "
         "h.kd AS h_kd, k.xh AS xh, k.id AS lid, k.ljdh AS ljdh, k.ljmc AS ljmc, k.cbj_hj AS a, k.sxsj_hj AS b "
         "FROM vm64_xsgl_xsd_kd k JOIN vm64_xsgl_khzl h ON h.vm_dh = k.vm_dh) AS t",
         // A quotation moves neither goods nor money: only sales and transfer-out bills count.
         "CAST(h_kd AS INTEGER) = 1 AND dh NOT LIKE 'BJ%'",
         {"单据编号", "发票类型", "日期", "单位名称", "零件编码", "零件名称", "成本", "销售", "利润"}},
        {CombinedSection::SalesReturn, "[销售退货]", true,
         "(SELECT h.id AS hid, h.vm_dh_th AS dh, h.vm_fplx AS vm_fplx, h.vm_rq AS vm_rq, h.wldw AS wldw, COALESCE(h.vm_fkfs, '') AS vm_fkfs, "
         "h.kd AS h_kd, k.xh AS xh, k.id AS lid, k.ljdh AS ljdh, k.ljmc AS ljmc, NULL AS a, k.thdj_hj AS b "
         "FROM vm64_xsgl_xsd_kd_th k JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = k.vm_dh_th) AS t",
         "CAST(h_kd AS INTEGER) = 1",
         {"单据编号", "发票类型", "日期", "单位名称", "零件编码", "零件名称", "成本", "金额", "利润"}},
        {CombinedSection::StockInReturn, "[入库退货]", true,
         "(SELECT h.id AS hid, h.vm_dh_th AS dh, h.vm_fplx AS vm_fplx, h.vm_rq AS vm_rq, h.wldw AS wldw, COALESCE(h.vm_fkfs, '') AS vm_fkfs, "
         "h.kd AS h_kd, k.xh AS xh, k.id AS lid, k.ljdh AS ljdh, k.ljmc AS ljmc, NULL AS a, k.thdj_hj AS b "
         "FROM vm64_rkgl_rkd_kd_th k JOIN vm64_rkgl_khzl_th h ON h.vm_dh_th = k.vm_dh_th) AS t",
         "CAST(h_kd AS INTEGER) = 1",
         {"单据编号", "发票类型", "日期", "单位名称", "零件编码", "零件名称", "成本", "金额", "利润"}},
        {CombinedSection::Receivable, "[应收款结算]", false,
         "(SELECT id AS hid, vm_dh AS dh, vm_fplx, vm_rq, wldw, COALESCE(vm_fkfs, '') AS vm_fkfs, kd AS h_kd, kv_pjje AS p5, kv_ysfy AS yf, "
         "kv_yhje AS yh, kv_ysje AS p7, kv_ssje AS p8, kv_sqje AS p9 FROM vm64_xsgl_khzl) AS t",
         "h_kd = '1' AND dh NOT LIKE 'BJ%'",
         {"单据编号", "发票类型", "日期", "单位名称", "配件金额", "运费/优惠", "应收金额", "已收金额", "尚欠金额"}},
        {CombinedSection::Payable, "[应付款结算]", false,
         "(SELECT id AS hid, vm_dh AS dh, vm_fplx, vm_rq, wldw, COALESCE(vm_fkfs, '') AS vm_fkfs, kd AS h_kd, vm_pjzje AS p5, vm_yf AS yf, "
         "vm_yhje AS yh, vm_yfje AS p7, vm_sfje AS p8, vm_sqje AS p9 FROM vm64_rkgl_danju) AS t",
         "h_kd = '2'",
         {"单据编号", "发票类型", "日期", "单位名称", "配件金额", "运费/优惠", "应付金额", "已付金额", "尚欠金额"}},
    }};
    return all;
}

Filter filterOf(const SectionDef& d, const CombinedSearch& s) {
    Filter f;
    f.raw(QString::fromLatin1(d.state));
    if (d.goods) {
        f.field(s.exact, QStringLiteral("ljdh"), s.ljdh);
        f.field(s.exact, QStringLiteral("ljmc"), s.ljmc);
    }
    f.field(s.exact, QStringLiteral("wldw"), s.wldw);
    // The invoice type is found inside the stored one whichever button is chosen.
    f.chosenName(false, QStringLiteral("vm_fplx"), s.fplx);
    const QString day = QStringLiteral("vm_rq");
    if (s.from.isValid() && s.to.isValid()) {
        f.dateFrom(day, s.from);
        f.dateTo(day, s.to);
    } else if (s.from.isValid()) {
        f.equals(day, fmt::date(s.from));
    } else if (s.to.isValid()) {
        f.equals(day, fmt::date(s.to));
    }
    return f;
}

// A stored amount of a row: ",0.00"; a text that is no number as it is stored.
QString amountCell(const QVariant& v) { return fmt::moneyCell(v.toString(), true); }

// The exact sums of one section per payment method.
struct Sums {
    Money a, b, p5, yf, yh, p7, p8, p9;
    Sums& operator+=(const Sums& o) {
        a += o.a, b += o.b, p5 += o.p5, yf += o.yf, yh += o.yh, p7 += o.p7, p8 += o.p8, p9 += o.p9;
        return *this;
    }
};

// Lays the sections out row by row.
struct Builder {
    Builder(Database& db, const CombinedSearch& s, CombinedReport& r) : db_(db), s_(s), r_(r) {}

    CombinedReport::Row& row(int index) {
        if (index >= int(r_.rows.size())) r_.rows.resize(size_t(index) + 1);
        return r_.rows[size_t(index)];
    }
    CombinedReport::Row& values(int index) {
        if (index >= int(r_.values.size())) r_.values.resize(size_t(index) + 1);
        return r_.values[size_t(index)];
    }

    // A data row as shown and the full figures of its amount cells.
    struct Line {
        CombinedReport::Row shown, values;
    };

    // Builds one section from row `h`; returns its last row (the 合计 row, or the heading when
    // there is no block).
    int section(const SectionDef& d, const QStringList& dictionary, Sums& totals) {
        const int h = heading(d);
        r_.heading[size_t(d.section)] = h;
        const Filter base = filterOf(d, s_);
        const QHash<QString, Sums> sums = sumsByMethod(d, base);
        const QStringList methods = blocksOf(dictionary, sums.keys());
        if (methods.isEmpty()) return h;
        QHash<QString, std::vector<Line>> blocks = dataRows(d, base, methods);
        int b = h + 1;
        for (const QString& m : methods) {
            row(b)[1] = QStringLiteral("支付方式:") + (m.isEmpty() ? QStringLiteral("（空）") : m);
            for (int c = 0; c < 9; ++c) row(b + 1)[size_t(c + 1)] = QString::fromUtf8(d.titles[size_t(c)]);
            std::vector<Line>& lines = blocks[m];
            const int n = int(lines.size());
            if (n > 0) {
                row(b + 1 + n);  // room for the block
                values(b + 1 + n);
                for (int i = 0; i < n; ++i) {
                    r_.rows[size_t(b + 2 + i)] = std::move(lines[size_t(i)].shown);
                    r_.values[size_t(b + 2 + i)] = std::move(lines[size_t(i)].values);
                }
                lines.clear();
            }
            const Sums sub = sums.value(m);
            summaryRow(d, row(b + 2 + n), values(b + 2 + n), QStringLiteral("小计"), sub);
            totals += sub;
            b += 3 + n;
        }
        summaryRow(d, row(b), values(b), QStringLiteral("合计"), totals);
        r_.total[size_t(d.section)] = b;
        return b;
    }

    int heading(const SectionDef& d) {
        const int h = last_ < 0 ? 1 : last_ + 2;
        row(h)[1] = QString::fromUtf8(d.heading);
        return h;
    }

    int last_ = -1;  // the last row of the section built before

    // The block of a payment method as a document or the dictionary holds it: the bills keep the
    // chosen name trimmed, some earlier ones and earlier dictionary rows kept blanks around it.
    static QString methodOf(const QString& stored) { return stored.trimmed(); }

    // The blocks of a section: one per method of the dictionary, in its order (a name it lists
    // twice is one block), then one per other method the section's documents carry, in the order
    // of names, the empty method last. Every document of the period is so in exactly one block,
    // whatever became of the dictionary since it was posted. A method is its name without blanks
    // around it (methodOf): names that read alike are one block.
    static QStringList blocksOf(const QStringList& dictionary, const QStringList& carried) {
        QStringList out;
        for (const QString& name : dictionary)
            if (const QString m = methodOf(name); !out.contains(m)) out << m;
        QStringList others;
        bool empty = false;
        for (const QString& m : carried) {
            if (out.contains(m)) continue;
            if (m.isEmpty()) empty = true;
            else others << m;
        }
        sortByName(others);
        out << others;
        if (empty) out << QString();
        return out;
    }

    QHash<QString, Sums> sumsByMethod(const SectionDef& d, const Filter& base) {
        // Exact, and a text that is not a number stops the report naming the bill and the column.
        auto t = [&](int i) { return QString::fromUtf8(d.titles[size_t(i)]); };
        const QList<amountsql::Summed> columns =
            d.goods ? QList<amountsql::Summed>{{QStringLiteral("a"), t(6)}, {QStringLiteral("b"), t(7)}}
                    : QList<amountsql::Summed>{{QStringLiteral("p5"), t(4)}, {QStringLiteral("yf"), QStringLiteral("运费")},
                                               {QStringLiteral("yh"), QStringLiteral("优惠金额")}, {QStringLiteral("p7"), t(6)},
                                               {QStringLiteral("p8"), t(7)}, {QStringLiteral("p9"), t(8)}};
        const auto byMethod = amountsql::sumBy(db_, QStringLiteral("FROM ") + QString::fromLatin1(d.source), base.where(), base.params(),
                                               columns, {QStringLiteral("dh"), t(0)}, QStringLiteral("vm_fkfs"));
        QHash<QString, Sums> out;
        for (auto it = byMethod.cbegin(); it != byMethod.cend(); ++it) {
            const QList<Money>& v = it.value();
            Sums s;
            if (d.goods) {
                s.a = v.value(0);
                s.b = v.value(1);
            } else {
                s.p5 = v.value(0);
                s.yf = v.value(1);
                s.yh = v.value(2);
                s.p7 = v.value(3);
                s.p8 = v.value(4);
                s.p9 = v.value(5);
            }
            out[methodOf(it.key())] += s;
        }
        return out;
    }

    // The data rows of the section, newest bill first and the lines of a bill by their line
    // number, by payment method. One query for the section.
    QHash<QString, std::vector<Line>> dataRows(const SectionDef& d, const Filter& base, const QStringList& methods) {
        QHash<QString, std::vector<Line>> out;
        for (const QString& m : methods) out[m];
        const QString cols = d.goods ? QStringLiteral("vm_fkfs, dh, vm_fplx, vm_rq, wldw, ljdh, ljmc, a, b")
                                     : QStringLiteral("vm_fkfs, dh, vm_fplx, vm_rq, wldw, p5, yf, yh, p7, p8, p9");
        const QString order = d.goods ? QStringLiteral("hid DESC, CAST(xh AS NUMERIC), lid") : QStringLiteral("hid DESC");
        QSqlQuery q = db_.prepare(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %4").arg(cols, QString::fromLatin1(d.source), base.where(), order),
                                  base.params());
        q.setForwardOnly(true);
        Database::run(q);
        while (Database::next(q)) {
            const auto bucket = out.find(methodOf(q.value(0).toString()));
            if (bucket == out.end()) continue;
            Line& line = bucket->emplace_back();
            format(d, q, line.shown, line.values);
        }
        return out;
    }

    // One data row from the current result row (column 0 is the payment method).
    static void format(const SectionDef& d, const QSqlQuery& src, CombinedReport::Row& out, CombinedReport::Row& full) {
        const auto value = [&src](int i) { return src.value(i + 1); };
        // The stored text of an amount cell, kept when it is a figure.
        const auto keep = [&](int column, const QVariant& v) {
            if (const auto m = Money::parse(v.toString())) full[size_t(column)] = m->text();
        };
        for (int c = 0; c < 4; ++c) out[size_t(c + 1)] = value(c).toString();
        if (d.goods) {
            out[5] = value(4).toString();
            out[6] = value(5).toString();
            const QVariant a = value(6), b = value(7);
            switch (d.section) {
            case CombinedSection::Purchase:
                out[7] = amountCell(a);
                keep(7, a);
                out[8] = out[9] = QStringLiteral("×");
                break;
            case CombinedSection::Sales: {
                // The profit is computed: a figure that is no number stops the report, naming the
                // bill (the sums of the section, read first, refuse it already).
                const auto figure = [&](const QVariant& v, int title) {
                    return amountsql::figure(v.toString(), QString::fromUtf8(d.titles[0]), value(0).toString(),
                                             QString::fromUtf8(d.titles[size_t(title)]), QStringLiteral("统计"));
                };
                const Money cost = figure(a, 6), sale = figure(b, 7);
                out[7] = groupedAmount(cost);
                out[8] = groupedAmount(sale);
                out[9] = groupedAmount(sale - cost);
                full[7] = cost.text();
                full[8] = sale.text();
                full[9] = (sale - cost).text();
                break;
            }
            default:
                out[7] = out[9] = QStringLiteral("×");
                out[8] = amountCell(b);
                keep(8, b);
                break;
            }
        } else {
            // Each single amount shown and kept from the same field of the row: 配件金额 and the
            // three of 应收/应付, 已收/已付 and 尚欠 (fields 4, 7, 8, 9; 5 and 6 are freight and
            // discount, shown together).
            const std::pair<int, int> amounts[] = {{5, 4}, {7, 7}, {8, 8}, {9, 9}};
            for (const auto& [column, field] : amounts) {
                out[size_t(column)] = amountCell(value(field));
                keep(column, value(field));
            }
            // The payable discount keeps the plain "0.00" form.
            const QString discount = d.section == CombinedSection::Payable ? fmt::moneyCell(value(6).toString()) : amountCell(value(6));
            out[6] = amountCell(value(5)) + QStringLiteral("/") + discount;
        }
    }

    static void summaryRow(const SectionDef& d, CombinedReport::Row& out, CombinedReport::Row& full, const QString& caption, const Sums& s) {
        out[1] = caption;
        const auto put = [&](int column, Money m) {
            out[size_t(column)] = fmt::yuan(m);
            full[size_t(column)] = m.text();
        };
        switch (d.section) {
        case CombinedSection::Purchase:
            put(7, s.a);
            break;
        case CombinedSection::Sales:
            put(7, s.a);
            put(8, s.b);
            put(9, s.b - s.a);
            break;
        case CombinedSection::SalesReturn:
        case CombinedSection::StockInReturn:
            put(8, s.b);
            break;
        default:
            put(5, s.p5);
            out[6] = fmt::yuan(s.yf) + QStringLiteral("/") + fmt::yuan(s.yh);
            put(7, s.p7);
            put(8, s.p8);
            put(9, s.p9);
            break;
        }
    }

    Database& db_;
    const CombinedSearch& s_;
    CombinedReport& r_;
};

QStringList dictionary(Database& db, const char* sql) {
    QStringList out;
    for (const Row& r : db.select(QString::fromLatin1(sql))) out << r.text(QStringLiteral("v"));
    return out;
}

}  // namespace

bool CombinedSearch::builds(CombinedSection s) const {
    switch (s) {
    case CombinedSection::Purchase: return purchase;
    case CombinedSection::Sales: return sales;
    case CombinedSection::SalesReturn:
    case CombinedSection::StockInReturn: return returns;
    default: return settlement;
    }
}

QString CombinedReport::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
    return rows[size_t(row)][size_t(column)];
}

QString CombinedReport::value(int row, int column) const {
    if (row < 0 || row >= int(values.size()) || column < 0 || column >= kColumns) return {};
    return values[size_t(row)][size_t(column)];
}

int CombinedReport::headingOf(int row) const {
    for (int i = 0; i < kCombinedSections; ++i)
        if (heading[size_t(i)] == row) return i;
    return -1;
}

int CombinedReport::totalOf(int row) const {
    for (int i = 0; i < kCombinedSections; ++i)
        if (total[size_t(i)] == row) return i;
    return -1;
}

QString groupedAmount(Money m) { return fmt::grouped(m); }

CombinedReportRules::CombinedReportRules(Session& session) : s_(session) {}

QString CombinedReportRules::nothingChosenMessage() {
    return QStringLiteral("请选择您要统计的项目！\r\r(采购－销售－退货－结算)至少选择其中一项");
}

CombinedReport CombinedReportRules::empty() {
    CombinedReport r;
    r.rows.resize(2);
    r.search.purchase = r.search.sales = r.search.returns = r.search.settlement = false;
    return r;
}

CombinedReport CombinedReportRules::build(const CombinedSearch& search) const {
    if (!search.any()) throw Error(nothingChosenMessage());
    Database& db = s_.conn();
    CombinedReport r;
    r.search = search;
    r.rows.resize(2);
    Builder b(db, search, r);
    for (const SectionDef& d : sections()) {
        if (!search.builds(d.section)) continue;
        const QStringList methods = dictionary(db, "SELECT fkfs AS v FROM vm64_zd_fkfs ORDER BY id");
        Sums totals;
        b.last_ = b.section(d, methods, totals);
        switch (d.section) {
        case CombinedSection::SalesReturn: r.salesReturns = totals.b; break;
        case CombinedSection::StockInReturn: r.stockInReturns = totals.b; break;
        case CombinedSection::Receivable: r.receivable = totals.p7; break;
        case CombinedSection::Payable: r.payable = totals.p7; break;
        default: break;
        }
    }
    if (search.all()) {
        const int t = b.last_ + 2;
        r.grand = t;
        const std::pair<const char*, Money> lines[8] = {
            {"总计", Money()},
            {"应收款:", r.receivable},
            {"销售退货:", r.salesReturns},
            {"-", r.receivable - r.salesReturns},
            {"应付款:", r.payable},
            {"入库退货:", r.stockInReturns},
            {"-", r.payable - r.stockInReturns},
            {"总利润:", r.profit()},
        };
        for (int i = 0; i < 8; ++i) {
            CombinedReport::Row& row = b.row(t + i);
            row[1] = QString::fromUtf8(lines[i].first);
            if (i > 0) {
                row[2] = fmt::yuan(lines[i].second);
                b.values(t + i)[2] = lines[i].second.text();
            }
        }
        r.rows.resize(size_t(t) + 11);
    } else {
        r.rows.resize(size_t(b.last_) + 3);
    }
    return r;
}

void CombinedReportRules::logSearch() const { writeLog(s_, QStringLiteral("综合统计报表(查询)")); }

void CombinedReportRules::logExport() const { writeLog(s_, QStringLiteral("综合统计报表(导出)")); }

QStringList CombinedReportRules::invoiceTypes() const { return dictionary(s_.conn(), "SELECT fplx AS v FROM vm64_zd_fplx ORDER BY id"); }

}  // namespace kv::stats
