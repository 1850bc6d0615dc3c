#pragma once

#include "returns/returnwindow.h"
#include "stockin/returnposting.h"
#include "stockin/stockinreturn.h"

// The stock-in return (入库退货): goods of a posted stock-in bill sent back to the supplier, in the
// return window. 结款 posts the return (refund record, stock lowered); Enter in a supplier box
// looks the supplier up by name, contact or code.
class TForm_rkgl_thd : public kv::ui::ReturnWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_thd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void supplierFile() { partnerFile(); }      // 供应商档案 (F7)
    void openStockInLine() { openBillLine(); }  // Enter or a double-click on a stock-in line
    void printReturn(const QString& number) override;
    void printText(const QString& number, bool vat) override;

    kv::stockin::ReturnHeader header() const;
    const kv::stockin::ReturnPostResult& lastResult() const { return result_; }

protected:
    QString logText(const QString& action) const override;
    void fillLists() override;
    bool headerAccepted() override;
    QString settleBill() const override;  // the stock-in bill of the return's lines
    bool post(const QString& number, bool together) override;
    void posted(const QString& number) override;
    void partnerFile() override;
    kv::Money paidFor(const QString& method, kv::Money refund) const override;
    bool partnerKey(QWidget* w, QEvent* event) override;

private:
    void enterSupplier(kv::stockin::StockInReturnRules::SupplierKey key, QLineEdit* box);
    kv::stockin::StockInReturnRules& supplierRules() const;

    kv::stockin::ReturnPostResult result_;
};
