#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// 直销入库: a part bought in at the counter, booked onto the stock row of the sales bill that
// opened the dialog (its parent) in one step: a posted stock-in bill with the amount owed to the
// supplier, the stock row raised and given the prices typed. The opener writes the stock row's
// `id`, `ljdh`, `ljmc`, `ckjj`, `lsjg`, `pfjg`, `tbjg` into the boxes of the same names.
// Enter in a price box helps with the next price by the price factors of the settings.
class TForm_xsgl_rk : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_rk(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void confirm();  // 确定 (F1)
    QString postedNumber() const { return posted_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickSupplier();
    // Enter in a price box; false stops the move to the next box.
    bool priceEntered(QWidget* box);

    kv::ui::AppContext& ctx_;
    QLabel* rkdh_;
    QLineEdit *id_, *ljdh_, *ljmc_, *wldw_;
    kv::ui::QuantityBox* sl_;
    kv::ui::AmountEdit *ckjj_, *lsjg_, *pfjg_, *tbjg_;
    QPushButton *ok_, *cancel_;
    kv::ui::FieldNavigator* nav_;
    QString posted_;
    bool shown_ = false;
};
