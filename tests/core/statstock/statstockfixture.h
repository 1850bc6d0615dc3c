/*
 * Fills a test database with a small, fixed set of bills whose totals can be worked out by hand.
 * The rows go in through one insert helper that takes column and value pairs as text, and the
 * larger builders call it for bill headers first and then for their lines. Headers and lines are
 * tied together only by the bill or return number, so a changed number has to be changed in both
 * places. The builders delete no bills beforehand, so each is meant to run once per database.
 * Amounts are chosen so that a wrongly included row shows up in a sum.
 */
#pragma once

// Posted, held and open stock-in bills, returns, sales bills and finance rows for the stock-in
// statistics, the combined report and the operating statement.
#include "support/fixture.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace kv::test::statstock {

using Values = std::initializer_list<std::pair<const char*, const char*>>;

// Turns the pairs into Params and hands them to insertRow, whose result is returned unchanged.
// Table and column names are read as Latin-1 and must stay plain ASCII, while values are read as
// UTF-8 because many are Chinese. Values are passed as strings, amounts and dates included, so the
// spelling written in a test, such as "0.00", is what reaches the insert.
inline qint64 put(Database& db, const char* table, Values values) {
    Params p;
    for (const auto& [k, v] : values) p.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return db.insertRow(QString::fromLatin1(table), p);
}

// The payment-method dictionary, in this order.
inline void methods(Database& db, std::initializer_list<const char*> names) {
    // Emptying the table first makes the dictionary hold exactly the given names; an empty list
    // leaves it empty.
    db.exec(QStringLiteral("DELETE FROM vm64_zd_fkfs"));
    // Inserting one by one in list order is what gives the dictionary its order.
    for (const char* n : names) put(db, "vm64_zd_fkfs", {{"fkfs", n}});
}

// Stock-in bills (kd "2" posted, "1" held) with their lines, and returns (kd "1" posted, "0"
// open) with theirs. Today is 2026-12-14. The first bill and the return of the 13th keep their
// method as an earlier release stored it, with a blank behind it ("现金 ", "挂帐　").
inline void stockBills(Database& db) {
    // The amounts fit together: 100 + 5 − 2 = 103 in vm_yfje. The blank at the end of vm_fkfs is
    // deliberate: without trimming, this bill would form a group apart from "现金".
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"wldw", "华通汽配"},
                                {"wldw_ty", "@@HTQP"}, {"wldw_code", "GYS001"}, {"lxr", "张三"}, {"lxr_ty", "@@ZS"},
                                {"vm_fkfs", "现金 "}, {"vm_fplx", "普通发票"}, {"vm_ywy", "李四"}, {"vm_name", "admin"},
                                {"vm_pjzje", "100"}, {"vm_yf", "5"}, {"vm_yhje", "2"}, {"vm_yfje", "103"}, {"vm_sfje", "103"},
                                {"vm_sqje", "0"}, {"vm_pjzje_px", "100.00"}, {"vm_sqje_px", "0.00"}});
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261201-0002"}, {"kd", "2"}, {"vm_rq", "2026-12-01"}, {"wldw", "华通汽配"},
                                {"wldw_ty", "@@HTQP"}, {"wldw_code", "GYS001"}, {"lxr", "王五"}, {"lxr_ty", "@@WW"},
                                {"vm_fkfs", "挂帐"}, {"vm_fplx", "增值税发票"}, {"vm_ywy", "李四"}, {"vm_pjzje", "1234.5"},
                                {"vm_yf", "0"}, {"vm_yhje", "1234.5"}, {"vm_yfje", "1234.5"}, {"vm_sfje", "1234.5"}, {"vm_sqje", "0.00"}});
    // A held bill with a large amount: counting it would lift the posted vm_yfje total from 1398
    // to 2397.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0003"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "华通汽配"},
                                {"wldw_ty", "@@HTQP"}, {"vm_fkfs", "现金"}, {"vm_pjzje", "999"}, {"vm_yfje", "999"}});
    // Zero is written "0", "0.00" and "0.0" on different bills, so a test for nothing owing in
    // vm_sqje has to compare numbers and not text.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261110-0004"}, {"kd", "2"}, {"vm_rq", "2026-11-10"}, {"wldw", "远东配件"},
                                {"wldw_ty", "@@YDPJ"}, {"vm_fkfs", "挂帐"}, {"vm_fplx", "普通发票"}, {"vm_pjzje", "10"},
                                {"vm_yfje", "10"}, {"vm_sqje", "0.0"}});
    // A posted bill with the number prefix RDB instead of RK. Nothing is in vm_sfje and the full
    // 50.5 is in vm_sqje, the only stock-in bill here with an amount there.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RDB20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"wldw", "远东配件"},
                                {"wldw_ty", "@@YDPJ"}, {"vm_fkfs", "挂帐"}, {"vm_fplx", "普通发票"}, {"vm_ywy", "赵六"},
                                {"vm_pjzje", "50.5"}, {"vm_yfje", "50.5"}, {"vm_sfje", "0"}, {"vm_sqje", "50.5"}});

    // Adds one line to the bill numbered dh. The code ljdh is also stored as ljdh_ty, while ty
    // goes to ljmc_ty only; price and total are repeated in their _px columns. A line carries
    // neither kd nor a date, so both must come from its bill.
    const auto line = [&](const char* dh, const char* ljdh, const char* ljmc, const char* ty, const char* wbdm, const char* sl,
                          const char* ckjj, const char* zje) {
        put(db, "vm64_rkgl_rkd_kd", {{"vm_dh", dh}, {"ljdh", ljdh}, {"ljdh_ty", ljdh}, {"ljmc", ljmc}, {"ljmc_ty", ty}, {"wbdm", wbdm},
                                     {"cx", "轿车"}, {"cd", "国产"}, {"dw", "个"}, {"kw", "A1"}, {"kcsl", sl}, {"ckjj", ckjj},
                                     {"ckjj_px", ckjj}, {"jh_zje", zje}, {"jh_zje_px", zje}});
    };
    // Line totals equal quantity times price and match vm_pjzje of the bill, here 2 × 50 = 100.
    line("RK20261214-0001", "SCP-01", "刹车片", "@@SCP", "@@RAT", "2", "50", "100");
    line("RK20261201-0002", "SCP-02", "刹车盘", "@@SCP", "@@RAT", "1", "1234.5", "1234.5");
    // The codes "@@JY" and "@@SI" are also the beginnings of "@@JYLQQ" and "@@SIIX" on the last
    // bill, so a prefix search finds both lines and the kd of the bill must drop this one.
    line("RK20261214-0003", "JY-01", "机油", "@@JY", "@@SI", "9", "111", "999");
    line("RK20261110-0004", "LQ-01", "冷却液", "@@LQY", "@@UFI", "1", "10", "10");
    line("RDB20261214-0001", "JL-01", "机油滤清器", "@@JYLQQ", "@@SIIX", "1", "50.5", "50.5");

    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261214-0001"}, {"vm_dh", "RK20261201-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-14"},
                                  {"wldw", "华通汽配"}, {"wldw_ty", "@@HTQP"}, {"khdh", "GYS001"}, {"lxr", "王五"}, {"lxr_ty", "@@WW"},
                                  {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"}, {"kv_ytje", "20"}, {"kv_ssje", "20"}, {"kv_sqje", "0"}});
    // 45 + 5 = 50 splits the return between kv_ssje and kv_sqje. The blank after the method is the
    // full-width one, which trimming of ASCII spaces alone would leave in place.
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261213-0002"}, {"vm_dh", "RK20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-13"},
                                  {"wldw", "华通汽配"}, {"wldw_ty", "@@HTQP"}, {"khdh", "GYS001"}, {"vm_fkfs", "挂帐　"},
                                  {"vm_fplx", "普通发票"}, {"kv_ytje", "50"}, {"kv_ssje", "45"}, {"kv_sqje", "5"}});
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261214-0003"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}, {"wldw", "华通汽配"},
                                  {"vm_fkfs", "现金"}, {"kv_ytje", "7"}});
    // This row is posted and lies in the stock-in return table, yet its number begins with XSTH;
    // only that prefix sets it apart from the RKTH returns.
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "华通汽配"},
                                  {"vm_fkfs", "现金"}, {"kv_ytje", "8"}});
    // Adds one line to the return numbered th, with the price in both thdj and ckjj and the total
    // in both thdj_hj and jh_zje. The line's kd is always "1", even under the open return, so
    // whether a return is posted has to be read from its header.
    const auto rline = [&](const char* th, const char* ljdh, const char* ljmc, const char* ty, const char* wbdm, const char* sl,
                           const char* thdj, const char* hj) {
        put(db, "vm64_rkgl_rkd_kd_th", {{"vm_dh_th", th}, {"ljdh", ljdh}, {"ljdh_ty", ljdh}, {"ljmc", ljmc}, {"ljmc_ty", ty}, {"wbdm", wbdm},
                                        {"cx", "轿车"}, {"cd", "国产"}, {"dw", "个"}, {"sl", sl}, {"thdj", thdj}, {"thdj_hj", hj},
                                        {"ckjj", thdj}, {"jh_zje", hj}, {"kd", "1"}});
    };
    rline("RKTH20261214-0001", "SCP-02", "刹车盘", "@@SCP", "@@RAT", "1", "20", "20");
    rline("RKTH20261213-0002", "SCP-01", "刹车片", "@@SCP", "@@RAT", "1", "50", "50");
    rline("RKTH20261214-0003", "SCP-01", "刹车片", "@@SCP", "@@RAT", "1", "7", "7");
    rline("XSTH20261214-0001", "SCP-01", "刹车片", "@@SCP", "@@RAT", "1", "8", "8");
}

// Sales and transfer-out bills (kd "1" settled, "0" open), with lines; sales returns (kd "1" posted) with lines.
inline void salesBills(Database& db) {
    // 700 + 100 = 800 ties kv_ssje and kv_sqje to kv_ysje, and the two lines below add up to the
    // same 800, with 300 + 200 = 500 as cost.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户甲"}, {"vm_fkfs", "现金"},
                               {"vm_fplx", "普通发票"}, {"kv_pjje", "800"}, {"kv_ysfy", "10"}, {"kv_yhje", "1234.5"},
                               {"kv_ysje", "800"}, {"kv_ssje", "700"}, {"kv_sqje", "100"}, {"kv_cbj", "500"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "DB20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户乙"}, {"vm_fkfs", "挂帐"},
                               {"vm_fplx", "普通发票"}, {"kv_pjje", "40"}, {"kv_ysje", "40"}, {"kv_cbj", "30"}});
    // The open bill has a line like the others, so a report built on lines must look at the bill's
    // kd too. Settled bills alone give 840 in sales and 530 in cost.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0002"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户甲"}, {"vm_fkfs", "现金"},
                               {"kv_ysje", "77"}, {"kv_cbj", "70"}});
    const auto line = [&](const char* dh, const char* ljdh, const char* ljmc, const char* cost, const char* sale) {
        put(db, "vm64_xsgl_xsd_kd", {{"vm_dh", dh}, {"ljdh", ljdh}, {"ljmc", ljmc}, {"cbj_hj", cost}, {"sxsj_hj", sale}});
    };
    line("XS20261214-0001", "SCP-01", "刹车片", "300", "500");
    line("XS20261214-0001", "JY-01", "机油", "200", "300");
    line("DB20261214-0001", "JY-01", "机油", "30", "40");
    line("XS20261214-0002", "JY-01", "机油", "70", "77");
    // The return names the sale it belongs to in vm_dh. Its own number also occurs in the stock-in
    // return table once stockBills has run, so a lookup has to stay within one table.
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"},
                                  {"wldw", "客户甲"}, {"vm_fkfs", "现金"}, {"vm_fplx", "普通发票"}, {"kv_ytje", "100"}, {"kv_cbj", "60"}});
    put(db, "vm64_xsgl_xsd_kd_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"ljdh", "SCP-01"}, {"ljmc", "刹车片"}, {"thdj_hj", "100"}});
}

}  // namespace kv::test::statstock
