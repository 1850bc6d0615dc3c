#pragma once

#include "stockin/partboxes.h"
#include "framework/screens.h"
#include "inventory/stockquery.h"

#include <QDialog>
#include <QKeySequence>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class AmountEdit;
}

// The stock record dialog of the stock edit (shown as 库存查询【修改】): one stock row with only the
// chosen field group editable (hidden mode `bs`: "cd", "cx", "jg", "kw", "qb", or "" for none).
// 确定 writes that group, recomputes the row's amounts and presses Btn_xg_sx of the stock edit
// that opened it.
class TForm_rkd_xgN : public QDialog {
    Q_OBJECT
public:
    explicit TForm_rkd_xgN(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void setField(const QString& name, const QString& text);
    QString field(const QString& name) const;
    kv::inventory::EditGroup group() const;
    void save();         // 确定 (F1)
    void clearGroup();   // 取消 (F4)

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kv::stock::PartRecord record() const;
    bool enterIn(QWidget* w);

    kv::ui::AppContext& ctx_;
    PartBoxes part_;
    QLineEdit *id_, *bs_;
    QPushButton* ok_;
    QMap<QString, QWidget*> fields_;
    kv::Params opened_;  // field -> text as the dialog was opened on the row
    bool listsFilled_ = false;
};
