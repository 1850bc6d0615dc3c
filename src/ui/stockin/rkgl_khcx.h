#pragma once

#include "framework/lookup.h"
#include "framework/screens.h"
#include "stockin/stockinlookups.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv::ui {
class ListGrid;
}

// The supplier look-ups (供应商查询), by name and by contact: one design, two variants. The opener
// writes its CallerTag into the hidden `form_bs`; on OK the chosen supplier is written into the
// controls the tag names, of the window that opened the look-up (its parent) and no other.
class SupplierLookup : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        kv::stockin::SupplierSearch by;
        const char* searchBox;      // khmc / lxr
        const char* searchCaption;  // 供应商名称 / 联系人
        const kv::ui::TagTable* tags;
    };

    SupplierLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);

    void confirm();      // 确定 (F1, Enter or double-click on the list)
    void addSupplier();  // 新增 (F2)
    void searchAll();    // Enter in an empty search box
    kv::ui::ListGrid* grid() const { return grid_; }
    const kv::ui::TagTable& tags() const { return *variant_.tags; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(bool all);

    kv::ui::AppContext& ctx_;
    Variant variant_;
    QLineEdit* box_;
    QLineEdit* tag_;
    kv::ui::ListGrid* grid_;
};

// The tag tables: 22 tags by name, 20 by contact.
const kv::ui::TagTable& supplierTagsByName();
const kv::ui::TagTable& supplierTagsByContact();

class TForm_rkgl_khcx : public SupplierLookup {
    Q_OBJECT
public:
    explicit TForm_rkgl_khcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};
