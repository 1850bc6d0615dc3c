#pragma once

#include "db/listquery.h"
#include "framework/lookup.h"
#include "framework/screens.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;

namespace kv {
class Database;
}

namespace kv::ui {

class ListGrid;

// A CallerTag of a list, statistics or finance screen: one field into one search box.
CallerTag searchBoxTag(const char* tag, const char* window, const char* field, const char* box);

// The pick lists of customers, suppliers and vehicles: a search box over a list that starts empty
// and follows the box, 确定 (F1, Enter or double-click), 退出 (Esc) and 新增 (F2). The opener writes
// its CallerTag into the hidden `form_bs`; on OK the chosen row is written into the controls the tag
// names, of the window that opened the list (its parent) and no other. A variant names what differs.
class PickList : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        QString className;
        QString caption;        // window title
        QString gridCaption;    // the list's accessible name
        QString searchBox;      // object name of the search box
        QString searchCaption;  // its label
        const TagTable* tags;
        QStringList fields;     // the fields of the chosen row handed to the opener
        std::function<std::unique_ptr<ListQuery>(Database&)> query;
        std::function<Filter(const QString& text, bool all)> filter;
        std::function<void(AppContext&, QWidget*)> add;  // 新增
        QString addTip;             // tool tip of 新增 (none when empty)
        bool showCount = false;     // the count label under the list
        bool stretchLast = false;   // the last column takes the rest of the width
        bool enterGoesToList = true;  // Enter in the box moves to the list when it has rows
        int width = 400;
    };

    PickList(AppContext& ctx, QWidget* parent, Variant variant);

    void confirm();    // 确定
    void add();        // 新增
    void searchAll();  // Enter in an empty search box
    ListGrid* grid() const { return grid_; }
    const TagTable& tags() const { return *variant_.tags; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    AppContext& ctx_;

private:
    void search(bool all);

    Variant variant_;
    QLineEdit* box_;
    QLineEdit* tag_;
    ListGrid* grid_;
};

}  // namespace kv::ui
