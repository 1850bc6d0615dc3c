#pragma once

#include "repair/pricedlinedialog.h"

class QComboBox;
class QLabel;

// 维修配件－开单: issues a part from the stock row chosen in the stock picker (hidden `id`). On a
// repair order in normal mode the stock row is lowered in the same transaction as the line. The
// picker shows the new quantity; the order reloads its parts grid, saves and shows the state 领料.
class TForm_wxgl_wxll_kd : public PricedLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxll_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm() override;

protected:
    void firstShown() override;

private:
    kv::ui::NumberEdit *sl_, *xsdj_, *kddj_;
};

// 维修配件－修改: changes a parts line (hidden `id`) and re-books the difference of quantity with
// the stock row. An urgent line (location "JJ**") also shows its unit cost 成本单价.
class TForm_wxgl_wxll_kd1 : public PricedLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxll_kd1(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm() override;

protected:
    void firstShown() override;

private:
    QComboBox *cx_, *cd_;
    kv::ui::NumberEdit *sl_, *xsdj_, *kddj_, *cbdj_;
    QLabel* cbdjLabel_;
};
