#pragma once

#include "finance/dunningrules.h"
#include "framework/screens.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv::ui {
class DateBox;
}

// The debt-chasing date dialog "设置追款时间" of a sales bill (TXs_yskjs_sj_Form) or a repair
// order (TWx_yskjs_sj_Form): one day, a period, or from a day on. The opener hands over the bill
// row's id and the label text; the dialog shows the stored setting and writes the new one.
class TForm_yskjs_sj : public QDialog {
    Q_OBJECT
public:
    TForm_yskjs_sj(kv::ui::AppContext& ctx, kv::DunningRules::Bill bill, qint64 id, const QString& caption,
                   QWidget* parent = nullptr);
    void confirm();  // 确定 (F1)
    // Shows the stored setting again (FormShow), for a new id.
    void load(qint64 id);

private:
    kv::ui::AppContext& ctx_;
    kv::DunningRules::Bill bill_;
    qint64 id_;
    QLineEdit* idBox_;
    QRadioButton* oneDay_;
    QRadioButton* range_;
    QRadioButton* from_;
    kv::ui::DateBox* day_;
    kv::ui::DateBox* rangeFrom_;
    kv::ui::DateBox* rangeTo_;
    kv::ui::DateBox* fromDay_;
};
