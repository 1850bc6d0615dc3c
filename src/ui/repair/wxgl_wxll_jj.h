#pragma once

#include "repair/repairdocument.h"

class QComboBox;

namespace kv::ui {
class DateBox;
}

// 维修领料－急件: a part fetched from outside for the document that opened the stock picker. Each
// 确定 appends an urgent parts line (and on a repair order in normal mode its UrgentPart record),
// refreshes the document's parts tab and asks whether to add another.
class TForm_wxgl_wxll_jj : public kv::ui::RepairLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxll_jj(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm() override;
    void clearFields();  // 取消 (F4)

    void lookUpName();   // the part-name look-up (button or Down in ljmc)

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* ljmc_;
    kv::ui::NumberEdit *sl_, *sxsj_, *kddj_, *nhsl_, *nhdj_;
    QComboBox *cx_, *cd_, *dw_, *nhr_;
    kv::ui::DateBox* nhrq_;
    bool shown_ = false;
};
