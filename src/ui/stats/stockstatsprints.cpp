#include "stats/stockstatsprints.h"

#include "engine/band.h"
#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"

namespace kv::ui {

namespace {

using kv::report::Band;
using kv::report::Report;
using kv::report::TextStyle;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

TextStyle style(double points, bool bold = false) {
    TextStyle t;
    t.family = kv::report::defaultPrintFamily();
    t.pointSize = points;
    t.bold = bold;
    return t;
}

struct Col {
    const char* title;
    double width;
    Qt::Alignment align;
};

// A list report: the title on the first page, the filter line and the column titles on every
// page, one detail band per row and a summary band.
class ListLayout {
public:
    explicit ListLayout(std::vector<Col> cols) : cols_(std::move(cols)) {
        x_.push_back(0);
        for (const Col& c : cols_) x_.push_back(x_.back() + c.width);
    }
    double width() const { return x_.back(); }
    double x(int i) const { return x_[size_t(i)]; }

    void header(Report& report, const QString& title, const QStringList& filters) {
        Band titleBand(40);
        titleBand.addText(QRectF(0, 0, width(), 36), title, style(18, true), kCentre);
        report.setReportHeader(titleBand);
        Band h(50);
        const double part = width() / std::max<qsizetype>(1, filters.size());
        for (int i = 0; i < filters.size(); ++i) h.addText(QRectF(part * i, 2, part - 4, 18), filters[i], style(10), kLeft);
        h.addHLine(26, 0, width());
        for (size_t i = 0; i < cols_.size(); ++i)
            h.addText(QRectF(x_[i] + 2, 26, cols_[i].width - 4, 22), QString::fromUtf8(cols_[i].title), style(10, true), kCentre);
        h.addHLine(48, 0, width());
        report.setPageHeader(h);
    }

    void row(Report& report, const QStringList& cells) {
        const double height = 20;
        Band line(height);
        for (size_t i = 0; i < cols_.size() && i < size_t(cells.size()); ++i)
            line.addText(QRectF(x_[i] + 2, 0, cols_[i].width - 4, height), cells[qsizetype(i)], style(9), cols_[i].align);
        line.addHLine(height, 0, width(), 0.5, QColor(160, 160, 160));
        report.addDetail(line);
    }

    // "合计：" under the first column, the totals under the given columns, the credit below.
    void summary(Report& report, const QList<QPair<int, QString>>& totals) {
        Band s(52);
        s.addHLine(2, 0, width(), 1.5);
        s.addText(QRectF(0, 6, 80, 18), QStringLiteral("合计："), style(10, true), kLeft);
        for (const auto& [column, text] : totals)
            s.addText(QRectF(x_[size_t(column)] + 2, 6, cols_[size_t(column)].width - 4, 18), text, style(10, true), kRight);
        s.addText(QRectF(width() - 300, 30, 300, 18), kv::report::brandCredit(), style(10), kRight);
        report.setSummary(s);
    }

private:
    std::vector<Col> cols_;
    std::vector<double> x_;
};

}  // namespace

kv::report::Document stockBillListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockBillPrintRow>& rows, kv::Money partsTotal,
                                           kv::Money owedTotal) {
    ListLayout l({{"单据编号", 140, kLeft}, {"入库日期", 85, kCentre}, {"供应商名称", 180, kLeft}, {"付款方式", 80, kCentre},
                  {"配件金额", 110, kRight}, {"尚欠金额", 110, kRight}});
    Report report;
    l.header(report, head.title,
             {QStringLiteral("供应商名称：") + head.supplier, head.dateText, QStringLiteral("付款方式：") + head.payment});
    for (const kv::stats::StockBillPrintRow& r : rows) l.row(report, {r.vm_dh, r.vm_rq, r.wldw, r.vm_fkfs, kv::Money::parseOr(r.vm_pjzje).fixed(2),
                                                                        kv::Money::parseOr(r.vm_sqje).fixed(2)});
    l.summary(report, {{4, partsTotal.fixed(2)}, {5, owedTotal.fixed(2)}});
    return report.layout(QStringLiteral("入库统计打印"));
}

kv::report::Document stockLineListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockLinePrintRow>& rows, kv::Money purchaseTotal) {
    ListLayout l({{"零件编码", 100, kLeft}, {"零件名称", 150, kLeft}, {"车型", 85, kLeft}, {"产地", 65, kLeft}, {"数量", 50, kRight},
                  {"单位", 40, kCentre}, {"进货单价", 80, kRight}, {"进货金额", 135, kRight}});
    Report report;
    l.header(report, head.title, {QStringLiteral("供应商名称：") + head.supplier, head.dateText});
    for (const kv::stats::StockLinePrintRow& r : rows) l.row(report, {r.ljdh, r.ljmc, r.cx, r.cd, r.kcsl, r.dw, r.ckjj, r.jh_zje});
    l.summary(report, {{7, purchaseTotal.fixed(2)}});
    return report.layout(QStringLiteral("入库配件统计打印"));
}

}  // namespace kv::ui
