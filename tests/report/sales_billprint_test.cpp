// The prints of the sales bill, quotation and transfer bill: the page layouts compared with
// expected page dumps, the text prints byte for byte, and the rules each one follows.
#include "billfixture.h"

#include "engine/output.h"
#include "layouts/sales/salesbillprints.h"
#include "sales/salesprint.h"
#include "textprint/salestextprint.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;
using kv::test::BillFixture;

namespace {

const QString kSale = QStringLiteral("XS20261214-0001");
const QString kSaleVat = QStringLiteral("XS20261214-0002");
const QString kQuote = QStringLiteral("BJ20261214-0001");
const QString kTransfer = QStringLiteral("DB20261214-0001");

struct Line {
    const char* xh;
    const char* ljdh;
    const char* ljmc;
    const char* cx;
    const char* cd;
    const char* dw;
    const char* sl;
    const char* kddj;
    const char* kw;
    // Tax split at the billed price ("" on plain bills).
    const char* bhsj = "";
    const char* bhse = "";
    const char* se = "";
};

void addSalesBill(Database& d, const QString& number, const char* customer, const char* fplx, const char* freight,
             const char* discount, std::initializer_list<Line> lines) {
    // 开单金额 as the save stores it: the lines' billed amounts.
    Money billed;
    for (const Line& l : lines)
        billed += (Money::parse(QString::fromLatin1(l.kddj)).value() * Money::parse(QString::fromLatin1(l.sl)).value()).rounded(2);
    d.insertRow(QStringLiteral("vm64_xsgl_khzl"),
                {{QStringLiteral("vm_dh"), number}, {QStringLiteral("save_bs"), QStringLiteral("1")}, {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")}, {QStringLiteral("wldw"), QString::fromUtf8(customer)},
                 {QStringLiteral("lxdh"), QStringLiteral("0571-85550011")}, {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                 {QStringLiteral("vm_fplx"), QString::fromUtf8(fplx)}, {QStringLiteral("kv_fph"), QStringLiteral("No.778899")},
                 {QStringLiteral("kv_zy"), QStringLiteral("门市零售")}, {QStringLiteral("vm_ywy"), QStringLiteral("王五")},
                 {QStringLiteral("kv_ysfy"), QString::fromLatin1(freight)}, {QStringLiteral("kv_yhje"), QString::fromLatin1(discount)},
                 {QStringLiteral("kv_kdj"), billed.rounded(2).text()}});
    for (const Line& l : lines) {
        const Money price = Money::parse(QString::fromLatin1(l.kddj)).value();
        const Money amount = (price * Money::parse(QString::fromLatin1(l.sl)).value()).rounded(2);
        d.insertRow(QStringLiteral("vm64_xsgl_xsd_kd"),
                    {{QStringLiteral("vm_dh"), number}, {QStringLiteral("xh"), QString::fromLatin1(l.xh)},
                     {QStringLiteral("ljdh"), QString::fromUtf8(l.ljdh)}, {QStringLiteral("ljmc"), QString::fromUtf8(l.ljmc)},
                     {QStringLiteral("cx"), QString::fromUtf8(l.cx)}, {QStringLiteral("cd"), QString::fromUtf8(l.cd)},
                     {QStringLiteral("dw"), QString::fromUtf8(l.dw)}, {QStringLiteral("sl"), QString::fromLatin1(l.sl)},
                     {QStringLiteral("kddj"), price.text()}, {QStringLiteral("kddj_px"), price.fixed(2)},
                     {QStringLiteral("kddj_px_zzs"), price.fixed(4)}, {QStringLiteral("kddj_hj"), amount.text()},
                     {QStringLiteral("kddj_hj_px"), amount.fixed(2)}, {QStringLiteral("kw"), QString::fromUtf8(l.kw)},
                     {QStringLiteral("bhsj_px_kddj"), QString::fromLatin1(l.bhsj)}, {QStringLiteral("bhse_px_kddj"), QString::fromLatin1(l.bhse)},
                     {QStringLiteral("se_px_kddj"), QString::fromLatin1(l.se)}});
    }
}

// The print fixture's company and print settings, with four sales documents.
struct SalesPrints : BillFixture {
    SalesPrints() {
        Database& d = db();
        d.insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("杭州顺达运输公司")},
                                                     {QStringLiteral("sh"), QStringLiteral("91330100MA27X8Y9Z0")},
                                                     {QStringLiteral("khzh"), QStringLiteral("1202020209000123456")},
                                                     {QStringLiteral("khyh"), QStringLiteral("农业银行杭州分行")}});
        // Lines numbered 1, 2, 10: printed in that order. The third name is longer than 22 bytes.
        addSalesBill(d, kSale, "宏达汽修", "普通发票", "5", "2",
                {{"10", "HHS-9", "火花塞", "通用", "德国", "只", "4", "15", "C-03"},
                 {"1", "JL-001", "机油滤清器", "桑塔纳", "上海", "个", "2", "25", "A-01"},
                 {"2", "SC-220", "前刹车片（陶瓷）加长型号特别款", "捷达", "长春", "套", "1", "190", "B-12"}});
        addSalesBill(d, kSaleVat, "杭州顺达运输公司", "增值税发票", "0", "0",
                {{"1", "ZC-6204", "轮毂轴承", "帕萨特", "日本", "个", "2", "113", "D-02", "100.0000", "200.0000", "26.0000"},
                 {"2", "JL-002", "空气滤清器", "宝来", "国产", "个", "1", "56.5", "A-02", "50.0000", "50.0000", "6.5000"}});
        addSalesBill(d, kQuote, "宏达汽修", "普通发票", "0", "0", {{"1", "JL-001", "机油滤清器", "桑塔纳", "上海", "个", "1", "25", "A-01"}});
        addSalesBill(d, kTransfer, "城西分店", "普通发票", "0", "0", {{"1", "JL-001", "机油滤清器", "桑塔纳", "上海", "个", "3", "20", "A-01"}});
    }
    sales::SalesPrintData bill(const QString& number) { return sales::readSalesBillPrint(db(), number); }
};

const PageItem* findText(const Page& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

// Texts of the detail cells in page order (items right of the left margin, below the header).
QStringList pageTexts(const Document& doc) {
    QStringList out;
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

void maybeSavePng(const Document& doc, const QString& name) {
    const QString dir = qEnvironmentVariable("KV_REPORT_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    for (int p = 0; p < doc.pageCount(); ++p)
        renderPage(doc, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
}

QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    out.removeLast();
    for (QByteArray& l : out) l.chop(1);
    return out;
}

}  // namespace

TEST(SalesBillPrints, LayoutsMatchTheirExpectedPages) {
    SalesPrints f;
    const std::pair<QString, QString> cases[] = {{kSale, QStringLiteral("sales_xsd_print.txt")},
                                                 {kSaleVat, QStringLiteral("sales_xsd_print_zzs.txt")}};
    for (const auto& [number, file] : cases) {
        SCOPED_TRACE(file.toStdString());
        const Document doc = salesBillDocument(f.db(), f.settings(), number);
        EXPECT_EQ(doc.title(), QStringLiteral("销售单"));
        EXPECT_TRUE(doc.warnings().isEmpty());
        EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), file));
        maybeSavePng(doc, file.chopped(4));
    }
}

TEST(SalesBillPrints, LabelsFollowTheBill) {
    SalesPrints f;
    const Document plain = salesBillDocument(f.db(), f.settings(), kSale);
    const Page& p = plain.pages().at(0);
    // Billed amount 100 + 25×2 ... : 60 + 50 + 190 = 300, freight 5, discount 2: 合计 303.
    for (const char* text : {"销 售 单", "购货单位：", "宏达汽修", "联系电话：", "0571-85550011", "单号：", "XS20261214-0001", "付款方式：",
                             "现金", "发票类型：", "普通发票", "日期：", "2026-12-14", "优惠金额：", "￥2.00", "运费：", "￥5.00",
                             "￥303.00", "叁佰零叁圆整", "门市零售", "王五", "No.778899", "Korvex软件(400-860-1234)", "190.00", "60.00"})
        EXPECT_NE(findText(p, QString::fromUtf8(text)), nullptr) << text;
    // Lines in numeric order of their numbers: 1, 2, 10.
    const QStringList texts = pageTexts(plain);
    EXPECT_LT(texts.indexOf(QStringLiteral("JL-001")), texts.indexOf(QStringLiteral("SC-220")));
    EXPECT_LT(texts.indexOf(QStringLiteral("SC-220")), texts.indexOf(QStringLiteral("HHS-9")));

    const Document vat = salesBillDocument(f.db(), f.settings(), kSaleVat);
    const Page& v = vat.pages().at(0);
    for (const char* text : {"电话：", "税号：", "91330100MA27X8Y9Z0", "开户银行：", "农业银行杭州分行", "帐号：", "1202020209000123456",
                             "￥250.0000", "￥32.5000】", "￥282.5000", "贰佰捌拾贰圆伍角整", "100.0000", "113.0000", "不含税价"})
        EXPECT_NE(findText(v, QString::fromUtf8(text)), nullptr) << text;
    // Freight and discount both 0: no freight row; the VAT form has no origin column.
    EXPECT_EQ(findText(v, QStringLiteral("优惠金额：")), nullptr);
    EXPECT_EQ(findText(v, QStringLiteral("运费：")), nullptr);
    EXPECT_EQ(findText(v, QStringLiteral("产地")), nullptr);

    struct Kind {
        QString number;
        const char* title;
        const char* party;
    } kinds[] = {{kQuote, "报 价 单", "询价单位："}, {kTransfer, "调 拨 单", "购货单位："}};
    for (const Kind& k : kinds) {
        const Document doc = salesBillDocument(f.db(), f.settings(), k.number);
        EXPECT_NE(findText(doc.pages().at(0), QString::fromUtf8(k.title)), nullptr) << k.title;
        EXPECT_NE(findText(doc.pages().at(0), QString::fromUtf8(k.party)), nullptr) << k.party;
    }
}

TEST(SalesBillPrints, SwitchesAndCustomersNotOnFile) {
    SalesPrints f;
    f.setPrintSetting(QStringLiteral("kv_dycd"), QStringLiteral("否"));
    const Document plain = salesBillDocument(f.db(), f.settings(), kSale);
    EXPECT_EQ(findText(plain.pages().at(0), QStringLiteral("产地")), nullptr);
    EXPECT_EQ(findText(plain.pages().at(0), QStringLiteral("德国")), nullptr);
    EXPECT_NE(findText(plain.pages().at(0), QStringLiteral("车型")), nullptr);
    const Document vat = salesBillDocument(f.db(), f.settings(), kSaleVat);
    EXPECT_NE(findText(vat.pages().at(0), QStringLiteral("车型")), nullptr);

    // A VAT bill of a customer not on file prints tax number and bank empty.
    f.db().exec(QStringLiteral("DELETE FROM kv_khgl_khda"));
    const sales::SalesPrintData data = f.bill(kSaleVat);
    EXPECT_TRUE(data.bank.sh.isEmpty() && data.bank.khzh.isEmpty() && data.bank.khyh.isEmpty());
    const Document v = layoutSalesBill(data, f.settings(), {});
    EXPECT_EQ(findText(v.pages().at(0), QStringLiteral("91330100MA27X8Y9Z0")), nullptr);

    // The brand line also prints without a footer note.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET zjxx = ''"));
    f.reloadSettings();
    const Document bare = salesBillDocument(f.db(), f.settings(), kSale);
    EXPECT_NE(findText(bare.pages().at(0), QStringLiteral("***  ***")), nullptr);
    EXPECT_NE(findText(bare.pages().at(0), QStringLiteral("Korvex软件(400-860-1234)")), nullptr);

    EXPECT_THROW(salesBillDocument(f.db(), f.settings(), QStringLiteral("XS20261214-0099")), Error);
}

// The settle print and, with layouts of their own, the history reprint: its heading and column
// widths, names cut by characters (a 15-character name is printed whole and pushes the line
// right), a freight line whenever freight or discount is not exactly "0", 合计 with four decimals.
TEST(SalesTextPrint, BillsMatchTheirExpectedBytes) {
    SalesPrints f;
    using Layout = QByteArray (*)(const sales::SalesPrintData&, const SettingsCache&);
    const std::tuple<QString, QString, Layout> cases[] = {
        {kSale, QStringLiteral("sales_xsd_text.prn"), &salesText},
        {kSaleVat, QStringLiteral("sales_xsd_text_zzs.prn"), &salesText},
        {kSale, QStringLiteral("sales_xsd_reprint.prn"), &salesReprintText},
        {kSaleVat, QStringLiteral("sales_xsd_reprint_zzs.prn"), &salesReprintText},
    };
    for (const auto& [number, file, layout] : cases) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(test::matchesExpected(layout(f.bill(number), f.settings()), file));
    }
    EXPECT_NE(salesReprintText(f.bill(kSale), f.settings()), salesText(f.bill(kSale), f.settings()));
}

TEST(SalesTextPrint, LinesFollowTheKindAndTheWidths) {
    SalesPrints f;
    const QList<QByteArray> plain = linesOf(salesTextPlain(f.bill(kSale), f.settings()));
    // ESC @, two reverse feeds, FS &, the title with the medium font, FS W 0, a blank line.
    EXPECT_EQ(plain.at(0), QByteArray("\x1b\x40", 2));
    EXPECT_EQ(plain.at(1), QByteArray("\x1b\x6a\x32", 3));
    EXPECT_EQ(plain.at(3), QByteArray("\x1c\x26", 2));
    EXPECT_EQ(plain.at(4), QByteArray("\x1c\x0e", 2) + QByteArray(14, ' ') + gbk(QStringLiteral("恒通汽配汽修服务中心销售单")));
    EXPECT_EQ(plain.at(5), QByteArray("\x1c\x57\x00", 3));
    EXPECT_EQ(plain.at(7), gbk(QStringLiteral("购货单位：宏达汽修")) + QByteArray(27, ' ') + gbk(QStringLiteral("联系电话：0571-85550011")) +
                               QByteArray(13, ' ') + gbk(QStringLiteral("销售日期：2026-12-14")));
    // The long name is cut to 22 bytes (whole characters); the columns after it keep their places.
    const QByteArray second = plain.at(12);
    EXPECT_TRUE(second.startsWith(QByteArray("2    SC-220            ") + gbk(QStringLiteral("前刹车片（陶瓷）加长型"))));
    EXPECT_EQ(second.indexOf(gbk(QStringLiteral("捷达"))), 5 + 18 + 22);
    EXPECT_EQ(plain.at(11).indexOf(gbk(QStringLiteral("桑塔纳"))), 5 + 18 + 22);
    EXPECT_TRUE(plain.at(11).contains(QByteArray("25.00     50.00       A-01")));
    // Freight 5 and discount 2: the 运费 line; 合计 is billed amount + freight - discount.
    EXPECT_EQ(plain.at(15), QByteArray(46, ' ') + gbk(QStringLiteral("运费：￥5.00")) + QByteArray(6, ' ') + gbk(QStringLiteral("优惠：￥2.00")) +
                                QByteArray(7, ' ') + gbk(QStringLiteral("小  计：￥300.00")));
    EXPECT_TRUE(plain.at(16).startsWith(gbk(QStringLiteral("金额大写：叁佰零叁圆整"))));
    EXPECT_TRUE(plain.at(16).endsWith(gbk(QStringLiteral("合  计：￥303.00"))));

    const QList<QByteArray> quote = linesOf(salesTextPlain(f.bill(kQuote), f.settings()));
    EXPECT_TRUE(quote.at(4).endsWith(gbk(QStringLiteral("报价单"))));
    EXPECT_TRUE(quote.at(7).startsWith(gbk(QStringLiteral("询价单位："))));
    EXPECT_TRUE(quote.at(7).contains(gbk(QStringLiteral("报价日期："))));
    EXPECT_EQ(quote.at(12), QByteArray(106, '-'));  // no freight line
    EXPECT_TRUE(quote.at(13).startsWith(gbk(QStringLiteral("金额大写："))));
    const QList<QByteArray> transfer = linesOf(salesTextPlain(f.bill(kTransfer), f.settings()));
    EXPECT_TRUE(transfer.at(7).startsWith(gbk(QStringLiteral("购货单位："))));
    EXPECT_TRUE(transfer.at(7).contains(gbk(QStringLiteral("调拨日期："))));

    // A company name of 48 bytes or more: no leading blanks.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET qymc = '恒通汽配汽修服务中心恒通汽配汽修服务中心恒通汽配汽'"));
    f.reloadSettings();
    EXPECT_EQ(linesOf(salesTextPlain(f.bill(kQuote), f.settings())).at(4),
              QByteArray("\x1c\x0e", 2) + gbk(QStringLiteral("恒通汽配汽修服务中心恒通汽配汽修服务中心恒通汽配汽报价单")));

    // A setting that is not a whole number prints nothing.
    f.setPrintSetting(QStringLiteral("kv_tzs"), QStringLiteral("两"));
    EXPECT_THROW(salesTextPlain(f.bill(kSale), f.settings()), Error);
}

TEST(SalesTextPrint, HistoryReprintLinesFollowTheirOwnWidths) {
    SalesPrints f;
    const QList<QByteArray> plain = linesOf(salesReprintTextPlain(f.bill(kSale), f.settings()));
    // The frame is the text print's: ESC @, two reverse feeds, FS &, the title, FS W 0, a blank.
    EXPECT_EQ(plain.at(0), QByteArray("\x1b\x40", 2));
    EXPECT_EQ(plain.at(4), QByteArray("\x1c\x0e", 2) + QByteArray(14, ' ') + gbk(QStringLiteral("恒通汽配汽修服务中心销售单")));
    EXPECT_EQ(plain.at(7), gbk(QStringLiteral("购货单位：宏达汽修")) + QByteArray(27, ' ') + gbk(QStringLiteral("联系电话：0571-85550011")) +
                               QByteArray(13, ' ') + gbk(QStringLiteral("销售日期：2026-12-14")));
    EXPECT_EQ(plain.at(10), gbk(QStringLiteral("序号---零件编码----------零件名称--------------车型-------产地-----单位--数量--单价------金额--------货位")));
    // Numbers padded to 7; widths 18, 22, 11, 9, 6, 6, 10, 12.
    EXPECT_EQ(plain.at(11), QByteArray("1      JL-001            ") + gbk(QStringLiteral("机油滤清器")) + QByteArray(12, ' ') +
                                gbk(QStringLiteral("桑塔纳")) + QByteArray(5, ' ') + gbk(QStringLiteral("上海")) + QByteArray(5, ' ') +
                                gbk(QStringLiteral("个")) + QByteArray(4, ' ') + QByteArray("2     25.00     50.00       A-01"));
    // The name of 15 characters is printed whole (30 bytes): what follows moves 8 to the right.
    const QString longName = QStringLiteral("前刹车片（陶瓷）加长型号特别款");
    ASSERT_EQ(longName.size(), 15);
    EXPECT_TRUE(plain.at(12).startsWith(QByteArray("2      SC-220            ") + gbk(longName) + gbk(QStringLiteral("捷达"))));
    EXPECT_EQ(plain.at(12).indexOf(gbk(QStringLiteral("捷达"))), 7 + 18 + 30);
    // Freight 5 and discount 2 (widths 11 and 12), 小计 the stored billed amount; 合计 four decimals.
    EXPECT_EQ(plain.at(15), QByteArray(46, ' ') + gbk(QStringLiteral("运费：￥5.00")) + QByteArray(5, ' ') + gbk(QStringLiteral("优惠：￥2.00")) +
                                QByteArray(6, ' ') + gbk(QStringLiteral("小计：￥300.00")));
    const QByteArray words = gbk(QStringLiteral("叁佰零叁圆整"));
    EXPECT_EQ(plain.at(16), gbk(QStringLiteral("金额大写：")) + words + QByteArray(71 - words.size(), ' ') + gbk(QStringLiteral("合计：￥303.0000")));

    const QList<QByteArray> vat = linesOf(salesReprintTextVat(f.bill(kSaleVat), f.settings()));
    EXPECT_EQ(vat.at(0), QByteArray("\x1b\x6a\x32", 3));  // no ESC @
    EXPECT_EQ(vat.at(10), gbk(QStringLiteral("序号---零件编码--------零件名称----------车型----单位-数量-不含税价--不含税额--税额------含税单价----货位")));
    EXPECT_EQ(vat.at(11), QByteArray("1      ZC-6204         ") + gbk(QStringLiteral("轮毂轴承")) + QByteArray(10, ' ') +
                              gbk(QStringLiteral("帕萨特")) + QByteArray(2, ' ') + gbk(QStringLiteral("个")) + QByteArray(3, ' ') +
                              QByteArray("2    100.0000  200.0000  26.0000   113.0000    D-02"));
    // No freight line for "0" and "0"; the goods line, then 合计 with four decimals.
    EXPECT_EQ(vat.at(13), QByteArray(106, '-'));
    EXPECT_EQ(vat.at(14), gbk(QStringLiteral("【货款：￥250.0000")) + QByteArray(5, ' ') + gbk(QStringLiteral("税款：￥32.5000】")));
    EXPECT_TRUE(vat.at(15).endsWith(gbk(QStringLiteral("合计：￥282.5000"))));

    // A freight of "0.00" is not exactly "0": the reprint keeps the freight line; the settle print,
    // which reads the boxes, leaves it out.
    f.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_ysfy = '0.00' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), kQuote}});
    const QList<QByteArray> quote = linesOf(salesReprintTextPlain(f.bill(kQuote), f.settings()));
    EXPECT_TRUE(quote.at(7).startsWith(gbk(QStringLiteral("询价单位："))));
    EXPECT_TRUE(quote.at(7).contains(gbk(QStringLiteral("报价日期："))));
    EXPECT_EQ(quote.at(13), QByteArray(46, ' ') + gbk(QStringLiteral("运费：￥0.00")) + QByteArray(5, ' ') + gbk(QStringLiteral("优惠：￥0.00")) +
                                QByteArray(6, ' ') + gbk(QStringLiteral("小计：￥25.00")));
    EXPECT_TRUE(linesOf(salesTextPlain(f.bill(kQuote), f.settings())).at(13).startsWith(gbk(QStringLiteral("金额大写："))));
}

// A figure a print shows or computes with that is no number stops it, naming the record and the
// column: the page print and the text prints (settle print and history reprint) alike, since they
// read the bill through one reader, and nothing is laid out or sent. A tax split the plain forms do
// not print is not read on a plain bill.
TEST(SalesBillPrints, AFigureThatIsNoNumberPrintsNothing) {
    const struct {
        const char* name;
        const char* sql;
        QString number;
        const char* message;
    } cases[] = {
        {"line price", "UPDATE vm64_xsgl_xsd_kd SET kddj = '询价' WHERE ljdh = 'HHS-9'", kSale,
         "零件编码为【HHS-9】的记录中，【开单单价】“询价”不是数字，不能打印！"},
        {"line price twin", "UPDATE vm64_xsgl_xsd_kd SET kddj_px = '询价' WHERE ljdh = 'HHS-9'", kSale,
         "零件编码为【HHS-9】的记录中，【开单单价】“询价”不是数字，不能打印！"},
        {"line amount", "UPDATE vm64_xsgl_xsd_kd SET kddj_hj_px = '面议' WHERE ljdh = 'JL-001'", kSale,
         "零件编码为【JL-001】的记录中，【开单金额】“面议”不是数字，不能打印！"},
        {"quantity", "UPDATE vm64_xsgl_xsd_kd SET sl = '若干' WHERE ljdh = 'SC-220'", kSale,
         "零件编码为【SC-220】的记录中，【数量】“若干”不是数字，不能打印！"},
        {"freight", "UPDATE vm64_xsgl_khzl SET kv_ysfy = 'abc' WHERE vm_dh = 'XS20261214-0001'", kSale,
         "单据编号为【XS20261214-0001】的记录中，【运输费用】“abc”不是数字，不能打印！"},
        {"discount", "UPDATE vm64_xsgl_khzl SET kv_yhje = 'abc' WHERE vm_dh = 'XS20261214-0001'", kSale,
         "单据编号为【XS20261214-0001】的记录中，【优惠金额】“abc”不是数字，不能打印！"},
        {"billed", "UPDATE vm64_xsgl_khzl SET kv_kdj = 'abc' WHERE vm_dh = 'XS20261214-0001'", kSale,
         "单据编号为【XS20261214-0001】的记录中，【开单金额】“abc”不是数字，不能打印！"},
        {"VAT split", "UPDATE vm64_xsgl_xsd_kd SET bhse_px_kddj = '17%' WHERE ljdh = 'ZC-6204'", kSaleVat,
         "零件编码为【ZC-6204】的记录中，【不含税额】“17%”不是数字，不能打印！"},
        {"VAT price", "UPDATE vm64_xsgl_xsd_kd SET kddj_px_zzs = '17%' WHERE ljdh = 'JL-002'", kSaleVat,
         "零件编码为【JL-002】的记录中，【含税单价】“17%”不是数字，不能打印！"},
        {"a split no plain form prints", "UPDATE vm64_xsgl_xsd_kd SET se_px_kddj = '17%' WHERE vm_dh = 'XS20261214-0001'", kSale, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalesPrints f;
        f.db().execScript(QString::fromUtf8(c.sql));
        if (!c.message) {
            EXPECT_EQ(test::errorOf([&] { salesBillDocument(f.db(), f.settings(), c.number); }), QString());
            EXPECT_EQ(test::errorOf([&] { salesText(f.bill(c.number), f.settings()); }), QString());
            continue;
        }
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(test::errorOf([&] { salesBillDocument(f.db(), f.settings(), c.number); }), message);
        EXPECT_EQ(test::errorOf([&] { f.bill(c.number); }), message);
    }

    // Print data made by hand meets the same refusal in the text prints themselves.
    SalesPrints f;
    sales::SalesPrintData plain = f.bill(kSale);
    plain.lines[0].kddj = QStringLiteral("询价");
    const QString price = QStringLiteral("零件编码为【JL-001】的记录中，【开单单价】“询价”不是数字，不能打印！");
    EXPECT_EQ(test::errorOf([&] { salesTextPlain(plain, f.settings()); }), price);
    EXPECT_EQ(test::errorOf([&] { salesReprintTextPlain(plain, f.settings()); }), price);
    sales::SalesPrintData stored = f.bill(kSale);
    stored.storedFreight = QStringLiteral("abc");
    EXPECT_EQ(test::errorOf([&] { salesReprintTextPlain(stored, f.settings()); }),
              QStringLiteral("单据编号为【XS20261214-0001】的记录中，【运输费用】“abc”不是数字，不能打印！"));
}
