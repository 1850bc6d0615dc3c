#pragma once

#include "masterdata/filelist.h"
#include "masterdata/financeregisters.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {
class WholeNumberBox;
}

// The registers 员工工资, 固定资产, 其它支出 and 其它收入: one list screen shown on one register
// at a time (the menu chooses the page and the caption). Opening fills the people list, sets the
// wage page's month and year filters to the current ones and runs the query. 新增 / 修改 open the
// register's dialog (jbxx_lrxg.h); the dialog presses the hidden refresh of its page after an edit.
class TForm_jbxx : public kv::ui::FileList {
    Q_OBJECT
public:
    TForm_jbxx(kv::ui::AppContext& ctx, QWidget* parent, kv::RegisterKind kind);

    kv::RegisterKind kind() const { return rules_.variant().kind; }

    void add() override;
    void edit() override;
    void remove() override;
    void cancel() override;
    void reloadAll() override { query(); }
    // 打印: the wage page prints only a list with rows; the others also an empty one.
    void printList();

protected:
    kv::Filter filter() const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetPeriod();

    kv::FinanceRegisterRules rules_;
    QLineEdit* name_ = nullptr;     // zcmc / zcmc1 / srmc
    QComboBox* people_ = nullptr;   // xm (wages) / cgr / jbr1 / jbr2
    // gcffyf, gcffnf: a filter left empty takes the current month or year again; one that shows a
    // text it cannot take stops the search with a message naming it.
    kv::ui::WholeNumberBox* month_ = nullptr;
    kv::ui::WholeNumberBox* year_ = nullptr;
};
