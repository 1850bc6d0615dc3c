#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// 查找旧单 of the sales bill: the saved bills of the window's kind (open ones by default, settled
// ones or all on request); the chosen bill is loaded into the bill window that opened the dialog,
// in place of the number it showed (hidden `vm_dh_new`).
class TForm_xsgl_cxjd : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_cxjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();  // 查询 (Ins)
    void choose();  // 选择 (Enter or double-click in the list)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void log(const QString& action);

    kv::ui::AppContext& ctx_;
    QLineEdit *vmDh_, *wldw_, *khdm_, *lxr_, *current_;
    QRadioButton *open_, *settled_, *all_;
    QPushButton *search_, *choose_, *close_;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    bool shown_ = false;
};
