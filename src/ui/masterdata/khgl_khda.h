#pragma once

#include "masterdata/filelist.h"
#include "masterdata/partnerfile.h"

class QComboBox;
class QLineEdit;

// The list of the customer file (TForm_khgl_khda, "客户档案") and of the supplier file
// (TForm_khgl_gysda, "供应商档案"): one screen, two variants. Opens with the whole file newest
// first; a query lists the matches oldest first.
class TForm_khgl_khda : public kv::ui::FileList {
    Q_OBJECT
public:
    TForm_khgl_khda(kv::ui::AppContext& ctx, QWidget* parent, kv::PartnerKind kind);

    void add() override;
    void edit() override;
    void remove() override;
    void query() override;
    void reloadAll() override;

protected:
    kv::Filter filter() const override;

private:
    kv::PartnerFileRules rules_;
    QLineEdit* khmc_;
    QLineEdit* khdm_;
    QLineEdit* lxr_;
    QLineEdit* lxdh_;
    QComboBox* khlb_;
};
