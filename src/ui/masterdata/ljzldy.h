#pragma once

#include "masterdata/filelist.h"
#include "masterdata/partscatalogue.h"

class QComboBox;
class QLineEdit;

// The list of the parts catalogue (caption "零件资料定义"). Opens empty; 查询 lists the matches
// newest first. The part-name box opens the part-name look-up (tag "ljzldy_main").
class TForm_ljzldy : public kv::ui::FileList {
    Q_OBJECT
public:
    TForm_ljzldy(kv::ui::AppContext& ctx, QWidget* parent);

    void add() override;
    void edit() override;
    void remove() override;
    void cancel() override;
    void reloadAll() override;
    // The part-name look-up for the name box.
    void lookUpName();

protected:
    kv::Filter filter() const override;

private:
    kv::PartsCatalogueRules rules_;
    QLineEdit *ljdh_, *ljmc_;
    QComboBox *cx_, *cd_, *kwfl_;
    bool opened_ = false;
};
