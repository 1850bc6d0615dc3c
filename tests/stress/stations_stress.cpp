// Several programs on one data folder at once, or several stations on one database of the shop's
// server (KV_TEST_SERVER set, PGHOST & co. naming the server). `run` makes a fresh database (a
// copy of the template in a temporary folder, or a server database made from the schema files),
// takes stock in, starts this program several times as `work` processes that sell, return, take
// stock in and settle through the rules classes for a few seconds each, and then checks the data:
//  - every part's stock is its start plus what came in minus what went out;
//  - no document number repeats;
//  - every bill owes its amount minus its payments;
//  - no process ever took over a return that another live process was entering.
// Exit code 0 when all holds.
#include "db/database.h"
#include "db/documentlease.h"
#include "finance/settlement.h"
#include "sales/salesbill.h"
#include "sales/salesreturn.h"
#include "sales/salesreturnposting.h"
#include "shell/clock.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "shell/shellrules.h"
#include "stockin/returnposting.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinreturn.h"
#include "stock/stockposting.h"
#include "text/formats.h"
#include "text/money.h"
#include "support/scratchdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

using namespace kv;

namespace {

// A stored figure as the checks read it: empty is 0, a text that is no number is a fault of its own.
Money stored(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const auto m = Money::parse(text);
    if (!m) throw Error(QStringLiteral("“%1”不是数字").arg(text));
    return *m;
}


const QStringList kParts{QStringLiteral("P100"), QStringLiteral("P200"), QStringLiteral("P300"), QStringLiteral("P400")};

void say(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// A program's session on the shared database, logged in as the shop's one user. On the server
// every worker is a station of its own: its documents are held in the name of a computer the
// others cannot look into, so only its renewals keep its leases alive.
struct Program {
    std::unique_ptr<Database> db;
    Clock clock;
    std::unique_ptr<Session> session;

    explicit Program(const QString& where, int station = 0) : db(test::openDatabase(where)) {
        session = std::make_unique<Session>(*db, *db, clock);
        if (test::onServer())
            session->setLeaseHolder({QStringLiteral("STATION%1").arg(station), QCoreApplication::applicationPid(), QStringLiteral("1")});
        LoginState& s = session->loginState();
        s.currentUser = QStringLiteral("admin");
        s.currentUserKind = QStringLiteral("1");
        s.computerName = QStringLiteral("STATION");
        s.loginDate = fmt::loginDate(clock.today());
        s.accountSetDb = QStringLiteral("Kvwxdb");
        s.accountSetName = QStringLiteral("系统帐套");
        session->reloadSettings();
        ShellRules::refreshRights(*session);
    }
    const Session& s() const { return *session; }
    void release(const QString& number) { DocumentLease(*db, session->leaseHolder()).release(number); }
};

stockin::PartRecord part(const QString& code, int quantity) {
    stockin::PartRecord r;
    r.ljdh = code;
    r.ljmc = QStringLiteral("配件") + code;
    r.kcfl = QStringLiteral("发动机配件");
    r.cx = QStringLiteral("轿车");
    r.dw = QStringLiteral("个");
    r.cd = QStringLiteral("国产");
    r.kcsl = QString::number(quantity);
    r.ckjj = QStringLiteral("12.5");
    r.lsjg = QStringLiteral("20");
    r.pfjg = QStringLiteral("18");
    r.tbjg = QStringLiteral("16");
    r.kw = QStringLiteral("A-01");
    r.ljjm = QStringLiteral("PJ");
    r.wbdm = QStringLiteral("WB");
    return r;
}

stockin::BillHeader stockInHeader(const Program& p) {
    stockin::BillHeader h;
    h.vm_rq = fmt::date(p.clock.today());
    h.wldw = QStringLiteral("宏达汽配");
    h.lxr = QStringLiteral("王经理");
    h.fkfs = QStringLiteral("挂帐");
    return h;
}

// Takes stock in on a new bill; returns its number.
QString takeStockIn(Program& p, const QList<std::pair<QString, int>>& lines) {
    const QString n = reserveDocNumber(p.s(), DocKind::RK);
    stockin::StockInBillRules bills(p.s());
    try {
        for (const auto& [code, qty] : lines) bills.addLine(n, part(code, qty));
        stock::StockPosting(p.s()).post(n, stockInHeader(p));
    } catch (const Error&) {
        bills.voidBill(n);
        p.release(n);
        throw;
    }
    p.release(n);
    return n;
}

// --- one worker process ----------------------------------------------------------------------

struct Tally {
    int done = 0, refused = 0;
    QHash<QString, int> why;  // refusal message -> how often
    QStringList faults;
};

class Worker {
public:
    Worker(const QString& where, int index) : p_(where, index), rng_(quint32(index) * 7919u + 17u) {}

    void run(int seconds) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < seconds * 1000) {
            switch (rng_.bounded(6)) {
                case 0: step([&] { takeStockIn(p_, {{pick(), int(rng_.bounded(1, 6))}}); }); break;
                case 1: step([&] { sell(); }); break;
                case 2: step([&] { returnSale(); }); break;
                case 3: step([&] { returnStockIn(); }); break;
                case 4: step([&] { settle(finance::SettlementKind::SalesReceivable); }); break;
                default: step([&] { settle(finance::SettlementKind::StockInPayable); }); break;
            }
        }
    }
    const Tally& tally() const { return tally_; }

private:
    template <class F>
    void step(F&& f) {
        try {
            f();
            ++tally_.done;
        } catch (const DbError&) {
            throw;  // the database failed us: the run fails
        } catch (const Error& e) {
            ++tally_.refused;  // a refusal in the system's words (changed meanwhile and the like)
            ++tally_.why[e.message()];
        }
    }
    QString pick() { return kParts.at(int(rng_.bounded(kParts.size()))); }
    qint64 randomId(const QString& sql) {
        const auto ids = p_.db->select(sql);
        return ids.empty() ? 0 : ids.at(size_t(rng_.bounded(int(ids.size())))).id();
    }

    void sell() {
        const qint64 stockId = randomId(QStringLiteral("SELECT id FROM vm64_xsgl_xsd"));
        if (!stockId) return;
        sales::SalesBillRules bills(p_.s());
        const QString n = reserveDocNumber(p_.s(), DocKind::XS);
        try {
            const auto row = bills.stockRow(stockId);
            if (!row) throw Error(QStringLiteral("库存记录已不存在"));
            bills.addLine(n, stockId, {row->ljdh, row->ljmc, QString::number(rng_.bounded(1, 4)), QStringLiteral("20"), QStringLiteral("20")});
            sales::SalesHeader h;
            h.vm_rq = fmt::date(p_.clock.today());
            h.wldw = QStringLiteral("张记修理厂");
            h.fkfs = rng_.bounded(2) ? QStringLiteral("挂帐") : QStringLiteral("现金");
            h.received = sales::receivedFor(h.fkfs, bills.lineTotals(n).parts);
            bills.settle(n, h);
        } catch (const Error&) {
            bills.voidBill(n);
            p_.release(n);
            throw;
        }
        p_.release(n);
    }

    // A return window: it first looks for the user's unfinished return that no window holds.
    // Every process here is alive and finishes or drops its own returns, so none may be found.
    template <class Rules>
    void adoptNothing(Rules& rules, const QString& n) {
        if (const auto a = rules.adoptUnfinished(n, {n}))
            tally_.faults << QStringLiteral("退货单【%1】被另一个程序接管").arg(a->number);
    }

    void returnSale() {
        const qint64 line = randomId(QStringLiteral(
            "SELECT l.id FROM vm64_xsgl_xsd_kd l JOIN vm64_xsgl_khzl h ON h.vm_dh = l.vm_dh "
            "WHERE h.kd = '1' AND CAST(COALESCE(NULLIF(l.sl_kts, ''), l.sl) AS REAL) >= 1"));
        if (!line) return;
        sales::SalesReturnRules returns(p_.s());
        const QString n = returns.newNumber();
        try {
            adoptNothing(returns, n);
            const auto d = returns.draft(line);
            if (!d) throw Error(QStringLiteral("销售配件已不存在"));
            returns.addLine(n, line, QStringLiteral("1"), d->sxsj);
            sales::SalesReturnHeader h;
            h.vm_dh = d->vm_dh;
            h.vm_rq = fmt::date(p_.clock.today());
            h.wldw = QStringLiteral("张记修理厂");
            h.fkfs = QStringLiteral("挂帐");
            // Set off against what the customer owes on the bill, or left to the refund settlement.
            const auto choice = rng_.bounded(2) ? sales::ReturnSettle::Together : sales::ReturnSettle::Alone;
            sales::SalesReturnPosting(p_.s()).post(n, h, choice);  // set off against the lines' own bill
        } catch (const Error&) {
            returns.discard(n);
            p_.release(n);
            throw;
        }
        p_.release(n);
    }

    void returnStockIn() {
        const qint64 line = randomId(QStringLiteral(
            "SELECT l.id FROM vm64_rkgl_rkd_kd l JOIN vm64_rkgl_danju h ON h.vm_dh = l.vm_dh "
            "WHERE h.kd = '2' AND CAST(l.sl_kts AS REAL) >= 1"));
        if (!line) return;
        stockin::StockInReturnRules returns(p_.s());
        const QString n = returns.newNumber();
        try {
            adoptNothing(returns, n);
            const auto d = returns.draft(line);
            if (!d) throw Error(QStringLiteral("入库配件已不存在"));
            returns.addLine(n, line, QStringLiteral("1"), d->price);
            stockin::ReturnHeader h;
            h.vm_rq = fmt::date(p_.clock.today());
            h.wldw = QStringLiteral("宏达汽配");
            h.fkfs = QStringLiteral("挂帐");
            const auto choice = rng_.bounded(2) ? stockin::SettleChoice::Together : stockin::SettleChoice::Alone;
            stockin::ReturnPosting(p_.s()).post(n, h, choice);
        } catch (const Error&) {
            returns.discard(n);
            p_.release(n);
            throw;
        }
        p_.release(n);
    }

    // A payment on a bill that still owes something, through the settlement screen's rules.
    void settle(finance::SettlementKind kind) {
        const bool sales = kind == finance::SettlementKind::SalesReceivable;
        const qint64 id = randomId(sales ? QStringLiteral("SELECT id FROM vm64_xsgl_khzl WHERE kd = '1' AND vm_dh LIKE 'XS%' AND CAST(kv_sqje AS REAL) > 0")
                                         : QStringLiteral("SELECT id FROM vm64_rkgl_danju WHERE kd = '2' AND CAST(vm_sqje AS REAL) > 0"));
        if (!id) return;
        finance::SettlementRules rules(p_.s(), kind);
        const auto shown = rules.bill(id);
        if (!shown) return;
        // Part of what is owed, or all of it.
        const Money owed = stored(shown->owed);
        const Money pay = rng_.bounded(2) ? owed : std::max((owed / Money::fromInt(3)).rounded(2), Money::fromInt(1));
        finance::PaymentInput in;
        in.amount = pay.text();
        in.method = QStringLiteral("现金");
        in.handler = QStringLiteral("张三");
        const auto out = rules.settle(*shown, in);
        if (!out) throw out.status().error();
    }

    Program p_;
    QRandomGenerator rng_;
    Tally tally_;
};

// --- the checks ------------------------------------------------------------------------------

Money sum(Database& db, const QString& sql, const Params& p = {}) {
    Money total;
    for (const Row& r : db.select(sql, p)) total += stored(r.text(QStringLiteral("v")));
    return total;
}

QStringList check(Database& db, const std::map<QString, Money>& start, const QString& seedBill) {
    QStringList faults;
    // Stock: start + stock-in − sold + sales returns − stock-in returns, part by part.
    for (const QString& code : kParts) {
        const Params c{{QStringLiteral(":c"), code}, {QStringLiteral(":seed"), seedBill}};
        const Money now = sum(db, QStringLiteral("SELECT kcsl AS v FROM vm64_xsgl_xsd WHERE ljdh = :c"), c);
        const Money in = sum(db, QStringLiteral("SELECT l.kcsl AS v FROM vm64_rkgl_rkd_kd l JOIN vm64_rkgl_danju h ON h.vm_dh = l.vm_dh "
                                                "WHERE h.kd = '2' AND l.ljdh = :c AND l.vm_dh <> :seed"),
                             c);
        const Money sold = sum(db, QStringLiteral("SELECT sl AS v FROM vm64_xsgl_xsd_kd WHERE ljdh = :c AND vm_dh LIKE 'XS%'"), c);
        const Money back = sum(db, QStringLiteral("SELECT l.sl AS v FROM vm64_xsgl_xsd_kd_th l JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = l.vm_dh_th "
                                                  "WHERE h.kd = '1' AND l.ljdh = :c"),
                               c);
        const Money out = sum(db, QStringLiteral("SELECT l.sl AS v FROM vm64_rkgl_rkd_kd_th l JOIN vm64_rkgl_khzl_th h ON h.vm_dh_th = l.vm_dh_th "
                                                 "WHERE h.kd = '1' AND l.ljdh = :c"),
                              c);
        const Money expected = start.at(code) + in - sold + back - out;
        if (now != expected)
            faults << QStringLiteral("配件%1的库存为%2，应为%3（期初%4 入库%5 销售%6 销售退货%7 入库退货%8）")
                          .arg(code, now.text(), expected.text(), start.at(code).text(), in.text(), sold.text(), back.text(), out.text());
    }
    // Numbers: one header row per number.
    for (const auto& [table, column] : {std::pair{"vm64_xsgl_khzl", "vm_dh"}, std::pair{"vm64_xsgl_khzl_th", "vm_dh_th"},
                                        std::pair{"vm64_rkgl_danju", "vm_dh"}, std::pair{"vm64_rkgl_khzl_th", "vm_dh_th"}}) {
        for (const Row& r : db.select(QStringLiteral("SELECT %2 AS n, count(*) AS k FROM %1 GROUP BY %2 HAVING count(*) > 1")
                                          .arg(QLatin1String(table), QLatin1String(column))))
            faults << QStringLiteral("单号%1在%2中出现%3次").arg(r.text(QStringLiteral("n")), QLatin1String(table), r.text(QStringLiteral("k")));
    }
    // Owed amounts: a bill owes its amount minus what its payment records hold and minus what its
    // returns set off against it (what a return settled beyond what was paid out on it); a return
    // owes its refund minus what was paid and set off.
    struct Bills {
        const char *kind, *table, *full, *paid, *owed, *journal, *journalPaid, *returns;
    };
    for (const Bills& k : {Bills{"销售单", "vm64_xsgl_khzl WHERE kd = '1' AND vm_dh LIKE 'XS%'", "kv_ysje", "kv_ssje", "kv_sqje",
                                 "vm64_cwgl_yskjl", "kv_ssje", "vm64_xsgl_khzl_th"},
                           Bills{"入库单", "vm64_rkgl_danju WHERE kd = '2'", "vm_yfje", "vm_sfje", "vm_sqje", "vm64_cwgl_yfkjl", "vm_sfje",
                                 "vm64_rkgl_khzl_th"}}) {
        for (const Row& b : db.select(QStringLiteral("SELECT vm_dh, %1 AS f, %2 AS p, %3 AS o FROM %4")
                                          .arg(QLatin1String(k.full), QLatin1String(k.paid), QLatin1String(k.owed), QLatin1String(k.table)))) {
            const Params n{{QStringLiteral(":n"), b.text(QStringLiteral("vm_dh"))}};
            const Money payments =
                sum(db, QStringLiteral("SELECT %1 AS v FROM %2 WHERE vm_dh = :n").arg(QLatin1String(k.journalPaid), QLatin1String(k.journal)), n);
            Money setOff;
            for (const Row& r : db.select(QStringLiteral("SELECT kv_ssje, kv_bcfk FROM %1 WHERE kd = '1' AND vm_dh = :n").arg(QLatin1String(k.returns)), n))
                setOff += stored(r.text(QStringLiteral("kv_ssje"))) - stored(r.text(QStringLiteral("kv_bcfk")));
            const Money full = stored(b.text(QStringLiteral("f"))), paid = stored(b.text(QStringLiteral("p"))),
                        owed = stored(b.text(QStringLiteral("o")));
            // The paid column holds the payments, except after a full payment of a bill kind whose
            // paid column then takes the whole amount (set-offs included).
            const bool paidRight = paid == payments || (owed.isZero() && paid == full);
            if (owed != full - payments - setOff || !paidRight)
                faults << QStringLiteral("%1%2：金额%3 已付%4（付款记录%5） 冲抵%6 尚欠%7")
                              .arg(QString::fromUtf8(k.kind), b.text(QStringLiteral("vm_dh")), full.text(), paid.text(), payments.text(),
                                   setOff.text(), owed.text());
        }
    }
    for (const char* table : {"vm64_xsgl_khzl_th", "vm64_rkgl_khzl_th"}) {
        for (const Row& r : db.select(QStringLiteral("SELECT vm_dh_th, kv_ytje, kv_ssje, kv_sqje FROM %1 WHERE kd = '1'").arg(QLatin1String(table)))) {
            const Money full = stored(r.text(QStringLiteral("kv_ytje"))), paid = stored(r.text(QStringLiteral("kv_ssje"))),
                        owed = stored(r.text(QStringLiteral("kv_sqje")));
            if (owed != full - paid)
                faults << QStringLiteral("退货单%1：应退%2 已退%3 尚欠%4").arg(r.text(QStringLiteral("vm_dh_th")), full.text(), paid.text(), owed.text());
        }
    }
    // Nothing half done: no open document is left behind by a process that finished its work.
    for (const auto& [table, open] : {std::pair{"vm64_xsgl_khzl_th", "kd = '0'"}, std::pair{"vm64_rkgl_khzl_th", "kd = '0'"}}) {
        const int left = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(open))).toInt();
        if (left > 0) faults << QStringLiteral("%1中留下%2张未完成的单据").arg(QLatin1String(table)).arg(left);
    }
    return faults;
}

// The exit code of a run on the server without a server named (CTest's SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int coordinate(int processes, int seconds) {
    QTemporaryDir dir;
    std::unique_ptr<test::ServerScratchDb> server;
    QString where;
    if (test::onServer()) {
        if (qEnvironmentVariableIsEmpty("PGHOST")) {
            say(QStringLiteral("没有指定数据库服务器（PGHOST），跳过"));
            return kSkipped;
        }
        server = std::make_unique<test::ServerScratchDb>(QStringLiteral("kvs"));
        where = server->name();
    } else {
        if (!dir.isValid()) {
            say(QStringLiteral("没有临时文件夹"));
            return 1;
        }
        where = dir.filePath(QStringLiteral("Kvwxdb.db"));
        const QString tpl = test::templatePath();
        if (!QFile::copy(tpl, where)) {
            say(QStringLiteral("不能复制模板数据库：") + tpl);
            return 1;
        }
        QFile::setPermissions(where, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    std::map<QString, Money> start;
    QString seed;
    {
        Program p(where);
        QList<std::pair<QString, int>> lines;
        for (const QString& c : kParts) lines << std::pair{c, 50};
        seed = takeStockIn(p, lines);
        for (const QString& c : kParts)
            start[c] = sum(*p.db, QStringLiteral("SELECT kcsl AS v FROM vm64_xsgl_xsd WHERE ljdh = :c"), {{QStringLiteral(":c"), c}});
    }

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < processes; ++i) {
        auto w = std::make_unique<QProcess>();
        w->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("work"), where, QString::number(i + 1), QString::number(seconds)});
        workers.push_back(std::move(w));
    }
    bool ok = true;
    for (size_t i = 0; i < workers.size(); ++i) {
        QProcess& w = *workers[i];
        if (!w.waitForFinished((seconds + 30) * 1000)) {
            w.kill();
            w.waitForFinished(5000);
            say(QStringLiteral("进程%1没有按时结束").arg(i + 1));
            ok = false;
            continue;
        }
        const QString out = QString::fromUtf8(w.readAllStandardOutput()).trimmed();
        say(QStringLiteral("进程%1：%2").arg(i + 1).arg(out));
        if (w.exitStatus() != QProcess::NormalExit || w.exitCode() != 0) ok = false;
    }

    auto db = test::openDatabase(where);
    const QStringList faults = check(*db, start, seed);
    for (const QString& f : faults) say(QStringLiteral("错误：") + f);
    const int sold = db->scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE kd = '1'")).toInt();
    say(QStringLiteral("销售单%1张，销售退货%2张，入库单%3张，入库退货%4张，收款%5笔")
            .arg(sold)
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE kd = '1'")).toInt())
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE kd = '2'")).toInt())
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE kd = '1'")).toInt())
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")).toInt()));
    return ok && faults.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() >= 5 && a.at(1) == QStringLiteral("work")) {
            Worker w(a.at(2), a.at(3).toInt());
            w.run(a.at(4).toInt());
            const Tally& t = w.tally();
            QStringList why;
            for (auto it = t.why.cbegin(); it != t.why.cend(); ++it) why << QStringLiteral("%1×%2").arg(it.value()).arg(it.key());
            say(QStringLiteral("完成%1次，拒绝%2次 %3").arg(t.done).arg(t.refused).arg(why.join(QStringLiteral("；"))));
            for (const QString& f : t.faults) say(QStringLiteral("错误：") + f);
            return t.faults.isEmpty() ? 0 : 3;
        }
        if (a.size() >= 4 && a.at(1) == QStringLiteral("run")) return coordinate(a.at(2).toInt(), a.at(3).toInt());
    } catch (const Error& e) {
        say(QStringLiteral("数据库错误：") + e.message());
        return 2;
    }
    say(QStringLiteral("用法：kv_stress_stations run <进程数> <秒数>"));
    return 64;
}
