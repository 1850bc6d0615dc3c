#pragma once

#include "framework/lookup.h"
#include "framework/screens.h"
#include "sales/customerlookup.h"

#include <QDialog>

class QLineEdit;

namespace kv::ui {
class ListGrid;
}

// The customer pick lists (客户查询), by name and by contact: one design, two variants. The opener
// writes its CallerTag into the hidden `form_bs`; on OK the chosen customer is written into the
// controls the tag names, of the window that opened the pick list (its parent) and no other.
class CustomerLookup : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        kv::sales::CustomerSearch by;
        const char* searchBox;      // khmc / lxr
        const char* searchCaption;  // 客户名称 / 联系人
        const kv::ui::TagTable* tags;
    };

    CustomerLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);

    void confirm();      // 确定 (F1, Enter or double-click in the list)
    void addCustomer();  // 新增 (F2)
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

// The tag tables: 17 tags by name, 16 by contact.
const kv::ui::TagTable& customerTagsByName();
const kv::ui::TagTable& customerTagsByContact();

class TForm_xsgl_khcx : public CustomerLookup {
    Q_OBJECT
public:
    explicit TForm_xsgl_khcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_xsgl_khcx_lxr : public CustomerLookup {
    Q_OBJECT
public:
    explicit TForm_xsgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};
