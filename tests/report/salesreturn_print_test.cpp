// The prints of the sales return: the page layouts compared with expected page dumps, the text
// prints byte for byte, and the rules each one follows.
#include "billfixture.h"

#include "engine/output.h"
#include "layouts/sales/salesreturnprints.h"
#include "sales/salesreturnprint.h"
#include "textprint/salesreturntextprint.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;
using kv::test::BillFixture;

namespace {

// Both numbers are also written out in the SQL and the messages of the figure test at the end of
// this suite, so a change here must be made there too.
const QString kXsth = QStringLiteral("XSTH20261214-0001");
const QString kXsthVat = QStringLiteral("XSTH20261214-0002");

// One item line of a return, as text so that it goes into the database the way it is written here.
// The quantity sl and the price thdj must parse as Money, because addReturn() multiplies them. The
// tax fields come last with defaults, so a line of a plain return can stop at kw.
struct Line {
    const char* xh;
    const char* ljdh;
    const char* ljmc;
    const char* cx;
    const char* cd;
    const char* dw;
    const char* sl;
    const char* thdj;
    const char* kw;
    // Tax split ("" without one).
    const char* bhsj = "";
    const char* bhse = "";
    const char* se = "";
};

// Stores one return: a header row, then a row for each line under the same vm_dh_th. The refund is
// stored as passed and not summed from the lines, so the caller has to keep the two in step: 4 ×
// 15 + 2 × 25 + 1 × 190 gives the 300 of the plain return.
void addReturn(Database& d, const QString& number, const char* customer, const char* fplx, const char* refund,
               std::initializer_list<Line> lines) {
    d.insertRow(QStringLiteral("vm64_xsgl_khzl_th"),
                {{QStringLiteral("vm_dh_th"), number}, {QStringLiteral("save_bs"), QStringLiteral("0")}, {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("vm_dh"), QStringLiteral("XS20261210-0003")}, {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")},
                 {QStringLiteral("wldw"), QString::fromUtf8(customer)}, {QStringLiteral("lxdh"), QStringLiteral("0571-85550011")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")}, {QStringLiteral("vm_fplx"), QString::fromUtf8(fplx)},
                 {QStringLiteral("vm_zy"), QStringLiteral("规格不符")}, {QStringLiteral("kv_ytje"), QString::fromLatin1(refund)},
                 {QStringLiteral("kv_ytje_px"), QString::fromLatin1(refund)}, {QStringLiteral("vm_name"), QStringLiteral("王五")}});
    for (const Line& l : lines) {
        const Money price = Money::parse(QString::fromLatin1(l.thdj)).value();
        // The line amount is worked out here, so it cannot disagree with price and quantity: 2 ×
        // 113 is stored as 226.
        const Money amount = (price * Money::parse(QString::fromLatin1(l.sl)).value()).rounded(2);
        // Price and amount are stored twice, as the plain number and, in the _px column, with two
        // decimals. The price with tax, hsdj_px, is filled only for a line that has bhsj, with
        // four decimals: 113 becomes 113.0000.
        d.insertRow(QStringLiteral("vm64_xsgl_xsd_kd_th"),
                    {{QStringLiteral("vm_dh_th"), number}, {QStringLiteral("xh"), QString::fromLatin1(l.xh)},
                     {QStringLiteral("ljdh"), QString::fromUtf8(l.ljdh)}, {QStringLiteral("ljmc"), QString::fromUtf8(l.ljmc)},
                     {QStringLiteral("cx"), QString::fromUtf8(l.cx)}, {QStringLiteral("cd"), QString::fromUtf8(l.cd)},
                     {QStringLiteral("dw"), QString::fromUtf8(l.dw)}, {QStringLiteral("sl"), QString::fromLatin1(l.sl)},
                     {QStringLiteral("thdj"), price.text()}, {QStringLiteral("thdj_px"), price.fixed(2)},
                     {QStringLiteral("thdj_hj"), amount.text()}, {QStringLiteral("thdj_hj_px"), amount.fixed(2)},
                     {QStringLiteral("kw"), QString::fromUtf8(l.kw)}, {QStringLiteral("bhsj_px"), QString::fromLatin1(l.bhsj)},
                     {QStringLiteral("bhse_px"), QString::fromLatin1(l.bhse)}, {QStringLiteral("se_px"), QString::fromLatin1(l.se)},
                     {QStringLiteral("hsdj_px"), *l.bhsj ? price.fixed(4) : QString()}});
    }
}

// The print fixture's company and print settings, with a plain and a VAT return.
struct ReturnPrints : BillFixture {
    ReturnPrints() {
        Database& d = db();
        // Only the customer of the VAT return gets a record. The tax number, account and bank
        // checked on the VAT prints come from this row, and deleting it is how a later test gets a
        // customer not on file.
        d.insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("杭州顺达运输公司")},
                                                     {QStringLiteral("sh"), QStringLiteral("91330100MA27X8Y9Z0")},
                                                     {QStringLiteral("khzh"), QStringLiteral("1202020209000123456")},
                                                     {QStringLiteral("khyh"), QStringLiteral("农业银行杭州分行")}});
        // Lines numbered 1, 2, 10: printed in that order. The third name is wider than its column.
        addReturn(d, kXsth, "宏达汽修", "普通发票", "300",
                  {{"10", "HHS-9", "火花塞", "通用", "德国", "只", "4", "15", "C-03"},
                   {"1", "JL-001", "机油滤清器", "桑塔纳", "上海", "个", "2", "25", "A-01"},
                   {"2", "SC-220", "前刹车片（陶瓷）加长型号特别款", "捷达", "长春", "套", "1", "190", "B-12"}});
        // The figures of the split add up to the refund: goods 200 + 50 = 250, tax 26 + 6.5 =
        // 32.5, together 282.5. The totals expected below depend on this.
        addReturn(d, kXsthVat, "杭州顺达运输公司", "增值税发票", "282.5",
                  {{"1", "ZC-6204", "轮毂轴承", "帕萨特", "日本", "个", "2", "113", "D-02", "100.0000", "200.0000", "26.0000"},
                   {"2", "JL-002", "空气滤清器", "宝来", "国产", "个", "1", "56.5", "A-02", "50.0000", "50.0000", "6.5000"}});
    }
    // Reads the database anew at each call, so a test that changes rows has to call it again to
    // see the change. The result is a plain value that a test can alter before laying it out.
    sales::SalesReturnPrintData ret(const QString& number) { return sales::readSalesReturnPrint(db(), number, QStringLiteral("李会计")); }
    Document doc(const QString& number) { return salesReturnDocument(db(), settings(), number, QStringLiteral("李会计")); }
};

// Finds the first text item that equals the text as a whole; a part of a longer item does not
// count. The pointer leads into the page, so the document must outlive it.
const PageItem* findText(const Page& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

// The texts of all pages in the order of their items, so that positions in the list can be
// compared to check which line comes first.
QStringList pageTexts(const Document& doc) {
    QStringList out;
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

// Writes each page as an image for looking at, numbered from 1, when KV_REPORT_PNG_DIR names a
// folder, which is created if needed. Without the variable it does nothing, and no test result
// depends on it.
void maybeSavePng(const Document& doc, const QString& name) {
    const QString dir = qEnvironmentVariable("KV_REPORT_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    for (int p = 0; p < doc.pageCount(); ++p)
        renderPage(doc, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
}

// The text prints are GBK bytes, in which a Chinese character takes two bytes and an ASCII one
// takes one. All widths and runs of blanks below are therefore counted in bytes, not characters.
QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

// Splits a text print into its lines without their line ends. No second byte of a GBK character is
// 0x0A, so a split never falls inside a character.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    // The print ends with a line feed, so the last piece is what follows it and not a line.
    out.removeLast();
    // Takes off the one byte left in front of each line feed, the carriage return.
    for (QByteArray& l : out) l.chop(1);
    return out;
}

}  // namespace

TEST(SalesReturnPrints, LayoutsMatchTheirExpectedPages) {
    ReturnPrints f;
    const std::pair<QString, QString> cases[] = {{kXsth, QStringLiteral("salesreturn_xsth_print.txt")},
                                                 {kXsthVat, QStringLiteral("salesreturn_xsth_print_zzs.txt")}};
    for (const auto& [number, file] : cases) {
        SCOPED_TRACE(file.toStdString());
        const Document doc = f.doc(number);
        EXPECT_EQ(doc.title(), QStringLiteral("销售退货单"));
        EXPECT_TRUE(doc.warnings().isEmpty());
        EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), file));
        // Dropping the four characters of ".txt" gives the image the name of its expected page
        // dump.
        maybeSavePng(doc, file.chopped(4));
    }
}

TEST(SalesReturnPrints, LabelsFollowTheReturn) {
    ReturnPrints f;
    const Document plain = f.doc(kXsth);
    const Page& p = plain.pages().at(0);
    // Amounts on the plain form have two decimals, and the amount in words follows the refund: 300
    // gives 叁佰圆整.
    for (const char* text : {"销 售 退 货 单", "退货单位：", "宏达汽修", "联系电话：", "0571-85550011", "单号：", "XSTH20261214-0001",
                             "付款方式：", "现金", "发票类型：", "普通发票", "日期：", "2026-12-14", "金额大写：", "叁佰圆整", "合计：",
                             "￥300.00", "摘要：", "规格不符", "业务员：", "李会计", "发票号：", "Korvex软件(400-860-1234)", "190.00",
                             "50.00"})
        EXPECT_NE(findText(p, QString::fromUtf8(text)), nullptr) << text;
    // No discount and freight on a return.
    EXPECT_EQ(findText(p, QStringLiteral("优惠金额：")), nullptr);
    EXPECT_EQ(findText(p, QStringLiteral("运费：")), nullptr);
    // Lines in numeric order of their numbers: 1, 2, 10.
    const QStringList texts = pageTexts(plain);
    EXPECT_LT(texts.indexOf(QStringLiteral("JL-001")), texts.indexOf(QStringLiteral("SC-220")));
    // This pair tells the orders apart: sorted as text, 10 would come before 2, and in the order
    // of insertion 10 would come first. Either way HHS-9 would stand above SC-220.
    EXPECT_LT(texts.indexOf(QStringLiteral("SC-220")), texts.indexOf(QStringLiteral("HHS-9")));

    const Document vat = f.doc(kXsthVat);
    const Page& v = vat.pages().at(0);
    // The VAT form shows four decimals and adds up the split: 200 + 50 = 250.0000 for goods, 26 +
    // 6.5 = 32.5000 for tax. The brackets belong to the texts, the opening one to the label and
    // the closing one to the tax amount, so they have to be part of what is searched for.
    for (const char* text : {"电话：", "税号：", "91330100MA27X8Y9Z0", "开户银行：", "农业银行杭州分行", "帐号：", "1202020209000123456",
                             "【货款：", "￥250.0000", "税款：", "￥32.5000】", "￥282.5000", "贰佰捌拾贰圆伍角整", "100.0000", "113.0000",
                             "不含税价", "含税单价"})
        EXPECT_NE(findText(v, QString::fromUtf8(text)), nullptr) << text;
    EXPECT_EQ(findText(v, QStringLiteral("产地")), nullptr);
    EXPECT_EQ(findText(v, QStringLiteral("运费：")), nullptr);
}

TEST(SalesReturnPrints, SwitchesCustomersNotOnFileAndNoSplit) {
    ReturnPrints f;
    f.setPrintSetting(QStringLiteral("kv_dycd"), QStringLiteral("否"));
    f.setPrintSetting(QStringLiteral("kv_dyhw"), QStringLiteral("否"));
    const Document plain = f.doc(kXsth);
    // Switching a column off must take away its heading as well as its cells, so one value of each
    // column is looked for along with the heading.
    for (const char* gone : {"产地", "德国", "货位", "A-01"}) EXPECT_EQ(findText(plain.pages().at(0), QString::fromUtf8(gone)), nullptr) << gone;
    EXPECT_NE(findText(plain.pages().at(0), QStringLiteral("车型")), nullptr);
    const Document vat = f.doc(kXsthVat);
    EXPECT_NE(findText(vat.pages().at(0), QStringLiteral("车型")), nullptr);
    EXPECT_EQ(findText(vat.pages().at(0), QStringLiteral("货位")), nullptr);

    // A VAT return of a customer not on file prints tax number, account and bank empty.
    f.db().exec(QStringLiteral("DELETE FROM kv_khgl_khda"));
    sales::SalesReturnPrintData data = f.ret(kXsthVat);
    EXPECT_TRUE(data.bank.sh.isEmpty() && data.bank.khzh.isEmpty() && data.bank.khyh.isEmpty());
    EXPECT_EQ(findText(layoutSalesReturn(data, f.settings(), {}).pages().at(0), QStringLiteral("91330100MA27X8Y9Z0")), nullptr);
    // Posted without a split: goods and tax of 0.0000.
    f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET bhse_px = '', se_px = ''"));
    // The data read before the update still holds the old split, so it is read again.
    data = f.ret(kXsthVat);
    // The document is kept in a variable because bare refers to a page inside it; a reference into
    // a temporary would be left dangling after the statement.
    const Document bareDoc = layoutSalesReturn(data, f.settings(), {});
    const Page& bare = bareDoc.pages().at(0);
    EXPECT_NE(findText(bare, QStringLiteral("￥0.0000")), nullptr);
    // The closing bracket tells the tax from the goods amount, as findText() compares whole texts.
    // Both checks are needed to see both zeros.
    EXPECT_NE(findText(bare, QStringLiteral("￥0.0000】")), nullptr);

    // The brand line also prints without a footer note.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET zjxx = ''"));
    f.reloadSettings();
    EXPECT_NE(findText(f.doc(kXsth).pages().at(0), QStringLiteral("Korvex软件(400-860-1234)")), nullptr);
    // A number without a return is an error, not an empty page.
    EXPECT_THROW(f.doc(QStringLiteral("XSTH20261214-0099")), Error);
}

TEST(SalesReturnTextPrint, ReturnsMatchTheirExpectedBytes) {
    ReturnPrints f;
    const std::pair<QString, QString> cases[] = {{kXsth, QStringLiteral("salesreturn_text.prn")},
                                                 {kXsthVat, QStringLiteral("salesreturn_text_zzs.prn")}};
    for (const auto& [number, file] : cases) {
        SCOPED_TRACE(file.toStdString());
        // The call does not say which form to use, so the two files also fix which form each
        // return gets.
        EXPECT_TRUE(test::matchesExpected(salesReturnText(f.ret(number), f.settings()), file));
    }
}

TEST(SalesReturnTextPrint, LinesFollowTheWidths) {
    ReturnPrints f;
    const QList<QByteArray> plain = linesOf(salesReturnTextPlain(f.ret(kXsth), f.settings()));
    EXPECT_EQ(plain.at(0), QByteArray("\x1b\x40", 2));
    EXPECT_EQ(plain.at(3), QByteArray("\x1c\x26", 2));
    EXPECT_TRUE(plain.at(4).endsWith(gbk(QStringLiteral("恒通汽配汽修服务中心销售退货单"))));
    // The length is given because the command ends in a zero byte, at which a plain C string would
    // stop and leave the last byte unchecked.
    EXPECT_EQ(plain.at(5), QByteArray("\x1c\x57\x00", 3));
    // The three parts start at bytes 0, 45 and 78 on this line and the next: 退货单位：宏达汽修 takes 18
    // bytes and 27 blanks, 付款方式：现金 takes 14 and 31. A longer value has to take its bytes from the
    // blanks after it.
    EXPECT_EQ(plain.at(7), gbk(QStringLiteral("退货单位：宏达汽修")) + QByteArray(27, ' ') + gbk(QStringLiteral("联系电话：0571-85550011")) +
                               QByteArray(10, ' ') + gbk(QStringLiteral("退货日期：2026-12-14")));
    EXPECT_EQ(plain.at(8), gbk(QStringLiteral("付款方式：现金")) + QByteArray(31, ' ') + gbk(QStringLiteral("发票类型：普通发票")) +
                               QByteArray(15, ' ') + gbk(QStringLiteral("单据编号：XSTH20261214-0001")));
    EXPECT_EQ(plain.at(10), gbk(QStringLiteral("序号---零件编码----------零件名称--------------车型-------产地-----单位--数量--单价------金额--------货位")));
    // The columns are 7, 18, 22, 11, 9, 6, 6, 10 and 12 bytes wide, followed by the location. The
    // name 机油滤清器 is 10 bytes, hence 12 blanks.
    EXPECT_EQ(plain.at(11), QByteArray("1      JL-001            ") + gbk(QStringLiteral("机油滤清器")) + QByteArray(12, ' ') +
                                gbk(QStringLiteral("桑塔纳")) + QByteArray(5, ' ') + gbk(QStringLiteral("上海")) + QByteArray(5, ' ') +
                                gbk(QStringLiteral("个")) + QByteArray("    2     25.00     50.00       A-01"));
    // A name wider than its column is printed whole and pushes the rest to the right.
    const QByteArray second = plain.at(12);
    // The name takes 30 bytes in a column of 22, so 捷达 follows it without a blank and starts at
    // byte 55 instead of 47.
    EXPECT_TRUE(second.startsWith(QByteArray("2      SC-220            ") + gbk(QStringLiteral("前刹车片（陶瓷）加长型号特别款")) +
                                  gbk(QStringLiteral("捷达"))));
    EXPECT_TRUE(plain.at(15).startsWith(gbk(QStringLiteral("金额大写：叁佰圆整"))));
    EXPECT_TRUE(plain.at(15).endsWith(gbk(QStringLiteral("合计：￥300.00"))));
    // The label of 10 bytes, the amount in words filled up to 71, the label 合计： of 6, and ￥300.00
    // of 8, since ￥ counts as two.
    EXPECT_EQ(plain.at(15).size(), 10 + 71 + 6 + 8);
    EXPECT_TRUE(plain.at(18).endsWith(gbk(QStringLiteral("客户签字：")) + QByteArray(32, ' ') + gbk(QStringLiteral("业务员：李会计"))));

    const QList<QByteArray> vat = linesOf(salesReturnTextVat(f.ret(kXsthVat), f.settings()));
    EXPECT_EQ(vat.at(0), QByteArray("\x1b\x6a\x32", 3));  // no ESC @
    EXPECT_TRUE(vat.at(6).startsWith(gbk(QStringLiteral("退货单位：杭州顺达运输公司"))));
    // The same starts at bytes 45 and 78 as on the plain form: label and tax number take 28 bytes
    // and 17 blanks, label and account 29 bytes and 4 blanks.
    EXPECT_EQ(vat.at(7), gbk(QStringLiteral("税    号：91330100MA27X8Y9Z0")) + QByteArray(17, ' ') +
                             gbk(QStringLiteral("银行帐号：1202020209000123456")) + QByteArray(4, ' ') + gbk(QStringLiteral("发票类型：增值税发票")));
    EXPECT_TRUE(vat.at(8).startsWith(gbk(QStringLiteral("付款方式：现金"))));
    EXPECT_TRUE(vat.at(8).endsWith(gbk(QStringLiteral("单据编号：XSTH20261214-0002"))));
    EXPECT_EQ(vat.at(10), gbk(QStringLiteral("序号---零件编码--------零件名称----------车型----单位-数量-不含税价--不含税额--税额------含税单价----货位")));
    // The goods amount has a column of 15 bytes: ￥250.0000 takes 10, which leaves 5 blanks.
    EXPECT_EQ(vat.at(14), gbk(QStringLiteral("【货款：￥250.0000")) + QByteArray(5, ' ') + gbk(QStringLiteral("税款：￥32.5000】")));
    EXPECT_TRUE(vat.at(15).endsWith(gbk(QStringLiteral("合计：￥282.5000"))));
    EXPECT_TRUE(vat.at(18).endsWith(gbk(QStringLiteral("业务员：李会计")) + QByteArray(26, ' ') + gbk(QStringLiteral("发票号："))));

    // No reverse feed and no trailing lines with both counts 0; a wide company name has no blanks.
    f.setPrintSetting(QStringLiteral("kv_tzs"), QStringLiteral("0"));
    f.setPrintSetting(QStringLiteral("kv_zzs"), QStringLiteral("0"));
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET qymc = '恒通汽配汽修服务中心恒通汽配汽修服务中心恒通汽配汽'"));
    // The company name was changed directly in the table, so the settings have to be loaded again
    // before the print can show it.
    f.reloadSettings();
    const QList<QByteArray> bare = linesOf(salesReturnTextPlain(f.ret(kXsth), f.settings()));
    EXPECT_EQ(bare.at(1), QByteArray("\x1c\x26", 2));
    EXPECT_TRUE(bare.at(2).endsWith(gbk(QStringLiteral("恒通汽配汽修服务中心恒通汽配汽修服务中心恒通汽配汽销售退货单"))));
    // Two bytes in front, 25 characters of company name as 50 bytes, and 10 for 销售退货单, which
    // leaves no room for a blank.
    EXPECT_EQ(bare.at(2).size(), 2 + 50 + 10);
    EXPECT_TRUE(bare.last().endsWith(gbk(QStringLiteral("Korvex软件(400-860-1234)"))));

    // The count has to be a number in digits; a word for one stops the print with an error instead
    // of counting as 0.
    f.setPrintSetting(QStringLiteral("kv_zzs"), QStringLiteral("两"));
    EXPECT_THROW(salesReturnTextPlain(f.ret(kXsth), f.settings()), Error);
}

// A figure a return's prints show or compute with that is no number stops them, naming the record
// and the column; nothing is laid out or sent. The tax split is read only on a VAT return.
TEST(SalesReturnPrints, AFigureThatIsNoNumberPrintsNothing) {
    // Each case damages one stored figure and names the message expected. A null message means
    // that both prints must go through, as for the split of a plain return.
    const struct {
        const char* name;
        const char* sql;
        QString number;
        const char* message;
    } cases[] = {
        {"refund", "UPDATE vm64_xsgl_khzl_th SET kv_ytje = 'abc' WHERE vm_dh_th = 'XSTH20261214-0001'", kXsth,
         "退货单号为【XSTH20261214-0001】的记录中，【应退金额】“abc”不是数字，不能打印！"},
        {"line price", "UPDATE vm64_xsgl_xsd_kd_th SET thdj = '询价' WHERE ljdh = 'HHS-9'", kXsth,
         "零件编码为【HHS-9】的记录中，【退货单价】“询价”不是数字，不能打印！"},
        {"line amount", "UPDATE vm64_xsgl_xsd_kd_th SET thdj_hj_px = '询价' WHERE ljdh = 'SC-220'", kXsth,
         "零件编码为【SC-220】的记录中，【退货金额】“询价”不是数字，不能打印！"},
        {"VAT tax", "UPDATE vm64_xsgl_xsd_kd_th SET se_px = '17%' WHERE ljdh = 'JL-002'", kXsthVat,
         "零件编码为【JL-002】的记录中，【税额】“17%”不是数字，不能打印！"},
        {"a split no plain form prints", "UPDATE vm64_xsgl_xsd_kd_th SET bhse_px = '17%' WHERE vm_dh_th = 'XSTH20261214-0001'", kXsth, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case, so that the damage of one does not reach the next.
        ReturnPrints f;
        f.db().execScript(QString::fromUtf8(c.sql));
        const QString message = c.message ? QString::fromUtf8(c.message) : QString();
        EXPECT_EQ(test::errorOf([&] { f.doc(c.number); }), message);
        // Reading happens inside the call as well, so the message counts whether the reader or the
        // print raises it, and it must be the same as for the page.
        EXPECT_EQ(test::errorOf([&] { salesReturnText(f.ret(c.number), f.settings()); }), message);
    }
    ReturnPrints f;
    sales::SalesReturnPrintData data = f.ret(kXsth);
    data.lines[0].thdj_hj = QStringLiteral("面议");
    EXPECT_EQ(test::errorOf([&] { salesReturnTextPlain(data, f.settings()); }),
              QStringLiteral("零件编码为【JL-001】的记录中，【退货金额】“面议”不是数字，不能打印！"));
}
