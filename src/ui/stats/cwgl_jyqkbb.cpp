/*
 * Builds a fixed panel of captioned amounts and fills it from one OperatingStatementRules
 * computation over the two dates. The constructor registers each value label in values_ under its
 * object name, and compute() finds the labels again by the same names. The first show sets the
 * dates to the last month and computes; after that the button and F1 call compute() again. A
 * failed computation blanks all the amounts.
 */
#include "stats/cwgl_jyqkbb.h"

#include "db/error.h"
#include "framework/datefield.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using kv::stats::OperatingFigures;
using kv::stats::OperatingStatementRules;

TForm_cwgl_jyqkbb::TForm_cwgl_jyqkbb(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_cwgl_jyqkbb"));
    setWindowTitle(QStringLiteral("经营情况报表"));
    // The flags are listed in full, so the window gets a close button but no minimize or maximize
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), this);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), this);
    auto* fromLabel = new QLabel(QStringLiteral("统计日期从："), this);
    fromLabel->setBuddy(from_->edit());
    auto* toLabel = new QLabel(QStringLiteral("至："), this);
    toLabel->setBuddy(to_->edit());
    compute_ = new QPushButton(QStringLiteral("统计"), this);
    compute_->setObjectName(QStringLiteral("BitBtn1"));
    compute_->setToolTip(QStringLiteral("统计：F1"));
    // In a QDialog a button is auto-default, and Enter in a date field would press it.
    compute_->setAutoDefault(false);
    connect(compute_, &QPushButton::clicked, this, &TForm_cwgl_jyqkbb::compute);
    auto* dates = new QHBoxLayout;
    dates->addWidget(fromLabel);
    dates->addWidget(from_);
    dates->addWidget(toLabel);
    dates->addWidget(to_);
    dates->addStretch();
    dates->addWidget(compute_);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(12);
    int row = 0;
    // Both helpers capture row by reference and write to the current grid row, so each ++row below
    // starts a new line. A heading spans two columns, a caption and its value; the left half uses
    // columns 0 and 1, the right half 2 and 3.
    const auto heading = [&](const char* text, const QColor& color, int column) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
        grid->addWidget(l, row, column, 1, 2);
    };
    const auto amount = [&](const char* caption, const char* name, int column) {
        auto* c = new QLabel(QString::fromUtf8(caption), panel);
        auto* v = new QLabel(QStringLiteral("￥0.00"), panel);
        v->setObjectName(QString::fromLatin1(name));
        v->setStyleSheet(QStringLiteral("color: red;"));
        v->setMinimumWidth(110);
        c->setBuddy(v);
        grid->addWidget(c, row, column, Qt::AlignRight);
        grid->addWidget(v, row, column + 1);
        // The object name is the key compute() uses, so renaming a label here means renaming it
        // there too.
        values_.insert(v->objectName(), v);
    };
    const QColor navy(0, 0, 128);
    heading("【销售情况】", navy, 0);
    heading("【销售成本】", navy, 2);
    ++row;
    amount("销售总金额：", "L_xszje", 0);
    amount("销售成本：", "Lxs_zje", 2);
    ++row;
    amount("退货总金额：", "L_thzje", 0);
    amount("退货成本：", "L_thcbj", 2);
    ++row;
    heading("【销售利润】", navy, 0);
    heading("【销售纯利润】", navy, 2);
    ++row;
    amount("销售利润：", "Lxs_lr", 0);
    amount("销售纯利润：", "Lxs_clr", 2);
    ++row;
    heading("【进货情况】", navy, 0);
    heading("【入库纯支出】", navy, 2);
    ++row;
    amount("入库总金额：", "L_rkzje", 0);
    amount("入库纯支出：", "Lrk_czc", 2);
    ++row;
    amount("退货总金额：", "L_rkthzje", 0);
    ++row;
    heading("【其它收支】", navy, 0);
    ++row;
    amount("其它收入额：", "Label10", 0);
    amount("员工工资额：", "L_yggzje", 2);
    ++row;
    amount("固定资产额：", "L_gdzcje", 0);
    amount("其它支出额：", "L_qtzcje", 2);
    ++row;
    heading("【总纯利润】", QColor(Qt::blue), 0);
    ++row;
    amount("总纯利润：", "Label18", 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(panel);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TForm_cwgl_jyqkbb::compute);
    // The layout's own size is kept but widened to at least 560: a hint of 480 by 400 would give
    // 560 by 400. The 0 leaves the height to the hint.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

void TForm_cwgl_jyqkbb::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event also comes when a hidden window is shown again; the dates typed and the figures
    // are then kept.
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    // addMonths keeps to the days of the target month: on 31 March the period starts on the last
    // day of February.
    from_->set(today.addMonths(-1), true);
    to_->set(today, true);
    compute();
}

// Both dates must be readable before anything else happens; if one is refused, nothing is logged
// and the figures on the panel stay as they are.
void TForm_cwgl_jyqkbb::compute() {
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    try {
        const OperatingStatementRules rules(ctx_.session);
        // The log row comes before the computation, so a computation that fails has still been
        // logged. A kv::Error from the log itself stops the computation.
        rules.log();
        const OperatingFigures f = rules.compute(from_->value(), to_->value());
        // All amounts, the derived profits included, are formed before the first label changes.
        // Each name must be one registered through amount() in the constructor, since
        // values_.value() gives a null pointer for an unknown name and setText would be called on
        // it.
        const std::pair<const char*, kv::Money> shown[] = {
            {"L_xszje", f.sales},          {"Lxs_zje", f.salesCost},       {"Lxs_lr", f.salesProfit()},
            {"L_thzje", f.returns},        {"L_thcbj", f.returnCost},      {"Lxs_clr", f.netSalesProfit()},
            {"L_rkzje", f.stockIn},        {"L_rkthzje", f.stockInReturns}, {"Lrk_czc", f.netPurchase()},
            {"Label10", f.otherIncome},    {"L_yggzje", f.wages},          {"L_gdzcje", f.fixedAssets},
            {"L_qtzcje", f.otherExpenses}, {"Label18", f.netProfit()}};
        for (const auto& [name, m] : shown) values_.value(QString::fromLatin1(name))->setText(OperatingStatementRules::label(m));
    } catch (const kv::Error& ex) {
        // Figures that cannot be formed show none, never those of the dates before.
        for (QLabel* l : std::as_const(values_)) l->clear();
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
}
