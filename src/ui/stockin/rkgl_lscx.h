#pragma once

#include "framework/screens.h"
#include "stockin/stockinhistory.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QMap>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv::ui {
class DateField;
class ListGrid;
}  // namespace kv::ui

// The histories of posted stock-in bills: one design for the stock-in / transfer-in history
// (TForm_rkgl_lscx, the hidden `vm_dh_bs` "RK" or "RDB" choosing the numbers, log texts and
// rights) and the stock-in return history (TForm_rkgl_thlscx). Page 1 lists the bill headers with
// the lines of the selected bill beneath; page 2 lists lines with their headers, searched by part.
// A posted bill can be deleted with everything on its number and reprinted in the configured
// print style; both lists print and export.
//
// Openers set the hidden `His_jh` "1" (with `wldw1` and / or `ljdh`, `ljmc`) to open page 2 on a
// supplier or a part: its dates then span the last three months and it matches exactly.
class StockInHistoryWindow : public QDialog {
    Q_OBJECT
public:
    StockInHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns);

    kv::stockin::HistoryKind kind() const;

    // The commands; query, cancel, print and export act on the page shown.
    void query();        // 查询 (Ins)
    void queryBills();
    void queryParts();
    void cancel();       // 取消 (F4)
    void deleteBill();   // 删除 (F3), page 1
    void printList();    // 打印 (F9)
    void reprint();      // 打旧单 (F10): the bill selected on page 1
    void exportList();   // 导出 (F11)

    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    kv::ui::ListGrid* partGrid() const { return parts_; }
    QTabWidget* pages() const { return tabs_; }
    // The number of the selected bill on page 1 ("" when none).
    QString selectedNumber() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Filters {
        QList<QWidget*> fields;            // in Enter order
        QMap<QString, QWidget*> byName;
        kv::ui::DateField* from = nullptr;
        kv::ui::DateField* to = nullptr;
        QRadioButton* exact = nullptr;
        QRadioButton* fuzzy = nullptr;
        QString endField;                  // where End goes
    };

    QWidget* buildFilters(Filters& f, int page);
    QWidget* makeFilter(Filters& f, const QString& name, int kind, int page);
    QString text(const Filters& f, const QString& name) const;
    kv::stockin::StockInHistoryRules rules() const;
    void pageShown(int index);
    void applyRights();
    void resetDates(int page);
    void followBill();
    void openSupplierLookup(const QString& screen, int page);
    void openPartLookup();
    kv::ui::ListGrid* shownList() const;
    QString pageWord() const;  // "单号" / "配件"

    kv::ui::AppContext& ctx_;
    bool returns_;
    QLineEdit* kindBox_ = nullptr;  // vm_dh_bs (stock-in history only)
    QLineEdit* hisJh_;     // His_jh
    QTabWidget* tabs_;
    Filters filters_[2];
    kv::ui::ListGrid* bills_;
    kv::ui::ListGrid* lines_;
    kv::ui::ListGrid* parts_;
    QPushButton *query_, *cancel_, *delete_, *print_, *reprint_, *export_, *quit_;
    QList<QKeySequence> keys_;
    bool shown_ = false;
};

class TForm_rkgl_lscx : public StockInHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockInHistoryWindow(ctx, parent, false) {}
};

class TForm_rkgl_thlscx : public StockInHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_thlscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockInHistoryWindow(ctx, parent, true) {}
};
