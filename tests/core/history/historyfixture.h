/*
 * Fills a test database with a small fixed stock-in history whose rows are chosen so that a wrong
 * filter, order or total shows. historyBills writes its rows through put, which turns pairs of C
 * strings into one inserted row, partly by way of a local helper for bill lines. The rows of a
 * bill are tied together by the numbers in vm_dh and vm_dh_th, so a number changed in one row must
 * change in the rows that hang on it. The tests count on the exact row counts, sums and insertion
 * order, so a row added or moved here can change their expected values.
 */
#pragma once

// Posted and held stock-in bills, transfer-in bills and returns, as the bill windows leave them.
#include "support/fixture.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace kv::test {

using Values = std::initializer_list<std::pair<const char*, const char*>>;

// Column names are ASCII and go through Latin-1, while the values hold Chinese text and must be
// read as UTF-8. Quantities, amounts and dates are passed as strings too.
inline qint64 put(Database& db, const char* table, Values values) {
    Params p;
    for (const auto& [k, v] : values) p.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return db.insertRow(QString::fromLatin1(table), p);
}

// Headers (kd "2" posted, "1" held) and lines of stock-in and transfer-in bills; a return of the
// first bill with its line, payment and refund records; a stock row. The bill of November keeps its
// invoice type as an earlier release stored it, with a tab behind it.
inline void historyBills(Database& db) {
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"wldw", "宏达汽配"},
                                {"wldw_ty", "@@HDQP"}, {"wldw_code", "G001"}, {"lxr", "王经理"}, {"lxr_ty", "@@WJL"},
                                {"lxdh", "13800000000"}, {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"}, {"vm_ywy", "张三"},
                                {"vm_name", "admin"}, {"vm_pjzje", "610"}, {"vm_yf", "0"}, {"vm_yhje", "0"}, {"vm_yfje", "610"},
                                {"vm_fph", "FP-1"}, {"zy", "年底备货"}, {"kv_sfth", "1"}});
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261201-0002"}, {"kd", "2"}, {"vm_rq", "2026-12-01"}, {"wldw", "汽配城"},
                                {"wldw_ty", "@@QPC"}, {"wldw_code", "G002"}, {"lxr", "李经理"}, {"lxr_ty", "@@LJL"},
                                {"vm_fkfs", "挂帐"}, {"vm_fplx", "收据"}, {"vm_ywy", "李四"}, {"vm_pjzje", "210"},
                                {"vm_yf", "0"}, {"vm_yhje", "0"}, {"vm_yfje", "210"}});
    // Same supplier and date as the first bill, but held: a filter that forgets kd would list it
    // beside RK20261214-0001.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0003"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "宏达汽配"},
                                {"wldw_ty", "@@HDQP"}});
    // Shares the table, posted state, date and supplier with the first bill, so the prefix of the
    // number is what sets it apart.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RDB20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"wldw", "宏达汽配"},
                                {"wldw_ty", "@@HDQP"}, {"vm_yfje", "42"}});
    // The earliest date but the last header written, which lets a test tell the order of writing
    // from the order of bill dates.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261110-0004"}, {"kd", "2"}, {"vm_rq", "2026-11-10"}, {"wldw", "宏达汽配"},
                                {"wldw_ty", "@@HDQP"}, {"wldw_code", "G003"}, {"vm_fplx", "普通发票\t"}, {"vm_yfje", "5"}});

    // One argument can fill several columns: kcsl is also sl_kts, so a new line starts with
    // nothing returned and its whole quantity returnable. kd and sfrk are the same on the line of
    // the held bill, so the line alone does not tell whether its bill is posted.
    const auto line = [&](const char* dh, const char* xh, const char* ljdh, const char* ljmc, const char* ljmc_ty,
                          const char* wbdm, const char* kcsl, const char* ckjj, const char* zje) {
        return put(db, "vm64_rkgl_rkd_kd",
                   {{"vm_dh", dh}, {"xh", xh}, {"ljdh", ljdh}, {"ljdh_ty", ljdh}, {"ljmc", ljmc}, {"ljmc_ty", ljmc_ty}, {"wbdm", wbdm},
                    {"cx", "轿车"}, {"cd", "国产"}, {"dw", "桶"}, {"kcsl", kcsl}, {"ckjj", ckjj}, {"ckjj_px", ckjj},
                    {"jh_zje", zje}, {"jh_zje_px", zje}, {"kd", "1"}, {"sfrk", "1"}, {"sl_th", "0"}, {"sl_kts", kcsl}});
    };
    line("RK20261214-0001", "2", "SCP-01", "刹车片", "@@SCP", "@@QLT", "10", "25", "250");
    line("RK20261214-0001", "1", "JY-5W30", "机油", "@@JY", "@@SI", "8", "45", "360");
    line("RK20261201-0002", "1", "JY-5W30", "机油", "@@JY", "@@SI", "5", "42", "210");
    line("RK20261214-0003", "1", "JY-5W30", "机油", "@@JY", "@@SI", "1", "45", "45");
    line("RDB20261214-0001", "1", "JY-5W30", "机油", "@@JY", "@@SI", "1", "42", "42");
    line("RK20261110-0004", "1", "LQ-01", "冷却液", "@@LQY", "@@UFI", "1", "5", "5");
    // The return below takes 2 of the 8 pieces, which leaves 8 - 2 = 6 returnable.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kv_sfth = '1', sl_th = '2', sl_kts = '6', "
                           "bhse_px = '31.8584', se_px = '4.1416' WHERE vm_dh = 'RK20261214-0001' AND ljdh = 'JY-5W30'"));
    db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET bhse_px = '221.2389', se_px = '28.7611' "
                           "WHERE vm_dh = 'RK20261214-0001' AND ljdh = 'SCP-01'"));

    // The first bill was partly returned and paid.
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261214-0001"}, {"vm_dh", "RK20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"},
                                  {"wldw", "宏达汽配"}, {"wldw_ty", "@@HDQP"}, {"khdh", "G001"}, {"lxr", "王经理"}, {"lxr_ty", "@@WJL"},
                                  {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"}, {"kv_ytje", "90"}, {"vm_zy", "质量问题"},
                                  {"vm_name", "admin"}});
    // 2 pieces at 45 make the 90 of the return header, and the split 79.6460 + 10.3540 comes to 90
    // as well.
    put(db, "vm64_rkgl_rkd_kd_th", {{"vm_dh_th", "RKTH20261214-0001"}, {"vm_dh", "RK20261214-0001"}, {"xh", "1"}, {"ljdh", "JY-5W30"},
                                    {"ljdh_ty", "JY-5W30"}, {"ljmc", "机油"}, {"ljmc_ty", "@@JY"}, {"wbdm", "@@SI"}, {"sl", "2"},
                                    {"thdj", "45"}, {"thdj_px", "45.00"}, {"thdj_hj", "90"}, {"thdj_hj_px", "90.00"}, {"ckjj", "45"},
                                    {"jh_zje", "90"}, {"kd", "1"}, {"bhse_px", "79.6460"}, {"se_px", "10.3540"}});
    // A return being entered (placeholder) and a posted return of the second bill.
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261214-0002"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}});
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261201-0003"}, {"vm_dh", "RK20261201-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-01"},
                                  {"wldw", "汽配城"}, {"wldw_ty", "@@QPC"}, {"khdh", "G002"}, {"vm_fkfs", "挂帐"}, {"vm_fplx", "收据"},
                                  {"kv_ytje", "42"}});
    put(db, "vm64_rkgl_rkd_kd_th", {{"vm_dh_th", "RKTH20261201-0003"}, {"vm_dh", "RK20261201-0002"}, {"xh", "1"}, {"ljdh", "JY-5W30"},
                                    {"ljdh_ty", "JY-5W30"}, {"ljmc", "机油"}, {"ljmc_ty", "@@JY"}, {"wbdm", "@@SI"}, {"sl", "1"},
                                    {"thdj", "42"}, {"thdj_hj", "42"}, {"ckjj", "42"}, {"jh_zje", "42"}, {"kd", "1"}});
    put(db, "vm64_cwgl_yfkjl", {{"vm_dh", "RK20261214-0001"}, {"wldw", "宏达汽配"}, {"vm_sfje", "610"}});
    put(db, "vm64_cwgl_yfkjl", {{"vm_dh", "RK20261201-0002"}, {"wldw", "汽配城"}, {"vm_sfje", "100"}});
    // The single refund record: a test may count the whole table without a condition.
    put(db, "vm64_cwgl_yfkjl_th", {{"vm_dh_th", "RKTH20261214-0001"}, {"vm_dh", "RK20261214-0001"}, {"kv_ssje", "90"}});
    // The single stock row. Its 12 must still be there after a bill or a return is deleted.
    put(db, "vm64_xsgl_xsd", {{"ljdh", "JY-5W30"}, {"ljmc", "机油"}, {"kcsl", "12"}, {"ckjj", "45"}});
}

}  // namespace kv::test
