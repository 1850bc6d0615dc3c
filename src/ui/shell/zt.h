#pragma once

#include "shell/login.h"

#include <QDialog>

class QTableWidget;
class QPushButton;

// The account-set chooser: the list of vm64_ztgl; 确定 picks the current row.
class TForm_zt : public QDialog {
    Q_OBJECT
public:
    explicit TForm_zt(const QList<kv::AccountSet>& sets, QWidget* parent = nullptr);
    // The chosen set after accept().
    const kv::AccountSet& chosen() const { return chosen_; }

private:
    void confirm();
    QList<kv::AccountSet> sets_;
    kv::AccountSet chosen_;
    QTableWidget* grid_;
    QPushButton* ok_;
};
