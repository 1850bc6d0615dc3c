#pragma once

#include "finance/ledger.h"
#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// The partner ledger "往来帐": the settled sales bills (receivables) and the posted stock-in bills
// (payables) that match one set of filters, with their sums and the balance of what is still
// owed. Opened from the menu for any partner, or by a bill screen with the partner in `wldw` and
// 精确查询 ticked. Reads only.
class TForm_cwgl_wlz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_cwgl_wlz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();  // 查询 (Ins)
    void clear();   // 取消 (F4)

    kv::ui::ListGrid* receivables() const { return receivables_; }
    kv::ui::ListGrid* payables() const { return payables_; }
    QLabel* balance() const { return balance_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::finance::LedgerSearch filters() const;
    void resetDates();

    kv::ui::AppContext& ctx_;
    QLineEdit* partner_;
    QComboBox *method_, *invoice_, *settled_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *clear_;
    kv::ui::ListGrid *receivables_, *payables_;
    QLabel* balance_;
    bool shown_ = false;
};
