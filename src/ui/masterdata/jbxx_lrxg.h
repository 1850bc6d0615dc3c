#pragma once

#include "framework/editdialog.h"
#include "masterdata/financeregisters.h"

#include <QMap>

class QComboBox;
class QLineEdit;

namespace kv::ui {
class DateBox;
class WholeNumberBox;
}  // namespace kv::ui

// The add/edit dialog of the four registers: one design driven by the register's variant
// (TForm_jbxx_yggz, TForm_jbxx_gdzc, TForm_jbxx_qtzc, TForm_jbxx_qtsr). Hidden `id` "0" for a new
// row, else the row's id; the stored person goes into the hidden `xm_old` / `cgr_old` / `jbr_old`
// and shows first in the people combo. A new row: "数据保存成功，您可以继续录入数据！", the dialog
// empties itself for the next one and signals rowAdded(); an edit signals rowChanged() and closes.
//
// The wage dialog proposes the amounts whenever the user picks or types a name (WageProposal),
// sets 实发 to 基本工资 + 津贴 + 提成工资 on leaving one of them (an amount that is no number, such
// as a stored "面议", is named in a message and 实发 stays as it is), and opens the labour
// commission query with "查提成工资情况".
//
// An edit shows every stored value as it stands. The month, year and quantity boxes are spin boxes
// for what is typed; a stored figure they cannot take ("面议", "12.5", "200000", "0" as a quantity)
// shows as it is and 确定 refuses it, naming the box, until the user types over it. A stored date
// that is no "yyyy-MM-dd" date shows as it is and is saved unchanged unless a date is picked.
class RegisterDialog : public kv::ui::EditDialog {
    Q_OBJECT
public:
    RegisterDialog(kv::ui::AppContext& ctx, QWidget* parent, kv::RegisterKind kind);

    void startNew();
    void startEdit(const kv::RegisterRecord& r);
    // The row as the dialog holds it; throws kv::Error for a stored figure a box cannot take.
    kv::RegisterRecord record() const;

    void save() override;
    void clearFields() override;
    // WageProposal for the name in the combo.
    void proposeWage();
    // 查提成工资情况
    void openCommissionQuery();

signals:
    void rowAdded();
    void rowChanged();

private:
    std::optional<kv::RegisterRecord> opened_;  // the row as the dialog was opened on it
    QLineEdit* line(const QString& name);
    QLineEdit* amount(const QString& name);
    QComboBox* peopleCombo(const QString& name);
    void updatePaid();
    void setToday();

    kv::FinanceRegisterRules rules_;
    QLineEdit* id_;
    QLineEdit* old_;  // xm_old / cgr_old / jbr_old
    QMap<QString, QWidget*> editors_;  // column -> editor
    QComboBox* people_ = nullptr;
    kv::ui::WholeNumberBox* month_ = nullptr;
    kv::ui::WholeNumberBox* year_ = nullptr;
    kv::ui::WholeNumberBox* quantity_ = nullptr;
    kv::ui::DateBox* date_ = nullptr;
    bool paidRefused_ = false;  // while 实发's refusal is shown
};

class TForm_jbxx_yggz : public RegisterDialog {
    Q_OBJECT
public:
    TForm_jbxx_yggz(kv::ui::AppContext& ctx, QWidget* parent) : RegisterDialog(ctx, parent, kv::RegisterKind::Wages) {}
};

class TForm_jbxx_gdzc : public RegisterDialog {
    Q_OBJECT
public:
    TForm_jbxx_gdzc(kv::ui::AppContext& ctx, QWidget* parent) : RegisterDialog(ctx, parent, kv::RegisterKind::FixedAssets) {}
};

class TForm_jbxx_qtzc : public RegisterDialog {
    Q_OBJECT
public:
    TForm_jbxx_qtzc(kv::ui::AppContext& ctx, QWidget* parent) : RegisterDialog(ctx, parent, kv::RegisterKind::OtherExpenses) {}
};

class TForm_jbxx_qtsr : public RegisterDialog {
    Q_OBJECT
public:
    TForm_jbxx_qtsr(kv::ui::AppContext& ctx, QWidget* parent) : RegisterDialog(ctx, parent, kv::RegisterKind::OtherIncome) {}
};

namespace kv::ui {
// A fresh dialog of the register's class.
RegisterDialog* makeRegisterDialog(AppContext& ctx, QWidget* parent, kv::RegisterKind kind);
}  // namespace kv::ui
