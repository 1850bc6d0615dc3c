#pragma once

#include "stockin/partboxes.h"
#include "framework/editdialog.h"
#include "stock/partrecord.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {
class AmountEdit;
}

// The line and stock record dialog (入库单开单): all attributes of one part record. Its hidden mode
// box `bs`, written by the opener, says what the record is:
//   "rk_xg"         an open line of a stock-in bill: saved in place, then the opening bill's
//                   `Btn_xg_sx` runs;
//   "rk_ljzldy_kd"  a part chosen in the part search: a new line of the bill `vm_dh`, then the
//                   bill window's `Btn_lr_sx` runs;
//   "kc_xg"         a stock row (`id`) of the stock query: saved in place, then the stock query's
//                   `Btn_xg_sx` runs.
// The refresh goes to the window that opened the dialog (or, for the part search, the bill that
// opened the search), never to "the newest window of a class".
class TForm_rkd_xg : public kv::ui::EditDialog {
    Q_OBJECT
public:
    explicit TForm_rkd_xg(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // Writes a field by its object name (edits, lists and the hidden id / bs / vm_dh).
    void setField(const QString& name, const QString& text);
    QString field(const QString& name) const;

    void save() override;        // 确定 (F1)
    void clearFields() override;  // 取消 (F4)

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kv::stock::PartRecord record() const;
    void refreshOpener(const QString& button);
    bool enterIn(QWidget* w);

    PartBoxes part_;
    QLineEdit *id_, *bs_, *vmDh_;
    bool listsFilled_ = false;
    kv::Params opened_;  // field -> text as the dialog was opened on the row (mode "kc_xg")
};
