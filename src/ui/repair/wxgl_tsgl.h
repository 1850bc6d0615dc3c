#pragma once

#include "repair/complaints.h"
#include "repair/repairform.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace kv::ui {
class FieldNavigator;
}

// 投诉登记: one complaint at a time, identified by the number in `tsdh`: the vehicle, the date,
// the class, the repair order concerned and the three texts. No lines, amounts or stock. A
// complaint never saved (hidden `save_bs` "0") is discarded when the window closes or moves on.
class TForm_wxgl_tsgl : public RepairFormWindow {
    Q_OBJECT
public:
    explicit TForm_wxgl_tsgl(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void newComplaint();   // SB_1 新增 (Ctrl+N)
    void openOrCancel();   // SB_2 打开 / 取消 (Ctrl+O)
    bool save();           // SB_3 保存 (Ctrl+S)
    void voidComplaint();  // SB_4 作废 (Shift+Del)
    // Shows a stored complaint (the find-old-complaint dialog); a complaint on screen that was
    // never saved is given back. False when the complaint is gone.
    bool takeUpComplaint(const QString& stored);

    kv::repair::Complaint complaint() const;
    bool isSaved() const;

protected:
    std::unique_ptr<kv::ListQuery> linesQuery() override;
    int openLineCount() override { return 0; }
    void calcTotals() override {}
    QString reserveNumber() override;
    void abandonBill() override;
    bool saveOnClose() override { return save(); }
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void clear();

    kv::repair::ComplaintRules rules_;
    QLineEdit *wxdh_, *saveBs_;
    QComboBox *jbr_, *tsfl_;
    kv::ui::DateBox *tsrq_, *ccrq_;
    QPlainTextEdit *tsnr_, *gzzd_, *cljg_;
    kv::ui::FieldNavigator* nav_;
};
