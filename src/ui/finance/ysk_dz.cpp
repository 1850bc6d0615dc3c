/*
 * Shows one sales bill in four lists that are filled together. The constructor gives each list its
 * query without running it; the first show event calls load(), which runs all four with the same
 * filter on BillNo. The opener therefore has to set BillNo between constructing the dialog and
 * showing it. A number set later takes effect only with another call of load().
 */
#include "finance/ysk_dz.h"

#include "finance/statement.h"
#include "framework/historywindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "shell/session.h"

#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Puts two lists under one caption. `sizes` gives the starting heights, while the stretch factors
// 1 and 2 share out the height gained when the window grows, about two thirds of it to the lower
// list. Adding the lists to the splitter also makes it their parent in place of the dialog.
QWidget* panel(QWidget* parent, const QString& caption, QWidget* first, QWidget* second, QList<int> sizes) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(caption, w);
    title->setStyleSheet(QStringLiteral("color: #1f4e9c; font-weight: bold;"));
    l->addWidget(title);
    auto* split = new QSplitter(Qt::Vertical, w);
    split->addWidget(first);
    split->addWidget(second);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes(sizes);
    l->addWidget(split, 1);
    return w;
}

}  // namespace

TForm_ysk_dz::TForm_ysk_dz(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_ysk_dz"));
    setWindowTitle(QStringLiteral("销售财务对帐"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    const kv::finance::StatementRules r(ctx_.session);
    header_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xs"), QStringLiteral("销售单"), this);
    header_->setFrozenColumns(3);
    header_->setQuery(r.headerQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pj"), QStringLiteral("销售配件"), this);
    lines_->setQuery(r.linesQuery());
    returns_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_th"), QStringLiteral("退货单"), this);
    returns_->setQuery(r.returnsQuery());
    returnLines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_thpj"), QStringLiteral("退货配件"), this);
    returnLines_->setQuery(r.returnLinesQuery());
    for (kv::ui::ListGrid* g : {header_, lines_}) kv::ui::markReturnedRows(g);

    auto* split = new QSplitter(Qt::Vertical, this);
    // A bill has one header and few returns: the line lists get the room.
    split->addWidget(panel(split, QStringLiteral("[销售单]"), header_, lines_, {110, 250}));
    split->addWidget(panel(split, QStringLiteral("[退货单]"), returns_, returnLines_, {120, 150}));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({370, 270});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1100, 660);
}

void TForm_ysk_dz::load() {
    const kv::Filter f = kv::finance::StatementRules::ofBill(BillNo);
    try {
        // The lists run in this order and the first error ends the loop, so the lists after the
        // failing one are not run and the user sees one message instead of four.
        for (kv::ui::ListGrid* g : {header_, lines_, returns_, returnLines_}) g->run(f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_ysk_dz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    // Only the first show loads; showing the dialog again keeps the rows and the selection as they
    // are.
    shown_ = true;
    kv::ui::fitOnScreen(this);
    load();
}
