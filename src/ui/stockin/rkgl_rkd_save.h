#pragma once

#include "framework/reopendialog.h"

// 查找旧单: the held (saved, not posted) stock-in or transfer-in bills; the chosen one is taken up
// by the bill window that opened the dialog, in place of its fresh number. The hidden `bs` holds
// "RK" for stock-in bills (empty: transfer-in).
class TForm_rkd_save : public kv::ui::ReopenDialog {
    Q_OBJECT
public:
    explicit TForm_rkd_save(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void takeUp() override;  // 选中返回 (Ctrl+S, Enter, double-click)

protected:
    void runSearch() override;

private:
    bool stockIn() const;

    QLineEdit* bs_;
};
