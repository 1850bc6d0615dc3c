#pragma once

#include "framework/reopendialog.h"

// 查找旧单: finds a held or issued purchase order and hands it to the order bill that opened it,
// which takes it up in place of its fresh number.
class TForm_dhd_save : public kv::ui::ReopenDialog {
    Q_OBJECT
public:
    explicit TForm_dhd_save(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void takeUp() override;  // 选中返回 (Ctrl+S, Enter or double-click on the list)

protected:
    void runSearch() override;
};
