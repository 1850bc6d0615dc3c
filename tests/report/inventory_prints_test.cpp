// The prints of ordering and inventory: the order in its two page layouts and two text prints,
// the stock list and the stock-take, compared with expected page dumps and bytes.
#include "billfixture.h"

#include "engine/output.h"
#include "inventory/orderhistory.h"
#include "layouts/billprinttemplate.h"
#include "layouts/inventory/inventoryprints.h"
#include "layouts/inventory/orderprints.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::report;
using kv::test::BillFixture;

namespace {

// The two orders have different suppliers, amounts and invoice types (vm_fplx), and the same
// orderDocument call is expected to give the plain layout for one and the VAT layout for the
// other.
const QString kPlainOrder = QStringLiteral("DH20261214-0007");
const QString kVatOrder = QStringLiteral("DH20261214-0008");

// Two issued orders as the order bill stores them.
void addOrders(BillFixture& f) {
    Database& d = f.db();
    // Writes one order header. Only the number, supplier, invoice type and amount vary; the
    // remaining fields are shared, so tests can look for texts such as 周五前到货 in either order. The
    // amount goes into vm_pjzje and vm_pjzje_px alike.
    auto header = [&d](const QString& number, const QString& supplier, const QString& fplx, const QString& amount) {
        d.insertRow(QStringLiteral("vm64_dhgl_danju"),
                    {{QStringLiteral("vm_dh"), number},        {QStringLiteral("kd"), QStringLiteral("2")},
                     {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")}, {QStringLiteral("wldw"), supplier},
                     {QStringLiteral("lxdh"), QStringLiteral("0574-88001122")}, {QStringLiteral("vm_fkfs"), QStringLiteral("转帐")},
                     {QStringLiteral("vm_fplx"), fplx},        {QStringLiteral("vm_fph"), QStringLiteral("No.778")},
                     {QStringLiteral("zy"), QStringLiteral("周五前到货")}, {QStringLiteral("vm_ywy"), QStringLiteral("李四")},
                     {QStringLiteral("vm_pjzje"), amount},     {QStringLiteral("vm_pjzje_px"), amount}});
    };
    // Writes one order line. Figures are plain ASCII and the texts are UTF-8, hence the two
    // conversions. The _px columns receive the same figure with two decimals, so 12.5 is stored
    // next to 12.50. The figures must parse as Money, because value() is called without a check.
    auto line = [&d](const QString& number, const char* xh, const char* ljdh, const char* ljmc, const char* cx, const char* cd,
                     const char* kcsl, const char* ckjj, const char* jh, const char* kw, const char* user) {
        d.insertRow(QStringLiteral("vm64_dhgl_dhd_kd"),
                    {{QStringLiteral("vm_dh"), number},
                     {QStringLiteral("xh"), QString::fromLatin1(xh)},
                     {QStringLiteral("ljdh"), QString::fromUtf8(ljdh)},
                     {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                     {QStringLiteral("cx"), QString::fromUtf8(cx)},
                     {QStringLiteral("cd"), QString::fromUtf8(cd)},
                     {QStringLiteral("dw"), QStringLiteral("个")},
                     {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                     {QStringLiteral("ckjj"), QString::fromLatin1(ckjj)},
                     {QStringLiteral("ckjj_px"), Money::parse(QString::fromLatin1(ckjj)).value().fixed(2)},
                     {QStringLiteral("jh_zje"), QString::fromLatin1(jh)},
                     {QStringLiteral("jh_zje_px"), Money::parse(QString::fromLatin1(jh)).value().fixed(2)},
                     {QStringLiteral("kw"), QString::fromUtf8(kw)},
                     {QStringLiteral("kd"), QStringLiteral("0")},
                     {QStringLiteral("vm_name"), QString::fromUtf8(user)}});
    };
    // The amount is the sum of the three lines below: 360 + 37.5 + 15 = 412.50. Changing a line
    // means changing this figure, and with it the amount in words that a test expects.
    header(kPlainOrder, QStringLiteral("华东汽配有限公司"), QStringLiteral("普通发票"), QStringLiteral("412.50"));
    // Lines of two users: both print, by line number.
    line(kPlainOrder, "2", "SC-200", "刹车片", "捷达", "德国", "3", "120", "360", "B-12", "admin");
    // The lines go in as 2, 1, 3, so a reader that relied on insertion order would be noticed.
    // Other tests count on the sorted result, where lines[0] is JY-100 and lines[1] is SC-200.
    line(kPlainOrder, "1", "JY-100", "机油滤清器", "桑塔纳", "上海", "3", "12.5", "37.5", "A-01", "李四");
    // Vehicle, origin and shelf are left empty to cover lines that lack these optional texts.
    line(kPlainOrder, "3", "HH-3", "火花塞", "", "", "1", "15", "15", "", "李四");
    header(kVatOrder, QStringLiteral("宁波远通贸易有限公司"), QStringLiteral("增值税发票"), QStringLiteral("226.00"));
    line(kVatOrder, "1", "YG-1", "雨刮片", "捷达", "国产", "2", "113", "226", "C-3", "admin");
    // The line helper does not fill the tax columns, so they are set afterwards, and the row must
    // exist by then. The figures agree with each other: 2 * 100 = 200 without tax, plus 26 tax,
    // gives 226, which is also 2 * 113. The WHERE clause leaves the plain order untouched.
    d.exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET bhsj = '100.0000', bhsj_px = '100.0000', se = '26.0000', se_px = '26.0000', "
                          "hsdj = '113.0000', hsdj_px = '113.0000', bhse = '200.0000', bhse_px = '200.0000' WHERE vm_dh = :dh"),
           {{QStringLiteral(":dh"), kVatOrder}});
}

// Finds the first text item, over all pages, that equals the given text in full; a part of a
// longer text does not match. The pointer refers into the document and is valid only as long as
// the document lives. Tests use nullptr to show that something was not printed.
const PageItem* findText(const Document& doc, const QString& text) {
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

void maybeSavePng(const Document& doc, const QString& name) {
    // Images are written only when this variable names a folder, so a normal run leaves no files
    // behind. They are meant for looking at a layout and decide nothing about the test result.
    const QString dir = qEnvironmentVariable("KV_REPORT_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // Pages are counted from 0 in the document but numbered from 1 in the file name, such as
    // inventory_dhd_print-1.png.
    for (int p = 0; p < doc.pageCount(); ++p)
        renderPage(doc, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
}

// The text prints are GBK bytes, so an expected string has to be encoded the same way before it is
// searched for in them.
QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

}  // namespace

TEST(InventoryOrderPrints, PageLayoutsMatchTheirExpectedPages) {
    BillFixture f;
    addOrders(f);
    struct Case {
        QString number;
        QString file;
    } cases[] = {{kPlainOrder, QStringLiteral("inventory_dhd_print.txt")}, {kVatOrder, QStringLiteral("inventory_dhd_print_zzs.txt")}};
    // Both orders take the same route: rows from the database, print data, laid out document, text
    // dump. A difference in any of these steps shows up against the expected file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const Document doc = orderDocument(f.db(), inventory::readOrderPrint(f.db(), c.number), f.settings());
        EXPECT_EQ(doc.title(), QStringLiteral("订货单"));
        EXPECT_TRUE(doc.warnings().isEmpty());
        EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), c.file));
        // chopped(4) removes ".txt", so the image is named after the expected dump it belongs to.
        maybeSavePng(doc, c.file.chopped(4));
    }
}

TEST(InventoryOrderPrints, ValuesOfThePlainAndVatLayouts) {
    BillFixture f;
    addOrders(f);
    const Document plain = orderDocument(f.db(), inventory::readOrderPrint(f.db(), kPlainOrder), f.settings());
    // The texts come from different steps: header fields as stored, amounts formatted with two
    // decimals (37.5 becomes 37.50), and the total 412.50 written out in words as 肆佰壹拾贰圆伍角整.
    for (const char* text : {"订 货 单", "供货单位：", "华东汽配有限公司", "DH20261214-0007", "￥412.50", "肆佰壹拾贰圆伍角整",
                             "周五前到货", "李四", "No.778", "机油滤清器", "37.50", "360.00", "Korvex软件(400-860-1234)"})
        EXPECT_NE(findText(plain, QString::fromUtf8(text)), nullptr) << text;
    // An order has neither discount nor freight.
    EXPECT_EQ(findText(plain, QStringLiteral("优惠金额：")), nullptr);
    EXPECT_EQ(findText(plain, QStringLiteral("运费：")), nullptr);

    // This layout shows amounts with four decimals, ￥226.0000 against ￥412.50 on the plain one.
    // The tax number, bank and account are not part of the order rows; they are looked up by the
    // supplier's name.
    const Document vat = orderDocument(f.db(), inventory::readOrderPrint(f.db(), kVatOrder), f.settings());
    for (const char* text : {"【货款：", "￥200.0000", "￥26.0000】", "￥226.0000", "91330200MA2H3K4L5X", "工商银行宁波分行",
                             "3901234567890123", "100.0000", "113.0000"})
        EXPECT_NE(findText(vat, QString::fromUtf8(text)), nullptr) << text;
    // The line does store an origin, 国产, but the VAT layout has no column for it.
    EXPECT_EQ(findText(vat, QStringLiteral("产地")), nullptr);

    // A supplier that is not on file prints its tax number, bank and account empty.
    stockin::BillPrintData unknown = inventory::readOrderPrint(f.db(), kVatOrder);
    unknown.wldw = QStringLiteral("不在档案的供应商");
    // The bank details have to be read again after the name is changed, because the data read
    // above still carries those of the order's real supplier.
    unknown.bank = stockin::readSupplierBank(f.db(), unknown.wldw);
    // The layout function is called directly here since the print data was changed in memory and
    // no longer matches the stored order.
    const Document v2 = layoutOrderPrintZzs(unknown, f.settings(), {});
    EXPECT_EQ(findText(v2, QStringLiteral("91330200MA2H3K4L5X")), nullptr);
}

TEST(InventoryOrderPrints, TextPrintsMatchTheirExpectedBytes) {
    BillFixture f;
    addOrders(f);
    // The text prints return the bytes themselves, control codes included, so the whole output is
    // compared with a stored file. The checks that follow pin down single parts, which makes a
    // failure easier to place.
    const QByteArray plain = orderTextPlain(inventory::readOrderPrint(f.db(), kPlainOrder), f.settings());
    const QByteArray vat = orderTextVat(inventory::readOrderPrint(f.db(), kVatOrder), f.settings());
    EXPECT_TRUE(test::matchesExpected(plain, QStringLiteral("inventory_dhd_text.prn")));
    EXPECT_TRUE(test::matchesExpected(vat, QStringLiteral("inventory_dhd_text_zzs.prn")));
    EXPECT_TRUE(plain.startsWith(QByteArray("\x1b\x40\r\n", 4)));  // ESC @ first
    EXPECT_TRUE(vat.startsWith(QByteArray("\x1b\x6a\x32\r\n", 5)));  // the VAT text begins with the feeds
    EXPECT_TRUE(plain.contains(gbk(QStringLiteral("恒通汽配汽修服务中心订货单"))));
    EXPECT_TRUE(plain.contains(gbk(QStringLiteral("订货日期：2026-12-14"))));
    EXPECT_TRUE(vat.contains(gbk(QStringLiteral("【货款：￥200.0000     税款：￥26.0000】"))));

    // A company name longer than 48 bytes is printed without centring spaces.
    SettingsCache s = f.settings();
    // 25 characters of two GBK bytes each make 50 bytes, just over the limit of 48. The settings
    // are a local copy, so the fixture's own stay as they were.
    s.qyxx.qymc = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五");
    const QByteArray longName = orderTextPlain(inventory::readOrderPrint(f.db(), kPlainOrder), s);
    // The control bytes and the name are searched for as one sequence, so even a single space
    // between them would fail the check.
    EXPECT_TRUE(longName.contains(QByteArray("\x1c\x0e", 2) + gbk(s.qyxx.qymc + QStringLiteral("订货单"))));
    // A feed setting that is no number prints nothing.
    s.cstwo.kv_tzs = QStringLiteral("x");
    EXPECT_THROW(orderTextPlain(inventory::readOrderPrint(f.db(), kPlainOrder), s), Error);
}

// An order's figure that is no number stops its prints naming the order or the part, nothing is
// printed with it as 0: the parts amount (in figures and in words) on the page and text prints,
// a line's price or amount on the text print.
TEST(InventoryOrderPrints, AFigureThatIsNoNumberPrintsNothing) {
    BillFixture f;
    addOrders(f);
    using Print = std::function<void(const stockin::BillPrintData&)>;
    // The four print functions differ in name, settings and result, so each is wrapped to take
    // only the print data. The results are dropped because just the thrown error matters here.
    const Print page = [&](const stockin::BillPrintData& d) { layoutOrderPrint(d, f.settings(), {}); };
    const Print vat = [&](const stockin::BillPrintData& d) { layoutOrderPrintZzs(d, f.settings(), {}); };
    const Print text = [&](const stockin::BillPrintData& d) { orderTextPlain(d, f.settings()); };
    const Print textVat = [&](const stockin::BillPrintData& d) { orderTextVat(d, f.settings()); };
    const struct {
        const char* name;
        // Overwrites one figure in the print data after it was read, so the database keeps valid
        // numbers.
        std::function<void(stockin::BillPrintData&)> spoil;
        // The prints that have to refuse this figure. A print that is not listed for a case is not
        // run for it.
        std::vector<Print> prints;
        // The full message, including the offending value as it was entered, so that the user can
        // find the record.
        QString message;
    } cases[] = {
        {"parts amount", [](stockin::BillPrintData& d) { d.vm_pjzje = QStringLiteral("询价"); }, {page, vat, text, textVat},
         QStringLiteral("单据编号为【%1】的记录中，【配件金额】“询价”不是数字，不能打印！").arg(kPlainOrder)},
        {"line price", [](stockin::BillPrintData& d) { d.lines[1].ckjj = QStringLiteral("询价"); }, {text},
         QStringLiteral("零件编码为【SC-200】的记录中，【进货单价】“询价”不是数字，不能打印！")},
        {"line amount", [](stockin::BillPrintData& d) { d.lines[0].jh_zje = QStringLiteral("abc"); }, {text},
         QStringLiteral("零件编码为【JY-100】的记录中，【进货金额】“abc”不是数字，不能打印！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case; otherwise the figure spoiled by an earlier case would still
        // be there and could raise the wrong message.
        stockin::BillPrintData d = inventory::readOrderPrint(f.db(), kPlainOrder);
        c.spoil(d);
        for (const Print& print : c.prints) EXPECT_EQ(test::errorOf([&] { print(d); }), c.message);
    }
}

TEST(InventoryStockList, ColumnsTotalsAndDateLine) {
    StockListPrint p;
    p.title = QStringLiteral("恒通汽配汽修服务中心库存清单");
    p.dateLine = QStringLiteral("入库日期: 从 2026-12-01 至 2026-12-14");
    p.printDate = QStringLiteral("打印日期:2026-12-14");
    p.rows = {{QStringLiteral("JY-100"), QStringLiteral("机油滤清器"), QStringLiteral("桑塔纳"), QStringLiteral("上海"), QStringLiteral("5"),
               QStringLiteral("个"), QStringLiteral("10.00"), QStringLiteral("15.00"), QStringLiteral("A-01")},
              {QStringLiteral("SC-200"), QStringLiteral("刹车片"), QStringLiteral("捷达"), QStringLiteral("德国"), QStringLiteral("-1"),
               QStringLiteral("套"), QStringLiteral("30.00"), QStringLiteral("45.50"), QStringLiteral("B-12")}};
    // The totals are handed over and agree with the rows: quantity 5 - 1 = 4, purchase 5 * 10 - 30
    // = 20, sales 5 * 15 - 45.5 = 29.5. The profit of ￥9.50 is not supplied; the print derives it
    // as 29.5 - 20.
    p.totals.rows = 2;
    p.totals.quantity = Money::fromInt(4);
    p.totals.purchase = Money::fromInt(20);
    p.totals.sales = *Money::parse(QStringLiteral("29.5"));
    const Document doc = stockListDocument(p);
    EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), QStringLiteral("inventory_kc_print.txt")));
    maybeSavePng(doc, QStringLiteral("inventory_kc_print"));

    struct Case {
        int untick;               // a column left out, -1 none
        QStringList gone, kept;   // texts that disappear / stay
    } cases[] = {
        {-1, {}, {QStringLiteral("总成本："), QStringLiteral("总销售额："), QStringLiteral("利润："), QStringLiteral("￥9.50")}},
        {StockListPrint::Ckjj, {QStringLiteral("进货单价"), QStringLiteral("总成本："), QStringLiteral("利润："), QStringLiteral("10.00")},
         {QStringLiteral("总销售额："), QStringLiteral("品种："), QStringLiteral("总数量：")}},
        {StockListPrint::Lsjg, {QStringLiteral("零售单价"), QStringLiteral("总销售额："), QStringLiteral("利润：")},
         {QStringLiteral("总成本："), QStringLiteral("￥20.00")}},
    };
    // Hiding a price column also removes the total built on it. Profit needs both totals, so it
    // disappears with either column, while the other total stays.
    for (const Case& c : cases) {
        // Each case works on its own copy, so a column hidden in one case is shown again in the
        // next.
        StockListPrint q = p;
        // The check for -1 must come before the cast: as a std::size_t it would become a huge
        // index far outside the array.
        if (c.untick >= 0) q.shown[std::size_t(c.untick)] = false;
        const Document d = stockListDocument(q);
        for (const QString& t : c.gone) EXPECT_EQ(findText(d, t), nullptr) << c.untick << t.toStdString();
        for (const QString& t : c.kept) EXPECT_NE(findText(d, t), nullptr) << c.untick << t.toStdString();
    }
    p.dateLine.clear();
    // The document is a temporary, which is fine only because the pointer is compared within the
    // same expression and not kept.
    EXPECT_EQ(findText(stockListDocument(p), QStringLiteral("入库日期: 从 2026-12-01 至 2026-12-14")), nullptr);
}

TEST(InventoryStockTake, PrintShowsTheStoredTotals) {
    inventory::StockTakePrint p;
    p.vm_dh = QStringLiteral("PD20261214-0001");
    p.vm_rq = QStringLiteral("2026-12-14");
    p.vm_pdfw = QStringLiteral("A区货架");
    p.vm_pdsm = QStringLiteral("月末盘点");
    p.vm_zg = QStringLiteral("张三");
    p.vm_jbr = QStringLiteral("李四");
    p.vm_name = QStringLiteral("admin");
    // The four totals are stored texts that agree with the lines below: 5 + 3 = 8, 1 + 7 = 8, 4 -
    // 4 = 0 and 10 - 40 = -30. Keep them in step when a line is changed.
    p.vm_zcs = QStringLiteral("8");
    p.vm_sjs = QStringLiteral("8");
    p.vm_yks = QStringLiteral("0");
    p.vm_yke = QStringLiteral("-30");
    p.lines = {{QStringLiteral("JY-100"), QStringLiteral("机油滤清器"), QStringLiteral("桑塔纳"), QStringLiteral("上海"), QStringLiteral("A-01"),
                QStringLiteral("个"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("10")},
               {QStringLiteral("SC-200"), QStringLiteral("刹车片"), QStringLiteral("捷达"), QStringLiteral("德国"), QStringLiteral("B-12"),
                QStringLiteral("套"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("-4"), QStringLiteral("-40")}};
    const Document doc = stockTakeDocument(QStringLiteral("恒通汽配汽修服务中心－盘点单"), p);
    EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), QStringLiteral("inventory_pdd_print.txt")));
    maybeSavePng(doc, QStringLiteral("inventory_pdd_print"));
    // Amounts gain two decimals on the way to the page, so the stored -30 and -40 are looked for
    // as -30.00 and -40.00.
    for (const char* text : {"盘点日期：2026-12-14", "单号：PD20261214-0001", "-30.00", "-40.00", "A区货架", "月末盘点", "张三", "李四",
                             "admin", "Korvex软件(400-860-1234)"})
        EXPECT_NE(findText(doc, QString::fromUtf8(text)), nullptr) << text;

    // A stored amount that is no number is printed as it stands, never as 0.00.
    p.lines[1].yke = QStringLiteral("待查");
    // The line amount and the total are both spoiled, to cover the two places where an amount is
    // formatted. Unlike the order prints, which throw on such a figure, this one still produces
    // its document.
    p.vm_yke = QStringLiteral("待查");
    const Document spoiled = stockTakeDocument(QStringLiteral("恒通汽配汽修服务中心－盘点单"), p);
    EXPECT_EQ(findText(spoiled, QStringLiteral("-40.00")), nullptr);
    EXPECT_EQ(findText(spoiled, QStringLiteral("-30.00")), nullptr);
    EXPECT_NE(findText(spoiled, QStringLiteral("待查")), nullptr);
}
