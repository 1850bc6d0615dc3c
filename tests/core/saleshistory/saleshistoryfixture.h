/*
 * Fills a database with a small fixed set of rows for tests to list, sum and delete. A helper
 * turns column and text pairs into one inserted row; the seeding function calls it table by table
 * and then updates two sold lines with values its line helper does not take. The rows are tied
 * together by the texts in vm_dh and vm_dh_th, so a number must be written identically wherever it
 * occurs. Run it once on a fresh database, as it inserts without looking for existing rows.
 * Expected counts and totals in the tests rest on these rows and must change with them.
 */
#pragma once

// Settled and open sales bills, quotations and transfer bills, their lines, a return of the first
// sale with its line and refund, receipts and an urgent-part record, as the bill windows leave
// them; a stock row that no history command may touch.
#include "support/fixture.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace kv::test {

using Values = std::initializer_list<std::pair<const char*, const char*>>;

// Every value is passed as text, amounts and dates included, and columns not named are left to the
// table. The pairs are copied into the parameters during the call, so a braced list of literals or
// of the caller's pointers is enough.
inline qint64 put(Database& db, const char* table, Values values) {
    Params p;
    // Column names are plain ASCII, while values may be Chinese and therefore need UTF-8.
    for (const auto& [k, v] : values) p.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return db.insertRow(QString::fromLatin1(table), p);
}

// Seeds six bill headers with eight lines, three return headers with two lines, two receipts, two
// refunds, one urgent-part record and one stock row. Headers and lines carry their own kd, where
// "1" is settled and "0" open.
inline void salesHistoryBills(Database& db) {
    // XS: settled today (partly returned), settled on the 1st, open today; BJ and DB settled today;
    // a settled sale of two months ago, its invoice type kept "普通发票　" as an earlier release stored it.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "张三汽修"},
                               {"wldw_ty", "@@ZSQX"}, {"khdh", "K001"}, {"lxr", "王经理"}, {"lxr_ty", "@@WJL"},
                               {"lxdh", "13800000000"}, {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"}, {"vm_ywy", "张三"},
                               {"vm_name", "admin"}, {"kv_pjje", "610"}, {"kv_ysfy", "0"}, {"kv_yhje", "0"}, {"kv_ysje", "610"},
                               {"kv_thje", "90"}, {"kv_ysje_true", "520"}, {"kv_kdj", "610"}, {"kv_zy", "年底备货"}, {"kv_sfth", "1"}});
    // The amounts agree with each other: 210 + 10 - 0 = 220. This bill differs from the first in
    // customer, contact, payment, invoice type and salesman, so a filter on one of these can
    // separate the two.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261201-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-01"}, {"wldw", "李四车行"},
                               {"wldw_ty", "@@LSCH"}, {"khdh", "K002"}, {"lxr", "李经理"}, {"lxr_ty", "@@LJL"}, {"vm_fkfs", "挂帐"},
                               {"vm_fplx", "收据"}, {"vm_ywy", "李四"}, {"kv_pjje", "210"}, {"kv_ysfy", "10"}, {"kv_yhje", "0"},
                               {"kv_ysje", "220"}, {"kv_kdj", "210"}});
    // Shares its date and customer with the first sale, so in a search by either one only kd = "0"
    // keeps it out of the list.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0003"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}, {"wldw", "张三汽修"},
                               {"wldw_ty", "@@ZSQX"}});
    // The same customer and date as the first sale again; the BJ at the start of the number is
    // what marks it as a quotation, as DB marks the transfer below.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "BJ20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "张三汽修"},
                               {"wldw_ty", "@@ZSQX"}, {"kv_pjje", "45"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "DB20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "分店"},
                               {"wldw_ty", "@@FD"}, {"kv_pjje", "42"}});
    // The invoice type ends in a full-width space, which an ordinary comparison with the bare text
    // would not match. The exact search is expected to find it all the same.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261010-0004"}, {"kd", "1"}, {"vm_rq", "2026-10-10"}, {"wldw", "张三汽修"},
                               {"wldw_ty", "@@ZSQX"}, {"khdh", "K001"}, {"vm_fplx", "普通发票　"}, {"kv_pjje", "5"}});

    // Adds one sold line. The price and the amount are each written to several columns, and the
    // amount is not calculated, so callers must pass a matching one, such as 8 x 45 = 360.
    // Returned quantity and return flag start at "0", and the cost is a fixed 20.
    const auto line = [&](const char* dh, const char* xh, const char* ljdh, const char* ljmc, const char* ljmc_ty, const char* wbdm,
                          const char* sl, const char* price, const char* amount, const char* kd) {
        return put(db, "vm64_xsgl_xsd_kd",
                   {{"vm_dh", dh}, {"xh", xh}, {"ljdh", ljdh}, {"ljdh_ty", ljdh}, {"ljmc", ljmc}, {"ljmc_ty", ljmc_ty}, {"wbdm", wbdm},
                    {"cx", "轿车"}, {"cd", "国产"}, {"dw", "桶"}, {"kw", "A-01"}, {"sl", sl}, {"sl_th", "0"}, {"sxsj", price},
                    {"sxsj_hj", amount}, {"kddj", price}, {"kddj_px", price}, {"kddj_hj", amount}, {"kddj_hj_px", amount},
                    {"cbj", "20"}, {"cbj_hj", "20"}, {"kd", kd}, {"kv_sfth", "0"}});
    };
    line("XS20261214-0001", "2", "SCP-01", "刹车片", "@@SCP", "@@SAT", "10", "25", "250", "1");
    line("XS20261214-0001", "1", "JY-5W30", "机油", "@@JY", "@@SI", "8", "45", "360", "1");
    // As number 10 it also tells numeric from text order, and as an open line on a settled bill it
    // belongs in the bill's lines but not in the parts list.
    line("XS20261214-0001", "10", "LQ-01", "冷却液", "@@LQY", "@@UFI", "1", "0", "0", "0");  // not settled
    line("XS20261201-0002", "1", "JY-5W30", "机油", "@@JY", "@@SI", "5", "42", "210", "1");
    line("XS20261214-0003", "1", "JY-5W30", "机油", "@@JY", "@@SI", "1", "45", "45", "0");
    line("BJ20261214-0001", "1", "JY-5W30", "机油", "@@JY", "@@SI", "1", "45", "45", "1");
    line("DB20261214-0001", "1", "JY-5W30", "机油", "@@JY", "@@SI", "1", "42", "42", "1");
    line("XS20261010-0004", "1", "LQ-01", "冷却液", "@@LQY", "@@UFI", "1", "5", "5", "1");
    // Must follow the inserts, as it changes an existing line. It records the 2 returned units and
    // splits the line amount: 318.5841 + 41.4159 = 360.
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET kv_sfth = '1', sl_th = '2', bhse_px_kddj = '318.5841', "
                           "se_px_kddj = '41.4159' WHERE vm_dh = 'XS20261214-0001' AND ljdh = 'JY-5W30'"));
    // 221.2389 + 28.7611 = 250, the amount of this line. The LQ-01 line of the same bill is left
    // without a split.
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET bhse_px_kddj = '221.2389', se_px_kddj = '28.7611' "
                           "WHERE vm_dh = 'XS20261214-0001' AND ljdh = 'SCP-01'"));

    // The first sale was partly returned: a posted return with its line and refund.
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"},
                                  {"wldw", "张三汽修"}, {"wldw_ty", "@@ZSQX"}, {"khdh", "K001"}, {"lxr", "王经理"}, {"lxr_ty", "@@WJL"},
                                  {"lxdh", "13800000000"}, {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"}, {"kv_ytje", "90"},
                                  {"vm_zy", "质量问题"}, {"vm_name", "admin"}});
    // The figures belong together: 2 x 45 = 90, 79.6460 + 10.3540 = 90, and 2 x 39.8230 = 79.6460.
    put(db, "vm64_xsgl_xsd_kd_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"vm_dh", "XS20261214-0001"}, {"xh", "1"}, {"ljdh", "JY-5W30"},
                                    {"ljdh_ty", "JY-5W30"}, {"ljmc", "机油"}, {"ljmc_ty", "@@JY"}, {"wbdm", "@@SI"}, {"cx", "轿车"},
                                    {"dw", "桶"}, {"kw", "A-01"}, {"sl", "2"}, {"thdj", "45"}, {"thdj_px", "45.00"}, {"thdj_hj", "90"},
                                    {"thdj_hj_px", "90.00"}, {"sxsj", "45"}, {"sxsj_hj", "90"}, {"kd", "1"}, {"bhse_px", "79.6460"},
                                    {"se_px", "10.3540"}, {"bhsj_px", "39.8230"}, {"hsdj_px", "45.0000"}});
    // A return being entered (open) and a posted return of the second sale.
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0002"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}, {"vm_dh", "XS20261201-0002"}});
    // With the open return above, the second sale has two return headers, but only this one has a
    // line and shows up in the return lists.
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261201-0003"}, {"vm_dh", "XS20261201-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-01"},
                                  {"wldw", "李四车行"}, {"wldw_ty", "@@LSCH"}, {"khdh", "K002"}, {"vm_fkfs", "挂帐"}, {"vm_fplx", "收据"},
                                  {"kv_ytje", "42"}});
    put(db, "vm64_xsgl_xsd_kd_th", {{"vm_dh_th", "XSTH20261201-0003"}, {"vm_dh", "XS20261201-0002"}, {"xh", "1"}, {"ljdh", "JY-5W30"},
                                    {"ljdh_ty", "JY-5W30"}, {"ljmc", "机油"}, {"ljmc_ty", "@@JY"}, {"wbdm", "@@SI"}, {"sl", "1"},
                                    {"thdj", "42"}, {"thdj_hj", "42"}, {"sxsj", "42"}, {"sxsj_hj", "42"}, {"kd", "1"}});
    // Deleting the first sale must remove this receipt and leave the next one, which covers 100 of
    // the 220 due on the second sale.
    put(db, "vm64_cwgl_yskjl", {{"vm_dh", "XS20261214-0001"}, {"wldw", "张三汽修"}, {"kv_ssje", "610"}});
    put(db, "vm64_cwgl_yskjl", {{"vm_dh", "XS20261201-0002"}, {"wldw", "李四车行"}, {"kv_ssje", "100"}});
    // A refund carries both numbers, so it can be found from the sale as well as from the return.
    put(db, "vm64_cwgl_yskjl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"vm_dh", "XS20261214-0001"}, {"kv_ssje", "90"}});
    put(db, "vm64_cwgl_yskjl_th", {{"vm_dh_th", "XSTH20261201-0003"}, {"vm_dh", "XS20261201-0002"}, {"kv_ssje", "42"}});
    put(db, "vm64_xsgl_xsd_jj", {{"vm_dh", "XS20261214-0001"}, {"glid", "7"}, {"ljmc", "急件"}});
    // The tests expect kcsl to be 12 still after a sale or a return is deleted.
    put(db, "vm64_xsgl_xsd", {{"ljdh", "JY-5W30"}, {"ljmc", "机油"}, {"kcsl", "12"}, {"ckjj", "45"}});
}

}  // namespace kv::test
