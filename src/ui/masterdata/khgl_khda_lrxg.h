#pragma once

#include "masterdata/partnerfile.h"
#include "masterdata/recorddialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The add/edit dialog of the customer file and of the supplier file: one dialog, two variants
// (object name TForm_khgl_khda_lrxg or TForm_khgl_gysda_lrxg, captions, messages, the file the
// `gysbs` box copies into).
//
// It follows the partner dialog protocol (recorddialog.h): the opener creates the dialog for one
// use, starts it (startNew / startEdit), shows it modally and deletes it. After a save opened by a
// list, the dialog signals rowAdded() (the list reloads, the dialog empties itself and stays open)
// or rowChanged() (the list re-runs its query keeping the position, the dialog closes).
class TForm_khgl_khda_lrxg : public kv::ui::RecordDialog {
    Q_OBJECT
public:
    TForm_khgl_khda_lrxg(kv::ui::AppContext& ctx, QWidget* parent, kv::PartnerKind kind);

    // A new partner: `id` "0", caption + "【新增】".
    void startNew();
    // A row of the file: `id`, every box, `khlb_yw` first in the class combo; `idz` "2" when a
    // bill opened the dialog. Caption + "【修改】".
    void startEdit(const kv::PartnerRecord& r, bool fromBill = false);
    // The boxes as a record.
    kv::PartnerRecord record() const;
    // The name of the last partner saved ("" before).
    const QString& savedName() const { return savedName_; }

    void save() override;

private:
    kv::PartnerFileRules rules_;
    QLineEdit *khmc_, *khmc_ty_, *khdm_, *lxr_, *lxr_ty_, *lxdh_, *cz_, *yb_, *email_, *wz_, *gsdz_, *sh_, *khyh_, *khzh_, *bz_;
    QComboBox* khlb_;
    QCheckBox* gysbs_;
    QCheckBox* tzwl_;
    QString savedName_;
    std::optional<kv::PartnerRecord> opened_;  // the row as the dialog was opened on it
};

namespace kv::ui {

// A look-up's 新增 (partner dialog protocol "add"): the dialog for one new partner. True when one
// was saved; its name goes to `savedName`.
bool addPartner(AppContext& ctx, QWidget* opener, kv::PartnerKind kind, QString* savedName = nullptr);
// A bill's partner command: edits the row whose name is the bill's partner (`idz` "2"). Opens
// nothing and returns false when the file has no such row; otherwise true when it was saved.
bool editBillPartner(AppContext& ctx, QWidget* opener, kv::PartnerKind kind, const QString& partnerName);

}  // namespace kv::ui
