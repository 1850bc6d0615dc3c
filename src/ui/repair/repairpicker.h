#pragma once

#include "db/listquery.h"
#include "framework/screens.h"
#include "repair/repairtypes.h"

#include <QDialog>
#include <QList>
#include <QSize>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class ListGrid;
}

// What the pickers of the repair documents share: the search row (code and name boxes, 查询(Ins),
// 取消(F4)), the list, the bottom row with the last-price hint, 选择(F1) and 关闭(Esc), the hidden
// `vm_dh`, `kdd_bs`, `cphm` the opening document writes, and the keys: Home and End the two boxes,
// PageDown the list; Enter or Down goes from the code box to the name box, Up (or Left at the
// start) back, Enter or Down from the name box into the list. Each move in the list shows the last
// price of the row's item for the plate. The picker stays open for the next line.
class RepairPicker : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        const char* caption;
        kv::repair::LineKind kind;
        const char* codeBox;
        const char* codeCaption;
        const char* nameBox;
        const char* nameCaption;
        const char* gridName;
        const char* hintName;     // L_scje / L_scxsdj
        const char* hintCaption;  // 上次金额：￥ / 上次销售单价：￥
        const char* closeButton;  // the object name of 关闭(Esc)
        QSize size;
        bool loneBlankIgnored;    // a lone blank typed in the name box changes nothing
    };

    void query();         // 查询 (Ins), xpBitBtn1
    void clearQuery();    // 取消 (F4)
    virtual void choose() = 0;  // 选择 (F1, Enter or double-click in the list)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    RepairPicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant, const QString& gridCaption,
                 std::unique_ptr<kv::ListQuery> list);
    QPushButton* button(const char* name, const QString& text);
    // Lays the window out: `left` before the hint, `right` after the gap, then 选择 and 关闭.
    void finishLayout(const QList<QWidget*>& left, const QList<QWidget*>& right);
    // The item whose last price the hint shows for the current row.
    virtual QString priceKey() const = 0;
    virtual void listed() {}  // after each run of the list
    void followRow();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

    kv::ui::AppContext& ctx_;
    const Variant v_;
    QLineEdit *code_, *name_, *vmDh_, *kddBs_, *cphm_;
    kv::ui::ListGrid* grid_;

private:
    void typed(bool codeBox);
    void run(const std::function<void()>& f);

    QLabel* hint_;
    QPushButton *find_, *clear_, *pick_, *quit_;
    bool shown_ = false;
};
