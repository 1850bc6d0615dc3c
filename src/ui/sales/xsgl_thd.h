#pragma once

#include "returns/returnwindow.h"
#include "sales/salesreturn.h"
#include "sales/salesreturnposting.h"

// The sales return (销售退货): goods of settled sales or transfer bills taken back from the
// customer, in the return window. 结款 posts the return (stock back, refund record, set-off against
// the bill on request); the refund's cost, the invoice rate and the print choice stand in hidden
// boxes for the screens that read them.
class TForm_xsgl_thd : public kv::ui::ReturnWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_thd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void customerFile() { partnerFile(); }   // 客户档案 (F7)
    void openSalesLine() { openBillLine(); }  // Enter or a double-click on a sales line
    void printReturn(const QString& number) override;
    void printText(const QString& number, bool vat) override;

    kv::sales::SalesReturnHeader header() const;
    const kv::sales::SalesReturnPostResult& lastResult() const { return result_; }

protected:
    QString logText(const QString& action) const override;
    void fillLists() override;
    bool headerAccepted() override;
    QString settleBill() const override;  // the sales bill of the current return line
    bool post(const QString& number, bool together) override;
    void partnerFile() override;
    kv::Money paidFor(const QString& method, kv::Money refund) const override;
    bool partnerKey(QWidget* w, QEvent* event) override;
    void totalsShown(const std::optional<kv::returns::ReturnTotals>& t) override;
    void headerCleared() override;
    void settling(bool print) override;
    void settleEnded() override;

private:
    kv::sales::SalesReturnPostResult result_;
    QLineEdit *costTotal_, *fplxSl_, *dyBs_;
};
