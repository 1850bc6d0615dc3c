#pragma once

#include "framework/screens.h"
#include "sales/saleshistory.h"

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

// The histories of the sales counter: one design for the sales / quotation / transfer history
// (TForm_xsgl_lscx, the hidden `vm_dh_bs` "XS", "BJ" or "DB" choosing the numbers, captions, log
// texts and rights) and the sales return history (TForm_xsgl_thlscx).
//   page 1  settled bills (returns: posted returns) with the lines of the selected one beneath;
//   page 2  lines with their headers, searched by part;
//   page 3  (not for returns) the statement: bills with their own filters, the lines of the
//           selected bill and the return lines written against it.
// A bill can be deleted with everything recorded on its number (stock stays), reprinted in the
// configured print style (the bill selected on page 1), and every page's list prints and exports.
//
// Openers set the hidden `His_xs` "1" (with `wldw1` and / or `ljdh`, `ljmc`) to open page 2 on a
// customer or a part: its dates then span the last three months and it matches exactly.
class SalesHistoryWindow : public QDialog {
    Q_OBJECT
public:
    SalesHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns);

    kv::sales::HistoryKind kind() const;

    // The commands; query, cancel, print and export act on the page shown.
    void query();        // 查询 (Ins)
    void cancel();       // 取消 (F4)
    void deleteBill();   // 删除 (F3), bill and statement pages
    void printList();    // 打印 (F9)
    void reprint();      // 打旧单 (F10): the bill selected on page 1, whichever page is shown
    void exportList();   // 导出

    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    kv::ui::ListGrid* partGrid() const { return parts_; }
    kv::ui::ListGrid* statementGrid() const { return statement_; }
    kv::ui::ListGrid* statementLineGrid() const { return statementLines_; }
    kv::ui::ListGrid* statementReturnGrid() const { return statementReturns_; }
    QTabWidget* pages() const { return tabs_; }
    // The number of the bill selected on page 1 ("" when none).
    QString selectedNumber() const;
    // The goods and tax amounts of the lines of that bill (for the VAT reprints).
    kv::sales::GoodsTaxSums selectedSums() const { return sums_; }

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

    QWidget* buildFilters(int page);
    QWidget* makeFilter(Filters& f, const QString& name, int kind);
    QString text(int page, const QString& name) const;
    kv::sales::BillSearch billSearch(int page) const;
    kv::sales::SalesHistoryRules rules() const;
    int pageCount() const { return returns_ ? 2 : 3; }
    void pageShown(int index);
    void applyRights();
    void resetDates(int page);
    void queryPage(int page);
    void followBill();
    void followStatement();
    void openCustomerLookup(bool byContact, int page);
    void openPartLookup();
    kv::ui::ListGrid* shownList() const;
    QString pageWord(int page) const;  // "单号" / "配件" / "对帐"
    bool onDemand() const;

    kv::ui::AppContext& ctx_;
    bool returns_;
    QLineEdit* kindBox_ = nullptr;  // vm_dh_bs (sales history only)
    QLineEdit* hisXs_;              // His_xs
    QTabWidget* tabs_;
    Filters filters_[3];
    kv::ui::ListGrid* bills_;
    kv::ui::ListGrid* lines_;
    kv::ui::ListGrid* parts_;
    kv::ui::ListGrid* statement_ = nullptr;
    kv::ui::ListGrid* statementLines_ = nullptr;
    kv::ui::ListGrid* statementReturns_ = nullptr;
    QPushButton *query_, *cancel_, *delete_, *print_, *reprint_, *export_, *quit_;
    QList<QKeySequence> keys_;
    kv::sales::GoodsTaxSums sums_;
    bool shown_ = false;
};

class TForm_xsgl_lscx : public SalesHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : SalesHistoryWindow(ctx, parent, false) {}
};

class TForm_xsgl_thlscx : public SalesHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_thlscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : SalesHistoryWindow(ctx, parent, true) {}
};
