#pragma once

#include "framework/screens.h"
#include "inventory/stockquery.h"

#include <QDialog>
#include <QKeySequence>
#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class DateField;
class ListGrid;
}  // namespace kv::ui

// The stock lists of one design in two variants: the stock query (库存查询, TForm_kccx: footer
// totals, correction through the stock record dialog, delete, re-pricing, print, export and the
// part's histories) and the stock edit (库存修改, TForm_kcxg: a field group chosen with F5–F9, the
// row opened in TForm_rkd_xgN with only that group editable). Both search the stock table with
// the same filters and keep the last search, which the dialogs they open work on.
class StockListWindow : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Query, Edit };
    StockListWindow(kv::ui::AppContext& ctx, QWidget* parent, Variant variant);

    Variant variant() const { return variant_; }
    void search();     // 查询 (Ins), and every change of 零件编码 / 零件名称 to a text
    void clearFilters();  // 取消 (F4)
    void refreshAfterEdit();  // Btn_xg_sx: the same search again on the same row
    void editRow();    // 修改 (F2, Enter or double-click)
    // The last search (CurrentSql) and its totals.
    const kv::inventory::StockSearch& currentSearch() const { return search_; }
    const kv::inventory::StockTotals& totals() const { return totals_; }
    kv::ui::ListGrid* grid() const { return grid_; }
    // The stock-in date pickers: dates and ticks (the print reads them).
    kv::ui::DateField* dateFrom() const { return from_; }
    kv::ui::DateField* dateTo() const { return to_; }

    // --- the stock query's commands ---
    void deleteRow();     // 删除 (Del)
    void reprice();       // 查询调价 (F3)
    void printList();     // 打印 (F9)
    void exportList();    // 导出 (F11)
    void stockInHistory();  // 进货历史 (F6)
    void salesHistory(bool quotations);  // 销售历史 (F5) / 报价历史 (F7)

    // --- the stock edit ---
    // The chosen field group ("cd", "cx", "jg", "kw", "qb" or "" for none).
    QString editMode() const;
    void chooseGroup(kv::inventory::EditGroup g);  // F5 … F9

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* buildCommands();
    QPushButton* command(const QString& name, const QString& text, const QKeySequence& key, const QString& right,
                         const std::function<void()>& run);
    kv::inventory::StockSearch typedSearch() const;
    // The totals of the `rows` rows `f` finds (counted with them when not given); unknown, with the
    // message in `failure`, when they cannot be formed.
    kv::inventory::StockTotals totalsOf(const kv::Filter& f, std::optional<qint64> rows, QString& failure) const;
    void applyRights();
    void openRecordDialog();
    bool hasRow() const;
    // 库存查询: the money totals of the listed rows into the footer (the count from the grid), read
    // now unless `known` (read with the count); when they cannot be formed the footer keeps its
    // captions and the count of rows (品种总数), and `failure` says why.
    void showTotals(const kv::Filter& f, QString& failure, bool known = false);
    // Why the totals of the listed rows cannot be formed (a stored figure that is no number), under
    // the grid: said once a search, without a message box taking the keyboard from the typing that
    // runs the search. Empty hides it.
    void showTotalsNote(const QString& text);

    kv::ui::AppContext& ctx_;
    Variant variant_;
    kv::inventory::StockQueryRules rules_;
    kv::inventory::StockSearch search_ = kv::inventory::StockSearch::nothing();
    kv::inventory::StockTotals totals_;
    QLineEdit *ljdh_, *ljmc_, *pmzjf_, *more_, *less_;
    QComboBox *kcfl_, *cx_, *cd_, *kw_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QMap<kv::inventory::EditGroup, QRadioButton*> groups_;
    QMap<QString, QPushButton*> buttons_;
    QMap<QPushButton*, QString> rights_;
    kv::ui::ListGrid* grid_;
    QLabel* totalsNote_;  // L_hjts
    bool shown_ = false;
};

class TForm_kccx : public StockListWindow {
    Q_OBJECT
public:
    explicit TForm_kccx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockListWindow(ctx, parent, Variant::Query) {}
};

class TForm_kcxg : public StockListWindow {
    Q_OBJECT
public:
    explicit TForm_kcxg(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockListWindow(ctx, parent, Variant::Edit) {}
};
