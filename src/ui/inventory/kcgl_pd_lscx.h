#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// 盘点查询: saved stock-takes with the lines of the selected one; delete, reprint, export.
class TForm_kcgl_pd_lscx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_kcgl_pd_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();       // 查询 (Ins)
    void clear();        // 取消 (F4)
    void deleteTake();   // 删除 (F3)
    void print();        // 打印 (F9)
    void exportList();   // 导出 (F11)
    QString selectedNumber() const;
    kv::ui::ListGrid* headerGrid() const { return headers_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void follow();
    void resetDates();

    kv::ui::AppContext& ctx_;
    QLineEdit* number_;
    kv::ui::DateField *from_, *to_;
    QComboBox *zg_, *jbr_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *find_, *delete_, *cancel_, *print_, *export_;
    kv::ui::ListGrid *headers_, *lines_;
    bool shown_ = false;
};
