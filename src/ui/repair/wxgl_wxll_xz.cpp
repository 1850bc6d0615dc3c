#include "repair/wxgl_wxll_xz.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using kv::repair::LineKind;
using kv::repair::RepairLineRules;

namespace {
// Grid columns (1-based after the hidden id): 车型 3, 产地 4, 单位 5, 数量 6, 进货单价 8, 批发价 9, 调拨价 10.
constexpr int kQuantityColumns[] = {3, 4, 5, 6};
constexpr int kPriceColumns[] = {8, 9, 10};
}  // namespace

TForm_wxgl_wxll_xz::TForm_wxgl_wxll_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairPicker(ctx, parent,
                   {"TForm_wxgl_wxll_xz", "选择[维修配件]", LineKind::Parts, "ljdh", "零件编码", "ljmc", "零件名称", "DBGridEh_pj",
                    "L_scxsdj", "上次销售单价：￥", "Btn_close", QSize(900, 480), true},
                   QStringLiteral("库存配件"), RepairLineRules(ctx.session).stockQuery()) {
    auto* label3 = new QLabel(QStringLiteral("库存中没有配件，可以走“急件”"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    openClose_ = kv::ui::form::hiddenEdit(QStringLiteral("open_close"), this, QStringLiteral("0"));
    QPushButton* urgent = button("xpBitBtn4", QStringLiteral("急件(F6)"));
    QPushButton* refresh = button("BitBtn_kcsx", QStringLiteral("库存刷新"));
    refresh->hide();
    connect(urgent, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::urgentPart);
    connect(refresh, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::refreshStock);
    kv::ui::form::key(this, QKeySequence(Qt::Key_F6), [this] { urgentPart(); });
    grid_->view()->installEventFilter(this);
    finishLayout({label3}, {urgent});
}

QString TForm_wxgl_wxll_xz::priceKey() const { return QString::number(grid_->currentId()); }

void TForm_wxgl_wxll_xz::refreshStock() {
    if (grid_->rowCount() == 0) return;
    try {
        grid_->refreshKeepPosition();
        applyColumns();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_wxgl_wxll_xz::swapColumns() {
    openClose_->setText(openClose_->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
    applyColumns();
}

void TForm_wxgl_wxll_xz::applyColumns() {
    const bool prices = openClose_->text() == QStringLiteral("1");
    for (int c : kQuantityColumns) grid_->view()->setColumnHidden(c, prices);
    for (int c : kPriceColumns) grid_->view()->setColumnHidden(c, !prices);
}

void TForm_wxgl_wxll_xz::choose() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    // The stock row as it is stored now: a price that is no number opens no dialog.
    kv::repair::DialogFields offer;
    try {
        offer = RepairLineRules(ctx_.session).stockOffer(grid_->currentId(), vmDh_->text(), kddBs_->text());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts = offer;
    args.texts.insert(QStringLiteral("vm_dh"), vmDh_->text());
    args.texts.insert(QStringLiteral("kdd_bs"), kddBs_->text());
    args.texts.insert(QStringLiteral("cphm"), cphm_->text());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxll_kd"), args, QStringLiteral("维修配件－开单"));
    followRow();
}

void TForm_wxgl_wxll_xz::urgentPart() {
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), vmDh_->text()}, {QStringLiteral("kdd_bs"), kddBs_->text()}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxll_jj"), args, QStringLiteral("维修领料－急件"));
}

bool TForm_wxgl_wxll_xz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && kv::ui::form::isKey(event, Qt::Key_Space)) {
        swapColumns();
        return true;
    }
    return RepairPicker::eventFilter(watched, event);
}
