/*
 * Takes the columns, sort order and title for a printed stock list, whose rows come from the
 * search given to setSelection. That call has to come before the dialog is shown, because the
 * first showEvent forms the summary from the search and confirm prints nothing without one.
 * confirm reads the rows and their totals anew, so the summary and the printed totals are two
 * separate readings. The dialog is accepted after the preview has returned without an error.
 */
#include "inventory/kc_dy_sel.h"

#include "framework/messages.h"
#include "framework/forms.h"
#include "layouts/inventory/inventoryprints.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

namespace {

// The sort choices and their columns.
const std::pair<const char*, const char*> kOrders[] = {{"零件编码", "ljdh"}, {"零件名称", "ljmc"}, {"车型", "cx"},
                                                       {"产地", "cd"},       {"数量", "kcsl"},     {"单位", "dw"},
                                                       {"进货单价", "ckjj"}, {"零售单价", "lsjg"}, {"货位", "kw"},
                                                       {"ID", "id"}};
// The two arrays run in parallel, and the same index finds the check box in columns_ and the entry
// in StockListPrint::shown. Reordering them changes which printed column a box controls.
const char* const kColumns[] = {"零件编码", "零件名称", "车型", "产地", "数量", "单位", "进货单价", "零售单价", "货位"};
const char* const kColumnNames[] = {"C_ljdh", "C_ljmc", "C_cx", "C_cd", "C_kcsl", "C_dw", "C_ckjj", "C_lsjg", "C_kw"};

}  // namespace

TForm_kc_dy_sel::TForm_kc_dy_sel(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_kc_dy_sel"));
    setWindowTitle(QStringLiteral("库存打印选项"));
    title_ = form::edit(QStringLiteral("dy_title"), this);
    sql_ = form::hiddenEdit(QStringLiteral("sql_cx"), this);
    auto* titleRow = new QFormLayout;
    titleRow->addRow(QStringLiteral("打印标题"), title_);

    auto* items = new QGroupBox(QStringLiteral("选择打印项目"), this);
    auto* grid = new QGridLayout(items);
    for (int i = 0; i < 9; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kColumns[i]), items);
        c->setObjectName(QString::fromLatin1(kColumnNames[i]));
        c->setChecked(true);
        // Three boxes to a row: index 4 (数量) lands in row 1, column 1.
        grid->addWidget(c, i / 3, i % 3);
        columns_ << c;
    }

    auto* order = new QGroupBox(QStringLiteral("打印方式"), this);
    auto* orderForm = new QFormLayout(order);
    field_ = form::combo(QStringLiteral("C_zd"), false, order);
    // The column name travels as item data, and confirm sorts by that, so a caption can change
    // without touching the sort.
    for (const auto& [caption, column] : kOrders) field_->addItem(QString::fromUtf8(caption), QString::fromLatin1(column));
    direction_ = form::combo(QStringLiteral("C_sort"), false, order);
    // The order matters: confirm takes index 1 as descending.
    direction_->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    orderForm->addRow(QStringLiteral("排序字段"), field_);
    orderForm->addRow(QStringLiteral("排序方式"), direction_);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_hj"));

    QPushButton* ok = form::button(QStringLiteral("Btn_sav"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("Btn_close"), QStringLiteral("取消(F4)"), this);
    QPushButton* quit = form::button(QStringLiteral("tc"), QStringLiteral("退出(Esc)"), this);
    connect(ok, &QPushButton::clicked, this, &TForm_kc_dy_sel::confirm);
    connect(cancel, &QPushButton::clicked, this, &TForm_kc_dy_sel::resetOrder);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(items);
    layout->addWidget(order);
    layout->addWidget(summary_);
    layout->addLayout(buttons);

    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { resetOrder(); });
    // Has to follow the filling of both combo boxes, since an index set on an empty one selects
    // nothing.
    resetOrder();
    resize(420, 360);
}

void TForm_kc_dy_sel::setSelection(const StockSearch& search, const QDate& from, bool fromTicked, const QDate& to, bool toTicked) {
    selection_ = search;
    from_ = from;
    to_ = to;
    fromTicked_ = fromTicked;
    toTicked_ = toTicked;
    // The hidden box holds the condition as text; the totals and rows are built from selection_
    // instead.
    sql_->setText(stockFilter(search).where());
}

// Title and ticked columns are left as they are.
void TForm_kc_dy_sel::resetOrder() {
    // Ascending part names, as the list is read on the shelf.
    field_->setCurrentIndex(1);
    direction_->setCurrentIndex(0);
}

void TForm_kc_dy_sel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog shown again keeps its title and the summary of its first showing.
    if (shown_) return;
    shown_ = true;
    title_->setText(ctx_.session.settings().qyxx.qymc + QStringLiteral("库存清单"));
    // The totals of the selection as it is now (the whole stock without one); totals that cannot be
    // formed show no figures.
    try {
        const StockSearch s = selection_ ? *selection_ : StockSearch();
        totals_ = StockQueryRules(ctx_.session).totals(stockFilter(s));
        // The first arg fills %1 and the second fills %2 to %5 in one pass, so no inserted figure
        // is searched for place markers again.
        summary_->setText(QStringLiteral("品种：%1    总数量：%2    总成本：￥%3    总销售额：￥%4    利润：￥%5")
                              .arg(totals_.rows)
                              .arg(totals_.quantity.text(), totals_.purchase.fixed(2), totals_.sales.fixed(2), totals_.margin().fixed(2)));
    } catch (const kv::Error& err) {
        totals_ = {};
        // Tells totals that could not be formed from a true zero.
        totals_.known = false;
        summary_->clear();
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    title_->setFocus();
}

void TForm_kc_dy_sel::confirm() {
    bool any = false;
    for (QCheckBox* c : columns_) any = any || c->isChecked();
    if (!any) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("至少要选择一个打印项目！"));
        return;
    }
    // The whole-stock default of showEvent serves the summary alone: without a selection nothing
    // is printed and the dialog stays open.
    if (!selection_) return;
    try {
        StockQueryRules rules(ctx_.session);
        kv::report::StockListPrint p;
        p.title = title_->text();
        p.printDate = QStringLiteral("打印日期:") + kv::fmt::date(ctx_.session.clock().today());
        // Two ticks give a range, one tick gives that date by itself, and no tick leaves the line
        // unset.
        if (fromTicked_ && toTicked_)
            p.dateLine = QStringLiteral("入库日期: 从 ") + kv::fmt::date(from_) + QStringLiteral(" 至 ") + kv::fmt::date(to_);
        else if (fromTicked_)
            p.dateLine = QStringLiteral("入库日期: ") + kv::fmt::date(from_);
        else if (toTicked_)
            p.dateLine = QStringLiteral("入库日期: ") + kv::fmt::date(to_);
        // columns_ holds the nine boxes made in the constructor, so ColumnCount must not exceed
        // nine.
        for (int i = 0; i < kv::report::StockListPrint::ColumnCount; ++i) p.shown[std::size_t(i)] = columns_[i]->isChecked();
        // The totals of the rows printed, read with them: never those of the dialog's opening, nor
        // 0 for totals that could not be formed.
        p.rows = rules.listRows(stockFilter(*selection_), field_->currentData().toString(), direction_->currentIndex() == 1, &p.totals);
        const kv::report::Document doc = kv::report::stockListDocument(p);
        rules.log(QStringLiteral("打印"));  // a refused print is no print
        kv::ui::showPreview(this, doc, QStringLiteral("库存清单"));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        // After a failure the dialog stays open with its choices, so the print can be tried again.
        return;
    }
    accept();
}
