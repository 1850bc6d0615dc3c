#pragma once

#include "framework/screens.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace kv::ui {
class ExcelImportPanel;
}

// Excel导入库存: turns the rows of a workbook sheet into open lines of the stock-in or transfer-in
// bill that opened it. The hidden `vm_dh` holds that bill's number (written by the bill window);
// after an import the window presses the opener's line refresh (Btn_lr_sx) and closes. An import
// that adds nothing leaves the window open. This window writes no action-log rows.
class TForm_rkgl_excel : public QDialog {
    Q_OBJECT
public:
    // `opener` is the bill window whose lines are filled and refreshed.
    TForm_rkgl_excel(kv::ui::AppContext& ctx, QWidget* opener);

    kv::ui::ExcelImportPanel* importPanel() const { return panel_; }
    QString billNumber() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void afterImport(int lines);

    kv::ui::AppContext& ctx_;
    QPointer<QWidget> opener_;
    QLineEdit* vmDh_;
    QLabel* bill_;
    kv::ui::ExcelImportPanel* panel_;
};
