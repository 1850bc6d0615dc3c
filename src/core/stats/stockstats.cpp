/*
 * Lists, filters, sums and prints stock-in bills and stock-in returns, by document and by line.
 * The variant chosen from the kind steers the branches: a query builder sets source and columns,
 * and the filter builder of the same tab names columns of that source, so the two belong together.
 * billPrint and linePrint read the filtered rows and total them in the same pass. The two
 * list-text functions then turn such rows into GBK bytes between a shared opening and closing;
 * they keep no state, and a bad setting or amount throws before any bytes are returned.
 */
#include "stats/stockstats.h"

#include "db/amountsql.h"

#include "db/database.h"
#include "db/droplists.h"
#include "db/historysearch.h"
#include "db/listcolumns.h"
#include "db/error.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "shell/settingscache.h"
#include "text/formats.h"

#include "text/printable.h"
#include "text/textcolumns.h"

#include <QStringEncoder>

namespace kv::stats {

namespace {


using columns::text;

// The first column carries "合计" in the footer.
ListColumn first(const char* field, const char* title, int width, const char* footerColor = "") {
    ListColumn c = columns::first(field, title, width);
    c.footerColor = QString::fromLatin1(footerColor);
    return c;
}

// Takes the column by value and hands back the changed copy, so it can wrap another builder's
// result inside a column list.
ListColumn coloured(ListColumn c, const char* footerColor) {
    c.footerColor = QString::fromLatin1(footerColor);
    return c;
}

// Every amount of the stock-in statistics is shown ",0.00".
ListColumn money(const char* field, const char* title, int width = 90, bool sum = true) { return columns::money(field, title, width, sum, true); }
ListColumn quantity(const char* field, const char* title, int width = 60) { return columns::quantity(field, title, width); }

// Joins each line to its header on vm_dh and presents the result as one table t, so filters and
// sorting can use bare column names. A line without a header drops out of the inner join. The
// header's kd is renamed h_kd, the name lineFilter tests. A field must be selected here before a
// column or filter can use it.
const QString kStockInLines = QStringLiteral(
    "FROM (SELECT k.id AS id, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, k.ljmc_ty AS ljmc_ty, "
    "k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.kcsl AS kcsl, k.dw AS dw, k.kw AS kw, k.ckjj AS ckjj, k.jh_zje AS jh_zje, "
    "k.ckjj_px AS ckjj_px, k.jh_zje_px AS jh_zje_px, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, "
    "h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_ywy AS vm_ywy, h.vm_name AS vm_name, "
    "h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_rkgl_rkd_kd k JOIN vm64_rkgl_danju h ON h.vm_dh = k.vm_dh) AS t");

// Returns are joined on vm_dh_th, while vm_dh is only carried along from the header. Line and
// header both have a kd here, so the rename to h_kd keeps them apart. No vm_ywy is selected, which
// is why lineFilter adds that condition for stock-in alone.
const QString kReturnLines = QStringLiteral(
    "FROM (SELECT k.id AS id, k.kd AS kd, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, k.ljmc_ty AS ljmc_ty, "
    "k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.sl AS sl, k.dw AS dw, k.kw AS kw, k.ckjj AS ckjj, k.jh_zje AS jh_zje, "
    "k.thdj AS thdj, k.thdj_hj AS thdj_hj, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, h.lxr_ty AS lxr_ty, "
    "h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_name AS vm_name, h.vm_dh_th AS vm_dh_th, h.vm_dh AS vm_dh, "
    "h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_rkgl_rkd_kd_th k JOIN vm64_rkgl_khzl_th h ON h.vm_dh_th = k.vm_dh_th) AS t");

// Fixes the column to vm_rq, which the bill lists and both joined line sources have, so the two
// filter builders can share it.
void addDates(Filter& f, const QDate& from, const QDate& to) { addDayOrRange(f, QStringLiteral("vm_rq"), from, to); }

// The part name: exact matches the name or its codes; fuzzy finds the text in the name or its
// ShortCode, or "@@" + text in the WubiCode.
void addPartName(Filter& f, bool exact, const QString& ljmc) {
    if (ljmc.isEmpty()) return;
    if (exact) {
        f.name(true, ljmc, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
        return;
    }
    // The name pattern is bound once and serves two columns. Putting "@@" before the text ties the
    // match to the place right after that mark: typing "abc" finds "@@abcd" but not "@@xabc". The
    // doubled backslash is C++ escaping; the database receives a single one as the escape
    // character.
    f.raw(QStringLiteral("(ljmc LIKE :st_name ESCAPE '\\' OR ljmc_ty LIKE :st_name ESCAPE '\\' "
                         "OR wbdm LIKE :st_wubi ESCAPE '\\')"),
          {{QStringLiteral("st_name"), likeContains(ljmc)}, {QStringLiteral("st_wubi"), likeContains(QStringLiteral("@@") + ljmc)}});
}

// --- text print ---

const QByteArray kCrLf("\r\n", 2);

QByteArray gbk(const QString& text) {
    QStringEncoder enc("GBK");
    // Keep the result typed as QByteArray: encode() returns a lazy object that converts on
    // assignment. With auto, hasError() would be asked before the conversion, and the object would
    // refer to a temporary string already gone.
    QByteArray out = enc.encode(printableText(text));
    if (enc.hasError()) throw Error(QStringLiteral("“%1”含有打印机不能打印的字符").arg(text));
    return out;
}

// The width counts GBK bytes, not characters, so the text is encoded before it is measured: "入库"
// takes 4 bytes and gets 6 spaces in a column of 10. A text as long as the column or longer is
// left whole, which pushes the rest of that row to the right.
QByteArray padded(const QString& value, int width, char fill = ' ') {
    QByteArray b = gbk(value);
    if (b.size() < width) b.append(QByteArray(width - b.size(), fill));
    return b;
}

// A figure in its column, never cut.
QByteArray figure(const QString& value, int width) { return figureColumn(gbk(value), width); }

// A feed of the print settings; one that is no whole number stops the print with the printer's words.
int wholeSetting(const QString& text, const char* caption) {
    bool ok = false;
    // Surrounding blanks are accepted. "2.5", a number beyond int and an empty text all leave ok
    // false and so throw, as does a negative number, since the result is used as a count of lines.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n打印设置【%1】“%2”不是有效的整数，未打印。").arg(QString::fromUtf8(caption), text));
    return n;
}

// A stored amount of a printed row: one that is no number stops the print, naming its row.
Money printedFigure(const QString& stored, const QString& keyCaption, const QString& keyValue, const QString& caption) {
    return amountsql::figure(stored, keyCaption, keyValue, caption, QStringLiteral("打印"));
}

// The same printed "0.00".
QString twoDecimals(const QString& stored, const QString& keyCaption, const QString& keyValue, const QString& caption) {
    // Parses the stored text and formats it anew, so "5" prints as "5.00". A unit price gets its
    // first number check here, because linePrint adds up only the amounts.
    return printedFigure(stored, keyCaption, keyValue, caption).fixed(2);
}

// Collects the whole print in memory. The list functions return the bytes only at the end, so an
// Error thrown at a late row leaves the caller with no partial print.
struct TextOut {
    QByteArray bytes;
    void line(const QByteArray& b) { bytes += b + kCrLf; }
};

void opening(TextOut& out, const SettingsCache& s, const QString& title) {
    const int back = wholeSetting(s.cstwo.kv_tzs, "退纸行数");
    // The result is dropped on purpose: closing() reads this feed again. Checking it here stops
    // the print before any row is formatted.
    wholeSetting(s.cstwo.kv_zzs, "走纸行数");
    out.line(QByteArray("\x1b\x40", 2));
    for (int i = 0; i < back; ++i) out.line(QByteArray("\x1b\x6a\x32", 3));
    out.line(QByteArray("\x1c\x26", 2));
    const QByteArray company = gbk(s.qyxx.qymc);
    const QByteArray size = s.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? QByteArray("\x1c\x0e", 2) : QByteArray("\x1c\x57\x01", 3);
    // A company name of 20 bytes gets (48 - 20) / 2 = 14 spaces. For a name over 48 bytes the
    // difference is negative, and max turns it into no spaces instead of a negative length. The
    // title follows the name without being part of the centring.
    out.line(size + QByteArray(std::max<qsizetype>(0, (48 - company.size()) / 2), ' ') + company + gbk(title));
    // Switches the enlarged size off again. The explicit length 3 is needed because the last byte
    // is zero: read as a C string, the sequence would end before it and lose its argument.
    out.line(QByteArray("\x1c\x57\x00", 3));
    out.line(QByteArray(" "));
}

void closing(TextOut& out, const SettingsCache& s, const QString& credit) {
    out.line(QByteArray(106, '-'));
    out.line(QByteArray(80, ' ') + gbk(credit));
    // opening() has already checked this setting, so it can throw here only if the settings
    // changed while the list was being built.
    const int after = wholeSetting(s.cstwo.kv_zzs, "走纸行数");
    for (int i = 0; i < after; ++i) out.line(QByteArray(" "));
}

QByteArray heading(const std::vector<std::pair<const char*, int>>& columns) {
    QByteArray b;
    // Each title is filled with dashes to its width, so the row doubles as a rule: "入库日期" takes 8
    // bytes and gets 3 dashes in a column of 11. The widths must match those the rows are written
    // with.
    for (const auto& [title, width] : columns) b += padded(QString::fromUtf8(title), width, '-');
    return b;
}

}  // namespace

const StockStatsVariant& stockStatsVariant(StockStatsKind kind) {
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid. The values are given by position and nearly all have the same type, so two
    // swapped entries would still compile.
    static const StockStatsVariant stockIn{StockStatsKind::StockIn,        QStringLiteral("TForm_cwgl_rktj"),
                                           QStringLiteral("入库单统计"),     QStringLiteral("入库单据"),
                                           QStringLiteral("入库明细"),       QStringLiteral("qx290"),
                                           QStringLiteral("qx291"),          QStringLiteral("qx292"),
                                           QStringLiteral("qx293"),          QStringLiteral("tj_rklscx"),
                                           QStringLiteral("tj_rklscx1"),     QStringLiteral("rktj")};
    static const StockStatsVariant returns{StockStatsKind::Return,          QStringLiteral("TForm_cwgl_rkthtj"),
                                           QStringLiteral("入库退货单统计"), QStringLiteral("入库退货单据"),
                                           QStringLiteral("入库退货明细"),   QStringLiteral("qx294"),
                                           QStringLiteral("qx295"),          QStringLiteral("qx296"),
                                           QStringLiteral("qx297"),          QStringLiteral("rkthlscx_tj"),
                                           QStringLiteral("rkthlscx_tj1"),   QStringLiteral("rkthtj")};
    // A kind other than Return gets the stock-in variant.
    return kind == StockStatsKind::Return ? returns : stockIn;
}

StockStatsRules::StockStatsRules(Session& session, StockStatsKind kind) : s_(session), v_(stockStatsVariant(kind)) {}

std::unique_ptr<ListQuery> StockStatsRules::billsQuery() const {
    // The two variants read different header tables with different amount fields. vm_pjzje and
    // vm_sqje are listed for stock-in only, so billPrint, billPartsTotal and billOwedTotal, which
    // ask for them by name, fit that variant.
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140, "red"), text("vm_dh", "入库单号", 140),   text("vm_rq", "开单日期", 90),
                                  text("wldw", "供应商名称", 150),    text("lxr", "联系人", 80),        money("kv_ytje", "应退金额"),
                                  money("kv_ssje", "已收金额"),       money("kv_sqje", "尚欠金额"),     text("vm_fkfs", "付款方式", 80),
                                  text("vm_fplx", "发票类型", 90),    text("vm_name", "录入员", 70),    text("vm_zy", "退货原因", 160)};
        // Sorted by descending id, so the row with the highest id comes first.
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_khzl_th"), c, QStringLiteral("id DESC"));
    }
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140), text("vm_rq", "开单日期", 90),  text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),       money("vm_pjzje", "配件金额"),  money("vm_yf", "运输费用"),
                              money("vm_yhje", "优惠金额"),    money("vm_yfje", "应付金额"),   money("kv_thje", "退货金额"),
                              coloured(money("kv_ysje_true", "实际应付"), "red"), money("vm_sfje", "已付金额"),   money("vm_sqje", "尚欠金额"),
                              text("vm_fkfs", "付款方式", 80), text("vm_fplx", "发票类型", 90), text("vm_ywy", "业务员", 70),
                              text("vm_name", "录入员", 70),   text("yhyy", "优惠原因", 100),  text("zy", "摘要", 160)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_danju"), c, QStringLiteral("id DESC"));
}

std::unique_ptr<ListQuery> StockStatsRules::linesQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140, "red"), text("vm_rq", "开单日期", 90), text("wldw", "供应商名称", 150),
                                  text("lxr", "联系人", 80),          text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                                  text("cx", "车型", 80),             text("cd", "产地", 70),        quantity("sl", "数量"),
                                  text("dw", "单位", 50),             money("thdj", "退货单价"),    money("thdj_hj", "退货金额"),
                                  money("ckjj", "进货单价"),          coloured(money("jh_zje", "进货金额"), "blue"),                    text("kw", "货位", 70),
                                  text("vm_fkfs", "付款方式", 80),    text("vm_fplx", "发票类型", 90), text("vm_name", "录入员", 70),
                                  text("vm_dh", "入库单号", 140)};
        // Documents run by number downwards, while id ascends within one number, which keeps the
        // lines of a document together in the order of their ids.
        return std::make_unique<ListQuery>(s_.conn(), kReturnLines, c, QStringLiteral("vm_dh_th DESC, id"));
    }
    // Summing is turned off so that the footer cell is free for a label. The label belongs to the
    // sum of jh_zje in the next column, so the two columns must stay side by side.
    ListColumn price = money("ckjj", "进货单价", 90, false);
    price.footer = QStringLiteral("进货总金额：");
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140, "red"),  text("vm_rq", "日期", 90),      text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),        text("ljdh", "零件编码", 110),  text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),           text("cd", "产地", 70),         text("dw", "单位", 50),
                              quantity("kcsl", "数量"),         price,                          money("jh_zje", "进货总金额", 100),
                              text("kw", "货位", 70),           text("vm_fkfs", "付款方式", 80), text("vm_fplx", "发票类型", 90),
                              text("vm_ywy", "业务员", 70),     text("vm_name", "录入员", 70)};
    return std::make_unique<ListQuery>(s_.conn(), kStockInLines, c, QStringLiteral("vm_dh DESC, id"));
}

Filter StockStatsRules::billFilter(const StockBillSearch& s) const {
    Filter f;
    // Names the column that holds the amount still owed. Each branch below must set it, since the
    // settled test at the end is shared by both variants.
    QString owed;
    if (v_.isReturn()) {
        f.raw(QStringLiteral("kd = '1'"));
        // Added whatever the form holds: only numbers containing this text are listed, even when
        // the search is fuzzy or empty.
        f.contains(QStringLiteral("vm_dh_th"), QStringLiteral("RKTH"));
        f.field(s.exact, QStringLiteral("vm_dh_th"), s.vm_dh_th);
        f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh);
        f.name(s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
        f.field(s.exact, QStringLiteral("khdh"), s.khdh);
        owed = QStringLiteral("kv_sqje");
    } else {
        f.raw(QStringLiteral("kd = '2'"));
        f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh);
        f.name(s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
        // The same search field khdh is matched against wldw_code here, but against khdh on
        // returns.
        f.field(s.exact, QStringLiteral("wldw_code"), s.khdh);
        owed = QStringLiteral("vm_sqje");
    }
    f.name(s.exact, s.lxr, QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(s.exact, QStringLiteral("vm_fkfs"), s.fkfs);
    f.chosenName(s.exact, QStringLiteral("vm_fplx"), s.fplx);
    // The handler condition is for stock-in bills; a handler given in a search for returns has no
    // effect.
    if (!v_.isReturn()) f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy);
    addDates(f, s.from, s.to);
    // Settled: the one test of "owes nothing" ("0", "0.00", "0.0" alike).
    if (s.settled == QStringLiteral("是")) f.raw(amountsql::isZero(owed));
    else if (s.settled == QStringLiteral("否")) f.raw(amountsql::isNotZero(owed));
    return f;
}

Filter StockStatsRules::lineFilter(const StockLineSearch& s) const {
    Filter f;
    if (v_.isReturn()) {
        // Tests h_kd, the header's value, because a bare kd would mean the line's own in the
        // returns source and would not exist in the stock-in source.
        f.raw(QStringLiteral("h_kd = '1'"));
        f.contains(QStringLiteral("vm_dh_th"), QStringLiteral("RKTH"));
    } else {
        f.raw(QStringLiteral("h_kd = '2'"));
    }
    f.name(s.exact, s.ljdh, QStringLiteral("ljdh"), QStringLiteral("ljdh_ty"));
    addPartName(f, s.exact, s.ljmc);
    f.name(s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.name(s.exact, s.lxr, QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(s.exact, QStringLiteral("vm_fkfs"), s.fkfs);
    f.chosenName(s.exact, QStringLiteral("vm_fplx"), s.fplx);
    if (v_.isReturn()) {
        f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh);
        f.field(s.exact, QStringLiteral("vm_dh_th"), s.vm_dh_th);
    } else {
        // Must stay in the stock-in branch: the returns source selects no vm_ywy, so the condition
        // would name an unknown column there.
        f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy);
    }
    addDates(f, s.from, s.to);
    return f;
}

QString StockStatsRules::logText(const QString& page, const QString& action) const {
    // With the caption 入库单统计, page "入库单据" and action "打印" give "入库单统计－入库单据(打印)".
    return v_.caption + QStringLiteral("－") + page + QStringLiteral("(") + action + QStringLiteral(")");
}

void StockStatsRules::log(const QString& page, const QString& action) const { writeLog(s_, logText(page, action)); }

QStringList StockStatsRules::paymentMethods() const { return paymentMethodList(s_.conn()); }

QStringList StockStatsRules::invoiceTypes() const { return invoiceTypeList(s_.conn()); }

QStringList StockStatsRules::handlers() const { return handlerList(s_.conn()); }

StockBillPrint StockStatsRules::billPrint(const Filter& f) const {
    // Uses the query of the grid, so a print has the same source, order and filter as the list,
    // but reads the rows afresh.
    auto q = billsQuery();
    q->setFilter(f);
    QSqlQuery rows = q->run();
    StockBillPrint out;
    // Holds the result by reference, so each call reads the row the loop currently stands on.
    const auto t = [&rows](const char* c) { return rows.value(QString::fromLatin1(c)).toString(); };
    while (Database::next(rows)) {
        // The fields are filled by position; a change of their order in the struct must be
        // followed here, or texts land in the wrong column without a compile error.
        StockBillPrintRow r{t("vm_dh"), t("vm_rq"), t("wldw"), t("vm_fkfs"), t("vm_pjzje"), t("vm_sqje")};
        // The totals are those of the rows printed: a figure that is no number is named, never added as nothing.
        out.partsTotal += printedFigure(r.vm_pjzje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("配件金额"));
        out.owedTotal += printedFigure(r.vm_sqje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("尚欠金额"));
        // Has to come last: the sums above still read the texts of r, which may be empty once it
        // is moved from.
        out.rows.push_back(std::move(r));
    }
    return out;
}

StockLinePrint StockStatsRules::linePrint(const Filter& f) const {
    auto q = linesQuery();
    q->setFilter(f);
    QSqlQuery rows = q->run();
    StockLinePrint out;
    const auto t = [&rows](const char* c) { return rows.value(QString::fromLatin1(c)).toString(); };
    while (Database::next(rows)) {
        StockLinePrintRow r{t("ljdh"), t("ljmc"), t("cx"), t("cd"), t("kcsl"), t("dw"), t("ckjj"), t("jh_zje")};
        // The amount is checked before the row is kept, and an error is given both the part's code
        // and its name. Quantity and unit price are taken as stored, without a check at this
        // point.
        out.purchaseTotal += amountsql::partFigure(r.jh_zje, r.ljdh, r.ljmc, QStringLiteral("进货金额"), QStringLiteral("打印"));
        out.rows.push_back(std::move(r));
    }
    return out;
}

Money StockStatsRules::billPartsTotal(const Filter& f) const {
    auto q = billsQuery();
    q->setFilter(f);
    // Leaves the summing to the query instead of walking the rows as billPrint does. The field
    // must be one of the columns billsQuery lists, so renaming it there means renaming it here.
    return q->sum(QStringLiteral("vm_pjzje"));
}

Money StockStatsRules::billOwedTotal(const Filter& f) const {
    auto q = billsQuery();
    q->setFilter(f);
    return q->sum(QStringLiteral("vm_sqje"));
}

Money StockStatsRules::linePurchaseTotal(const Filter& f) const {
    auto q = linesQuery();
    q->setFilter(f);
    // linesQuery lists jh_zje for both variants, so this total works for returns as well as for
    // stock-in.
    return q->sum(QStringLiteral("jh_zje"));
}

QString stockStatsDateText(const QString& caption, const QDate& from, const QDate& to) {
    // Both dates are tested first, so the single-date cases below are reached only when the other
    // date is missing. With caption "入库日期" the results are "入库日期从：a 至：b", "入库日期：a" and
    // "入库日期：未指定日期". The dates are not put in order; they print as given.
    if (from.isValid() && to.isValid()) return caption + QStringLiteral("从：") + fmt::date(from) + QStringLiteral(" 至：") + fmt::date(to);
    if (from.isValid()) return caption + QStringLiteral("：") + fmt::date(from);
    if (to.isValid()) return caption + QStringLiteral("：") + fmt::date(to);
    return caption + QStringLiteral("：未指定日期");
}

// The total is printed as handed in, not summed again from the rows. To make the foot agree with
// the list, pass the rows and partsTotal of the same billPrint result.
QByteArray stockBillListText(const StockStatsPrintHead& head, const std::vector<StockBillPrintRow>& rows, Money partsTotal,
                             const SettingsCache& settings, const QString& credit) {
    TextOut out;
    opening(out, settings, QStringLiteral("-入库清单"));
    // The label takes 12 bytes, so the date text starts after 12 + 35 = 47 and the payment method
    // after 87. A supplier name longer than 35 bytes moves both to the right.
    out.line(gbk(QStringLiteral("供应商名称：")) + padded(head.supplier, 35) + padded(head.dateText, 40) +
             gbk(QStringLiteral("付款方式：") + head.payment));
    out.line(QByteArray(106, '-'));
    // The widths add up to 5 + 17 + 11 + 35 + 10 + 14 + 14 = 106, the length of the rules. A
    // changed width has to be changed in the row below too, and balanced by another column.
    out.line(heading({{"序号", 5}, {"单据编号", 17}, {"入库日期", 11}, {"供应商名称", 35}, {"付款方式", 10}, {"配件金额", 14}, {"尚欠金额", 14}}));
    // Raised before it is printed, so the rows are numbered from 1; with no rows the list still
    // gets its heading, total and closing.
    int n = 0;
    for (const StockBillPrintRow& r : rows)
        out.line(figure(QString::number(++n), 5) + padded(r.vm_dh, 17) + padded(r.vm_rq, 11) + padded(r.wldw, 35) +
                 padded(r.vm_fkfs, 10) + figure(twoDecimals(r.vm_pjzje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("配件金额")), 14) +
                 figure(twoDecimals(r.vm_sqje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("尚欠金额")), 14));
    out.line(QByteArray(106, '-'));
    out.line(QByteArray(65, ' ') + gbk(QStringLiteral("合计：  配件金额：￥") + partsTotal.fixed(2)));
    closing(out, settings, credit);
    return out.bytes;
}

QByteArray stockLineListText(const StockStatsPrintHead& head, const std::vector<StockLinePrintRow>& rows,
                             Money purchaseTotal, const SettingsCache& settings, const QString& credit) {
    TextOut out;
    opening(out, settings, QStringLiteral("-配件入库清单"));
    // This list has no payment method in its head, so the supplier gets 55 bytes and the date text
    // starts after 12 + 55 = 67.
    out.line(gbk(QStringLiteral("供应商名称：")) + padded(head.supplier, 55) + gbk(head.dateText));
    out.line(QByteArray(106, '-'));
    out.line(heading({{"序号", 7}, {"零件编码", 18}, {"零件名称", 22}, {"车型", 11}, {"产地", 9}, {"数量", 6}, {"单位", 6},
                      {"进货单价", 13}, {"进货金额", 14}}));
    int n = 0;
    // The quantity is printed as stored, so "2" stays "2", while price and amount go through
    // twoDecimals and can still stop the print. Errors raised here name the part by its code
    // alone.
    for (const StockLinePrintRow& r : rows)
        out.line(figure(QString::number(++n), 7) + padded(r.ljdh, 18) + padded(r.ljmc, 22) + padded(r.cx, 11) + padded(r.cd, 9) +
                 figure(r.kcsl, 6) + padded(r.dw, 6) + figure(twoDecimals(r.ckjj, QStringLiteral("零件编码"), r.ljdh, QStringLiteral("进货单价")), 13) +
                 figure(twoDecimals(r.jh_zje, QStringLiteral("零件编码"), r.ljdh, QStringLiteral("进货金额")), 13));
    out.line(QByteArray(106, '-'));
    // The 65 spaces are put on as raw bytes and only the text after them is encoded, so the total
    // starts at the same place however long the amount is.
    out.line(QByteArray(65, ' ') + gbk(QStringLiteral("合计：   进货总额：￥") + purchaseTotal.fixed(2)));
    closing(out, settings, credit);
    return out.bytes;
}

}  // namespace kv::stats
