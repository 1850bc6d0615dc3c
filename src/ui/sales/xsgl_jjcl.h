#pragma once

#include "framework/screens.h"
#include "sales/urgentparts.h"

#include <QDialog>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv::ui {
class ListGrid;
}

// 急件处理: the urgent-part records of sales bills and repair orders, one page per opening.
//   急件入库 (page 0): the left-over of an urgent part is booked into stock as a stock row of its
//                    own, the part added to the catalogue when it is not there; the record is then
//                    handled. Lists by state: 待处理 / 免处理 / 已处理 / 全部.
//   急件退货 (page 1): records not yet handled are dropped, one or all.
class TForm_xsgl_jjcl : public QDialog {
    Q_OBJECT
public:
    TForm_xsgl_jjcl(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    int page() const;
    void search();           // 查询 (Ins) on the page shown
    void bookOne();          // 单个入库 (F1)
    void bookAll();          // 全部入库 (F5)
    void deleteOne();        // 单个删除 (F3)
    void deleteAll();        // 全部删除 (Shift+Del)
    void refresh();          // 刷新: the list again on the same row
    kv::ui::ListGrid* stockInGrid() const { return rkGrid_; }
    kv::ui::ListGrid* returnGrid() const { return scGrid_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageParts {
        QWidget* page;
        QLineEdit *code, *name;
        kv::ui::ListGrid* grid;
        QHBoxLayout* top;
    };
    PageParts buildPage(const char* pageName, const char* suffix, const char* lookupTag, const char* gridName,
                        const char* gridCaption, kv::sales::UrgentPage which);
    QWidget* buildStockInPage();
    QWidget* buildReturnPage();
    void applyRights();
    kv::ui::ListGrid* grid() const;
    kv::sales::UrgentState checkedState() const;

    kv::ui::AppContext& ctx_;
    QTabWidget* pages_;
    QLineEdit *ljdh_, *ljmc_, *ljdh1_, *ljmc1_;
    QRadioButton *r1_, *r2_, *r3_, *r4_;
    QPushButton *cx_, *dgrk_, *qbrk_, *cx1_, *dgsc_, *qbsc_;
    kv::ui::ListGrid *rkGrid_, *scGrid_;
    bool shown_ = false;
};
