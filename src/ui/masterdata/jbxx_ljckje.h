#pragma once

#include "masterdata/filelist.h"
#include "masterdata/referenceprices.h"

class QLineEdit;
class QPushButton;

namespace kv::ui {
class ExcelImportPanel;
}

// 零件参考价格: the account set's reference prices with their search, add / edit dialog, single and
// full delete, print, export and the Excel import group "上传参考价格Execl文件". The list shows every
// price when the screen opens. This screen writes no action-log rows.
class TForm_jbxx_ljckje : public kv::ui::FileList {
    Q_OBJECT
public:
    TForm_jbxx_ljckje(kv::ui::AppContext& ctx, QWidget* parent);

    void query() override;   // 查询 (BitBtn3)
    void add() override;     // 新增 (BitBtn1)
    void edit() override;    // 修改 (BitBtn6)
    void remove() override;  // 单个删除 (BitBtn4)
    void removeAll();        // 全部删除 (BitBtn5)
    void printList();
    void exportList();
    // The part-name look-up of `ljmc_1` (tag "jbxx_jg").
    void lookUpName();

    kv::ui::ExcelImportPanel* importPanel() const { return panel_; }

protected:
    kv::Filter filter() const override;
    void showEvent(QShowEvent* e) override;

private:
    kv::ReferencePriceRules rules_;
    QLineEdit *khmc_, *ljdh_, *ljmc_;
    QAction* removeAll_;
    kv::ui::ExcelImportPanel* panel_;
    bool rightsApplied_ = false;
};
