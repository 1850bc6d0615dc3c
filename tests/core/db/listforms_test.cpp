// The display forms the lists declare for their amounts and footers: which amounts show thousands
// separators (",0.00" rather than "0.00") and which footer texts are coloured, list by list.
#include "support/fixture.h"

#include "finance/ledger.h"
#include "finance/settlement.h"
#include "inventory/orderbill.h"
#include "inventory/orderhistory.h"
#include "inventory/stockquery.h"
#include "inventory/stocktake.h"
#include "masterdata/partscatalogue.h"
#include "sales/saleshistory.h"
#include "stats/repairstats.h"
#include "stats/salesstats.h"
#include "stats/stockstats.h"
#include "stockin/stockinhistory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// One expected outcome: how to build a list, and what its columns must then declare. Both
// expectations are compared as whole ordered lists, so the names stand in the order in which the
// list's columns() gives them, and a reordering of columns means reordering them here too. An
// empty list is an expectation as well: no column may carry that form.
struct Form {
    // Used only as the label of a failure, so it may hold Chinese text and a word for the grid
    // meant.
    const char* list;
    // Built from the session on demand, because the table of forms is set up before a session
    // exists. The caller owns the result.
    std::function<std::unique_ptr<ListQuery>(Session&)> query;
    QStringList grouped;                // the amounts shown ",0.00"; every other amount "0.00"
    // Each inner list needs both entries, since the test reads fc[0] and fc[1] without looking at
    // its length.
    QList<QStringList> footerColours;  // {field, colour} of the coloured footers; the others default
};

// Serves both for lists of fields and for the {field, colour} pairs. The text is read as Latin-1,
// so only plain ASCII names and colours belong here; a Chinese literal in UTF-8 would come out
// garbled and match nothing.
QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << QString::fromLatin1(i);
    return out;
}

}  // namespace

// Builds each list and reads only its column declarations; the test itself fetches no rows, so the
// expectations don't depend on any stored data. A change to a list's separators or footer colours
// has to be made in its entry here as well.
TEST(ListForms, AmountsAndFootersAsEachListDeclares) {
    using namespace kv::inventory;
    using namespace kv::finance;
    using namespace kv::stats;
    // The first entry hands out this object's address, so it is declared ahead of the table and
    // outlives each query made from it. Its values don't matter here, as only the columns are
    // looked at.
    const StockTotals totals;
    // The rules object in each lambda is a temporary that is gone once the lambda returns, so the
    // query it hands back has to stand on its own, needing no more than the session.
    const Form forms[] = {
        {"库存查询", [&](Session& s) { return StockQueryRules(s).stockQuery(&totals); }, L({"ckjj", "lsjg", "pfjg", "tbjg"}),
         {L({"cd", "blue"}), L({"kcsl", "blue"}), L({"lsjg", "blue"}), L({"tbjg", "blue"}), L({"kw", "blue"})}},
        // The stock edit's grid is the stock query's without the footer row.
        {"库存修改", [](Session& s) { return StockQueryRules(s).stockQuery(); }, L({"ckjj", "lsjg", "pfjg", "tbjg"}),
         {L({"cd", "blue"}), L({"kcsl", "blue"}), L({"lsjg", "blue"}), L({"tbjg", "blue"}), L({"kw", "blue"})}},
        {"订货单 lines", [](Session& s) { return OrderBillRules(s).linesQuery(QString()); }, L({"ckjj", "jh_zje"}), {}},
        {"订货历史 bills", [](Session& s) { return OrderHistoryRules(s).billsQuery(); }, L({"vm_pjzje"}), {}},
        {"订货历史 lines", [](Session& s) { return OrderHistoryRules(s).billLinesQuery(); }, L({"ckjj", "jh_zje"}), {}},
        {"订货历史 parts", [](Session& s) { return OrderHistoryRules(s).partsQuery(); }, L({"ckjj", "jh_zje"}), {}},
        {"盘点查询 headers", [](Session& s) { return StockTakeRules(s).headersQuery(); }, {}, {L({"vm_dh", "red"})}},
        {"盘点查询 lines", [](Session& s) { return StockTakeRules(s).historyLinesQuery(); }, {}, {}},
        {"零件资料定义", [](Session& s) { return PartsCatalogueRules(s).listQuery(); }, {}, {}},
        {"入库查询 bills", [](Session& s) { return stockin::StockInHistoryRules(s, stockin::HistoryKind::StockIn).billsQuery(); },
         L({"vm_pjzje", "vm_yf", "vm_yhje", "vm_yfje"}), {}},
        {"入库查询 lines", [](Session& s) { return stockin::StockInHistoryRules(s, stockin::HistoryKind::StockIn).billLinesQuery(); },
         L({"ckjj", "jh_zje"}), {}},
        {"入库退货查询 lines", [](Session& s) { return stockin::StockInHistoryRules(s, stockin::HistoryKind::Return).billLinesQuery(); },
         L({"thdj", "thdj_hj", "ckjj", "jh_zje"}), {}},
        {"销售查询 bills", [](Session& s) { return sales::SalesHistoryRules(s, sales::HistoryKind::Sale).billsQuery(); }, {}, {}},
        {"销售查询 lines", [](Session& s) { return sales::SalesHistoryRules(s, sales::HistoryKind::Sale).billLinesQuery(); },
         L({"sxsj", "sxsj_hj", "kddj", "kddj_hj", "cbj", "cbj_hj"}), {}},
        {"销售查询 parts", [](Session& s) { return sales::SalesHistoryRules(s, sales::HistoryKind::Sale).partsQuery(); },
         L({"cbj", "cbj_hj"}), {}},
        {"销售退货查询 lines", [](Session& s) { return sales::SalesHistoryRules(s, sales::HistoryKind::Return).billLinesQuery(); }, {}, {}},
        {"应收款 bills", [](Session& s) { return SettlementRules(s, SettlementKind::SalesReceivable).billsQuery(); },
         L({"kv_ysje", "kv_thje", "kv_ysje_true", "kv_sqje", "kv_ssje"}), {}},
        {"应收款 history", [](Session& s) { return SettlementRules(s, SettlementKind::SalesReceivable).historyQuery(); },
         L({"kv_ysje", "kv_ssje"}), {}},
        {"应收款 records", [](Session& s) { return SettlementRules(s, SettlementKind::SalesReceivable).recordsQuery(); },
         L({"kv_ysje", "kv_ssje"}), {}},
        {"应付款 bills", [](Session& s) { return SettlementRules(s, SettlementKind::StockInPayable).billsQuery(); },
         L({"vm_yfje", "kv_thje", "kv_ysje_true", "vm_sfje", "vm_sqje"}), {}},
        {"应付款 history", [](Session& s) { return SettlementRules(s, SettlementKind::StockInPayable).historyQuery(); },
         L({"vm_yfje", "vm_sfje"}), {}},
        {"销售退货结算 bills", [](Session& s) { return SettlementRules(s, SettlementKind::SalesReturnRefund).billsQuery(); },
         L({"kv_ytje", "kv_ssje", "kv_sqje"}), {}},
        {"入库退货结算 history", [](Session& s) { return SettlementRules(s, SettlementKind::StockInReturnRefund).historyQuery(); },
         L({"kv_ytje", "kv_ssje"}), {}},
        // The repair receivables keep "0.00" in the open bills and the history, not in the records.
        {"维修应收款 bills", [](Session& s) { return SettlementRules(s, SettlementKind::RepairReceivable).billsQuery(); }, {}, {}},
        {"维修应收款 records", [](Session& s) { return SettlementRules(s, SettlementKind::RepairReceivable).recordsQuery(); },
         L({"ysje", "ssje"}), {}},
        {"维修应收款 history", [](Session& s) { return SettlementRules(s, SettlementKind::RepairReceivable).historyQuery(); }, {}, {}},
        {"往来帐 receivables", [](Session& s) { return LedgerRules(s).receivablesQuery(); },
         L({"kv_ysje", "kv_thje", "kv_ysje_true", "kv_ssje", "kv_sqje"}),
         {L({"vm_dh", "red"}), L({"wldw", "blue"}), L({"kv_thje", "blue"}), L({"kv_ysje_true", "blue"})}},
        {"销售单统计 bills", [](Session& s) { return SalesStatsRules(s, SalesStatsKind::Sales).billsQuery(); },
         L({"kv_cbj", "kv_thje", "kv_ysje_true", "kv_ssje", "kv_sqje"}), {L({"vm_dh", "red"}), L({"kv_pjlr", "red"})}},
        {"销售单统计 lines", [](Session& s) { return SalesStatsRules(s, SalesStatsKind::Sales).linesQuery(); }, L({"cbj", "cbj_hj"}),
         {L({"vm_dh", "red"}), L({"cbj_hj", "blue"}), L({"kv_pjlr", "red"}), L({"vm_fkfs", "blue"})}},
        {"销售退货单统计 bills", [](Session& s) { return SalesStatsRules(s, SalesStatsKind::SalesReturn).billsQuery(); },
         L({"kv_ytje", "kv_ssje", "kv_sqje"}), {L({"vm_dh_th", "red"})}},
        {"销售退货单统计 lines", [](Session& s) { return SalesStatsRules(s, SalesStatsKind::SalesReturn).linesQuery(); },
         L({"thdj", "thdj_hj", "sxsj", "sxsj_hj", "cbj", "cbj_hj"}), {L({"vm_dh_th", "red"})}},
        {"维修单统计", [](Session& s) { return RepairStatsRules(s).ordersQuery(); }, {},
         {L({"vm_dh", "red"}), L({"gsf", "red"}), L({"clf", "red"}), L({"qtfy", "red"}), L({"wjgf", "red"}), L({"yhje", "red"}),
          L({"se", "red"}), L({"ysje", "red"}), L({"ssje", "red"}), L({"sqje", "red"}), L({"kdzje", "red"})}},
        {"维修单明细 parts", [](Session& s) { return RepairStatsRules(s).partsQuery(); }, {},
         {L({"sl", "red"}), L({"xsdj", "red"}), L({"xsje", "red"})}},
        {"入库单统计 lines", [](Session& s) { return StockStatsRules(s, StockStatsKind::StockIn).linesQuery(); }, L({"ckjj", "jh_zje"}),
         {L({"vm_dh", "red"})}},
        {"入库退货单统计 bills", [](Session& s) { return StockStatsRules(s, StockStatsKind::Return).billsQuery(); },
         L({"kv_ytje", "kv_ssje", "kv_sqje"}), {L({"vm_dh_th", "red"})}},
    };
    test::SessionFixture f;
    // The checks inside are EXPECTs, so a list that differs doesn't stop the loop and one run
    // reports all the lists that differ.
    for (const Form& form : forms) {
        SCOPED_TRACE(form.list);
        // The query is released at the end of each round, before the fixture and its session go.
        const auto q = form.query(f.session());
        QStringList grouped, coloured;
        // Walking the columns in their declared order is what gives both collected lists their
        // order.
        for (const ListColumn& c : q->columns()) {
            if (c.thousands) grouped << c.field;
            // Checked apart from the comparison below, which sees names alone: a field wrongly
            // marked as no amount would still match there if the table lists it.
            EXPECT_FALSE(c.thousands && !c.money) << c.field.toStdString();  // only amounts carry separators
            // A footer without a colour of its own is left out. Joining field and colour, as in
            // "vm_dh=red", lets one comparison catch a wrong field, a wrong colour and a colour
            // that nobody listed.
            if (!c.footerColor.isEmpty()) coloured << c.field + QLatin1Char('=') + c.footerColor;
        }
        // Equal means the same fields, as often and in the same order: for "ckjj", "jh_zje" a list
        // giving "jh_zje", "ckjj" fails, and so does one with a third field.
        EXPECT_EQ(grouped, form.grouped);
        QStringList want;
        // The same separator as above, or nothing would match: {"vm_dh", "red"} and {"kv_pjlr",
        // "red"} become "vm_dh=red" and "kv_pjlr=red".
        for (const QStringList& fc : form.footerColours) want << fc[0] + QLatin1Char('=') + fc[1];
        EXPECT_EQ(coloured, want);
    }
}
