/*
 * Lays out the trade bills in two variants, plain and VAT. The constructor fixes fonts, columns
 * and picture places and applies the print settings once; the band methods afterwards only read
 * those members. build() chains them: title, header, one detail band per row, summary, then
 * layout, with the collected warnings added to the finished document. Header, detail and summary
 * take their column edges from columnLeft(), which keeps rules and text in line from band to band.
 */
#include "layouts/billprinttemplate.h"

#include "engine/printfont.h"
#include "text/amountinwords.h"
#include "text/makercredit.h"

namespace kv::report {

namespace {

const QColor kDarkBlue(0, 78, 155);
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// Default picture places (left, top) of slots 1 to 6 as designed; a picture row brings its own.
constexpr double kSlotLeft[6] = {4, 64, 125, 602, 656, 667};
constexpr double kSlotTop[6] = {11, 11, 12, 12, 11, 12};

struct NotWhole {
    QString text;
};

// Surrounding blanks are allowed, so " 12 " gives 12, while "12.5" and an empty text throw. The
// exception carries the untrimmed text to the catch in applySettings(), which quotes it in the
// warning.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw NotWhole{text};
    return v;
}

// Space between a cell's rules and its text.
constexpr double kCellPad = 3;

// Width of a caption of `chars` characters at 10 pt.
constexpr double captionWidth(int chars) { return chars * 13.5 + 2; }

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

}  // namespace

// Reads the database only when kv_dyhb is exactly 是; a blank or different value gives an empty
// list.
std::vector<PrintPicture> billPictures(Database& db, const SettingsCache& settings) {
    if (settings.cstwo.kv_dyhb != kYes) return {};
    return readPrintPictures(db);
}

void BillPrintTemplate::Labels::setTotal(bool vat, Money totalAmount) {
    total = QStringLiteral("￥") + totalAmount.fixed(vat ? 4 : 2);
    totalInWords = amountInWords(totalAmount);
}

// The order is a contract with the callers: detailBand() puts cell i under column i, so a column
// moved here must move in the rows too. The widths add up to 715, just inside the band's 718.
std::vector<BillPrintTemplate::Column> BillPrintTemplate::plainColumns() {
    return {{QStringLiteral("序号"), 40, Switch::None, kCentre},
            {QStringLiteral("零件编码"), 104, Switch::None, kLeft},
            {QStringLiteral("零件名称"), 131, Switch::None, kLeft},
            {QStringLiteral("车型"), 102, Switch::VehicleModel, kLeft},
            {QStringLiteral("产地"), 59, Switch::Origin, kLeft},
            {QStringLiteral("数量"), 34, Switch::None, kRight},
            {QStringLiteral("单位"), 34, Switch::None, kCentre},
            {QStringLiteral("单价"), 76, Switch::None, kRight},
            {QStringLiteral("金额"), 87, Switch::None, kRight},
            {QStringLiteral("货位"), 48, Switch::Location, kLeft}};
}

// Has no 产地 and splits the price and tax, so VAT rows need their own cell order. The widths again
// add up to 715.
std::vector<BillPrintTemplate::Column> BillPrintTemplate::vatColumns() {
    return {{QStringLiteral("序号"), 34, Switch::None, kCentre},
            {QStringLiteral("零件编码"), 91, Switch::None, kLeft},
            {QStringLiteral("零件名称"), 115, Switch::None, kLeft},
            {QStringLiteral("车型"), 75, Switch::VehicleModel, kLeft},
            {QStringLiteral("数量"), 36, Switch::None, kRight},
            {QStringLiteral("单位"), 34, Switch::None, kCentre},
            {QStringLiteral("不含税价"), 76, Switch::None, kRight},
            {QStringLiteral("不含税额"), 71, Switch::None, kRight},
            {QStringLiteral("税额"), 66, Switch::None, kRight},
            {QStringLiteral("含税单价"), 76, Switch::None, kRight},
            {QStringLiteral("货位"), 41, Switch::Location, kLeft}};
}

QString brandCredit() { return kv::makerCredit(); }

// Design values come first, since applySettings() replaces just what it can read and leaves the
// rest as filled here. The settings do not touch base_, so captions, cells and footer stay at 10
// pt.
BillPrintTemplate::BillPrintTemplate(Variant variant, std::vector<Column> columns, const SettingsCache& settings,
                                     const std::vector<PrintPicture>& pictures)
    : variant_(variant), columns_(std::move(columns)) {
    base_.family = defaultPrintFamily();
    base_.pointSize = 10;
    companyStyle_ = base_;
    companyStyle_.pointSize = 18;
    companyStyle_.bold = true;
    companyStyle_.color = kDarkBlue;
    titleStyle_ = base_;
    titleStyle_.pointSize = 17;
    titleStyle_.bold = true;
    for (int s = 0; s < 6; ++s) {
        pictures_[s].left = kSlotLeft[s];
        pictures_[s].top = kSlotTop[s];
    }
    applySettings(settings, pictures);
}

// The order of the steps decides what survives a bad number. With a kv_size of "big", the texts
// and switches are already in force, but font, style, row height and pictures keep the design.
void BillPrintTemplate::applySettings(const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const CompanySettings& c = settings.qyxx;
    const PrintSettings& p = settings.cstwo;
    companyName_ = c.qymc;
    address_ = c.dz;
    postcode_ = c.yb;
    phone_ = c.dh;
    fax_ = c.cz;
    footerNote_ = QStringLiteral("*** ") + c.zjxx + QStringLiteral(" ***");
    // Everything but 否 switches these on, so a blank setting prints the item. Pictures work the
    // other way round and need an explicit 是.
    showCompanyName_ = p.kv_dybt != kNo;
    showVehicleModel_ = p.kv_dycx != kNo;
    showOrigin_ = p.kv_dycd != kNo;
    showLocation_ = p.kv_dyhw != kNo;
    try {
        const int size = wholeNumber(p.kv_size);
        // Zero or a negative number keeps the designed 18 and 17 pt without a warning; a positive
        // one gives both headings the same size.
        if (size > 0) {
            companyStyle_.pointSize = size;
            titleStyle_.pointSize = size;
        }
        if (!p.kv_font.trimmed().isEmpty()) {
            companyStyle_.family = p.kv_font.trimmed();
            titleStyle_.family = p.kv_font.trimmed();
        }
        struct Style {
            const char* name;
            bool bold, italic, underline, strike;
        };
        static const Style styles[] = {{"常规", false, false, false, false}, {"粗体", true, false, false, false},
                                       {"斜体", false, true, false, false},  {"粗斜体", true, true, false, false},
                                       {"下划线", false, false, true, false}, {"删除线", false, false, false, true}};
        // Names are compared exactly, without trimming. A match sets all four flags, so 斜体 also
        // takes away the designed bold; an unknown name leaves both headings bold.
        for (const Style& s : styles) {
            if (p.kv_btys != QString::fromUtf8(s.name)) continue;
            for (TextStyle* t : {&companyStyle_, &titleStyle_}) {
                t->bold = s.bold;
                t->italic = s.italic;
                t->underline = s.underline;
                t->strikeOut = s.strike;
            }
        }
        const int height = wholeNumber(p.kv_hhjj);
        if (height > 0) detailHeight_ = height;
        if (p.kv_dyhb == kYes) {
            for (const PrintPicture& pic : pictures) {
                bool ok = false;
                const int slot = pic.xh.trimmed().toInt(&ok);
                // An unusable slot number skips just this picture, without a warning. When two
                // pictures name the same slot, the later one wins.
                if (!ok || slot < 1 || slot > 6) continue;
                Picture& target = pictures_[slot - 1];
                QImage image;
                if (!image.loadFromData(pic.photo)) {
                    warnings_ << QStringLiteral("第%1号徽标图片无法读取，未打印。").arg(slot);
                    target.image = QImage();
                    continue;
                }
                // The image is stored before its position is read. With p_top "30" and p_left "x"
                // in slot 2, it prints at top 30 and the designed left of 64, and the pictures
                // after it are dropped.
                target.image = image;
                target.top = wholeNumber(pic.p_top);
                target.left = wholeNumber(pic.p_left);
            }
        }
    } catch (const NotWhole& e) {
        warnings_ << QStringLiteral("“%1”不是有效的整数值。").arg(e.text);
    }
}

// An index past the last column throws std::out_of_range from at(). Hiding affects drawing alone:
// the column keeps its width and its cell.
bool BillPrintTemplate::columnShown(std::size_t index) const {
    switch (columns_.at(index).onOff) {
    case Switch::None: return true;
    case Switch::VehicleModel: return showVehicleModel_;
    case Switch::Origin: return showOrigin_;
    case Switch::Location: return showLocation_;
    }
    return true;
}

// Hidden columns count too, so the others stay put. An index equal to the number of columns is
// valid and gives the table's right edge; on the plain form index 2 gives 40 + 104 = 144 and index
// 10 gives 715.
double BillPrintTemplate::columnLeft(std::size_t index) const {
    double x = 0;
    for (std::size_t i = 0; i < index; ++i) x += columns_[i].width;
    return x;
}

Band BillPrintTemplate::titleBand() const {
    Band b(70);
    if (showCompanyName_) b.addText(QRectF(0, 2, kBandWidth, 30), companyName_, companyStyle_, Qt::AlignCenter);
    // Address block between the picture groups (designed places: left slots up to 175, right from 602).
    const double capW = captionWidth(3);
    // A caption of three characters takes 3 * 13.5 + 2 = 42.5, so the address runs from 222.5 to
    // 436, 4 short of the next caption.
    const double x1 = 180, x2 = 440, right = 600;
    b.addText(QRectF(x1, 34, capW, 16), QStringLiteral("地址："), base_);
    b.addText(QRectF(x1 + capW, 34, x2 - 4 - x1 - capW, 16), address_, base_);
    b.addText(QRectF(x2, 34, capW, 16), QStringLiteral("邮编："), base_);
    b.addText(QRectF(x2 + capW, 34, right - x2 - capW, 16), postcode_, base_);
    b.addText(QRectF(x1, 50, capW, 16), QStringLiteral("电话："), base_);
    b.addText(QRectF(x1 + capW, 50, x2 - 4 - x1 - capW, 16), phone_, base_);
    b.addText(QRectF(x2, 50, capW, 16), QStringLiteral("传真："), base_);
    b.addText(QRectF(x2 + capW, 50, right - x2 - capW, 16), fax_, base_);
    // Pixels count as report units here: an image of 50 by 40 pixels takes 50 by 40 units.
    for (const Picture& p : pictures_)
        if (!p.image.isNull()) b.addPicture(QRectF(p.left, p.top, p.image.width(), p.image.height()), p.image);
    b.addHLine(67.5, 0, kBandWidth, 3, kDarkBlue);
    return b;
}

// The extra height of VAT forms holds the third party row: rows start at 33, 51 and 69, and the
// last ends at 87, just above the column titles at 88. Plain rows end at 72, with the titles at
// 78.
Band BillPrintTemplate::headerBand(const Labels& l) const {
    const bool vat = variant_ == Variant::Vat;
    const double h = vat ? 110 : 100;
    Band b(h);
    b.addText(QRectF(0, 0, kBandWidth, 32), l.title, titleStyle_, Qt::AlignCenter);

    // Party block: three groups per row, caption then value.
    auto pair = [&](double x, double y, const QString& caption, const QString& value, double valueRight) {
        const double w = captionWidth(int(caption.size()));
        b.addText(QRectF(x, y, w, 18), caption, base_);
        b.addText(QRectF(x + w, y, valueRight - x - w, 18), value, base_);
    };
    const double x1 = 0, x2 = 250, x3 = 500;
    const double pitch = vat ? 18 : 20;  // three rows on VAT forms, two on plain ones
    double y = vat ? 33 : 34;
    pair(x1, y, l.partyCaption, l.party, x2 - 4);
    pair(x2, y, vat ? QStringLiteral("电话：") : QStringLiteral("联系电话："), l.phone, x3 - 4);
    pair(x3, y, QStringLiteral("单号："), l.number, kBandWidth);
    y += pitch;
    pair(x1, y, QStringLiteral("日期："), l.date, x2 - 4);
    pair(x2, y, QStringLiteral("付款方式："), l.payment, x3 - 4);
    pair(x3, y, QStringLiteral("发票类型："), l.invoiceType, kBandWidth);
    if (vat) {
        y += pitch;
        pair(x1, y, QStringLiteral("税号："), l.taxNo, x2 - 4);
        pair(x2, y, QStringLiteral("开户银行："), l.bank, x3 - 4);
        pair(x3, y, QStringLiteral("帐号："), l.account, kBandWidth);
    }

    // Column titles between two rules, a rule between neighbouring columns.
    const double top = h - 22;
    const double right = columnLeft(columns_.size());
    b.addHLine(top, 0, right);
    b.addVLine(0, top, h);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columnShown(i)) continue;
        const double x = columnLeft(i);
        if (i > 0) b.addVLine(x, top, h);
        b.addText(QRectF(x + kCellPad, top, columns_[i].width - 2 * kCellPad, 22), columns_[i].title, base_,
                  Qt::AlignCenter);
    }
    b.addVLine(right, top, h);
    b.addHLine(h, 0, right);
    return b;
}

// Draws no top rule, because the header or the row above supplies it. Cells are matched by column
// index, hidden columns included; a short list leaves the last columns blank and extra cells are
// ignored.
Band BillPrintTemplate::detailBand(const QStringList& cells) const {
    const double h = detailHeight_;
    const double right = columnLeft(columns_.size());
    Band b(h);
    b.addVLine(0, 0, h);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columnShown(i)) continue;
        const double x = columnLeft(i);
        if (i > 0) b.addVLine(x, 0, h);
        const QString text = qsizetype(i) < cells.size() ? cells[qsizetype(i)] : QString();
        b.addText(QRectF(x + kCellPad, 0, columns_[i].width - 2 * kCellPad, h), text, base_, columns_[i].align);
    }
    b.addVLine(right, 0, h);
    b.addHLine(h, 0, right);
    return b;
}

Band BillPrintTemplate::summaryBand(const Labels& l, std::optional<double> height) const {
    const bool vat = variant_ == Variant::Vat;
    const double right = columnLeft(columns_.size());
    Band b;
    auto pair = [&](double x, double y, const QString& caption, const QString& value, double valueRight,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        const double w = captionWidth(int(caption.size()));
        b.addText(QRectF(x, y, w, 17), caption, base_);
        b.addText(QRectF(x + w, y, valueRight - x - w, 17), value, base_, align);
    };
    // Rows of 23 (VAT forms: the first two rows 22, to keep the designed band height of 108).
    const double shortRow = vat ? 22 : 23;
    // y moves down with the rows present. A VAT footer with freight comes to 22 + 22 + 23 + 23 +
    // 18 = 108, a plain one to 23 + 23 + 23 + 18 = 87.
    double y = 0;
    if (l.freightRow) {
        pair(4, y + 4, QStringLiteral("优惠金额："), l.discount, 460);
        pair(470, y + 4, QStringLiteral("运费："), l.freight, right);
        y += shortRow;
        b.addHLine(y, 0, right);
    }
    if (vat) {
        pair(4, y + 4, QStringLiteral("【货款："), l.goods, 460);
        pair(470, y + 4, QStringLiteral("税款："), l.tax, right);
        y += shortRow;
        b.addHLine(y, 0, right);
    }
    pair(4, y + 5, QStringLiteral("金额大写："), l.totalInWords, 460);
    pair(470, y + 5, QStringLiteral("合计："), l.total, right);
    y += 23;
    b.addHLine(y, 0, right);
    pair(4, y + 6, QStringLiteral("摘要："), l.memo, 296);
    pair(300, y + 6, QStringLiteral("业务员："), l.handler, 466);
    pair(470, y + 6, QStringLiteral("发票号："), l.invoiceNo, right);
    y += 23;
    b.addText(QRectF(4, y + 1, 460, 17), footerNote_, base_);
    b.addText(QRectF(470, y + 1, right - 470, 17), brandCredit(), base_, Qt::AlignRight | Qt::AlignVCenter);
    y += 18;
    // Set last, because the height is known only once the rows are placed. A given height changes
    // the band's size alone and moves no text.
    b.setHeight(height ? *height : y);
    return b;
}

// Warnings go in after layout(), which makes the document that holds them. An empty list of rows
// still gives title, header and footer bands.
Document BillPrintTemplate::build(const QString& caption, const Labels& labels, const std::vector<QStringList>& rows,
                                  std::optional<double> summaryHeight) const {
    Report report;
    report.setReportHeader(titleBand());
    report.setPageHeader(headerBand(labels));
    for (const QStringList& r : rows) report.addDetail(detailBand(r));
    report.setSummary(summaryBand(labels, summaryHeight));
    Document doc = report.layout(caption);
    for (const QString& w : warnings_) doc.addWarning(w);
    return doc;
}

}  // namespace kv::report
