#include "repair/wxgl_wxmm_xz.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/listgrid.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QGridLayout>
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
QString L(const char* s) { return QString::fromLatin1(s); }
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

CataloguePicker::CataloguePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant, const Items& items)
    : RepairPicker(ctx, parent, variant, U(variant.caption), RepairLineRules(ctx.session).catalogueQuery(variant.kind)), items_(items) {
    QPushButton* add = button("SpeedButton1", U(items.addCaption));
    connect(add, &QPushButton::clicked, this, &CataloguePicker::addItem);
    kv::ui::form::key(this, QKeySequence(Qt::Key_F5), [this] { addItem(); });
    finishLayout({add}, {});
}

QString CataloguePicker::priceKey() const {
    return grid_->currentText(v_.kind == LineKind::Labour ? QStringLiteral("wxxmmc") : QStringLiteral("qtxmmc"));
}

void CataloguePicker::choose() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    auto t = [this](const char* f) { return grid_->currentText(L(f)); };
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), vmDh_->text()}, {QStringLiteral("kdd_bs"), kddBs_->text()}, {QStringLiteral("cphm"), cphm_->text()}};
    if (v_.kind == LineKind::Labour) {
        args.texts.insert(QStringLiteral("wxxmbm"), t("wxxmbm"));
        args.texts.insert(QStringLiteral("wxxmmc"), t("wxxmmc"));
        args.texts.insert(QStringLiteral("wxxmmc_ty"), t("wxxmmc_ty"));
        args.texts.insert(QStringLiteral("bzgs"), t("bzgs"));
        args.texts.insert(QStringLiteral("gsf"), kv::Money::parseOr(t("gsf")).text());
        args.texts.insert(QStringLiteral("kdgs"), kv::Money::parseOr(t("gsf")).text());
        args.texts.insert(QStringLiteral("tcbl"), t("tcbl"));
    } else {
        args.texts.insert(QStringLiteral("qtxmdm"), t("qtxmbm"));
        args.texts.insert(QStringLiteral("qtxmmc"), t("qtxmmc"));
        args.texts.insert(QStringLiteral("qtxmmc_ty"), t("qtxmmc_ty"));
        args.texts.insert(QStringLiteral("je"), kv::Money::parseOr(t("je")).text());
        args.texts.insert(QStringLiteral("kdje"), kv::Money::parseOr(t("je")).text());
    }
    kv::ui::openModalScreen(ctx_, this, L(items_.dialog), args, U(v_.caption));
    followRow();
}

void CataloguePicker::addItem() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("xz_bs"), L(items_.addMode));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_jbxx_wxsjdy"), args, QStringLiteral("维修数据定义"));
}

TForm_wxgl_wxmm_xz::TForm_wxgl_wxmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_wxmm_xz", "选择[维修项目]", LineKind::Labour, "wxxmbm", "维修项目代码", "wxxmmc", "维修项目名称",
                       "DBGridEh_wxxm", "L_scje", "上次金额：￥", "xpBitBtn4", QSize(680, 440), false},
                      {"新增维修项目(F5)", "1", "TForm_wxgl_wxxm_kd"}) {}

TForm_wxgl_qtmm_xz::TForm_wxgl_qtmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_qtmm_xz", "选择[其它项目]", LineKind::Other, "qtxmbm", "其它项目代码", "qtxmmc", "其它项目名称",
                       "DBGridEh_qtxm", "L_scje", "上次金额：￥", "xpBitBtn4", QSize(680, 440), false},
                      {"新增其它项目(F5)", "2", "TForm_wxgl_qtxm_kd"}) {}
