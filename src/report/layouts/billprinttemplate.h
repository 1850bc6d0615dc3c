#pragma once

#include "engine/band.h"
#include "engine/document.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"
#include "text/money.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kv::report {

// "Korvex软件" and the telephone number printed at the foot of every bill.
QString brandCredit();

// The detail rows of a form: the cells of each line.
template <class Lines, class Cells>
std::vector<QStringList> rowsOf(const Lines& lines, Cells cells) {
    std::vector<QStringList> rows;
    for (const auto& l : lines) rows.push_back(cells(l));
    return rows;
}

// The pictures of the bill forms when the settings print them (none otherwise).
std::vector<PrintPicture> billPictures(Database& db, const SettingsCache& settings);

// The common layout of the bill prints: company title band with up to six pictures, bill header
// with the party block and the column titles (repeated on every page), one detail band per line
// (the columns framed, a rule between neighbouring columns and under each line)
// and the footer with the amounts, memo, footer note and brand credit. A4 portrait, 10 mm margins,
// positions in report units (1/96 inch), band width 718.
//
// The print settings are applied once, when the template is made, in this order: company name,
// address, postcode, telephone, fax, footer note, title switch, the three column switches, title
// size, title font, title style, detail height, pictures. A size, height or picture position that
// is not a whole number stops the settings there (the rest keep the design) and leaves a warning
// on the document.
class BillPrintTemplate {
public:
    enum class Variant { Plain, Vat };
    enum class Switch { None, VehicleModel, Origin, Location };  // kv_dycx, kv_dycd, kv_dyhw

    struct Column {
        QString title;
        double width;
        Switch onOff = Switch::None;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    // What the caller writes into the labels of the form.
    struct Labels {
        QString title;                            // 入 库 单 ...
        QString partyCaption;                     // 供货单位： / 退货单位：
        QString number, party, phone, date, payment, invoiceType;
        QString memo, handler, invoiceNo;
        bool freightRow = true;                   // row 优惠金额 / 运费 of the footer
        QString discount, freight;
        QString goods, tax;                       // VAT: 【货款： / 税款：
        QString total, totalInWords;
        QString taxNo, bank, account;             // VAT: supplier's tax number, bank, account

        // The document block from a bill's print data, whose fields carry these names (wldw, lxdh,
        // vm_rq, fkfs, fplx, zy), with the bill's number and its handler.
        template <class Data>
        void setDocument(const QString& titleText, const QString& partyCaptionText, const QString& numberText, const Data& d,
                         const QString& handlerName) {
            title = titleText;
            partyCaption = partyCaptionText;
            number = numberText;
            party = d.wldw;
            phone = d.lxdh;
            date = d.vm_rq;
            payment = d.fkfs;
            invoiceType = d.fplx;
            memo = d.zy;
            handler = handlerName;
        }

        // The totals of the footer: on a VAT form the goods and the tax "￥0.0000" and the party's
        // bank data (a record with sh, khzh, khyh); the total "￥" with four decimals on a VAT form
        // and two otherwise, and in words.
        template <class Bank>
        void setTotals(bool vat, Money goodsExTax, Money taxAmount, const Bank& partyBank, Money totalAmount) {
            if (vat) {
                goods = QStringLiteral("￥") + goodsExTax.fixed(4);
                tax = QStringLiteral("￥") + taxAmount.fixed(4) + QStringLiteral("】");
                taxNo = partyBank.sh;
                account = partyBank.khzh;
                bank = partyBank.khyh;
            }
            setTotal(vat, totalAmount);
        }
        void setTotal(bool vat, Money totalAmount);
    };

    // The line columns of the trade bills' plain and VAT forms (widths and switches).
    static std::vector<Column> plainColumns();
    static std::vector<Column> vatColumns();

    static constexpr double kBandWidth = 718.0;

    BillPrintTemplate(Variant variant, std::vector<Column> columns, const SettingsCache& settings,
                      const std::vector<PrintPicture>& pictures);

    Variant variant() const { return variant_; }
    const std::vector<Column>& columns() const { return columns_; }
    bool columnShown(std::size_t index) const;
    double detailHeight() const { return detailHeight_; }
    const TextStyle& companyStyle() const { return companyStyle_; }
    const TextStyle& titleStyle() const { return titleStyle_; }
    const QStringList& warnings() const { return warnings_; }

    Band titleBand() const;
    Band headerBand(const Labels& labels) const;
    Band detailBand(const QStringList& cells) const;
    // The footer; `height` replaces the designed band height (return forms close the band up).
    Band summaryBand(const Labels& labels, std::optional<double> height = std::nullopt) const;

    // The whole report: `rows` holds one cell text per column for every detail line.
    Document build(const QString& caption, const Labels& labels, const std::vector<QStringList>& rows,
                   std::optional<double> summaryHeight = std::nullopt) const;

private:
    struct Picture {
        QImage image;
        double top = 0, left = 0;
    };

    void applySettings(const SettingsCache& settings, const std::vector<PrintPicture>& pictures);
    double columnLeft(std::size_t index) const;

    Variant variant_;
    std::vector<Column> columns_;
    TextStyle base_, companyStyle_, titleStyle_;
    QString companyName_, address_, postcode_, phone_, fax_, footerNote_;
    bool showCompanyName_ = true;
    bool showVehicleModel_ = true, showOrigin_ = true, showLocation_ = true;
    double detailHeight_ = 25.0;
    Picture pictures_[6];
    QStringList warnings_;
};

}  // namespace kv::report
