#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "stockin/stockinlookups.h"

#include <QDialog>

class QStyledItemDelegate;

// The part search of the stock-in bill (零件查询): finds parts in the catalogue or among the stock
// rows and hands the chosen one to the line dialog in mode "rk_ljzldy_kd", which adds it to the
// bill `vm_dh` of the window that opened the search.
class TForm_ljzldy_cx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ljzldy_cx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();      // 查询 (Ins)
    void clearFilter(); // 取消 (F4)
    void choose();      // 选择 (Enter): line dialog, the search stays open
    void chooseAndReturn();  // 选中返回 (Ctrl+S): line dialog, then close
    void setSource(kv::stockin::PartSource source);

    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOver();
    void nameLookup();
    void showPricesGrouped();

    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *vmDh_;
    QComboBox *cx_, *cd_, *kcfl_;
    QRadioButton *exact_, *fuzzy_, *bySx_, *byKc_;
    QPushButton *search_, *clear_, *choose_, *chooseReturn_, *close_;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    QStyledItemDelegate* priceDelegate_ = nullptr;
    kv::stockin::PartSource source_ = kv::stockin::PartSource::Catalogue;
    bool shown_ = false;
};
