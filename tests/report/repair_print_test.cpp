// The repair sheets and the repair list, laid out from a stored order and compared with their
// expected pages.
#include "billfixture.h"

#include "engine/output.h"
#include "layouts/repair/repairprints.h"
#include "repair/numberingset.h"
#include "repair/repairlines.h"
#include "repair/repairorder.h"
#include "repair/repairprint.h"
#include "text/amountinwords.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;
using namespace kv::repair;

namespace {

// An order with two normal labour lines and one BigBillMode labour line, two parts lines (one
// BigBillMode), one other item; settled with tax 0.17.
struct RepairPrintFixture {
    test::SessionFixture f;
    SettingsCache settings;
    QString number;

    // The steps build on each other: the settings are stored before the two reloads, the number is
    // reserved before the lines that carry it as vm_dh, and the stock row exists before the parts
    // lines that point at it. The order is settled last, over lines already saved.
    RepairPrintFixture() {
        Database& db = f.db();
        db.exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET qymc = '顺达汽修厂', dz = '宁波市江北区人民路8号', dh = '0574-88886666', "
                               "cz = '0574-88886667', yb = '315000', zjxx = '车辆交付前请当面验收', zj1 = '1. 质保期三个月或五千公里', "
                               "zj2 = '2. 旧件请当面取回'"));
        db.exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyhb = '否'"));
        // The session and this fixture hold settings separately, so both are loaded again after
        // the updates above. The sheets are laid out with the fixture's own copy.
        f.session().reloadSettings();
        settings.reload(db);
        number = NumberingSet(f.session()).reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14"));
        // The stock row both parts lines draw on through glid. It is the one place the fixture
        // writes the location A-01, as the parts lines carry no location themselves.
        const qint64 oil = db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                                        {{QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljmc"), QStringLiteral("机油5W30")},
                                         {QStringLiteral("kcsl"), QStringLiteral("10")}, {QStringLiteral("ckjj"), QStringLiteral("40")},
                                         {QStringLiteral("kw"), QStringLiteral("A-01")}});
        RepairLineRules lines(f.session());
        // Saves one labour line and returns what saveLabour gives back, which assignMechanic
        // needs. amount is the real charge (gsf) and billed the charge on the customer's bill
        // (kdgs); the two differ on purpose, so that a sheet using the wrong one shows a wrong
        // total.
        auto labour = [&](const char* code, const char* name, const char* amount, const char* billed, const char* mode) {
            LabourEntry e;
            e.vm_dh = number;
            e.mode = QString::fromUtf8(mode);
            e.wxxmbm = QString::fromLatin1(code);
            e.wxxmmc = QString::fromUtf8(name);
            e.bzgs = QStringLiteral("2");
            e.tcbl = QStringLiteral("10");
            e.gsf = Money::parse(QString::fromLatin1(amount)).value();
            e.kdgs = Money::parse(QString::fromLatin1(billed)).value();
            return lines.saveLabour(e);
        };
        // Real labour is 100 + 0 + 400 = 500 and billed labour 120 + 300 + 400 = 820. The
        // BigBillMode line sits in the middle, so leaving it out leaves a gap in the line numbers.
        const qint64 first = labour("BY01", "小保养", "100", "120", "正常开单");
        labour("BJ01", "钣金", "0", "300", "开大单");
        labour("PQ01", "喷漆", "400", "400", "正常开单");
        // Only the first line gets a mechanic, so the name can be counted exactly once on the
        // dispatch sheet.
        lines.assignMechanic(first, QStringLiteral("张师傅"));
        auto part = [&](const char* qty, const char* price, const char* mode) {
            PartsEntry e;
            e.glid = oil;
            e.vm_dh = number;
            e.mode = QString::fromUtf8(mode);
            e.ljdh = QStringLiteral("JY-5W30");
            e.ljmc = QStringLiteral("机油5W30");
            e.dw = QStringLiteral("瓶");
            e.sl = Money::parse(QString::fromLatin1(qty)).value();
            // Real and billed price are the same here. The parts totals differ only by the
            // BigBillMode line: 2 × 55 = 110 real, and 110 + 1 × 60 = 170 billed.
            e.xsdj = e.kddj = Money::parse(QString::fromLatin1(price)).value();
            lines.addPart(e);
        };
        part("2", "55", "正常开单");
        part("1", "60", "开大单");
        OtherEntry o;
        o.vm_dh = number;
        o.mode = QStringLiteral("正常开单");
        o.qtxmdm = QStringLiteral("QT01");
        o.qtxmmc = QStringLiteral("拖车费");
        o.je = Money::fromInt(200);
        o.kdje = Money::fromInt(180);
        lines.saveOther(o);
        OrderHeader h;
        h.dqzt = QStringLiteral("在修");
        h.kdrq = h.jcrq = QStringLiteral("2026-12-14");
        h.jiaocherq = QStringLiteral("2026-12-16");
        h.cphm = QStringLiteral("浙B12345");
        h.khmc = QStringLiteral("宁波顺达物流");
        h.lxr = QStringLiteral("王师傅");
        h.lxdh = QStringLiteral("13800000000");
        h.gsdz = QStringLiteral("宁波市海曙区");
        h.khdm = QStringLiteral("BD-001");
        h.cx = QStringLiteral("货车");
        h.yc = QStringLiteral("白色");
        h.lc = QStringLiteral("56000");
        h.fdjh = QStringLiteral("E12345");
        h.dpvin = QStringLiteral("LVIN0001");
        h.bsxh = QStringLiteral("G100");
        h.jcry = QStringLiteral("李师傅");
        h.vm_fkfs = QStringLiteral("现金");
        h.vm_fplx = QStringLiteral("普通发票");
        h.vm_fph = QStringLiteral("No.0088");
        h.scwxrq_lc = QStringLiteral("上次施工日期/里程：2026-06-01/50000");
        // Outside work of 50 is added and the discount of 20 taken off in the real and the billed
        // base alike; the tax rate is then applied to what remains.
        h.wjgf = Money::fromInt(50);
        h.yhje = Money::fromInt(20);
        h.se_z = QStringLiteral("0.17");
        RepairOrderRules(f.session()).settle(number, h);
    }
};

// Counts the text items on all pages that equal text as a whole. A match inside a longer item does
// not count, so "3" is not found in a date or an amount, and a caption must be given with its
// exact spaces and colon.
int countText(const Document& doc, const QString& text) {
    int n = 0;
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && i.text == text) ++n;
    return n;
}

// Does nothing unless KV_REPORT_PNG_DIR is set. Otherwise it writes one image per page, numbered
// from 1, for looking at a layout by eye; no test result depends on it.
void maybeSavePng(const Document& doc, const QString& name) {
    const QString dir = qEnvironmentVariable("KV_REPORT_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    for (int p = 0; p < doc.pageCount(); ++p)
        renderPage(doc, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
}

}  // namespace

TEST(RepairPrints, SheetsMatchTheirExpectedPages) {
    RepairPrintFixture fx;
    // billed chooses which figures sheetLabelsFromHeader takes from the stored order, separately
    // from the sheet's layout. file names the expected page and also serves as trace text and
    // image name.
    struct Case {
        RepairSheet sheet;
        bool billed;
        const char* file;
        const char* caption;
    } cases[] = {
        {RepairSheet::CheckIn, false, "repair_jcd.txt", "接车单"},
        {RepairSheet::Dispatch, false, "repair_pgd.txt", "派工单"},
        {RepairSheet::PartsIssue, false, "repair_lld.txt", "领 料 单"},
        {RepairSheet::Settlement, true, "repair_jsd.txt", "结算单"},
        {RepairSheet::ShopSettlement, false, "repair_jsd_true.txt", "结算单"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto labels = sheetLabelsFromHeader(fx.f.db(), fx.number, c.billed);
        // Asserted, not merely expected, because the labels are dereferenced on the next line.
        ASSERT_TRUE(labels);
        const Document doc = repairSheetDocument(fx.f.db(), fx.settings, c.sheet, *labels);
        EXPECT_EQ(doc.title(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(doc.warnings().isEmpty());
        EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), QString::fromLatin1(c.file)));
        // Dropping the four characters of ".txt" turns repair_jcd.txt into repair_jcd-1.png for
        // the first page.
        maybeSavePng(doc, QString::fromLatin1(c.file).chopped(4));
    }
}

TEST(RepairPrints, LinesAndTotalsOfEachSheet) {
    RepairPrintFixture fx;
    // Reads the labels and lays the sheet out afresh on each call, so a later call sees the
    // settings as they are then, while documents made earlier stay as they were. The labels are
    // dereferenced unchecked, which holds because the fixture has stored the order.
    auto sheet = [&](RepairSheet s, bool billed) {
        return repairSheetDocument(fx.f.db(), fx.settings, s, *sheetLabelsFromHeader(fx.f.db(), fx.number, billed));
    };
    // The customer's sheet lists all three labour lines with billed amounts; the shop's sheet,
    // check-in and dispatch the two normal ones.
    const Document jsd = sheet(RepairSheet::Settlement, true);
    EXPECT_EQ(countText(jsd, QStringLiteral("钣金")), 1);
    // The billed amount of the BigBillMode labour line, whose real amount is 0.
    EXPECT_EQ(countText(jsd, QStringLiteral("300.00")), 1);
    // Billed base 50 + 820 + 170 + 180 - 20 = 1200, tax 204, total 1404.
    for (const char* t : {"1404.00", "204.00", "壹仟肆佰零肆圆整", "1. 质保期三个月或五千公里", "Korvex软件(400-860-1234)",
                          "*** 车辆交付前请当面验收 ***", "No.0088"})
        EXPECT_EQ(countText(jsd, QString::fromUtf8(t)), 1) << t;
    const Document shop = sheet(RepairSheet::ShopSettlement, false);
    EXPECT_EQ(countText(shop, QStringLiteral("钣金")), 0);
    // Real base 500 + 110 + 50 + 200 - 20 = 840, tax 142.8, total 982.8; no note lines.
    for (const char* t : {"982.80", "142.80"}) EXPECT_EQ(countText(shop, QString::fromUtf8(t)), 1) << t;
    EXPECT_EQ(countText(shop, QStringLiteral("1. 质保期三个月或五千公里")), 0);
    const Document jcd = sheet(RepairSheet::CheckIn, false);
    EXPECT_EQ(countText(jcd, QStringLiteral("钣金")), 0);
    EXPECT_EQ(countText(jcd, QStringLiteral("客户签字：")), 1);
    const Document pgd = sheet(RepairSheet::Dispatch, false);
    EXPECT_EQ(countText(pgd, QStringLiteral("张师傅")), 1);
    // The BigBillMode line holds number 2 and is left out. A sheet that counted its printed lines
    // would show 1 and 2, and no 3.
    EXPECT_EQ(countText(pgd, QStringLiteral("3")), 1);  // the dispatch sheet numbers by xh: 1 and 3
    const Document lld = sheet(RepairSheet::PartsIssue, false);
    // Both parts lines come from the stock row at A-01, so a single A-01 shows that the
    // BigBillMode line is left out. The 110.00 is 2 × 55 of the normal line.
    EXPECT_EQ(countText(lld, QStringLiteral("A-01")), 1);
    EXPECT_EQ(countText(lld, QStringLiteral("110.00")), 1);

    // kv_dycx "否" leaves the 标准工时 column of the labour band empty.
    fx.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dycx = '否'"));
    // fx.settings still holds what the constructor loaded; the changed row reaches the layouts
    // through this reload.
    fx.settings.reload(fx.f.db());
    EXPECT_EQ(countText(sheet(RepairSheet::Settlement, true), QStringLiteral("标准工时")), 0);
    EXPECT_EQ(countText(sheet(RepairSheet::CheckIn, false), QStringLiteral("标准工时")), 0);
    // jcd was laid out before the switch changed and keeps its column. This also proves that the
    // caption searched for is the one printed, so the two zero counts above mean something.
    EXPECT_EQ(countText(jcd, QStringLiteral("标准工时")), 1);

    // The estimate sheet: no discount and no tax row; 估价单号.
    const Document gjd = sheet(RepairSheet::Estimate, true);
    EXPECT_EQ(gjd.title(), QStringLiteral("估价单"));
    EXPECT_EQ(countText(gjd, QStringLiteral("估价单号：")), 1);
    EXPECT_EQ(countText(gjd, QStringLiteral("优惠金额")), 0);
    EXPECT_EQ(countText(gjd, QStringLiteral("税    金")), 0);
    // A number without lines prints headings and summary only.
    RepairSheetLabels empty;
    empty.dh = QStringLiteral("WX2026129999");
    const Document none = repairSheetDocument(fx.f.db(), fx.settings, RepairSheet::Settlement, empty);
    // The heading must be there once, otherwise the missing parts line could simply mean that
    // nothing was laid out.
    EXPECT_EQ(countText(none, QStringLiteral("零件名称")), 1);
    EXPECT_EQ(countText(none, QStringLiteral("机油5W30")), 0);
}

TEST(RepairPrints, TheListCountsAndTotals) {
    test::SessionFixture f;
    Database& db = f.db();
    // The sum is 100 + 200.5 + 0 + 1000 + 0 = 1300.5, printed with a thousands separator and two
    // decimals. The two orders with 0 add nothing to the total but still count among the 5.
    const char* amounts[] = {"100", "200.5", "0", "1000", "0"};
    for (int i = 0; i < 5; ++i)
        db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                     {{QStringLiteral("vm_dh"), QStringLiteral("WX202612000%1").arg(i + 1)}, {QStringLiteral("kd"), QStringLiteral("1")},
                      {QStringLiteral("ysje"), QString::fromLatin1(amounts[i])},
                      {QStringLiteral("ysje_px"), Money::parse(QString::fromLatin1(amounts[i])).value().fixed(2)},
                      {QStringLiteral("cphm"), QStringLiteral("浙B%1").arg(i)}});
    SettingsCache settings;
    settings.reload(db);
    RepairListPrint list;
    // The statement brings its own order, newest id first. Sorting by vm_dh gives the opposite
    // sequence for these rows, so the expected page shows which of the two was used.
    list.sql = QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE kd = :kd order by id desc");
    list.params = {{QStringLiteral(":kd"), QStringLiteral("1")}};
    list.order = QStringLiteral("vm_dh");
    list.dateRange = QStringLiteral("日期：未指定日期");
    const Document doc = repairListDocument(db, settings, list);
    EXPECT_EQ(doc.title(), QStringLiteral("维修清单－打印"));
    EXPECT_EQ(countText(doc, QStringLiteral("￥1,300.50")), 1);
    EXPECT_EQ(countText(doc, QStringLiteral("5 个客户")), 1);
    // Whole-item matching keeps the heading on the page apart from the longer document title
    // checked above.
    EXPECT_EQ(countText(doc, QStringLiteral("维修清单")), 1);
    EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), QStringLiteral("repair_list.txt")));
    // The order replaces the statement's own; an order that is not a column is refused.
    EXPECT_TRUE(listStatement(list).endsWith(QStringLiteral("order by vm_dh")));
    // A column followed by a direction is accepted too. listStatement gets no database and only
    // builds the text, so nothing runs here.
    list.order = QStringLiteral("kdrq DESC");
    EXPECT_TRUE(listStatement(list).endsWith(QStringLiteral("order by kdrq DESC")));
    list.order = QStringLiteral("1; DROP TABLE kv_wxgl_wxd");
    // The refusal comes while the statement is being built, before a database is involved.
    EXPECT_THROW(listStatement(list), Error);
    // No rows: ￥0.00 and 0 个客户.
    list.order.clear();
    list.params = {{QStringLiteral(":kd"), QStringLiteral("9")}};
    const Document emptyList = repairListDocument(db, settings, list);
    EXPECT_EQ(countText(emptyList, QStringLiteral("￥0.00")), 1);
    EXPECT_EQ(countText(emptyList, QStringLiteral("0 个客户")), 1);
}

// The reprints of a settled order (打旧单 billed, 财务单 real) compute their totals from the stored
// header: 100 labour, 50 parts, 10 discount at 0.17 print 税金 23.80 and 163.80. A figure they are
// computed from that is no number stops the print naming the order and the column; a column the
// other sheet reads does not.
TEST(RepairPrints, TheReprintsRefuseAFigureThatIsNoNumber) {
    test::SessionFixture f;
    Database& db = f.db();
    const QString n = QStringLiteral("WX2026120007");
    // Puts back a single sound row, so that a column spoilt by one pass cannot stop the next. The
    // real and the billed columns hold equal figures, which lets both sheets expect the same
    // total.
    const auto reset = [&] {
        db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd"));
        db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                     {{QStringLiteral("vm_dh"), n}, {QStringLiteral("kd"), QStringLiteral("1")}, {QStringLiteral("gsf"), QStringLiteral("100")},
                      {QStringLiteral("gsf_kd"), QStringLiteral("100")}, {QStringLiteral("clf"), QStringLiteral("50")},
                      {QStringLiteral("clf_kd"), QStringLiteral("50")}, {QStringLiteral("qtfy"), QStringLiteral("0")},
                      {QStringLiteral("qtfy_kd"), QStringLiteral("0")}, {QStringLiteral("wjgf"), QStringLiteral("0")},
                      {QStringLiteral("yhje"), QStringLiteral("10")}, {QStringLiteral("se_z"), QStringLiteral("0.17")}});
    };
    for (const bool billed : {true, false}) {
        SCOPED_TRACE(billed ? "billed" : "real");
        reset();
        const auto l = sheetLabelsFromHeader(db, n, billed);
        ASSERT_TRUE(l);
        // The base is 100 + 50 + 0 + 0 - 10 = 140; 140 × 0.17 = 23.80, and 140 + 23.80 = 163.80.
        EXPECT_EQ(l->se, QStringLiteral("23.80"));
        EXPECT_EQ(l->hjje, QStringLiteral("163.80"));
        EXPECT_EQ(l->rmbdx, kv::amountInWords(Money::parse(QStringLiteral("163.8")).value()));
    }
    struct Case {
        const char* column;
        const char* caption;
        bool billed, real;  // the sheets that read it
    };
    // The first three columns enter both totals. Those ending in _kd belong to the billed sheet
    // alone and their counterparts without it to the real sheet alone. caption is the name the
    // message uses for the column.
    const Case cases[] = {
        {"se_z", "税金率", true, true},     {"wjgf", "外加工费", true, true}, {"yhje", "优惠金额", true, true},
        {"gsf_kd", "开单工时费", true, false}, {"clf_kd", "开单材料费", true, false}, {"qtfy_kd", "其它项目开单费", true, false},
        {"gsf", "工时费", false, true},     {"clf", "材料费", false, true},   {"qtfy", "其它项目费", false, true},
    };
    for (const Case& c : cases) {
        for (const bool billed : {true, false}) {
            SCOPED_TRACE(std::string(c.column) + (billed ? " billed" : " real"));
            reset();
            // A column name cannot be bound as a parameter, so it is put into the text from the
            // table above. The value begins with digits on purpose: a reader content with a
            // leading number would take it as 17 and print a wrong sum.
            db.exec(QStringLiteral("UPDATE kv_wxgl_wxd SET %1 = '17%'").arg(QLatin1String(c.column)));
            // Each column is tried on both sheets, and the flag for the current sheet decides
            // whether a refusal or an unchanged total is expected. For gsf_kd the billed sheet
            // must refuse, while the real one still gives 163.80.
            if (billed ? c.billed : c.real) {
                EXPECT_EQ(test::errorOf([&] { sheetLabelsFromHeader(db, n, billed); }),
                          QStringLiteral("单据编号为【%1】的记录中，【%2】“17%”不是数字，不能打印！").arg(n, QString::fromUtf8(c.caption)));
            } else {
                EXPECT_EQ(sheetLabelsFromHeader(db, n, billed)->hjje, QStringLiteral("163.80"));
            }
        }
    }
    // An empty figure reads as 0, as the sums read it.
    reset();
    // An empty string and NULL are tried together. Without discount and tax the total is 100 + 50
    // = 150.00.
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd SET yhje = '', se_z = NULL"));
    EXPECT_EQ(sheetLabelsFromHeader(db, n, true)->hjje, QStringLiteral("150.00"));
}

// The list print's total never counts an amount that is no number: the print stops naming the
// order, nothing is laid out.
TEST(RepairPrints, TheListRefusesAnAmountThatIsNoNumber) {
    test::SessionFixture f;
    Database& db = f.db();
    // The sound row comes first and each number carries its own amount, so the message has to name
    // the failing order, WX-面议, and not just the first one.
    for (const char* amount : {"100", "面议"})
        db.insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), QStringLiteral("WX-%1").arg(QString::fromUtf8(amount))},
                                                     {QStringLiteral("kd"), QStringLiteral("1")},
                                                     {QStringLiteral("ysje"), QString::fromUtf8(amount)}});
    SettingsCache settings;
    settings.reload(db);
    RepairListPrint list;
    list.sql = QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE kd = :kd order by id desc");
    list.params = {{QStringLiteral(":kd"), QStringLiteral("1")}};
    // The sum of the sound rows alone would be 100, so an error is expected in place of a document
    // whose total silently leaves an order out.
    EXPECT_EQ(test::errorOf([&] { repairListDocument(db, settings, list); }),
              QStringLiteral("单据编号为【WX-面议】的记录中，【应收金额】“面议”不是数字，不能打印！"));
}
