#pragma once

#include "repair/repairdocument.h"

class QLabel;

// 维修项目－开单: adds a labour line (empty `id`) or changes one (`id` of the line). Typing the
// amount copies it into 开单金额. OK saves, then the document reloads its labour grid and saves.
class TForm_wxgl_wxxm_kd : public kv::ui::RepairLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxxm_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::NumberEdit *bzgs_, *gsf_, *kdgs_;
    QLabel* hint_;
    bool shown_ = false;
};

// 其它项目－开单: adds or changes an other-item line, the same way.
class TForm_wxgl_qtxm_kd : public kv::ui::RepairLineDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_qtxm_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::NumberEdit *je_, *kdje_;
    QLabel* hint_;
    bool shown_ = false;
};
