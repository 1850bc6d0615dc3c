#pragma once

#include "db/historysearch.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class ListQuery;
}

namespace kv::ui {

struct AppContext;
class FilterPanel;
class ListGrid;

// One design for the histories of posted bills (sales, stock-in and their returns): a row of
// commands above pages, each page a filter panel beside its lists. Page 1 lists the bills with
// the lines of the selected bill beneath, page 2 lists lines searched by part; a window may add
// more pages. Query, cancel, print and export act on the page shown; the keys Ins, F4, F3, F9,
// F10 press the commands, Home / End go to the first / last filter box.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // What a filter box holds: its look-up, its list, or plain text.
    enum FilterKind { Plain, Partner, Contact, Part, PaymentMethod, InvoiceType, Person };
    struct FilterDef {
        QString name;
        QString caption;
        FilterKind kind;
    };
    // What tells a history window apart.
    struct Design {
        QString screen;         // the window's class name
        QString caption;
        QString kindText;       // the hidden `vm_dh_bs` (empty: no kind box)
        QString onDemandBox;    // the hidden box openers set "1" (His_xs, His_jh)
        QString reprintButton;  // object name of 打旧单
        QString numberField;    // the number of a bill on page 1
    };
    // The captions that differ between the families' filters.
    struct Captions {
        QString partner;   // 客户名称 / 供应商名称
        QString code;      // 客户代码 / 供应商代码
        QString bill;      // the bill a return is made against: 销售单号 / 入库单号
    };

    ListGrid* billGrid() const { return bills_; }
    ListGrid* lineGrid() const { return lines_; }
    ListGrid* partGrid() const { return parts_; }
    QTabWidget* pages() const { return tabs_; }
    // The number of the bill selected on page 1 ("" when none).
    QString selectedNumber() const;

    void query();                    // 查询 (Ins)
    void cancel();                   // 取消 (F4)
    virtual void deleteBill() = 0;   // 删除 (F3)
    void printList();                // 打印 (F9)
    virtual void reprint() = 0;      // 打旧单 (F10)
    void exportList();               // 导出

protected:
    HistoryWindow(AppContext& ctx, QWidget* parent, bool returns, const Design& design);

    // The first two pages: bills above their lines, and the parts (the grids' names and titles,
    // the pages' titles). Each page's filter panel comes from makePanel().
    struct Grids {
        QString bills, billsTitle, lines, parts, partsTitle;
    };
    void addBillPages(const Grids& grids, std::unique_ptr<ListQuery> billsQuery, std::unique_ptr<ListQuery> linesQuery,
                      std::unique_ptr<ListQuery> partsQuery, const QStringList& tabTitles);
    // A further page "TabSheet<n>": its panel on the left, `content` beside it; `list` prints.
    void addPage(const QString& title, QWidget* content, ListGrid* list);
    // The boxes of a page: bill pages (page 1, the statement page 3) filter by number (returns: the
    // return's and the bill's), partner, code, contact, payment, invoice and salesman (not for
    // returns); the part page by part code and name, partner, contact, payment, invoice, then the
    // salesman, or the return's and the bill's number. The boxes of page n > 1 end in n.
    QList<FilterDef> filterDefs(int page, const Captions& captions) const;
    // The filter panel of the next page, from its boxes.
    FilterPanel* buildPanel(const QList<FilterDef>& defs, const QString& dates, const QString& fromCaption,
                            const QString& exactName, const QString& fuzzyName, int width);
    // The keys of the commands; `exportKey`: F11 presses 导出. PageUp / PageDown run the given.
    void installKeys(bool exportKey, const std::function<void()>& pageUp, const std::function<void()>& pageDown);

    // What a window gives: the items of a list box, the look-up of a box, running a page's query,
    // and writing the user log of a page's command.
    virtual FilterPanel* makePanel(int page) = 0;
    virtual QStringList listItems(FilterKind kind) const = 0;
    virtual void openLookup(FilterKind kind, int page) = 0;
    virtual QString placeholder(FilterKind kind) const = 0;
    // Logs the query of a page and runs its list; follow() refreshes what hangs on a bill page's
    // selected row (called when the query finds nothing).
    virtual void runQuery(int page) = 0;
    virtual void follow(int page) = 0;
    virtual void pageShown(int page) = 0;
    virtual void log(int page, const QString& action) const = 0;

    // "单号" / "配件" / "对帐": the page in the log texts.
    static QString pageWord(int page);
    // The filters of a bill page (its boxes end in the page's number from page 2 on) and of the
    // part page.
    HistoryBillSearch billSearch(int page) const;
    HistoryPartSearch partSearch() const;
    void resetDates(int page);
    // Runs the query of a page; the focus goes to the list, or back to the first box when
    // nothing is found (on an opener's call, page 2 puts it on the partner box).
    void queryPage(int page);
    bool onDemand() const;
    int currentPage() const;
    FilterPanel* panel(int page) const { return panels_.value(page); }
    // The pages' own lists, which print and export.
    ListGrid* pageList(int page) const { return lists_.value(page); }

    AppContext& ctx_;
    const bool returns_;
    QLineEdit* kindBox_ = nullptr;
    QLineEdit* onDemand_;
    QTabWidget* tabs_;
    ListGrid* bills_ = nullptr;
    ListGrid* lines_ = nullptr;
    ListGrid* parts_ = nullptr;
    QPushButton *query_, *cancel_, *delete_, *print_, *reprint_, *export_, *quit_;
    bool shown_ = false;

private:
    QList<FilterPanel*> panels_;
    QList<ListGrid*> lists_;
    QString numberField_;
};

// The filters of a bill page whose boxes end in `suffix`, and of a part page (boxes ending in "1").
HistoryBillSearch readBillSearch(const FilterPanel& f, const QString& suffix);
HistoryPartSearch readPartSearch(const FilterPanel& f);

// Rows with something returned (`kv_sfth` "1") are drawn in red.
void markReturnedRows(ListGrid* grid);

}  // namespace kv::ui
