/*
 * Builds the byte stream of a stock-in bill or return for a text printer and delivers it.
 * backFeedText picks the plain or VAT text; both write fixed-width GBK lines to a TextOut between
 * writeOpening and writeClosing. The bytes are complete before sendTextPrint gets them, so a
 * figure that is no number throws before output starts. sendTextPrint then chooses a new file, a
 * character device or a print queue, and failures are thrown as Error.
 */
#include "textprint/backfeedtextprint.h"

#include "db/amountsql.h"
#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"
#include "textprint/textbytes.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::report {

namespace {

using stockin::BillPrintData;
using stockin::BillPrintLine;
using namespace textprint;
using textprint::yuan;

// First line of the messages made by printerError; the system's detail follows on the next line.
const QString kPrinterFault = QStringLiteral("未安装打印机或打印机驱动程序错误？");

// Names the action in the messages of the figure parsers.
const QString kPrint = QStringLiteral("打印");

bool isReturnBill(const BillPrintData& bill) { return bill.kind == BillPrintData::Kind::Return; }

// A figure of the bill's header: an empty field reads 0; one that is no number stops the print
// (nothing is sent), named by the bill's number and the column.
Money headerFigure(const BillPrintData& bill, const QString& text, const char* caption) {
    return amountsql::figure(text, isReturnBill(bill) ? QStringLiteral("退货单号") : QStringLiteral("单据编号"), bill.vm_dh,
                             QString::fromUtf8(caption), kPrint);
}

// A line's price or amount with two decimals; one that is no number stops the print, naming the
// part and the column.
QString lineFigure(const BillPrintData& bill, const BillPrintLine& l, const QString& text, bool amount) {
    // Four captions from two choices: price or amount, purchase or return.
    const bool r = isReturnBill(bill);
    const QString caption = amount ? (r ? QStringLiteral("退货金额") : QStringLiteral("进货金额")) : (r ? QStringLiteral("退货单价") : QStringLiteral("进货单价"));
    return amountsql::partFigure(text, l.ljdh, l.ljmc, caption, kPrint).fixed(2);
}

// Takes the field's raw text and parses it first, unlike textprint::yuan, which takes a Money. The
// using-declaration above keeps both visible here; without it this overload would hide the other.
QString yuan(const BillPrintData& bill, const QString& text, const char* caption, int decimals) {
    return QStringLiteral("￥") + headerFigure(bill, text, caption).fixed(decimals);
}

// What the lines need to know of the bill's sort, worked out once by frameOf so that opening,
// party line and freight line agree.
struct Frame {
    bool isReturn;
    bool isTransfer;  // RDB
    bool hasParty;    // number begins with RK or RDB
    int middle;       // pad of the middle value of the header lines
};

Frame frameOf(const BillPrintData& bill) {
    Frame f;
    f.isReturn = bill.kind == BillPrintData::Kind::Return;
    // Kind goes before the prefix: a return is never a transfer, even if its number begins with
    // RDB.
    f.isTransfer = !f.isReturn && bill.vm_dh.startsWith(QLatin1String("RDB"));
    // Decided by the prefix alone. With another prefix the print has neither title word nor party
    // line.
    f.hasParty = bill.vm_dh.startsWith(QLatin1String("RK")) || bill.vm_dh.startsWith(QLatin1String("RDB"));
    f.middle = f.isReturn ? 23 : 25;
    return f;
}

// Steps before the bill lines: initialise (plain only), reverse feed, Chinese mode, title.
void writeOpening(TextOut& out, const SettingsCache& s, bool plain, const Frame& f) {
    // hasParty is tested first, so a return whose number has neither prefix also gets an empty
    // title.
    const QString word = !f.hasParty    ? QString()
                         : f.isReturn   ? QStringLiteral("入库退货单")
                         : f.isTransfer ? QStringLiteral("入库调拨单")
                                        : QStringLiteral("入库单");
    textprint::writeOpening(out, s, plain, word, QString());
}

void writeClosing(TextOut& out, const SettingsCache& s) { textprint::writeClosing(out, s, QString()); }

QByteArray partyLine(const BillPrintData& bill, const Frame& f) {
    // Caption by kind. The three are equally long, so the date starts at the same place on each.
    const QString dateCaption = f.isReturn     ? QStringLiteral("退货日期：")
                                : f.isTransfer ? QStringLiteral("调拨日期：")
                                               : QStringLiteral("入库日期：");
    return gbk(f.isReturn ? QStringLiteral("退货单位：") : QStringLiteral("供货单位：")) + padded(bill.wldw, 35) +
           gbk(QStringLiteral("联系电话：")) + padded(bill.lxdh, f.middle) + gbk(dateCaption) + gbk(bill.vm_rq);
}

// The widths put 小计： right above 合计： of the total line. At two bytes a Chinese character: 46 + 6 +
// 11 + 6 + 12 = 81, and there 10 + 71 = 81. A change to one width needs a matching change in the
// other line.
QByteArray freightLine(const BillPrintData& bill, int decimals) {
    return spaces(46) + gbk(QStringLiteral("运费：")) + figureColumn(yuan(bill, bill.vm_yf, "运输费用", decimals), 11) +
           gbk(QStringLiteral("优惠：")) + figureColumn(yuan(bill, bill.vm_yhje, "优惠金额", decimals), 12) + gbk(QStringLiteral("小计：")) +
           gbk(yuan(bill, bill.vm_pjzje, "配件金额", decimals));
}

bool showFreight(const BillPrintData& bill, const Frame& f) {
    if (f.isReturn) return false;
    // Blank counts as 0, but otherwise the text itself is compared, not its amount: a field
    // holding 0.00 makes the line print.
    auto text = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t; };
    return text(bill.vm_yf) != QLatin1String("0") || text(bill.vm_yhje) != QLatin1String("0");
}

QByteArray totalLine(const BillPrintData& bill, int decimals) {
    // Words and digits come from the same Money; the caption matters just for the error message.
    const Money payable = headerFigure(bill, bill.vm_yfje, isReturnBill(bill) ? "应退金额" : "应付金额");
    return gbk(QStringLiteral("金额大写：")) + padded(amountInWords(payable), 71) + gbk(QStringLiteral("合计：")) +
           gbk(yuan(payable, decimals));
}

}  // namespace

// Compares the setting's whole text, so the option has to be stored with exactly this wording.
bool usesBackFeedText(const PrintSettings& settings) { return settings.kv_dyys == QStringLiteral("打印退纸"); }

QByteArray backFeedTextPlain(const BillPrintData& bill, const SettingsCache& s) {
    const Frame f = frameOf(bill);
    TextOut out;
    // The true asks for the initialising step, which the VAT text goes without.
    writeOpening(out, s, true, f);

    if (f.hasParty) out.line(partyLine(bill, f));
    // Same widths as the party line, 35 and then f.middle, so the second and third captions stand
    // under those above.
    out.line(gbk(QStringLiteral("付款方式：")) + padded(bill.fkfs, 35) + gbk(QStringLiteral("发票类型：")) +
             padded(bill.fplx, f.middle) + gbk(QStringLiteral("单据编号：")) + gbk(bill.vm_dh));
    out.line(rule());
    // Each title with its dashes is as wide as the field below it: 序号 is 4 bytes in GBK and 3
    // dashes make 7, 零件编码 is 8 and 10 dashes make 18. Change a width here and in the loop
    // together.
    out.line(gbk(QStringLiteral("序号")) + dashes(3) + gbk(QStringLiteral("零件编码")) + dashes(10) +
             gbk(QStringLiteral("零件名称")) + dashes(14) + gbk(QStringLiteral("车型")) + dashes(7) +
             gbk(QStringLiteral("产地")) + dashes(5) + gbk(QStringLiteral("单位")) + dashes(2) +
             gbk(QStringLiteral("数量")) + dashes(2) + gbk(QStringLiteral("单价")) + dashes(6) +
             gbk(QStringLiteral("金额")) + dashes(8) + gbk(QStringLiteral("货位")));
    // Lines are numbered afresh from 1 in the order of bill.lines; the xh of the page print is not
    // used.
    int n = 0;
    for (const BillPrintLine& l : bill.lines) {
        ++n;
        // Price and amount go through lineFigure, so one bad line abandons the whole text. The
        // last field, kw, needs no padding.
        out.line(figureColumn(QString::number(n), 7) + padded(l.ljdh, 18) + padded(l.ljmc, 22) + padded(l.cx, 11) +
                 padded(l.cd, 9) + padded(l.dw, 6) + figureColumn(l.kcsl, 6) +
                 figureColumn(lineFigure(bill, l, l.ckjj, false), 10) + figureColumn(lineFigure(bill, l, l.jh_zje, true), 12) +
                 gbk(l.kw));
    }
    out.line(rule());
    if (showFreight(bill, f)) out.line(freightLine(bill, 2));
    out.line(totalLine(bill, 2));
    out.line(rule());
    // The third caption starts at 6 + 35 + 10 + 32 = 83, as does 业务员： on the next line, and
    // footerLine is given the same 83.
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) +
             padded(s.qyxx.dh, 32) + gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(bill.zy, 35) + gbk(QStringLiteral("客户签字：")) + spaces(32) +
             gbk(QStringLiteral("业务员：")) + gbk(bill.vm_ywy));
    out.line(footerLine(s, 83));

    // The closing has to be written before bytes() is taken, or it would be left out of the
    // result.
    writeClosing(out, s);
    return out.bytes();
}

QByteArray backFeedTextVat(const BillPrintData& bill, const SettingsCache& s) {
    const Frame f = frameOf(bill);
    TextOut out;
    writeOpening(out, s, false, f);

    if (f.hasParty) out.line(partyLine(bill, f));
    // The spaces inside 税    号： bring it to 10 bytes, the length of 付款方式： below, so the values
    // line up.
    out.line(gbk(QStringLiteral("税    号：")) + padded(bill.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) +
             padded(bill.bank.khzh, f.middle) + gbk(QStringLiteral("发票类型：")) + gbk(bill.fplx));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(bill.fkfs, 35) + gbk(QStringLiteral("开户银行：")) +
             padded(bill.bank.khyh, f.middle) + gbk(QStringLiteral("单据编号：")) + gbk(bill.vm_dh));
    out.line(rule());
    // Narrower text columns make room for the tax split: 零件编码 is 8 + 8 = 16 here against 18 on the
    // plain form. The widths before 货位 add up to 101 on both forms.
    out.line(gbk(QStringLiteral("序号")) + dashes(3) + gbk(QStringLiteral("零件编码")) + dashes(8) +
             gbk(QStringLiteral("零件名称")) + dashes(10) + gbk(QStringLiteral("车型")) + dashes(4) +
             gbk(QStringLiteral("单位")) + dashes(1) + gbk(QStringLiteral("数量")) + dashes(1) +
             gbk(QStringLiteral("不含税价")) + dashes(2) + gbk(QStringLiteral("不含税额")) + dashes(2) +
             gbk(QStringLiteral("税额")) + dashes(6) + gbk(QStringLiteral("含税单价")) + dashes(4) +
             gbk(QStringLiteral("货位")));
    int n = 0;
    for (const BillPrintLine& l : bill.lines) {
        ++n;
        // The split prices are printed as the texts the line holds, without going through
        // lineFigure.
        out.line(figureColumn(QString::number(n), 7) + padded(l.ljdh, 16) + padded(l.ljmc, 18) + padded(l.cx, 8) +
                 padded(l.dw, 5) + figureColumn(l.kcsl, 5) + figureColumn(l.bhsj_px, 10) + figureColumn(l.bhse_px, 10) +
                 figureColumn(l.se_px, 10) + figureColumn(l.hsdj_px, 12) + gbk(l.kw));
    }
    out.line(rule());
    if (showFreight(bill, f)) out.line(freightLine(bill, 4));
    // These two sums are already amounts, so they use textprint::yuan and need no caption for an
    // error.
    out.line(gbk(QStringLiteral("【货款：")) + figureColumn(yuan(bill.bhse_hj, 4), 15) + gbk(QStringLiteral("税款：")) +
             gbk(yuan(bill.se_hj, 4)) + gbk(QStringLiteral("】")));
    out.line(totalLine(bill, 4));
    out.line(rule());
    // With the shorter 电  话： the third caption starts at 6 + 35 + 8 + 32 = 81, and so does 发票号：
    // below; footerLine gets 81 to match.
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) +
             padded(s.qyxx.dh, 32) + gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    // A return keeps the caption 发票号： but prints no number after it.
    out.line(gbk(QStringLiteral("摘要：")) + padded(bill.zy, 35) + gbk(QStringLiteral("业务员：")) +
             padded(bill.vm_ywy, 32) + gbk(QStringLiteral("发票号：")) + gbk(f.isReturn ? QString() : bill.fph));
    out.line(footerLine(s, 81));

    writeClosing(out, s);
    return out.bytes();
}

QByteArray backFeedText(const BillPrintData& bill, const SettingsCache& settings) {
    return bill.isVat() ? backFeedTextVat(bill, settings) : backFeedTextPlain(bill, settings);
}

// ---------------------------------------------------------------------------------------------
// Output

TextPrintTarget TextPrintTarget::fromSettings(const PrintSettings& settings) {
    TextPrintTarget t;
    t.mode = Mode::Printer;
    // Trimmed, so stray blanks in the setting do not become part of a device path or queue name.
    // lpProgram keeps its default.
    t.name = settings.kv_dyj.trimmed();
    return t;
}

TextPrintTarget TextPrintTarget::toFile(const QString& path) {
    TextPrintTarget t;
    t.mode = Mode::File;
    // The path is kept as given, since blanks can belong to a file name.
    t.name = path;
    return t;
}

namespace {

Error printerError(const QString& detail) { return Error(kPrinterFault + u'\n' + detail); }

// Callers copy errno to a local first, because building the message may itself change it.
QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// write may take fewer bytes than offered, so the loop goes on from done: if 1000 of 3000 are
// taken, the next call offers the 2000 from offset 1000.
void writeAll(int fd, const QByteArray& bytes, const QString& name) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0) {
            // A signal interrupted the call before a byte was written; the same piece is offered
            // again.
            if (errno == EINTR) continue;
            const int err = errno;
            throw printerError(QStringLiteral("写入打印端口“%1”失败：%2").arg(name, errnoText(err)));
        }
        done += n;
    }
}

void writeToDevice(const QByteArray& bytes, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Checked before the open so that a missing port and a path that is no device get messages of
    // their own.
    if (::stat(native.constData(), &st) != 0) {
        const int err = errno;
        throw printerError(QStringLiteral("打印端口“%1”不存在：%2").arg(path, errnoText(err)));
    }
    // What the clerk can set instead, named as the settings window and the preview show it: the
    // port of the text print, or the page print, whose preview saves the bill as a PDF file.
    const QString notDevice = QStringLiteral("“%1”不是打印端口（字符设备），为免覆盖文件，没有写入。"
                                             "请在“系统管理／系统配置”的“系统参数二”页把“打印端口”设为打印机的端口（如 /dev/usb/lp0）"
                                             "或打印机名称；要把单据存为文件，请把“打印样式”设为“打印表格”，在预览中点“保存”存为PDF文件。")
                                  .arg(path);
    // An ordinary file, directory or pipe is refused here, before it is opened.
    if (!S_ISCHR(st.st_mode)) throw Error(notDevice);
    // No O_CREAT, no O_TRUNC: nothing is created or emptied. O_NONBLOCK only for the open itself.
    const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // O_NOCTTY keeps a terminal port from becoming the program's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of started programs.
    if (fd < 0) {
        const int err = errno;
        throw printerError(QStringLiteral("打印端口“%1”无法打开：%2").arg(path, errnoText(err)));
    }
    struct stat opened {};
    // The path may have come to name something else since stat, so the opened descriptor itself is
    // checked before a byte is written.
    if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode)) {
        ::close(fd);
        throw Error(notDevice);
    }
    // Back to blocking writes: a busy printer then makes write wait, where a non-blocking one
    // would fail with EAGAIN, which writeAll treats as an error.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The descriptor has no owner object, so it is closed here before the error travels on.
    try {
        writeAll(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // A device may report a failed write as late as close, so its result counts as part of the
    // print.
    if (::close(fd) != 0) {
        const int err = errno;
        throw printerError(QStringLiteral("写入打印端口“%1”失败：%2").arg(path, errnoText(err)));
    }
}

bool validQueueName(const QString& q) {
    // A leading dash could be read by the print command as an option. Empty names and names over
    // 127 characters are refused as well.
    if (q.isEmpty() || q.startsWith(u'-') || q.size() > 127) return false;
    for (const QChar ch : q)
        if (ch.isSpace() || ch == u'/' || ch == u'#' || ch == u'\\' || ch.category() == QChar::Other_Control)
            return false;
    return true;
}

void sendToQueue(const QByteArray& bytes, const QString& queue, const QString& program) {
    if (!validQueueName(queue)) throw Error(QStringLiteral("打印端口“%1”不是有效的打印机名称。").arg(queue));
    QProcess lp;
    lp.setProgram(program);
    // The arguments go as a list with no shell between, so the name is not split or expanded. raw
    // asks for the bytes to be passed on unfiltered, which the control codes need.
    lp.setArguments({QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
    lp.start(QIODevice::ReadWrite);
    if (!lp.waitForStarted(10000))
        throw printerError(QStringLiteral("无法启动打印命令“%1”：%2").arg(program, lp.errorString()));
    lp.write(bytes);
    // No file is named, so the command reads its standard input; closing the channel marks the end
    // of the job, without which it would go on waiting.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        // The killed process is given up to 5 seconds to end before lp goes out of scope.
        lp.kill();
        lp.waitForFinished(5000);
        throw printerError(QStringLiteral("打印命令“%1”没有结束。").arg(program));
    }
    // A crash and a non-zero exit code are both failures. The command's own error text is added
    // when there is one, otherwise the message just ends with a full stop.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw printerError(QStringLiteral("打印机“%1”拒绝了打印任务%2").arg(queue, why.isEmpty() ? QStringLiteral("。")
                                                                                             : u'：' + why));
    }
}

void writeNewFile(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (file.exists())
        throw Error(QStringLiteral("文件“%1”已存在，打印到文件不会覆盖已有文件，请另选文件名。").arg(path));
    // NewOnly makes the open itself fail if the file has appeared since the check above; that
    // check is there for the clearer message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("无法创建文件“%1”：%2").arg(path, file.errorString()));
    // QFile buffers, so a full disk may show up at flush and not at write; both have to succeed.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("写入文件“%1”失败：%2").arg(path, file.errorString()));
    file.close();
}

}  // namespace

void sendTextPrint(const QByteArray& bytes, const TextPrintTarget& target) {
    // A blank name is refused before the mode is acted on; the message tells a missing file name
    // from a missing port setting.
    if (target.name.trimmed().isEmpty())
        throw Error(target.mode == TextPrintTarget::Mode::File ? QStringLiteral("没有指定要打印到的文件。")
                                                               : kPrinterFault + u'\n' +
                                                                     QStringLiteral("系统设置中没有设置打印端口。"));
    if (target.mode == TextPrintTarget::Mode::File) {
        writeNewFile(bytes, target.name);
        return;
    }
    // A slash marks a device path: /dev/usb/lp0 is written to directly, while lp1 is taken as a
    // queue name.
    if (target.name.contains(u'/'))
        writeToDevice(bytes, target.name);
    else
        sendToQueue(bytes, target.name, target.lpProgram);
}

void printBackFeedText(const BillPrintData& bill, const SettingsCache& settings) {
    // The text is built in full before the target is touched. usesBackFeedText is not consulted
    // here; that choice is left to the caller.
    sendTextPrint(backFeedText(bill, settings), TextPrintTarget::fromSettings(settings.cstwo));
}

}  // namespace kv::report
