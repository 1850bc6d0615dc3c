/*
 * Pins down the byte stream that stock-in, return and transfer bills send to a dot-matrix printer.
 * A fixture database supplies a bill as BillPrintData, the plain or VAT layout turns it into GBK
 * text mixed with ESC and FS control codes, and sendTextPrint delivers the bytes to a file, a port
 * or the lp program. Some tests compare whole outputs with stored files, others check single
 * lines, settings, bad input and the refusal to write over regular files. Positions are counted in
 * bytes, where a Chinese character takes two. Each test builds its own fixture, but steps inside a
 * test often build on changes made by the steps before.
 */
#include "billfixture.h"

#include "layouts/inventory/orderprints.h"
#include "stockin/stockinprint.h"
#include "text/printable.h"
#include "textprint/backfeedtextprint.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kv;
using namespace kv::report;
using kv::test::BillFixture;

namespace {

// Expected texts go through the same character set as the output, so widths can be compared in
// bytes: 供货单位： is 5 characters but 10 bytes.
QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

// Splitting raw bytes at LF is sound because a GBK trail byte is never below 0x40. The final CR LF
// leaves one empty element, which is checked and dropped; each remaining line must end in CR,
// which is cut off. Inner blank lines stay, so indexes match printed lines.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    EXPECT_TRUE(out.back().isEmpty());  // ends with CR LF
    out.removeLast();
    for (QByteArray& l : out) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return out;
}

// A file that can't be opened gives the same empty result as an empty file, so callers compare
// with non-empty bytes or test existence separately.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The bytes
// are flushed when f is destroyed on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// RKTH must be tested as the full prefix, since stock-in numbers such as RK20261214-0001 share its
// first two letters. Every other number goes to the stock-in reader.
stockin::BillPrintData bill(BillFixture& f, const QString& number) {
    return number.startsWith(QLatin1String("RKTH")) ? stockin::readReturnBillPrint(f.db(), number, QStringLiteral("admin"))
                                                    : stockin::readStockInBillPrint(f.db(), number);
}

}  // namespace

TEST(BackFeedTextPrint, BillsMatchTheirExpectedBytes) {
    BillFixture f;
    QTemporaryDir dir;
    struct Case {
        QString number;
        // Used twice: as the output name in the temporary directory and as the name of the
        // expected file.
        QString file;
    } cases[] = {
        {BillFixture::kPlain, QStringLiteral("rkd_text.prn")},
        {BillFixture::kVat, QStringLiteral("rkd_text_zzs.prn")},
        {BillFixture::kReturnPlain, QStringLiteral("rkth_text.prn")},
        {BillFixture::kReturnVat, QStringLiteral("rkth_text_zzs.prn")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString out = dir.filePath(c.file);
        sendTextPrint(backFeedText(bill(f, c.number), f.settings()), TextPrintTarget::toFile(out));
        EXPECT_TRUE(test::matchesExpected(readFile(out), c.file));
    }
}

TEST(BackFeedTextPrint, LinesFollowTheLayout) {
    BillFixture f;
    // Indexes below count from the ESC @ line at 0; the VAT layout lacks that line, so its
    // matching lines sit one lower.
    const QList<QByteArray> plain = linesOf(backFeedTextPlain(bill(f, BillFixture::kPlain), f.settings()));
    // ESC @, two reverse feeds, FS &, title, FS W 0, one space.
    ASSERT_GE(plain.size(), 7);
    EXPECT_EQ(plain[0], QByteArray("\x1b\x40"));
    // ESC j followed by the operand byte 0x32, which is 50. One such line is printed per reverse
    // feed, and none when kv_tzs is 0.
    EXPECT_EQ(plain[1], QByteArray("\x1b\x6a\x32"));
    EXPECT_EQ(plain[2], QByteArray("\x1b\x6a\x32"));
    EXPECT_EQ(plain[3], QByteArray("\x1c\x26"));
    // Company name of 20 bytes: (48 - 20) / 2 = 14 spaces after FS SO.
    EXPECT_EQ(plain[4], QByteArray("\x1c\x0e") + QByteArray(14, ' ') + gbk(QStringLiteral("恒通汽配汽修服务中心入库单")));
    // The explicit length 3 is needed because the last byte is NUL; without it the literal would
    // end after two bytes.
    EXPECT_EQ(plain[5], QByteArray("\x1c\x57\x00", 3));
    EXPECT_EQ(plain[6], QByteArray(" "));
    // Three fields start at bytes 0, 45 and 80. The supplier field is 10 + 16 = 26 bytes, so 19
    // spaces reach 45; the phone field is 10 + 13 = 23, so 12 more reach 80. The next line keeps
    // the same columns with 14 + 31 and 18 + 17.
    EXPECT_EQ(plain[7], gbk(QStringLiteral("供货单位：华东汽配有限公司") + QString(19, u' ') + QStringLiteral("联系电话：0571-88001122") +
                            QString(12, u' ') + QStringLiteral("入库日期：2026-12-14")));
    EXPECT_EQ(plain[8], gbk(QStringLiteral("付款方式：现金") + QString(31, u' ') + QStringLiteral("发票类型：普通发票") +
                            QString(17, u' ') + QStringLiteral("单据编号：RK20261214-0001")));
    EXPECT_EQ(plain[9], QByteArray(106, '-'));
    // Heading widths equal the value widths.
    EXPECT_EQ(plain[10].indexOf(gbk(QStringLiteral("零件编码"))), 7);
    EXPECT_EQ(plain[11].indexOf("JL-001"), 7);
    EXPECT_EQ(plain[10].indexOf(gbk(QStringLiteral("货位"))), 105 - 4);
    EXPECT_EQ(plain[11].indexOf("A-01"), 101);
    // Column widths in bytes are 7, 18, 22, 11, 9, 6, 6, 10 and 12, which add up to 101, where the
    // location begins. The name 机油滤清器 takes 10 bytes, so 12 spaces fill its 22.
    EXPECT_EQ(plain[11], QByteArray("1      JL-001            ") + gbk(QStringLiteral("机油滤清器")) + QByteArray(12, ' ') +
                             gbk(QStringLiteral("桑塔纳")) + QByteArray(5, ' ') + gbk(QStringLiteral("上海")) +
                             QByteArray(5, ' ') + gbk(QStringLiteral("个")) + QByteArray(4, ' ') +
                             "10    12.50     125.00      A-01");
    EXPECT_EQ(plain[14], QByteArray(106, '-'));
    EXPECT_EQ(plain[15], QByteArray(46, ' ') + gbk(QStringLiteral("运费：￥20.00    优惠：￥5.00      小计：￥1235.00")));
    // The total is subtotal plus freight minus discount: 1235 + 20 - 5 = 1250. It starts at byte
    // 81, after 26 bytes of words and 55 spaces.
    EXPECT_EQ(plain[16], gbk(QStringLiteral("金额大写：壹仟贰佰伍拾圆整") + QString(55, u' ') + QStringLiteral("合计：￥1250.00")));
    // Then rule, address, memo, footer and three blank lines.
    EXPECT_EQ(plain.size(), 17 + 4 + 3);
    EXPECT_EQ(plain.back(), QByteArray(" "));

    // The VAT layout starts with the reverse feed, not with ESC @.
    const QByteArray vat = backFeedTextVat(bill(f, BillFixture::kVat), f.settings());
    EXPECT_TRUE(vat.startsWith(QByteArray("\x1b\x6a\x32\r\n")));
    const QList<QByteArray> v = linesOf(vat);
    EXPECT_EQ(v[6].left(10), gbk(QStringLiteral("供货单位：")));
    // Same columns as the plain layout: 10 + 18 + 17 = 45 and 10 + 16 + 9 = 35 more, giving 80.
    EXPECT_EQ(v[7], gbk(QStringLiteral("税    号：91330200MA2H3K4L5X") + QString(17, u' ') + QStringLiteral("银行帐号：3901234567890123") +
                        QString(9, u' ') + QStringLiteral("发票类型：增值税发票")));
    // The VAT layout prints money with four decimals: 4 at 50.0000 make 200.0000, the tax is
    // 26.0000, and 56.5000 is the unit price including tax (226 / 4). The code column is 16 bytes
    // wide here, not 18.
    EXPECT_EQ(v[12], QByteArray("2      YS-12           ") + gbk(QStringLiteral("雨刮片")) + QByteArray(12, ' ') +
                         gbk(QStringLiteral("通用")) + QByteArray(4, ' ') + gbk(QStringLiteral("副")) + "   4    50.0000   200.0000  26.0000   56.5000     ");
    // Freight and discount 0: no freight line; the goods and tax line always.
    EXPECT_EQ(v[14], gbk(QStringLiteral("【货款：￥400.0000     税款：￥52.0000】")));
    // Goods plus tax, 400 + 52 = 452. The shorter amount in words gets 57 spaces instead of 55, so
    // the total again starts at byte 81.
    EXPECT_EQ(v[15], gbk(QStringLiteral("金额大写：肆佰伍拾贰圆整") + QString(57, u' ') + QStringLiteral("合计：￥452.0000")));
}

// A price stored with five decimals (an imported line's "2.64495", a return price kept as the
// return proposed it, with its amount in full) prints rounded once: 2.64, never 2.65.
TEST(BackFeedTextPrint, AFigureOfFiveDecimalsPrintsRoundedOnce) {
    BillFixture f;
    // The change must reach the database before bill() reads it. Rounding first to three decimals
    // would give 2.645 and then 2.65, which is the error this value exposes. The stored amount is
    // left alone and still prints as 125.00, so it isn't recalculated from the price.
    f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET ckjj = '2.64495' WHERE vm_dh = :dh AND ljdh = 'JL-001'"),
                {{QStringLiteral(":dh"), BillFixture::kPlain}});
    // 5.2899 is exactly twice 2.64495 and must print as 5.29; twice the rounded price would give
    // 5.28.
    f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET thdj = '2.64495', thdj_hj = '5.2899' WHERE vm_dh_th = :dh"),
                {{QStringLiteral(":dh"), BillFixture::kReturnPlain}});
    const struct {
        QString number;
        QByteArray priceAndAmount;  // 单价 (10 bytes) and 金额 (12 bytes) of the first line
    } cases[] = {
        {BillFixture::kPlain, "2.64      125.00      "},
        {BillFixture::kReturnPlain, "2.64      5.29        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QList<QByteArray> lines = linesOf(backFeedTextPlain(bill(f, c.number), f.settings()));
        // The first goods line is recognised by its number 1 padded to the 7-byte column, so the
        // search doesn't depend on how many lines precede it.
        const auto first = std::find_if(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return l.startsWith("1      "); });
        ASSERT_NE(first, lines.cend());
        // The price starts at byte 79, after columns of 7, 18, 22, 11, 9, 6 and 6 bytes; 22 covers
        // price and amount together.
        EXPECT_EQ(first->mid(79, 22), c.priceAndAmount);
    }
}

TEST(BackFeedTextPrint, SettingsAndEdgeCases) {
    BillFixture f;
    // Read once and then altered step by step. Settings changed through f also stay in force, so
    // reordering the steps would move the line indexes used below.
    stockin::BillPrintData b = bill(f, BillFixture::kVat);

    // No reverse feeds: the VAT layout begins with FS &; no trailing lines: ends with the footer.
    f.setPrintSetting(QStringLiteral("kv_tzs"), QStringLiteral("0"));
    f.setPrintSetting(QStringLiteral("kv_zzs"), QStringLiteral("0"));
    QByteArray out = backFeedTextVat(b, f.settings());
    EXPECT_TRUE(out.startsWith(QByteArray("\x1c\x26\r\n")));
    EXPECT_TRUE(out.endsWith(gbk(QStringLiteral("Korvex软件(400-860-1234)")) + "\r\n"));
    // ESC @ stays in the plain layout even without reverse feeds.
    EXPECT_TRUE(backFeedTextPlain(b, f.settings()).startsWith(QByteArray("\x1b\x40\r\n\x1c\x26\r\n")));

    // Large title: FS W 1 before the title.
    f.setPrintSetting(QStringLiteral("kv_ztdx_tz"), QStringLiteral("大号字体"));
    EXPECT_EQ(linesOf(backFeedTextVat(b, f.settings()))[1].left(3), QByteArray("\x1c\x57\x01", 3));

    // A company name of 48 bytes or more: no centre pad.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET qymc = :n"),
                {{QStringLiteral(":n"), QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四")}});
    // The company name was changed by direct SQL, so the settings must be read again before the
    // layout can see it.
    f.reloadSettings();
    // The large title's code takes 3 bytes, so the name starts at offset 3 when the pad is (48 -
    // 48) / 2 = 0.
    EXPECT_EQ(linesOf(backFeedTextVat(b, f.settings()))[1].mid(3, 2), gbk(QStringLiteral("一")));

    // A number with neither prefix: no title line, no party line.
    b.vm_dh = QStringLiteral("XX20261214-0001");
    const QList<QByteArray> l = linesOf(backFeedTextVat(b, f.settings()));
    EXPECT_EQ(l[0], QByteArray("\x1c\x26"));
    EXPECT_EQ(l[1], QByteArray("\x1c\x57\x00", 3));
    EXPECT_TRUE(l[3].startsWith(gbk(QStringLiteral("税    号："))));

    // RDB: transfer title and date caption.
    b.vm_dh = QStringLiteral("RDB20261214-0001");
    const QByteArray rdb = backFeedTextVat(b, f.settings());
    EXPECT_TRUE(rdb.contains(gbk(QStringLiteral("入库调拨单\r\n"))));
    EXPECT_TRUE(rdb.contains(gbk(QStringLiteral("调拨日期：2026-12-14"))));

    // A value longer than its width shifts the rest of its line only.
    b.lines[0].ljmc = QStringLiteral("超长的零件名称超长的零件名称");  // 28 bytes in a width of 18
    const QList<QByteArray> shifted = linesOf(backFeedTextVat(b, f.settings()));
    // indexOf finds the first of the two rules; adding 2 skips that rule and the heading.
    const int detail = int(shifted.indexOf(QByteArray(106, '-'))) + 2;
    // The model starts at 51 instead of 41, since 28 bytes of name push it 10 past the width of
    // 18. The next line still has it at 41.
    EXPECT_EQ(shifted[detail].indexOf(gbk(QStringLiteral("帕萨特"))), 7 + 16 + 28);
    EXPECT_EQ(shifted[detail + 1].indexOf(gbk(QStringLiteral("通用"))), 7 + 16 + 18);

    // A bill without lines: the heading followed directly by the rule.
    b.lines.clear();
    const QList<QByteArray> empty = linesOf(backFeedTextVat(b, f.settings()));
    const int heading = int(empty.indexOf(QByteArray(106, '-'))) + 1;
    EXPECT_EQ(empty[heading + 1], QByteArray(106, '-'));

    // Freight 0 with a discount: the freight line prints with ￥0.00.
    stockin::BillPrintData p = bill(f, BillFixture::kPlain);
    p.vm_yf = QStringLiteral("0");
    EXPECT_TRUE(backFeedTextPlain(p, f.settings()).contains(gbk(QStringLiteral("运费：￥0.00     优惠：￥5.00"))));
    // Freight and discount are now both 0, which is the only case of the three tried that drops
    // the line.
    p.vm_yhje = QStringLiteral("0");
    EXPECT_FALSE(backFeedTextPlain(p, f.settings()).contains(gbk(QStringLiteral("运费："))));

    // An empty footer note prints nothing before the brand credit.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET zjxx = ''"));
    f.reloadSettings();
    // Including the preceding CR LF ties the 83 spaces to the start of the line, so any text left
    // from the note would break the match.
    EXPECT_TRUE(backFeedTextPlain(p, f.settings()).contains("\r\n" + QByteArray(83, ' ') + "Korvex"));
}

// The text is built completely as an argument before sendTextPrint starts, so an error while
// building leaves no output file behind.
TEST(BackFeedTextPrint, BadInputFailsBeforeAnythingIsWritten) {
    BillFixture f;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.prn"));
    // A case alters either the bill through change or one print setting. A null message means only
    // that the error must mention GBK. Errors in a goods line name its part code, errors in the
    // bill head name the bill number.
    struct Case {
        const char* what;
        std::function<void(stockin::BillPrintData&)> change;
        const char* setting;
        const char* value;
        const char* message;
    } cases[] = {
        {"reverse feeds", {}, "kv_tzs", "abc", "打印设置【退纸行数】“abc”不是有效的整数，未打印。"},
        {"feed lines", {}, "kv_zzs", "", "打印设置【走纸行数】“”不是有效的整数，未打印。"},
        {"amount", [](stockin::BillPrintData& b) { b.lines[1].ckjj = QStringLiteral("1,80"); }, nullptr, nullptr,
         "零件编码为【SC-220】的记录中，【进货单价】“1,80”不是数字，不能打印！"},
        {"payable", [](stockin::BillPrintData& b) { b.vm_yfje = QStringLiteral("壹仟"); }, nullptr, nullptr,
         "单据编号为【RK20261214-0001】的记录中，【应付金额】“壹仟”不是数字，不能打印！"},
        {"not GBK", [](stockin::BillPrintData& b) { b.zy = QStringLiteral("好😀"); }, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case keeps a bad setting from causing the next case's error.
        BillFixture g;
        stockin::BillPrintData b = bill(g, BillFixture::kPlain);
        // Calling an empty std::function would throw std::bad_function_call, so cases that only
        // change a setting skip this.
        if (c.change) c.change(b);
        if (c.setting) g.setPrintSetting(QString::fromUtf8(c.setting), QString::fromUtf8(c.value));
        try {
            sendTextPrint(backFeedText(b, g.settings()), TextPrintTarget::toFile(out));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            } else {
                EXPECT_TRUE(e.message().contains(QStringLiteral("GBK"))) << e.what();
            }
        }
        // Checked inside the loop because all cases share one output path.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(BackFeedTextPrint, NeverTruncatesAnExistingFile) {
    BillFixture f;
    QTemporaryDir dir;
    const QByteArray bytes = backFeedText(bill(f, BillFixture::kPlain), f.settings());
    const QString existing = dir.filePath(QStringLiteral("keep.txt"));
    writeFile(existing, "important data\n");

    // Print-to-file mode: an existing file is not overwritten.
    EXPECT_THROW(sendTextPrint(bytes, TextPrintTarget::toFile(existing)), Error);
    // Comparing the content also catches a file that was opened, and so emptied, before the error
    // was raised.
    EXPECT_EQ(readFile(existing), QByteArray("important data\n"));

    // Printer mode with a regular file as the port: refused, untouched. The message names what the
    // settings window (系统管理／系统配置, tab 系统参数二) offers instead: the port, or the page print, whose
    // preview saves a PDF file; no window offers a print-to-file choice.
    PrintSettings s;
    s.kv_dyj = existing;
    try {
        sendTextPrint(bytes, TextPrintTarget::fromSettings(s));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("“%1”不是打印端口（字符设备），为免覆盖文件，没有写入。请在“系统管理／系统配置”的“系统参数二”页把"
                                              "“打印端口”设为打印机的端口（如 /dev/usb/lp0）或打印机名称；要把单据存为文件，请把“打印样式”"
                                              "设为“打印表格”，在预览中点“保存”存为PDF文件。")
                                   .arg(existing));
    }
    EXPECT_EQ(readFile(existing), QByteArray("important data\n"));

    // Printer mode with a path that does not exist: nothing is created.
    s.kv_dyj = dir.filePath(QStringLiteral("LPT1"));
    EXPECT_THROW(sendTextPrint(bytes, TextPrintTarget::fromSettings(s)), Error);
    EXPECT_FALSE(QFile::exists(s.kv_dyj));

    // A symbolic link to a regular file is refused as well.
    const QString link = dir.filePath(QStringLiteral("lp0"));
    // Must succeed, or the next refusal would merely repeat the missing-path case.
    ASSERT_TRUE(QFile::link(existing, link));
    s.kv_dyj = link;
    EXPECT_THROW(sendTextPrint(bytes, TextPrintTarget::fromSettings(s)), Error);
    EXPECT_EQ(readFile(existing), QByteArray("important data\n"));

    // A folder is no port either.
    s.kv_dyj = dir.path();
    EXPECT_THROW(sendTextPrint(bytes, TextPrintTarget::fromSettings(s)), Error);

    // A character device takes the bytes.
    s.kv_dyj = QStringLiteral("/dev/null");
    // The device discards what it gets, so only the absence of an error can be checked.
    EXPECT_NO_THROW(sendTextPrint(bytes, TextPrintTarget::fromSettings(s)));

    // No port set.
    s.kv_dyj.clear();
    EXPECT_THROW(sendTextPrint(bytes, TextPrintTarget::fromSettings(s)), Error);
}

TEST(BackFeedTextPrint, PrinterQueueGoesThroughLpWithoutAShell) {
    BillFixture f;
    QTemporaryDir dir;
    const QByteArray bytes = backFeedText(bill(f, BillFixture::kVat), f.settings());
    // A stand-in for lp: records its arguments and standard input.
    const QString script = dir.filePath(QStringLiteral("fake-lp"));
    // The script writes one argument per line and reads all of its input before it may fail. Its
    // second argument is the printer name after -d; the name broken makes it print to stderr and
    // exit with 1.
    writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\ncat > '%2'\n"
                                     "[ \"$2\" = broken ] && { echo '没有这台打印机' >&2; exit 1; }\nexit 0\n")
                          .arg(dir.filePath(QStringLiteral("args")), dir.filePath(QStringLiteral("stdin")))
                          .toUtf8());
    // A newly written file isn't executable, and the script has to be started as a program.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TextPrintTarget t;
    t.name = QStringLiteral("Epson_LQ-630K;rm");
    t.lpProgram = script;
    sendTextPrint(bytes, t);
    // A shell would end the command at the semicolon; here the name arrives whole, as one
    // argument.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("args"))), QByteArray("-d\nEpson_LQ-630K;rm\n-o\nraw\n"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("stdin"))), bytes);

    t.name = QStringLiteral("broken");
    try {
        sendTextPrint(bytes, t);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("未安装打印机或打印机驱动程序错误？")));
        // What the program wrote to stderr must reach the user as part of the message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有这台打印机"))) << e.what();
    }

    // The script exits with 0 for these names, so an error can only come from a check of the name
    // itself. A leading dash could be read as an option.
    for (const char* bad : {"-x", "my printer", "a#b"}) {
        t.name = QString::fromUtf8(bad);
        EXPECT_THROW(sendTextPrint(bytes, t), Error) << bad;
    }
    // An acceptable name, so the program that can't be started is the sole cause of the error.
    t.name = QStringLiteral("office");
    t.lpProgram = dir.filePath(QStringLiteral("no-such-program"));
    EXPECT_THROW(sendTextPrint(bytes, t), Error);
}

TEST(BackFeedTextPrint, StyleChoice) {
    PrintSettings s;
    s.kv_dyys = QStringLiteral("打印退纸");
    EXPECT_TRUE(usesBackFeedText(s));
    s.kv_dyys = QStringLiteral("打印表格");
    EXPECT_FALSE(usesBackFeedText(s));
    // An empty style counts as not chosen, the same as the table style.
    s.kv_dyys.clear();
    EXPECT_FALSE(usesBackFeedText(s));
}

TEST(BackFeedTextPrint, ControlCharactersFromTheDataNeverReachThePrinter) {
    BillFixture f;
    stockin::BillPrintData clean = bill(f, BillFixture::kPlain);
    ASSERT_FALSE(clean.lines.empty());
    // A separate copy: dirty gets the raw texts, clean the same texts after printableText, and
    // both must print alike.
    stockin::BillPrintData dirty = clean;
    // As a workbook cell "_x001B_@" arrives after import: ESC @ would reset the printer mid-bill.
    const struct {
        QString* dirty;
        QString* clean;
        QString text;
    } fields[] = {
        {&dirty.wldw, &clean.wldw, QStringLiteral("宏达\x1b@汽修")},
        {&dirty.zy, &clean.zy, QStringLiteral("备注\x1c&\r\n\x0c\x7f\u0085\u2028")},
        {&dirty.lines[0].ljmc, &clean.lines[0].ljmc, QStringLiteral("刹车片\x1bj2")},
    };
    for (const auto& field : fields) {
        *field.dirty = field.text;
        *field.clean = kv::printableText(field.text);
        // Equal length means unprintable characters are replaced one for one, not removed.
        EXPECT_EQ(field.clean->size(), field.text.size());
        for (const QChar c : *field.clean) EXPECT_TRUE(c.isPrint()) << field.clean->toStdString();
    }
    // Equal bytes show that both layouts treat raw values just as printableText does, without
    // relying on the caller to prepare them.
    for (auto* print : {&backFeedTextPlain, &backFeedTextVat})
        EXPECT_EQ(print(dirty, f.settings()), print(clean, f.settings()));
}

TEST(TextPrints, StockInAndOrderTextsRefuseWhatGbkCannotHoldAlike) {
    BillFixture f;
    stockin::BillPrintData b = bill(f, BillFixture::kPlain);
    // GBK has no Hangul, so the last character can't be encoded.
    b.zy = QStringLiteral("配件한");
    const QString expected = QStringLiteral("打印内容中有不能用打印机的GBK字符集打印的字符，请改用打印表格。");
    using Print = QByteArray (*)(const stockin::BillPrintData&, const SettingsCache&);
    // All four layouts share one signature and take the same bill, which lets a single loop demand
    // the same message from each.
    const std::pair<const char*, Print> prints[] = {
        {"stock-in plain", backFeedTextPlain}, {"stock-in VAT", backFeedTextVat}, {"order plain", orderTextPlain}, {"order VAT", orderTextVat}};
    for (const auto& [what, print] : prints) {
        SCOPED_TRACE(what);
        try {
            // The result is dropped because the error must come while the text is built, before
            // anything is sent.
            print(b, f.settings());
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}
