#pragma once

#include "framework/screens.h"
#include "returns/returnrules.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class DateField;
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// The search of a return bill: the lines of the bills one may return against. 选择 hands the chosen
// row's bill to the return window that opened the search (its hidden `vm_dh` and BitBtn_kd), which
// loads the whole bill. The stock-in and the sales return share it, each with its own variant.
class ReturnSearchDialog : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* objectName;
        const char* title;
        const char* partnerCaption;  // 供应商名称 / 客户名称
        const char* codeCaption;     // 供应商代码 / 客户代码
        const char* clearButton;     // object names of 取消 and 退出
        const char* closeButton;
        const char* partnerLookup;   // look-up screens of the partner and the contact
        const char* contactLookup;
        const char* lookupTag;       // form_bs given to them
        const char* lookupCaption;
        const char* partTag;         // tag of the part-name look-up
        const char* gridCaption;
        QSize size;
        bool showCount;              // the row count under the grid
        bool logSearch;              // a log row for each search
        bool reloadLines;            // the opener's BitBtn_th after loading the bill
        const char* chooseLog;       // action of the log row written on 选择
        // The grid's query and its filter.
        std::unique_ptr<kv::ListQuery> (*query)(kv::Database& db);
        kv::Filter (*filter)(const kv::returns::ReturnSearchFilter& f);
        QString (*logText)(const QString& action);
    };

    ReturnSearchDialog(kv::ui::AppContext& ctx, const Variant& variant, QWidget* parent);

    void search();       // 查询 (Ins)
    void clearFilter();  // 取消 (F4)
    void choose();       // 选择 (F1, Enter or a double-click in the grid)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void partnerLookup(const QString& screen);
    void partLookup();
    void log(const QString& action, QWidget* parent);

    kv::ui::AppContext& ctx_;
    const Variant& v_;
    QLineEdit *vmDh_, *wldw_, *lxr_, *ljdh_, *ljmc_, *khdm_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *clear_, *choose_, *close_;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    bool shown_ = false;
};
