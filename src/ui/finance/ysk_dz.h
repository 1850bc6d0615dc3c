#pragma once

#include "framework/screens.h"

#include <QDialog>

namespace kv::ui {
class ListGrid;
}

// The sales bill statement "销售财务对帐": the bill's header with its money columns, its lines, the
// returns made against it and the lines of all those returns. Reads only; no rights, no log.
// Rows with something returned (kv_sfth "1") are drawn red.
class TForm_ysk_dz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ysk_dz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    QString BillNo;  // the sales bill number; set by the opener before showing
    void setBillNo(const QString& number) { BillNo = number; }
    // Runs the four lists for BillNo (done when shown).
    void load();

    kv::ui::ListGrid* headerGrid() const { return header_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    kv::ui::ListGrid* returnGrid() const { return returns_; }
    kv::ui::ListGrid* returnLineGrid() const { return returnLines_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    kv::ui::ListGrid *header_, *lines_, *returns_, *returnLines_;
    bool shown_ = false;
};
