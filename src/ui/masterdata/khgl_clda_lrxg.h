#pragma once

#include "masterdata/recorddialog.h"
#include "masterdata/vehiclefile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv::ui {
class DateBox;
}

// The add/edit dialog of the vehicle file (caption "车辆档案"). It follows the partner dialog
// protocol (recorddialog.h: hidden `id`, `idz`, `khlb_yw`, public `add_bs`) and keeps the
// edited row's vehicle type in the hidden `cx_yw`. A new vehicle can copy its owner into the
// customer file (也是客户) and the supplier file (也是供应商).
class TForm_khgl_clda_lrxg : public kv::ui::RecordDialog {
    Q_OBJECT
public:
    TForm_khgl_clda_lrxg(kv::ui::AppContext& ctx, QWidget* parent);

    void startNew();
    void startEdit(const kv::VehicleRecord& r);
    kv::VehicleRecord record() const;
    const QString& savedPlate() const { return savedPlate_; }

    void save() override;
    // 取消: empties the boxes, the dates become today, 也是客户 keeps its state.
    void clearFields() override;

private:
    std::optional<kv::VehicleRecord> opened_;  // the row as the dialog was opened on it
    kv::ui::DateBox* date(const char* name);
    void setDate(kv::ui::DateBox* d, const QString& stored);
    QString dateText(const kv::ui::DateBox* d) const;

    kv::VehicleFileRules rules_;
    QLineEdit* cxYw_;
    QLineEdit *cphm_, *cphm_ty_, *khdm_, *khmc_, *khmc_ty_, *lxr_, *lxr_ty_, *lxdh_, *sj_, *fdjh_, *bsxh_, *dpwin_, *zjhm_;
    QLineEdit *gsdz_, *yb_, *sh_, *khyh_, *khzh_, *bz_;
    QComboBox *khlb_, *cx_, *yc_;
    kv::ui::DateBox *ccrq_, *nsrq_, *jfrq_, *bxfrq_;
    QCheckBox *gysbs_, *tzwl_, *khbs_;
    QString savedPlate_;
};

namespace kv::ui {

// A picker's 新增 (protocol "add"): the dialog for one new vehicle; true when one was saved, its
// plate in `savedPlate`.
bool addVehicle(AppContext& ctx, QWidget* opener, QString* savedPlate = nullptr);

}  // namespace kv::ui
