#pragma once

#include "framework/screens.h"
#include "repair/repairtypes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class ListGrid;
}

// The catalogue pickers of the repair documents: 选择[维修项目] over the labour catalogue and
// 选择[其它项目] over the other-item catalogue; one design, two variants. The opener writes its
// number, mode text and plate into the hidden `vm_dh`, `kdd_bs`, `cphm`; 选择 opens the line
// dialog for the chosen item, which writes into the opener; the picker stays open for the next one.
class CataloguePicker : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        const char* caption;
        kv::repair::LineKind kind;
        const char* codeBox;      // wxxmbm / qtxmbm
        const char* codeCaption;  // 维修项目代码 / 其它项目代码
        const char* nameBox;      // wxxmmc / qtxmmc
        const char* nameCaption;
        const char* gridName;     // DBGridEh_wxxm / DBGridEh_qtxm
        const char* addCaption;   // 新增维修项目(F5) / 新增其它项目(F5)
        const char* addMode;      // xz_bs of the repair data definitions: "1" / "2"
        const char* dialog;       // the line dialog
    };

    CataloguePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);

    void query();       // 查询 (Ins), xpBitBtn1
    void clearQuery();  // 取消 (F4)
    void choose();      // 选择 (F1, Enter or double-click in the list)
    void addItem();     // 新增 (F5)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void typed(bool codeBox);
    void followRow();

    kv::ui::AppContext& ctx_;
    Variant v_;
    QLineEdit *code_, *name_, *vmDh_, *kddBs_, *cphm_;
    kv::ui::ListGrid* grid_;
    QLabel* hint_;
    bool shown_ = false;
};

class TForm_wxgl_wxmm_xz : public CataloguePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxmm_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_wxgl_qtmm_xz : public CataloguePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_qtmm_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};
