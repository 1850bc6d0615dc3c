#pragma once

#include "framework/screens.h"
#include "repair/repairqueries.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QRadioButton;

namespace kv::ui {
class ListGrid;
class FieldNavigator;
}  // namespace kv::ui

// 查找旧单: the finders of old repair orders, estimates and complaints, one design in three
// variants. Search boxes (number, customer, contact, policy number, plate; contain-match, bound),
// the list newest first, 选择 loads the chosen document into the window that opened the finder
// (its parent) and no other. The document on screen (hidden `vm_dh_new`) is never listed.
class OldDocumentFinder : public QDialog {
    Q_OBJECT
public:
    OldDocumentFinder(kv::ui::AppContext& ctx, QWidget* parent, const QString& className, kv::repair::FinderKind kind);

    void search();   // 查询 (Ins)
    void choose();   // 选择 (Enter or double-click in the list)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::repair::OrderFinderChoice choice() const;
    bool load(const QString& number);

    kv::ui::AppContext& ctx_;
    kv::repair::FinderKind kind_;
    kv::repair::RepairQueryRules rules_;
    QMap<QString, QLineEdit*> boxes_;
    QLineEdit* current_;
    QRadioButton *open_ = nullptr, *settled_ = nullptr, *all_ = nullptr, *estimates_ = nullptr;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    bool shown_ = false;
};

// The repair order's finder: open, settled or all orders of the window's series, or finished
// estimates (an estimate chosen here becomes a repair order).
class TForm_wxgl_cxjd : public OldDocumentFinder {
    Q_OBJECT
public:
    explicit TForm_wxgl_cxjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// The estimate's finder: every estimate but the one on screen.
class TForm_wxgl_gjd_cxjd : public OldDocumentFinder {
    Q_OBJECT
public:
    explicit TForm_wxgl_gjd_cxjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// The complaint's finder: every complaint but the one on screen.
class TForm_wxgl_ts_cxjd : public OldDocumentFinder {
    Q_OBJECT
public:
    explicit TForm_wxgl_ts_cxjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};
