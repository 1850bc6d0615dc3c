#pragma once

#include "framework/screens.h"
#include "inventory/orderbill.h"

#include <QDialog>
#include <QKeySequence>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class AmountEdit;
}

// 订货单开单: a line typed by hand (直接订货, hidden mode `id` "0": one line per 确定, the dialog stays
// open for the next) or the change of any line of the bill (修改, `id` "1", the line in `idz`).
// It writes to the order of the bill that opened it and presses that bill's Btn_lr_sx after a
// new line, Btn_xg_sx after a change.
class TForm_dhd_kd : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dhd_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void setField(const QString& name, const QString& text);
    QString field(const QString& name) const;
    void confirm();  // 确定 (F1)
    bool isEdit() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::inventory::OrderLineInput input() const;
    void clearLine();
    void refreshOpener(const QString& button);

    kv::ui::AppContext& ctx_;
    bool listsFilled_ = false;
    QLineEdit *ljdh_, *ljmc_, *pmzjf_, *bz_, *ljjm_, *wbdm_;
    QComboBox *kcfl_, *cx_, *dw_, *cd_, *kw_;
    kv::ui::AmountEdit *kcsl_, *ckjj_;
    QPushButton* ok_;
};
