#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "stats/repairstats.h"

#include <QDialog>
#include <QList>
#include <QMap>

// 维修单统计: the settled repair orders by a combination of filters, their money columns summed in
// the footer, and three figures of the listed orders: the mechanics' commission, the parts cost
// and the profit. From the list the user opens the detail of an order, deletes an order with its
// lines, prints the list through the repair list report and exports the grid. No action-log rows.
class TForm_cwgl_wxtj : public QDialog {
    Q_OBJECT
public:
    explicit TForm_cwgl_wxtj(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void query();        // 查询 (Ins)
    void removeOrder();  // 删除 (F3)
    void cancel();       // 取消 (F4)
    void printList();    // 打印 (F9)
    void exportList();   // 导出 (F11)
    void openDetail();   // Enter / double click on an order

    kv::ui::ListGrid* grid() const { return grid_; }
    const kv::stats::RepairFigures& figures() const { return figures_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPushButton* makeButton(const char* name, const QString& text);
    QString text(const QString& name) const;
    void resetDates(bool ticked);
    void fillLists();
    void showFigures();

    kv::ui::AppContext& ctx_;
    QMap<QString, QWidget*> fields_;
    QList<QWidget*> chain_;
    kv::ui::DateField* from_;
    kv::ui::DateField* to_;
    QComboBox* settled_;
    QRadioButton *exact_, *fuzzy_;
    kv::ui::ListGrid* grid_;
    QLabel *commission_, *partsCost_, *profit_;
    QPushButton *query_, *delete_, *cancel_, *print_, *export_;
    kv::stats::RepairFigures figures_;
    bool shown_ = false;
};

// 维修单明细: the labour, parts and other-item lines of one repair order, read only.
class TForm_cwgl_wxtj_mx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_cwgl_wxtj_mx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    QString OrderNo;  // set by the opener before showing
    void load();

    kv::ui::ListGrid* labourGrid() const { return labour_; }
    kv::ui::ListGrid* partsGrid() const { return parts_; }
    kv::ui::ListGrid* otherGrid() const { return other_; }
    QTabWidget* pages() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    kv::ui::ListGrid *labour_, *parts_, *other_;
    bool shown_ = false;
};
