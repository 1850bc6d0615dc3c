#pragma once

#include "framework/screens.h"
#include "sales/salesbill.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv::ui {
class ListGrid;
}

class TForm_xsgl_xsd;

// 零件查询 of the sales bill: says which stock rows the bill's stock grid lists. Part code, a part
// name picked from the live list of the names in stock (`ljmc_key`), vehicle model and goods class
// filter together under the stock filter (全部库存 / 库存大于零 / 库存小于等于零). The search is handed
// to the bill that opened the dialog (its parent), which runs it and can run it again. The chosen
// stock filter and preferred search box are remembered for the next opening.
class TForm_xsgl_search : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_search(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // Enter in a box or in the name list: hands the search to the bill and closes.
    void search();
    kv::sales::StockSearch current() const;
    kv::ui::ListGrid* names() const { return names_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameTyped();
    void stockFilterClicked(kv::sales::StockSearch::Stock stock);
    void searchKeyClicked(kv::sales::SearchKey key);
    void focusByKey();
    void fillVehicleModels();

    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *ljmcKey_;
    QComboBox *cx_, *kcfl_;
    QRadioButton *byCode_, *byName_, *byModel_;
    QRadioButton *all_, *positive_, *zeroOrLess_;
    kv::ui::ListGrid* names_;
    bool shown_ = false;
    bool modelsFilled_ = false;
};
