#pragma once

#include "framework/screens.h"
#include "sales/urgentparts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class AmountEdit;
class DateBox;
class FieldNavigator;
class WholeNumberBox;
}  // namespace kv::ui

// 销售急件: an urgent part fetched from outside for the sales bill that opened the dialog (its
// parent). 确定 (F1) puts the part on the bill as a line that touches no stock and, except on a
// quotation, records what was fetched, sold and left over; the bill then reloads its lines and
// saves itself. The clerk goes on with the next urgent part or closes. 取消 (F4) clears the fields.
class TForm_xsgl_jj : public QDialog {
    Q_OBJECT
public:
    TForm_xsgl_jj(kv::ui::AppContext& ctx, QWidget* parent, const QString& number);

    void confirm();      // 确定 (F1)
    void clearFields();  // 取消 (F4)
    // What the dialog holds. Throws kv::Error naming a quantity box that shows a text it cannot take.
    kv::sales::UrgentEntry entry() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pickPartName();
    void pickSupplier();

    kv::ui::AppContext& ctx_;
    QLineEdit *vmDh_, *ljdh_, *ljmc_, *ghdw_;
    QComboBox *cx_, *cd_, *dw_, *nhr_;
    kv::ui::WholeNumberBox *sl_, *nhsl_;
    kv::ui::AmountEdit *sxsj_, *kddj_, *nhdj_;
    kv::ui::DateBox* nhrq_;
    QPushButton *ok_, *cancel_;
    kv::ui::FieldNavigator* nav_;
    bool shown_ = false;
};
