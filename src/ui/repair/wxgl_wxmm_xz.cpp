/*
 * Lets the user pick labour or other items from a catalogue and add them to the open repair
 * document one after another. choose reads the selected item afresh from the database, adds the
 * opener's document number, mode and plate, and opens the matching line dialog on top of the
 * picker. addItem opens the data definition screen for a missing item. The two subclasses differ
 * in their constants alone, and v_.kind decides the query and the price field.
 */
#include "repair/wxgl_wxmm_xz.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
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
    // The current row's item name is the key for the last-price hint, and the column holding it
    // differs between the two catalogues.
    return grid_->currentText(v_.kind == LineKind::Labour ? QStringLiteral("wxxmmc") : QStringLiteral("qtxmmc"));
}

void CataloguePicker::choose() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    // The item as it is stored now: an amount that is no number opens no dialog.
    std::optional<kv::repair::DialogFields> offer;
    // A failure while reading the item is shown and ends the choice; offer would otherwise be used
    // unset further down.
    try {
        offer = kv::repair::RepairLineRules(ctx_.session).catalogueOffer(v_.kind, grid_->currentId());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!offer) return;  // deleted meanwhile
    kv::ui::ScreenArgs args;
    args.texts = *offer;
    // The keys are the object names of the line dialog's hidden boxes, so they must match the
    // names created there.
    args.texts.insert(QStringLiteral("vm_dh"), vmDh_->text());
    args.texts.insert(QStringLiteral("kdd_bs"), kddBs_->text());
    args.texts.insert(QStringLiteral("cphm"), cphm_->text());
    kv::ui::openModalScreen(ctx_, this, L(items_.dialog), args, U(v_.caption));
    followRow();
}

void CataloguePicker::addItem() {
    kv::ui::ScreenArgs args;
    // xz_bs tells the definition screen which catalogue the user came from: "1" for labour, "2"
    // for other items.
    args.texts.insert(QStringLiteral("xz_bs"), L(items_.addMode));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_jbxx_wxsjdy"), args, QStringLiteral("维修数据定义"));
}

TForm_wxgl_wxmm_xz::TForm_wxgl_wxmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_wxmm_xz", "选择[维修项目]", LineKind::Labour, "wxxmbm", "维修项目代码", "wxxmmc", "维修项目名称",
                       "DBGridEh_wxxm", "L_scje", "上次金额：￥", "xpBitBtn4", QSize(680, 440), false},
                      {"新增维修项目(F5)", "1", "TForm_wxgl_wxxm_kd"}) {}

// This variant spells the code field qtxmbm, whereas the dialog it opens names its code box
// qtxmdm; keep the two apart when renaming.
TForm_wxgl_qtmm_xz::TForm_wxgl_qtmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_qtmm_xz", "选择[其它项目]", LineKind::Other, "qtxmbm", "其它项目代码", "qtxmmc", "其它项目名称",
                       "DBGridEh_qtxm", "L_scje", "上次金额：￥", "xpBitBtn4", QSize(680, 440), false},
                      {"新增其它项目(F5)", "2", "TForm_wxgl_qtxm_kd"}) {}
