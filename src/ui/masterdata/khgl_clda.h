#pragma once

#include "masterdata/filelist.h"
#include "masterdata/vehiclefile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv::ui {
class DateBox;
}

// The list of the vehicle file (caption "车辆档案"): plate, owner and contact filters and the
// insurance-date boxes "保险日期从" / "保险日期至" with their tick boxes.
class TForm_khgl_clda : public kv::ui::FileList {
    Q_OBJECT
public:
    TForm_khgl_clda(kv::ui::AppContext& ctx, QWidget* parent);

    void add() override;
    void edit() override;
    void remove() override;
    void query() override;
    void cancel() override;
    void reloadAll() override;

protected:
    kv::Filter filter() const override;
    bool filterTaken() override;

private:
    kv::VehicleFileRules rules_;
    QLineEdit *cphm_, *khmc_, *khdm_, *lxr_, *lxdh_;
    QComboBox* khlb_;
    QCheckBox *fromOn_, *toOn_;
    kv::ui::DateBox *from_, *to_;
};
