#pragma once

#include "engine/document.h"
#include "repair/repairprint.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"

namespace kv {
class Database;
}

namespace kv::report {

// The repair sheets on A4 through the preview, with the company header of the bill prints:
//   CheckIn         TForm_wxd_print_jcd       "接车单"   normal labour lines, real amounts, remarks
//   Dispatch        TForm_wxd_print_pgd       "派工单"   normal labour lines with their mechanic
//   PartsIssue      TForm_wxd_print_lld       "领 料 单" normal parts lines with location
//   Settlement      TForm_wxd_print_jsd       "结算单"   all lines, billed amounts, totals with tax, note lines
//   ShopSettlement  TForm_wxd_print_jsd_true  "结算单"   normal lines, real amounts, totals with tax
//   Estimate        TForm_wxd_print_gjd       "估价单"   all lines, billed amounts, totals without tax
// The print setting kv_dycx "否" leaves the 标准工时 column of the labour band empty.
Document layoutRepairSheet(repair::RepairSheet sheet, const repair::RepairSheetLabels& labels,
                           const repair::RepairSheetLines& lines, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures);
// Loads the lines by the number in the labels (and the pictures when the settings print them).
Document repairSheetDocument(Database& db, const SettingsCache& settings, repair::RepairSheet sheet,
                             const repair::RepairSheetLabels& labels);
// The window caption and the printed title of a sheet.
QString repairSheetCaption(repair::RepairSheet sheet);
QString repairSheetTitle(repair::RepairSheet sheet);

// TForm_wxd_print_all "维修清单－打印": the orders a query screen found, with the count and the
// total of ysje. Throws Error when the statement fails, and when an order's ysje is no number
// (naming the order: the total is never formed with it as 0).
Document repairListDocument(Database& db, const SettingsCache& settings, const repair::RepairListPrint& list);

}  // namespace kv::report
