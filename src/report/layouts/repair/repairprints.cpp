/*
 * Builds the repair sheets and the repair list as a stack of bands that Report lays out into
 * pages. A vector of Column drives both the headings and the lines of a table, so the two must be
 * drawn from the same vector. layoutRepairSheet works from data passed in, and repairSheetDocument
 * loads that data first; repairListDocument runs its own query and adds a band per record as it
 * reads. BillPrintTemplate supplies the title band, title style and detail height, and its
 * warnings are copied to the finished document.
 */
#include "layouts/repair/repairprints.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "engine/band.h"
#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"
#include "text/formats.h"

namespace kv::report {

namespace {

using repair::RepairSheet;
using repair::RepairSheetLabels;
using repair::RepairSheetLines;

// Boxes and centred titles span W, while tables end at the sum of their columns. The column sets
// below each add up to 718, for example 50 + 120 + 348 + 100 + 100; widening one column means
// narrowing another, or the table's right edge moves.
constexpr double W = BillPrintTemplate::kBandWidth;
constexpr double kPad = 3;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// An estimate from the character count, not a measurement: 客户名称： has 5 characters and gets 69.5. A
// blank inside a caption counts like a full character, so 联 系 人： gets 83.
double captionWidth(const QString& caption) { return caption.size() * 13.5 + 2; }

// One column of a table. `field` is the name looked up in the Row, and `align` applies to the
// values, since headings are centred whatever it says.
struct Column {
    QString title;
    QString field;
    double width;
    Qt::Alignment align = kLeft;
    bool hours = false;  // the 标准工时 column, left empty when kv_dycx is "否"
};

// What the drawing helpers need to know about one print. labourHeight is for the first table of a
// repair sheet and is replaced there by the template's detail height; the repair list keeps the
// defaults and so hides no column.
struct Sheet {
    TextStyle base;
    bool showHours = true;
    double labourHeight = 25;
};

// Hidden columns are counted too, so the frame keeps its width when the hours column is switched
// off.
double rightOf(const std::vector<Column>& cols) {
    double x = 0;
    for (const Column& c : cols) x += c.width;
    return x;
}

bool shown(const Sheet& s, const Column& c) { return s.showHours || !c.hours; }

// The heading row of a line band at `top`: rules above and below, a rule between neighbouring
// columns (none at the left of a hidden column), the titles centred.
void addHeadings(Band& b, const Sheet& s, const std::vector<Column>& cols, double top) {
    // Callers rely on this height of 22: headingBand is 6 + 22 = 28 high, and documentBand and the
    // repair list add 22 below the top they pass. Change them together.
    const double h = 22;
    const double right = rightOf(cols);
    b.addHLine(top, 0, right);
    b.addVLine(0, top, top + h);
    double x = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (shown(s, cols[i])) {
            if (i > 0) b.addVLine(x, top, top + h);
            b.addText(QRectF(x + kPad, top, cols[i].width - 2 * kPad, h), cols[i].title, s.base, kCentre);
        }
        // Moves on past a hidden column as well, so the columns after it keep their place and a
        // blank gap remains.
        x += cols[i].width;
    }
    b.addVLine(right, top, top + h);
    b.addHLine(top + h, 0, right);
}

// Draws the sides and the bottom rule but no top rule: the rule above comes from the headings or
// the previous line. A gap between the bands would leave a line open at the top.
Band lineBand(const Sheet& s, const std::vector<Column>& cols, const Row& row, double h) {
    Band b(h);
    const double right = rightOf(cols);
    b.addVLine(0, 0, h);
    double x = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (shown(s, cols[i])) {
            if (i > 0) b.addVLine(x, 0, h);
            b.addText(QRectF(x + kPad, 0, cols[i].width - 2 * kPad, h), row.text(cols[i].field), s.base, cols[i].align);
        }
        x += cols[i].width;
    }
    b.addVLine(right, 0, h);
    b.addHLine(h, 0, right);
    return b;
}

// The 6 units above the headings separate this table from the one before.
Band headingBand(const Sheet& s, const std::vector<Column>& cols) {
    Band b(28);
    addHeadings(b, s, cols, 6);
    return b;
}

void pair(Band& b, const TextStyle& st, double x, double y, const QString& caption, const QString& value, double right,
          double h = 18, Qt::Alignment align = kLeft) {
    const double w = captionWidth(caption);
    b.addText(QRectF(x, y, w, h), caption, st);
    b.addText(QRectF(x + w, y, right - x - w, h), value, st, align);
}

// --- the columns of each sheet ---

Column c(const char* title, const char* field, double width, Qt::Alignment align = kLeft, bool hours = false) {
    // Titles hold Chinese text and are decoded as UTF-8; the field names are plain ASCII.
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, align, hours};
}

// Besides order and widths, the sheets differ in the fields they read: the three named cases take
// the labour fee from gsf_px, the default from kdgs_px.
std::vector<Column> labourColumns(RepairSheet sheet) {
    switch (sheet) {
        case RepairSheet::CheckIn:
            return {c("序号", "xh_wdd", 50, kCentre), c("编码", "wxxmbm", 120), c("维修项目", "wxxmmc", 348),
                    c("标准工时", "bzgs", 100, kRight, true), c("工时费", "gsf_px", 100, kRight)};
        case RepairSheet::Dispatch:
            return {c("序号", "xh", 50, kCentre), c("编码", "wxxmbm", 110), c("维修项目", "wxxmmc", 278),
                    c("标准工时", "bzgs", 90, kRight, true), c("工时费", "gsf_px", 90, kRight), c("主修人", "zxr", 100)};
        case RepairSheet::ShopSettlement:
            return {c("序号", "xh_wdd", 45, kCentre), c("编码", "wxxmbm", 110), c("维修项目", "wxxmmc", 263), c("主修人", "zxr", 100),
                    c("标准工时", "bzgs", 100, kRight, true), c("工时费", "gsf_px", 100, kRight)};
        // Serves Settlement and Estimate. PartsIssue would land here too, but layoutRepairSheet
        // asks partsColumns for that sheet.
        default:
            return {c("序号", "xh", 45, kCentre), c("编码", "wxxmbm", 110), c("维修项目", "wxxmmc", 263), c("主修人", "zxr", 100),
                    c("标准工时", "bzgs", 100, kRight, true), c("工时费", "kdgs_px", 100, kRight)};
    }
}

// The parts issue sheet gives up the unit column to make room for the location 货位.
std::vector<Column> partsColumns(RepairSheet sheet) {
    if (sheet == RepairSheet::PartsIssue)
        return {c("序号", "xh_wdd", 45, kCentre), c("零件编码", "ljdh", 120), c("零件名称", "ljmc", 213), c("数量", "sl", 60, kRight),
                c("单价", "xsdj_px", 90, kRight), c("金额", "xsje_px", 100, kRight), c("货位", "hw", 90)};
    if (sheet == RepairSheet::ShopSettlement)
        return {c("序号", "xh_wdd", 45, kCentre), c("零件编码", "ljdh", 110), c("零件名称", "ljmc", 263), c("单位", "dw", 60, kCentre),
                c("数量", "sl", 60, kRight), c("单价", "xsdj_px", 80, kRight), c("金额", "xsje_px", 100, kRight)};
    // Settlement and Estimate take price and amount from the kddj_px and kdje_px fields, where the
    // two sheets above use xsdj_px and xsje_px.
    return {c("序号", "xh", 45, kCentre), c("零件编码", "ljdh", 110), c("零件名称", "ljmc", 263), c("单位", "dw", 60, kCentre),
            c("数量", "sl", 60, kRight), c("单价", "kddj_px", 80, kRight), c("金额", "kdje_px", 100, kRight)};
}

// Called only for sheets that pass threeBands, so the final return serves Settlement and Estimate.
std::vector<Column> otherColumns(RepairSheet sheet) {
    if (sheet == RepairSheet::ShopSettlement)
        return {c("序号", "xh_wdd", 45, kCentre), c("编码", "qtxmdm", 110), c("其它维修项目", "qtxmmc", 463), c("金额", "je_px", 100, kRight)};
    return {c("序号", "xh", 45, kCentre), c("编码", "qtxmdm", 110), c("其它维修项目", "qtxmmc", 463), c("金额", "kdje_px", 100, kRight)};
}

// Decides whether parts and other items follow the first table. The sheets listed here are also
// the ones that reach the default summary in layoutRepairSheet, so a new kind has to be considered
// in both places.
bool threeBands(RepairSheet s) {
    return s == RepairSheet::Settlement || s == RepairSheet::ShopSettlement || s == RepairSheet::Estimate;
}

// --- the document block: title, customer, vehicle, the first headings ---

struct Cell {
    // `span` counts quarters of the band width.
    QString caption, value;
    int span = 1;
};

// Ends with the headings of the first table, so the line bands added right after it join them
// without a gap. `first` must be the same vector those lines are drawn with.
Band documentBand(const Sheet& s, const TextStyle& titleStyle, RepairSheet sheet, const RepairSheetLabels& l,
                  const std::vector<Column>& first) {
    Band b;
    b.addText(QRectF(0, 0, W, 32), repairSheetTitle(sheet), titleStyle, kCentre);
    const double x2 = 250, x3 = 500;
    pair(b, s.base, 0, 34, QStringLiteral("客户名称："), l.dw, x2 - 4);
    pair(b, s.base, x2, 34, QStringLiteral("客户电话："), l.lxdh, x3 - 4);
    pair(b, s.base, x3, 34, sheet == RepairSheet::Estimate ? QStringLiteral("估价单号：") : QStringLiteral("维修单号："), l.dh, W);
    pair(b, s.base, 0, 52, QStringLiteral("客户地址："), l.khdz, x2 - 4);
    pair(b, s.base, x2, 52, QStringLiteral("联 系 人："), l.lxr, x3 - 4);
    pair(b, s.base, x3, 52, QStringLiteral("客户编号："), l.khdm, W);

    // The rows of the vehicle box; their number sets the height of the box and so the position of
    // the headings below it.
    std::vector<std::vector<Cell>> rows;
    if (sheet == RepairSheet::PartsIssue) {
        rows = {{{QStringLiteral("车 牌 号："), l.cphm}, {QStringLiteral("发动机号："), l.fdjh}, {QStringLiteral("车  型："), l.cx},
                 {QStringLiteral("接车日期："), l.jcrq}},
                {{QStringLiteral("变速箱号："), l.bsxh}, {QStringLiteral("底 盘 号："), l.dph}, {QStringLiteral("接车人："), l.jcr},
                 {QStringLiteral("交车日期："), l.jiaocherq}}};
    } else if (sheet == RepairSheet::Estimate) {
        rows = {{{QStringLiteral("车牌号："), l.cphm}, {QStringLiteral("发动机号："), l.fdjh}, {QStringLiteral("车型："), l.cx},
                 {QStringLiteral("颜色："), l.yc}},
                {{QStringLiteral("变速箱号："), l.bsxh}, {QStringLiteral("底盘号："), l.dph}, {QStringLiteral("里程："), l.lc},
                 {QStringLiteral("交车日期："), l.jiaocherq}}};
    } else {
        // The spans of a row must add up to 4 to fill the box. The last row does so with 1 + 2 +
        // 1: scrqlc has no caption and takes the middle half.
        rows = {{{QStringLiteral("车牌号："), l.cphm}, {QStringLiteral("发动机号："), l.fdjh}, {QStringLiteral("车型："), l.cx},
                 {QStringLiteral("接车日期："), l.jcrq}},
                {{QStringLiteral("里  程："), l.lc}, {QStringLiteral("底盘号："), l.dph}, {QStringLiteral("颜色："), l.yc},
                 {QStringLiteral("接 车 人："), l.jcr}},
                {{QStringLiteral("变速箱号："), l.bsxh}, {QString(), l.scrqlc, 2}, {QStringLiteral("交车日期："), l.jiaocherq}}};
    }
    const double top = 74, rowH = 20, colW = W / 4;
    b.addRect(QRectF(0, top, W, rowH * double(rows.size())));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double y = top + rowH * double(r);
        if (r > 0) b.addHLine(y, 0, W);
        double x = 0;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const Cell& cell = rows[r][i];
            const double w = colW * cell.span;
            if (i > 0) b.addVLine(x, y, y + rowH);
            // Without a caption no width is reserved, so the value starts at the left padding of
            // its cell.
            const double cw = cell.caption.isEmpty() ? 0 : captionWidth(cell.caption);
            if (!cell.caption.isEmpty()) b.addText(QRectF(x + kPad, y, cw, rowH), cell.caption, s.base);
            b.addText(QRectF(x + kPad + cw, y, w - cw - 2 * kPad, rowH), cell.value, s.base);
            x += w;
        }
    }
    // Two rows put the headings at 74 + 40 + 6 = 120 and make the band 142 high; three rows give
    // 140 and 162.
    double y = top + rowH * double(rows.size()) + 6;
    addHeadings(b, s, first, y);
    b.setHeight(y + 22);
    return b;
}

// --- the summaries ---

Band checkInSummary(const Sheet& s) {
    // Writing lines for remarks, at 26, 46, 66 and 86. The signature caption runs from 100 to 118,
    // inside the height of 124.
    Band b(124);
    b.addText(QRectF(4, 6, 60, 18), QStringLiteral("备注："), s.base);
    for (int i = 1; i <= 4; ++i) b.addHLine(6 + 20.0 * i, 0, W, 0.5);
    pair(b, s.base, 470, 100, QStringLiteral("客户签字："), QString(), W);
    return b;
}

// Draws two boxes of equal height side by side, then the note and credit line. The number of
// totals sets the height: five rows make 100 on an estimate, seven make 140 on a settlement.
Band settlementSummary(const Sheet& s, RepairSheet sheet, const RepairSheetLabels& l, const SettingsCache& settings) {
    const bool estimate = sheet == RepairSheet::Estimate;
    Band b;
    const double top = 6, rowH = 20;
    // Right: the totals, one per row.
    std::vector<std::pair<QString, QString>> totals{{QStringLiteral("工 时 费"), l.gsf}, {QStringLiteral("材 料 费"), l.clf},
                                                    {QStringLiteral("其它费用"), l.qtfy}, {QStringLiteral("外加工费"), l.wjgf}};
    // Has to stay ahead of the grand total, which is appended last so that it closes the column.
    if (!estimate) {
        totals.emplace_back(QStringLiteral("优惠金额"), l.yhje);
        totals.emplace_back(QStringLiteral("税    金"), l.se);
    }
    totals.emplace_back(QStringLiteral("合计金额"), l.hjje);
    const double boxH = rowH * double(totals.size());
    const double rx = 478, capW = 80;
    b.addRect(QRectF(rx, top, W - rx, boxH));
    b.addVLine(rx + capW, top, top + boxH);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const double y = top + rowH * double(i);
        if (i > 0) b.addHLine(y, rx, W);
        b.addText(QRectF(rx + kPad, y, capW - 2 * kPad, rowH), totals[i].first, s.base, kCentre);
        b.addText(QRectF(rx + capW + kPad, y, W - rx - capW - 2 * kPad, rowH), totals[i].second, s.base, kRight);
    }
    // Left: dates and payment, the total in words, the customer's signature.
    const double lw = 468;
    // This box takes its height from the totals, not from its own rows. What is left under the
    // amount in words is the signature space: 100 - 40 = 60 on an estimate, 140 - 60 = 80
    // otherwise. Removing totals shrinks it.
    b.addRect(QRectF(0, top, lw, boxH));
    double y = top;
    if (estimate) {
        pair(b, s.base, 4, y + 1, QStringLiteral("开单日期"), l.kdrq, lw / 2, rowH - 2);
        y += rowH;
    } else {
        pair(b, s.base, 4, y + 1, QStringLiteral("开单日期"), l.kdrq, lw / 2 - 4, rowH - 2);
        pair(b, s.base, lw / 2, y + 1, QStringLiteral("付款方式"), l.fkfs, lw - 4, rowH - 2);
        y += rowH;
        b.addHLine(y, 0, lw);
        pair(b, s.base, 4, y + 1, QStringLiteral("发票类型"), l.fplx, lw / 2 - 4, rowH - 2);
        pair(b, s.base, lw / 2, y + 1, QStringLiteral("发 票 号"), l.fph, lw - 4, rowH - 2);
        y += rowH;
    }
    b.addHLine(y, 0, lw);
    pair(b, s.base, 4, y + 1, QStringLiteral("金额大写："), l.rmbdx, lw - 4, rowH - 2);
    y += rowH;
    b.addHLine(y, 0, lw);
    pair(b, s.base, 4, y + 4, QStringLiteral("客户签字盖章："), QString(), lw - 4);
    // Continues below both boxes, at 110 on an estimate and 150 on a settlement.
    y = top + boxH + 4;
    b.addText(QRectF(0, y, 460, 17), QStringLiteral("*** ") + settings.qyxx.zjxx + QStringLiteral(" ***"), s.base);
    b.addText(QRectF(470, y, W - 470, 17), brandCredit(), s.base, kRight);
    y += 19;
    if (sheet == RepairSheet::Settlement) {
        const CompanySettings& q = settings.qyxx;
        // All eight notes are placed, and an empty one still takes its 17 units, so the band grows
        // by 136 whatever the settings hold.
        for (const QString& note : {q.zj1, q.zj2, q.zj3, q.zj4, q.zj5, q.zj6, q.zj7, q.zj8}) {
            b.addText(QRectF(0, y, W, 17), note, s.base);
            y += 17;
        }
    }
    // Set last because the height depends on the totals and notes placed above.
    b.setHeight(y);
    return b;
}

}  // namespace

// Gives the name of the document, separate from the heading printed on the page. A value that no
// case names yields an empty string, so a new kind needs an entry here and in repairSheetTitle.
QString repairSheetCaption(RepairSheet sheet) {
    switch (sheet) {
        case RepairSheet::CheckIn: return QStringLiteral("接车单");
        case RepairSheet::Dispatch: return QStringLiteral("派工单");
        case RepairSheet::PartsIssue: return QStringLiteral("领 料 单");
        case RepairSheet::Settlement:
        case RepairSheet::ShopSettlement: return QStringLiteral("结算单");
        case RepairSheet::Estimate: return QStringLiteral("估价单");
    }
    return {};
}

QString repairSheetTitle(RepairSheet sheet) {
    switch (sheet) {
        case RepairSheet::CheckIn: return QStringLiteral("接 车 单");
        case RepairSheet::Dispatch: return QStringLiteral("派 工 单");
        case RepairSheet::PartsIssue: return QStringLiteral("领 料 单");
        case RepairSheet::Settlement:
        case RepairSheet::ShopSettlement: return QStringLiteral("结 算 单");
        case RepairSheet::Estimate: return QStringLiteral("估 价 单");
    }
    return {};
}

// Bands print in the order they are added: document block, first table, then for three-band sheets
// the parts and the other items, and last the summary. Nothing is read from the database here.
Document layoutRepairSheet(RepairSheet sheet, const RepairSheetLabels& labels, const RepairSheetLines& lines,
                           const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    // The column list is empty because the lines are drawn by lineBand; the template serves for
    // the title band, styles, detail height and warnings.
    const BillPrintTemplate form(BillPrintTemplate::Variant::Plain, {}, settings, pictures);
    Sheet s;
    s.base.family = defaultPrintFamily();
    s.base.pointSize = 10;
    // Only the exact text "否" hides the hours; an empty or different setting shows them.
    s.showHours = settings.cstwo.kv_dycx != QStringLiteral("否");
    s.labourHeight = form.detailHeight();

    Report report;
    report.setReportHeader(form.titleBand());
    const bool parts = sheet == RepairSheet::PartsIssue;
    const std::vector<Column> first = parts ? partsColumns(sheet) : labourColumns(sheet);
    report.addDetail(documentBand(s, form.titleStyle(), sheet, labels, first));
    // The first band: labour lines (parts lines on the parts issue sheet), in the designed height.
    for (const Row& r : parts ? lines.parts : lines.labour) report.addDetail(lineBand(s, first, r, s.labourHeight));
    if (threeBands(sheet)) {
        const std::vector<Column> pc = partsColumns(sheet);
        // The headings go in as the group's band, so the lines must be added between beginGroup
        // and endGroup. The group is opened even when there are no lines for it.
        report.beginGroup(headingBand(s, pc));
        // These tables use a fixed height of 20; the template's detail height applies to the first
        // table.
        for (const Row& r : lines.parts) report.addDetail(lineBand(s, pc, r, 20));
        report.endGroup();
        const std::vector<Column> oc = otherColumns(sheet);
        report.beginGroup(headingBand(s, oc));
        for (const Row& r : lines.other) report.addDetail(lineBand(s, oc, r, 20));
        report.endGroup();
    }
    switch (sheet) {
        case RepairSheet::CheckIn: report.setSummary(checkInSummary(s)); break;
        // These two sheets have no totals and close with a blank band of 4.
        case RepairSheet::Dispatch:
        case RepairSheet::PartsIssue: report.setSummary(Band(4)); break;
        default: report.setSummary(settlementSummary(s, sheet, labels, settings)); break;
    }
    Document doc = report.layout(repairSheetCaption(sheet));
    // The warnings belong to the template, and the document that must carry them exists only after
    // layout().
    for (const QString& w : form.warnings()) doc.addWarning(w);
    return doc;
}

// The lines are looked up by labels.dh, so the labels must already hold the number of the sheet to
// print.
Document repairSheetDocument(Database& db, const SettingsCache& settings, RepairSheet sheet, const RepairSheetLabels& labels) {
    const RepairSheetLines lines = repair::readSheetLines(db, sheet, labels.dh);
    std::vector<PrintPicture> pictures;
    // Pictures are read only for the exact setting "是"; otherwise the template gets an empty list.
    if (settings.cstwo.kv_dyhb == QStringLiteral("是")) pictures = readPrintPictures(db);
    return layoutRepairSheet(sheet, labels, lines, settings, pictures);
}

// Reads and lays out in one pass, so an error at any record leaves the function before a document
// exists.
Document repairListDocument(Database& db, const SettingsCache& settings, const repair::RepairListPrint& list) {
    std::vector<PrintPicture> pictures;
    if (settings.cstwo.kv_dyhb == QStringLiteral("是")) pictures = readPrintPictures(db);
    const BillPrintTemplate form(BillPrintTemplate::Variant::Plain, {}, settings, pictures);
    Sheet s;
    s.base.family = defaultPrintFamily();
    s.base.pointSize = 10;
    const std::vector<Column> cols{c("维修单号", "vm_dh", 120), c("开单日期", "kdrq", 80, kCentre), c("车牌号码", "cphm", 90),
                                   c("公司名称", "khmc", 170), c("金额", "ysje_px", 90, kRight), c("付款方式", "vm_fkfs", 80),
                                   c("发票类型", "vm_fplx", 88)};
    Report report;
    report.setReportHeader(form.titleBand());
    Band head;
    head.addText(QRectF(0, 0, W, 32), list.title, form.titleStyle(), kCentre);
    head.addText(QRectF(0, 34, W, 18), list.dateRange, s.base);
    // The date line ends at 34 + 18 = 52, the headings start at 56, and 56 + 22 gives the band
    // height of 78.
    addHeadings(head, s, cols, 56);
    head.setHeight(78);
    report.addDetail(head);
    // The search values are passed as parameters beside the statement, so text and parameters must
    // come from the same `list`.
    QSqlQuery q = db.prepare(repair::listStatement(list), list.params);
    Database::run(q);
    Money total;
    int n = 0;
    while (Database::next(q)) {
        Row r(q.record());
        // The total never counts a figure that is no number as 0: it stops the print, naming the order.
        total += amountsql::documentFigure(r, QStringLiteral("ysje"), QStringLiteral("应收金额"), QStringLiteral("打印"));
        ++n;
        // The Row is read by field name, so the statement has to deliver the fields named in
        // `cols`.
        report.addDetail(lineBand(s, cols, r, form.detailHeight()));
    }
    // Added after the loop, when count and total are final. A query without records still gives a
    // document, with a count of 0.
    Band sum(24);
    sum.addText(QRectF(4, 4, 300, 18), QStringLiteral("%1 个客户").arg(n), s.base);
    pair(sum, s.base, 470, 4, QStringLiteral("金额合计："), fmt::yuan(total), W, 18, kRight);
    report.setSummary(sum);
    Document doc = report.layout(QStringLiteral("维修清单－打印"));
    for (const QString& w : form.warnings()) doc.addWarning(w);
    return doc;
}

}  // namespace kv::report
