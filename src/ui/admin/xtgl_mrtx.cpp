/*
 * Shows the daily reminders, one tab for each entry of kPages, with a list, an export button and
 * on some tabs a button for the dunning date or a stock query. The constructor fills captions_,
 * grids_ and exports_ in table order, and the other methods index them by tab number or by
 * int(Page). The first showEvent() applies the user's rights and loads tab 0; after that each
 * change of tab loads its list again through load(). Closing the dialog tells the main window that
 * the reminder was shown.
 */
#include "admin/xtgl_mrtx.h"

#include "db/error.h"
#include "finance/yskjs_sj.h"
#include "framework/excelexport.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/actionlog.h"
#include "shell/main.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Page = kv::ReminderRules::Page;

namespace {

// One row describes one tab. Captions, headings and log texts are UTF-8 and are read with
// fromUtf8(); the object names are plain ASCII.
struct PageInfo {
    Page page;
    const char* caption;
    const char* grid;
    const char* label;       // object name of the caption label ("" without)
    const char* heading;     // text after "[today]"
    const char* exportName;  // export button
    const char* exportLog;
    bool exportNeedsRight;
};

// The order of the rows must follow the numeric values of Page, because int(Page) serves as index
// into this table, the tabs and the lists built from it. A row moved alone would connect buttons
// to the wrong list.
const PageInfo kPages[] = {
    {Page::RepairDebt, "维修追款", "DBGridEh_wxzk", "L_wx_zk", "维修应收款的客户如下：", "SpeedButton8", "每日提醒－维修追款(导出)", true},
    {Page::RepairFollowUp, "维修回访", "DBGridEh_wxhf", "L_wx_hf", "维修回访的客户如下：", "SpeedButton10", "每日提醒－维修回访(导出)", false},
    {Page::SalesDebt, "销售追款", "DBGridEh1", "L_sj", "销售应收款的客户如下：", "SpeedButton1", "每日提醒－销售追款(导出)", true},
    {Page::StockShort, "库存缺货", "DBGridEh_kcqh", "", "", "SpeedButton3", "每日提醒－库存缺货(导出)", true},
    {Page::StockOver, "库存积压", "DBGridEh_kcjy", "", "", "SpeedButton4", "每日提醒－库存积压(导出)", true},
    {Page::Insurance, "保险到期", "DBGridEh_bx", "", "", "SpeedButton9", "每日提醒－保险过期(导出)", false},
};

QToolButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

TForm_xtgl_mrtx::TForm_xtgl_mrtx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_mrtx"));
    setWindowTitle(QStringLiteral("每日提醒"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("xpPageControl1"));
    for (const PageInfo& p : kPages) {
        auto* page = new QWidget;
        auto* bar = new QHBoxLayout;
        auto* caption = new QLabel(page);
        if (*p.label) caption->setObjectName(QLatin1String(p.label));
        captions_ << caption;
        bar->addWidget(caption, 1);
        // The two debt pages each get their own reset button, kept in a member because showEvent()
        // enables it and resetDunningDate() asks for its state.
        if (p.page == Page::RepairDebt || p.page == Page::SalesDebt) {
            QToolButton* reset = button(page, p.page == Page::RepairDebt ? "SpeedButton7" : "SpeedButton2", QStringLiteral("重设追款日期"));
            connect(reset, &QToolButton::clicked, this, &TForm_xtgl_mrtx::resetDunningDate);
            (p.page == Page::RepairDebt ? resetRepair_ : resetSales_) = reset;
            bar->addWidget(reset);
        }
        if (p.page == Page::StockShort || p.page == Page::StockOver) {
            QToolButton* q = button(page, p.page == Page::StockShort ? "SpeedButton5" : "SpeedButton6", QStringLiteral("查询"));
            // The page is copied into the lambda, which runs long after this loop has ended.
            connect(q, &QToolButton::clicked, this, [this, pg = p.page] { queryStock(pg); });
            bar->addWidget(q);
        }
        QToolButton* exp = button(page, p.exportName, QStringLiteral("导出Excel"));
        connect(exp, &QToolButton::clicked, this, [this, pg = p.page] { exportPage(pg); });
        exports_ << exp;
        bar->addWidget(exp);
        auto* grid = new kv::ui::ListGrid(QLatin1String(p.grid), QString::fromUtf8(p.caption), page);
        grids_ << grid;
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(bar);
        layout->addWidget(grid, 1);
        tabs_->addTab(page, QString::fromUtf8(p.caption));
    }
    // 保险到期 keeps its first column (车牌号码) in place while the list scrolls sideways.
    grids_[int(Page::Insurance)]->setFrozenColumns(1);
    // Activating a row of the sales list does the same as its button. resetDunningDate() checks
    // the right itself, as this way does not pass through the button.
    connect(grids_[int(Page::SalesDebt)], &kv::ui::ListGrid::activated, this, [this] { resetDunningDate(); });
    // Before the first show a change of tab loads nothing; showEvent() does the first load once
    // the rights are applied.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int p) {
        if (shown_) load(p, 10);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { reject(); });
    // F1 works on the sales tab only; on the repair tab the date is reset with the button.
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] {
        if (tabs_->currentIndex() == int(Page::SalesDebt) && resetSales_->isEnabled()) resetDunningDate();
    });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { grids_[tabs_->currentIndex()]->view()->setFocus(); });
    resize(860, 520);
}

kv::ui::ListGrid* TForm_xtgl_mrtx::grid(Page page) const { return grids_[int(page)]; }

// A window can get several show events, so shown_ limits the setup to the first one. It is set
// before the tab is chosen, since the currentChanged slot depends on it.
void TForm_xtgl_mrtx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const bool reset = kv::hasRight(ctx_.session, QStringLiteral("qx11"));
    const bool exportRight = kv::hasRight(ctx_.session, QStringLiteral("qx409"));
    resetRepair_->setEnabled(reset);
    resetSales_->setEnabled(reset);
    // A page whose exportNeedsRight is false keeps its button without the right: 维修回访 and 保险到期.
    // The others follow qx409.
    for (int i = 0; i < exports_.size(); ++i) exports_[i]->setEnabled(!kPages[i].exportNeedsRight || exportRight);
    // A failure to write the log is reported but does not keep the lists from loading.
    try {
        kv::writeLog(ctx_.session, QStringLiteral("每日提醒"));
    } catch (const kv::Error& err) {
        kv::ui::error(this, err.message());
    }
    tabs_->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no signal when tab 0 is already the current
    // one.
    load(0, 10);
}

void TForm_xtgl_mrtx::showPage(int page) { tabs_->setCurrentIndex(page); }

// Builds the query for one page with today's date, hands it to the list and runs it. A change of
// tab passes 10 as limit, 查询 passes 0. A kv::Error is shown and the dialog stays usable.
void TForm_xtgl_mrtx::load(int page, int limit) {
    const QDate today = ctx_.session.clock().today();
    // Pages with an empty heading, the two stock lists and the insurance list, keep a blank label
    // that only fills the space before the buttons.
    if (*kPages[page].heading)
        captions_[page]->setText(QStringLiteral("[") + kv::fmt::date(today) + QStringLiteral("]") + QString::fromUtf8(kPages[page].heading));
    try {
        auto q = kv::ReminderRules::list(ctx_.session.conn(), kPages[page].page, today, limit);
        // The filter is taken out first: the next line moves the query into the grid, and q must
        // not be used after that.
        const kv::Filter f = q->filter();
        grids_[page]->setQuery(std::move(q));
        grids_[page]->run(f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, e.message());
    }
}

void TForm_xtgl_mrtx::queryStock(Page page) {
    // Only the list the user is looking at is queried again.
    if (tabs_->currentIndex() != int(page)) return;
    load(int(page), 0);
}

// Reached from the buttons, F1 and an activated row, so it repeats the conditions itself: a debt
// tab is open, its button is enabled, which stands for the right, and a row with a positive id is
// current. If one of them fails, nothing happens.
void TForm_xtgl_mrtx::resetDunningDate() {
    const int page = tabs_->currentIndex();
    if (page != int(Page::RepairDebt) && page != int(Page::SalesDebt)) return;
    if ((page == int(Page::RepairDebt) ? resetRepair_ : resetSales_)->isEnabled() == false) return;
    kv::ui::ListGrid* g = grids_[page];
    if (g->currentId() <= 0) return;
    const bool repair = page == int(Page::RepairDebt);
    // The dialog names the vehicle (column cphm) for a repair bill and the customer (column wldw)
    // for a sales bill, so the two lists have to supply those columns.
    const QString caption = repair ? QStringLiteral("设置车辆【") + g->currentText(QStringLiteral("cphm")) + QStringLiteral("】追款时间：")
                                   : QStringLiteral("设置客户【") + g->currentText(QStringLiteral("wldw")) + QStringLiteral("】追款时间：");
    TForm_yskjs_sj dialog(ctx_, repair ? kv::DunningRules::Bill::Repair : kv::DunningRules::Bill::Sales, g->currentId(), caption, this);
    dialog.exec();
}

void TForm_xtgl_mrtx::exportPage(Page page) {
    kv::ui::ListGrid* g = grids_[int(page)];
    // An empty list or a disabled button ends here, before a log entry is written for an export
    // that does not take place.
    if (g->rowCount() == 0 || !exports_[int(page)]->isEnabled()) return;
    try {
        // The log comes first: if it fails with a kv::Error, nothing is exported.
        kv::writeLog(ctx_.session, QString::fromUtf8(kPages[int(page)].exportLog));
        auto rows = g->allRows();
        kv::ui::ExportGridToExcel(this, *rows, QString::fromUtf8(kPages[int(page)].caption));
    } catch (const kv::Error& e) {
        kv::ui::error(this, e.message());
    }
}

// QDialog sends accept(), reject() and the close button of the window through done(), so the mark
// is set whichever way the dialog is closed. The main window may not be registered, hence the test
// of the pointer. The base call comes last because it hides the dialog and ends exec().
void TForm_xtgl_mrtx::done(int r) {
    if (auto* main = ctx_.windows.find<TForm_main>()) main->ReminderShown = QStringLiteral("1");
    QDialog::done(r);
}
