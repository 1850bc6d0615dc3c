/*
 * Builds a database of printable stock-in bills and returns for report tests, and compares report
 * output with stored expected files. The constructor writes company, print-setting, logo, supplier
 * and bill rows straight into the temporary database, so the totals in head rows are literals that
 * have to agree with the line rows by hand. Line rows pass through lineRow, which works out the
 * amounts, and withTax adds the tax columns where a bill needs them. Tests can then change one
 * print setting or add further bills and lines. matchesExpected is independent of the fixture: it
 * compares bytes, or rewrites the expected file when an environment variable asks for it.
 */
#include "billfixture.h"

#include "text/money.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kv::test {

namespace {

// Builds one stock-in line from text values. The caller gives quantity and unit price, and the
// line amount is derived from them, so the two cannot drift apart. Columns ending in _px hold the
// two-decimal form of the value beside them. The columns kd, sfrk and vm_name are the same for
// every line built here.
Params lineRow(const QString& number, const QString& xh, const QString& ljdh, const QString& ljmc, const QString& cx,
               const QString& cd, const QString& dw, const QString& kcsl, const QString& ckjj, const QString& kw) {
    // Price and quantity are unwrapped without a check, so both arguments must be text that
    // Money::parse accepts; an empty quantity is not treated as zero here.
    const Money price = Money::parse(ckjj).value();
    // The full price is multiplied and only the product is rounded, so ckjj_px, which is rounded
    // on its own, plays no part in the amount. For 56.5 and a quantity of 4 the amount is 226.
    const Money amount = (price * Money::parse(kcsl).value()).rounded(2);
    return {{QStringLiteral("vm_dh"), number},    {QStringLiteral("xh"), xh},
            {QStringLiteral("ljdh"), ljdh},       {QStringLiteral("ljmc"), ljmc},
            {QStringLiteral("cx"), cx},           {QStringLiteral("cd"), cd},
            {QStringLiteral("dw"), dw},           {QStringLiteral("kcsl"), kcsl},
            {QStringLiteral("ckjj"), ckjj},       {QStringLiteral("ckjj_px"), price.fixed(2)},
            {QStringLiteral("jh_zje"), amount.text()}, {QStringLiteral("jh_zje_px"), amount.fixed(2)},
            {QStringLiteral("kw"), kw},           {QStringLiteral("kd"), QStringLiteral("0")},
            {QStringLiteral("sfrk"), QStringLiteral("1")}, {QStringLiteral("vm_name"), QStringLiteral("admin")}};
}

// Adds the tax columns to a finished line and returns it; p is taken by value, so the caller's row
// stays as it was. The bills below show how the figures relate: bhsj and hsdj are per unit without
// and with tax, while se and bhse are the tax and the net amount for the whole line. Nothing is
// calculated here, so the four arguments must fit the price and quantity given to lineRow.
Params withTax(Params p, const QString& bhsj, const QString& se, const QString& hsdj, const QString& bhse) {
    for (const auto& [col, v] : {std::pair{QStringLiteral("bhsj"), bhsj}, std::pair{QStringLiteral("se"), se},
                                 std::pair{QStringLiteral("hsdj"), hsdj}, std::pair{QStringLiteral("bhse"), bhse}}) {
        p[col] = v;
        // The _px twin gets the identical text, not a two-decimal form as in lineRow, so the four
        // decimals passed in also appear in the print column.
        p[col + QStringLiteral("_px")] = v;
    }
    return p;
}

}  // namespace

// The inserts need tmp_ to be ready, and reloadSettings has to come after them. Bill and return
// numbers come from the shared constants, which tie head rows to their lines, so a test can pick a
// bill by constant.
BillFixture::BillFixture() {
    Database& d = tmp_.db();
    d.insertRow(QStringLiteral("vm64_xtxz_qyxx"),
                {{QStringLiteral("qymc"), QStringLiteral("恒通汽配汽修服务中心")},
                 {QStringLiteral("dz"), QStringLiteral("杭州市西湖区文三路100号")},
                 {QStringLiteral("dh"), QStringLiteral("0571-86001234")},
                 {QStringLiteral("cz"), QStringLiteral("0571-86001235")},
                 {QStringLiteral("yb"), QStringLiteral("310012")},
                 {QStringLiteral("zjxx"), QStringLiteral("货物请当面点清，谢谢惠顾！")}});
    // Starting values for printing, which setPrintSetting changes one column at a time. Numbers
    // and yes/no switches are stored as text.
    d.insertRow(QStringLiteral("vm64_xtsz_cstwo"),
                {{QStringLiteral("kv_dyhb"), QStringLiteral("是")},
                 {QStringLiteral("kv_dybt"), QStringLiteral("是")},
                 {QStringLiteral("kv_dycx"), QStringLiteral("是")},
                 {QStringLiteral("kv_dycd"), QStringLiteral("是")},
                 {QStringLiteral("kv_dyhw"), QStringLiteral("是")},
                 {QStringLiteral("kv_dyys"), QStringLiteral("打印表格")},
                 {QStringLiteral("kv_font"), QStringLiteral("WenQuanYi Micro Hei")},
                 {QStringLiteral("kv_btys"), QStringLiteral("粗体")},
                 {QStringLiteral("kv_size"), QStringLiteral("18")},
                 {QStringLiteral("kv_hhjj"), QStringLiteral("25")},
                 {QStringLiteral("kv_dyj"), QStringLiteral("")},
                 {QStringLiteral("kv_zzs"), QStringLiteral("3")},
                 {QStringLiteral("kv_tzs"), QStringLiteral("2")},
                 {QStringLiteral("kv_ztdx_tz"), QStringLiteral("中号字体")}});
    // The picture is drawn in memory by logoBitmap, so the tests need no image file on disk.
    d.insertRow(QStringLiteral("vm64_xtxz_photo"),
                {{QStringLiteral("PHOTO"), logoBitmap()},
                 {QStringLiteral("xh"), QStringLiteral("1")},
                 {QStringLiteral("Hd_mc"), QStringLiteral("logo.bmp")},
                 {QStringLiteral("Hd_lx"), QStringLiteral("bmp")},
                 {QStringLiteral("p_top"), QStringLiteral("10")},
                 {QStringLiteral("p_left"), QStringLiteral("8")}});
    // The name in khmc equals wldw on the VAT bill and its return. The supplier of the plain bill
    // has no row here, so both the found and the not-found case can be exercised.
    d.insertRow(QStringLiteral("kv_khgl_gysda"),
                {{QStringLiteral("khmc"), QStringLiteral("宁波远通贸易有限公司")},
                 {QStringLiteral("sh"), QStringLiteral("91330200MA2H3K4L5X")},
                 {QStringLiteral("khzh"), QStringLiteral("3901234567890123")},
                 {QStringLiteral("khyh"), QStringLiteral("工商银行宁波分行")}});

    // Plain stock-in bill.
    d.insertRow(QStringLiteral("vm64_rkgl_danju"),
                {{QStringLiteral("vm_dh"), kPlain}, {QStringLiteral("kd"), QStringLiteral("2")},
                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")},
                 {QStringLiteral("wldw"), QStringLiteral("华东汽配有限公司")},
                 {QStringLiteral("lxdh"), QStringLiteral("0571-88001122")},
                 {QStringLiteral("vm_ywy"), QStringLiteral("张三")}, {QStringLiteral("zy"), QStringLiteral("月度补货")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")}, {QStringLiteral("vm_fph"), QStringLiteral("")},
                 {QStringLiteral("vm_pjzje"), QStringLiteral("1235")}, {QStringLiteral("vm_yf"), QStringLiteral("20")},
                 {QStringLiteral("vm_yhje"), QStringLiteral("5")}, {QStringLiteral("vm_yfje"), QStringLiteral("1250")}});
    // The three lines give 125 + 720 + 390 = 1235, the vm_pjzje of the head row; adding vm_yf 20
    // and taking off vm_yhje 5 gives vm_yfje 1250. Changing a price or quantity means changing the
    // head row too.
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                lineRow(kPlain, QStringLiteral("1"), QStringLiteral("JL-001"), QStringLiteral("机油滤清器"),
                        QStringLiteral("桑塔纳"), QStringLiteral("上海"), QStringLiteral("个"), QStringLiteral("10"),
                        QStringLiteral("12.5"), QStringLiteral("A-01")));
    // The plain return below takes back 2 of these 4, so the part number and price here must stay
    // in step with it.
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                lineRow(kPlain, QStringLiteral("2"), QStringLiteral("SC-220"), QStringLiteral("前刹车片"),
                        QStringLiteral("捷达"), QStringLiteral("长春"), QStringLiteral("套"), QStringLiteral("4"),
                        QStringLiteral("180"), QStringLiteral("B-12")));
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                lineRow(kPlain, QStringLiteral("3"), QStringLiteral("HHS-9"), QStringLiteral("火花塞"),
                        QStringLiteral("通用"), QStringLiteral("德国"), QStringLiteral("只"), QStringLiteral("26"),
                        QStringLiteral("15"), QStringLiteral("C-03")));

    // VAT stock-in bill, 13 % split by the posting.
    d.insertRow(QStringLiteral("vm64_rkgl_danju"),
                {{QStringLiteral("vm_dh"), kVat}, {QStringLiteral("kd"), QStringLiteral("2")},
                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")},
                 {QStringLiteral("wldw"), QStringLiteral("宁波远通贸易有限公司")},
                 {QStringLiteral("lxdh"), QStringLiteral("0574-87654321")},
                 {QStringLiteral("vm_ywy"), QStringLiteral("李四")}, {QStringLiteral("zy"), QStringLiteral("")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("挂帐")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票")},
                 {QStringLiteral("vm_fph"), QStringLiteral("No.00123456")},
                 {QStringLiteral("vm_pjzje"), QStringLiteral("452")}, {QStringLiteral("vm_yf"), QStringLiteral("0")},
                 {QStringLiteral("vm_yhje"), QStringLiteral("0")}, {QStringLiteral("vm_yfje"), QStringLiteral("452")}});
    // Unit price 113 is 100 net plus 13 tax; for 2 pieces that makes 26 tax and 200 net.
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                withTax(lineRow(kVat, QStringLiteral("1"), QStringLiteral("ZC-6204"), QStringLiteral("轮毂轴承"),
                                QStringLiteral("帕萨特"), QStringLiteral("日本"), QStringLiteral("个"),
                                QStringLiteral("2"), QStringLiteral("113"), QStringLiteral("D-02")),
                        QStringLiteral("100.0000"), QStringLiteral("26.0000"), QStringLiteral("113.0000"),
                        QStringLiteral("200.0000")));
    // Here 56.5 is 50 net plus 6.5 tax, so 4 pieces give 26 tax and 200 net. Together with the
    // first line, 226 + 226 = 452, the total in the head row. The last argument of lineRow is
    // empty, which covers a line with no kw value.
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                withTax(lineRow(kVat, QStringLiteral("2"), QStringLiteral("YS-12"), QStringLiteral("雨刮片"),
                                QStringLiteral("通用"), QStringLiteral("国产"), QStringLiteral("副"),
                                QStringLiteral("4"), QStringLiteral("56.5"), QStringLiteral("")),
                        QStringLiteral("50.0000"), QStringLiteral("26.0000"), QStringLiteral("56.5000"),
                        QStringLiteral("200.0000")));

    // Returns.
    d.insertRow(QStringLiteral("vm64_rkgl_khzl_th"),
                {{QStringLiteral("vm_dh_th"), kReturnPlain}, {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("vm_dh"), kPlain}, {QStringLiteral("wldw"), QStringLiteral("华东汽配有限公司")},
                 {QStringLiteral("lxdh"), QStringLiteral("0571-88001122")},
                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-15")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")},
                 {QStringLiteral("vm_zy"), QStringLiteral("质量问题")},
                 {QStringLiteral("kv_ytje"), QStringLiteral("360")},
                 {QStringLiteral("kv_ytje_px"), QStringLiteral("360.00")}});
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd_th"),
                {{QStringLiteral("vm_dh_th"), kReturnPlain}, {QStringLiteral("vm_dh"), kPlain},
                 {QStringLiteral("xh"), QStringLiteral("1")}, {QStringLiteral("ljdh"), QStringLiteral("SC-220")},
                 {QStringLiteral("ljmc"), QStringLiteral("前刹车片")}, {QStringLiteral("cx"), QStringLiteral("捷达")},
                 {QStringLiteral("cd"), QStringLiteral("长春")}, {QStringLiteral("dw"), QStringLiteral("套")},
                 {QStringLiteral("kw"), QStringLiteral("B-12")}, {QStringLiteral("sl"), QStringLiteral("2")},
                 {QStringLiteral("thdj"), QStringLiteral("180")}, {QStringLiteral("thdj_px"), QStringLiteral("180.00")},
                 {QStringLiteral("thdj_hj"), QStringLiteral("360")},
                 {QStringLiteral("thdj_hj_px"), QStringLiteral("360.00")}});
    // vm_dh refers back to the original VAT bill, while vm_dh_th is the return's own number and
    // links it to its lines.
    d.insertRow(QStringLiteral("vm64_rkgl_khzl_th"),
                {{QStringLiteral("vm_dh_th"), kReturnVat}, {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("vm_dh"), kVat}, {QStringLiteral("wldw"), QStringLiteral("宁波远通贸易有限公司")},
                 {QStringLiteral("lxdh"), QStringLiteral("0574-87654321")},
                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-15")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("挂帐")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票")},
                 {QStringLiteral("vm_zy"), QStringLiteral("型号不符")},
                 {QStringLiteral("kv_ytje"), QStringLiteral("113")},
                 {QStringLiteral("kv_ytje_px"), QStringLiteral("113.00")}});
    // One of the two pieces goes back, so tax and net are for a single piece: 100 + 13 = 113.
    // Return rows are written out in full because lineRow fills the columns of the stock-in table,
    // and of the tax figures only the _px columns are set.
    d.insertRow(QStringLiteral("vm64_rkgl_rkd_kd_th"),
                {{QStringLiteral("vm_dh_th"), kReturnVat}, {QStringLiteral("vm_dh"), kVat},
                 {QStringLiteral("xh"), QStringLiteral("1")}, {QStringLiteral("ljdh"), QStringLiteral("ZC-6204")},
                 {QStringLiteral("ljmc"), QStringLiteral("轮毂轴承")}, {QStringLiteral("cx"), QStringLiteral("帕萨特")},
                 {QStringLiteral("cd"), QStringLiteral("日本")}, {QStringLiteral("dw"), QStringLiteral("个")},
                 {QStringLiteral("kw"), QStringLiteral("D-02")}, {QStringLiteral("sl"), QStringLiteral("1")},
                 {QStringLiteral("thdj"), QStringLiteral("113")}, {QStringLiteral("thdj_px"), QStringLiteral("113.00")},
                 {QStringLiteral("thdj_hj"), QStringLiteral("113")},
                 {QStringLiteral("thdj_hj_px"), QStringLiteral("113.00")},
                 {QStringLiteral("bhsj_px"), QStringLiteral("100.0000")},
                 {QStringLiteral("se_px"), QStringLiteral("13.0000")},
                 {QStringLiteral("hsdj_px"), QStringLiteral("113.0000")},
                 {QStringLiteral("bhse_px"), QStringLiteral("100.0000")}});
    // Comes last so that the settings row inserted above is already there to be loaded.
    reloadSettings();
}

// Changes one column of the settings row with the highest id, the one the constructor inserted
// unless a test has added a later one. With an empty table the subquery yields NULL and nothing
// would be updated.
void BillFixture::setPrintSetting(const QString& column, const QString& value) {
    // A column name cannot be a bound parameter, so it goes into the SQL text through
    // checkedIdentifier, while the value is bound.
    tmp_.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET %1 = :v WHERE id = (SELECT MAX(id) FROM vm64_xtsz_cstwo)")
                       .arg(checkedIdentifier(column)),
                   {{QStringLiteral(":v"), value}});
    // Without this, settings loaded earlier would not reflect the update.
    reloadSettings();
}

// Adds a line to a bill already present or to one made with addBill. The head row's totals are
// left alone, no tax columns are set, and the caller chooses xh: the plain bill already uses 1 to
// 3 and the VAT bill 1 and 2.
void BillFixture::addLine(const QString& number, const QString& xh, const QString& ljdh, const QString& ljmc,
                          const QString& kcsl, const QString& ckjj) {
    tmp_.db().insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                        lineRow(number, xh, ljdh, ljmc, QStringLiteral("通用"), QStringLiteral("国产"),
                                QStringLiteral("个"), kcsl, ckjj, QStringLiteral("A-01")));
}

// Adds a head row without lines; follow it with addLine using the same number. The amounts are
// stored as given, with yfje filling both vm_pjzje and vm_yfje, and nothing is added up from the
// lines.
void BillFixture::addBill(const QString& number, const QString& fplx, const QString& yf, const QString& yhje,
                          const QString& yfje) {
    tmp_.db().insertRow(QStringLiteral("vm64_rkgl_danju"),
                        {{QStringLiteral("vm_dh"), number}, {QStringLiteral("kd"), QStringLiteral("2")},
                         {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")},
                         {QStringLiteral("wldw"), QStringLiteral("华东汽配有限公司")},
                         {QStringLiteral("vm_fkfs"), QStringLiteral("现金")}, {QStringLiteral("vm_fplx"), fplx},
                         {QStringLiteral("vm_yf"), yf}, {QStringLiteral("vm_yhje"), yhje},
                         {QStringLiteral("vm_pjzje"), yfje}, {QStringLiteral("vm_yfje"), yfje}});
}

// Draws a coloured ellipse with a white bar across it and returns it encoded as BMP. Both sizes
// should exceed 4, since the ellipse is inset by 2 on each side.
QByteArray BillFixture::logoBitmap(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill the area around the ellipse could
    // differ from run to run.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 78, 155));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, width - 4, height - 4));
    p.setBrush(Qt::white);
    // The fractions centre the bar: at 100 by 100 it starts at 30, 45 and measures 40 by 10.
    p.drawRect(QRectF(width * 0.3, height * 0.45, width * 0.4, height * 0.1));
    // Painting has to be finished before the image is saved below.
    p.end();
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes is declared first and outlives it.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

::testing::AssertionResult matchesExpected(const QByteArray& actual, const QString& name) {
    // KV_EXPECTED_DIR is a string literal set at build time, so the lookup does not depend on the
    // working directory.
    const QString path = QStringLiteral(KV_EXPECTED_DIR) + u'/' + name;
    // Only the value 1 switches to updating; an unset or non-numeric variable reads as 0. In this
    // mode nothing is compared and the check passes once the file is opened, so the changed files
    // need to be looked over before they are kept.
    if (qEnvironmentVariableIntValue("KV_UPDATE_EXPECTED") == 1) {
        QFile out(path);
        // Truncating keeps the tail of a longer old file from surviving. The directory must exist,
        // as QFile does not create it.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(actual);
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    // A missing file fails the check instead of being created, so a new case first needs a run in
    // update mode.
    if (!in.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "missing expected file " << path.toStdString();
    const QByteArray expected = in.readAll();
    if (expected == actual) return ::testing::AssertionSuccess();
    // Point at the first differing line.
    const QList<QByteArray> a = actual.split('\n');
    // Splitting only at the newline leaves a carriage return in its line, so a difference in line
    // endings counts as a difference.
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray la = i < a.size() ? a[i] : QByteArray("<end>");
        const QByteArray le = i < e.size() ? e[i] : QByteArray("<end>");
        if (la != le)
            return ::testing::AssertionFailure() << name.toStdString() << " differs at line " << (i + 1)
                                                 << "\n  expected: " << le.toStdString()
                                                 << "\n  actual:   " << la.toStdString();
    }
    // Reached when the bytes differ but no line does, which takes a line that itself reads <end>:
    // "a\n<end>" against "a" is such a pair.
    return ::testing::AssertionFailure() << name.toStdString() << " differs";
}

}  // namespace kv::test
