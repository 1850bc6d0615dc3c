#pragma once

#include "framework/screens.h"
#include "stats/operatingstatement.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QPushButton;

namespace kv::ui {
class DateField;
}

// 经营情况报表: the sales, returns, purchases, other income and expenses of a period as fourteen
// amounts, ending with the overall net profit. Computes when it opens and on 统计 (F1).
class TForm_cwgl_jyqkbb : public QDialog {
    Q_OBJECT
public:
    explicit TForm_cwgl_jyqkbb(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void compute();  // 统计 (F1)
    // The value label of that object name ("L_xszje" …).
    QLabel* value(const QString& name) const { return values_.value(name); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    kv::ui::DateField *from_, *to_;
    QPushButton* compute_;
    QMap<QString, QLabel*> values_;
    bool shown_ = false;
};
