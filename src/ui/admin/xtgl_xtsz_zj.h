#pragma once

#include "admin/settingsrules.h"
#include "framework/screens.h"

#include <QDialog>
#include <QList>

class QLineEdit;

// "详细注脚信息": the eight detailed footer lines of the company row the settings window read.
class TForm_xtgl_zjxx : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_zjxx(kv::ui::AppContext& ctx, qint64 companyId, QWidget* parent = nullptr);

    void save();  // 保存(F1), also Enter in the last line

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    qint64 companyId_;
    QList<QLineEdit*> lines_;
    std::optional<kv::FooterNotes> read_;  // the lines as the dialog read them
};
