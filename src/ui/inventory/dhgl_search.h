#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;

namespace kv::ui {
class ListGrid;
}

// 零件属性查询: the catalogue by part code, or a name picked from a live list of catalogue names,
// which is then searched in stock; the search goes to the order bill that opened it.
class TForm_dhgl_search : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dhgl_search(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void byCode();
    void byName();
    void liveList();

    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_;
    kv::ui::ListGrid* grid_;
};
