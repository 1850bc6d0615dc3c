#pragma once

#include "repair/pricedlinedialog.h"

// The amount line dialogs: a labour line (维修项目) or an other-item line (其它项目) added (empty
// `id`) or changed (`id` of the line). Typing the amount copies it into 开单金额. OK saves, then
// the document reloads that grid and saves.
class AmountLineDialog : public PricedLineDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        const char* caption;
        kv::repair::LineKind kind;
        const char* codeBox;    // wxxmbm / qtxmdm
        const char* nameBox;    // wxxmmc / qtxmmc
        const char* amountBox;  // gsf / je
        const char* billedBox;  // kdgs / kdje
        bool hours;             // 标准工时 `bzgs` (labour)
    };
    AmountLineDialog(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);
    void confirm() override;

protected:
    void firstShown() override;

private:
    Variant v_;
    kv::ui::NumberEdit *bzgs_ = nullptr, *amount_, *billed_;
};

// 维修项目－开单
class TForm_wxgl_wxxm_kd : public AmountLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxxm_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// 其它项目－开单
class TForm_wxgl_qtxm_kd : public AmountLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_qtxm_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};
