/*
 * Shows the vehicle list with its filter boxes and hands adding, editing and deleting to the base
 * class helpers. The constructor builds the boxes and commands, and filter() later turns their
 * contents into the query's conditions. The list switches between two queries of rules_:
 * listQuery(true) when it opens or reloads, listQuery(false) when the user searches. The switch
 * must come before the base class method that runs the query.
 */
#include "masterdata/khgl_clda.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "masterdata/khgl_clda_lrxg.h"
#include "shell/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace kv;

TForm_khgl_clda::TForm_khgl_clda(ui::AppContext& ctx, QWidget* parent)
    : FileList(ctx, parent, QStringLiteral("TForm_khgl_clda"), VehicleFileRules::kCaption, VehicleFileRules::kCaption),
      rules_(ctx.session) {
    grid()->view()->setObjectName(QStringLiteral("DBGridEh_cl"));
    grid()->setFrozenColumns(1);
    grid()->sortExcept({QStringLiteral("bxfrq")});  // the insurance date's title does not sort
    cphm_ = filterEdit(QStringLiteral("cphm"));
    khmc_ = filterEdit(QStringLiteral("khmc"));
    khdm_ = filterEdit(QStringLiteral("khdm"));
    lxr_ = filterEdit(QStringLiteral("lxr"));
    lxdh_ = filterEdit(QStringLiteral("lxdh"));
    khlb_ = ui::form::combo(QStringLiteral("khlb"), false, this);
    addFilterField(QStringLiteral("车牌号码"), cphm_);
    addFilterField(QStringLiteral("客户名称"), khmc_);
    addFilterField(QStringLiteral("保 单 号"), khdm_);
    addFilterField(QStringLiteral("联 系 人"), lxr_);
    addFilterField(QStringLiteral("联系电话"), lxdh_);
    addFilterField(QStringLiteral("客户类别"), khlb_);

    // The insurance dates: outside the Enter order, untouched by 取消.
    const QDate today = ctx.session.clock().today();
    // Builds one date box and the tick box that enables it. The tick is returned through the
    // reference, so the member is set before the connection is made. Its object name is the date's
    // name with a prefix: "vm_rq1" gives "C_vm_rq1".
    auto dateBox = [this](const char* name, const char* caption, QCheckBox*& tick) {
        auto* d = new ui::DateBox(QString::fromLatin1(name), this);
        d->setAccessibleName(QString::fromUtf8(caption));
        tick = new QCheckBox(QString::fromUtf8(caption), this);
        tick->setObjectName(QStringLiteral("C_") + QString::fromLatin1(name));
        connect(tick, &QCheckBox::toggled, d, &QWidget::setEnabled);
        return d;
    };
    from_ = dateBox("vm_rq1", "保险日期从", fromOn_);
    to_ = dateBox("vm_rq2", "保险日期至", toOn_);
    // addMonths stops at the end of a shorter month: on 31 May the start date becomes 30 April.
    from_->setDate(today.addMonths(-1));
    to_->setDate(today);
    fromOn_->setChecked(false);
    // A new tick box is already off, so unticking it emits no toggled signal and the date box must
    // be disabled by hand.
    from_->setEnabled(false);
    toOn_->setChecked(true);
    if (auto* form = findChild<QFormLayout*>()) {
        form->addRow(fromOn_, from_);
        form->addRow(toOn_, to_);
    }

    setupCommands(QStringLiteral("qx601"), QStringLiteral("qx602"), QStringLiteral("qx603"), QStringLiteral("qx604"),
                  QStringLiteral("qx605"));
    setQuery(rules_.listQuery(true));
    fillChoices(khlb_, [this] { return rules_.classes(); }, true);
    resize(1200, 620);
}

Filter TForm_khgl_clda::filter() const {
    VehicleFilter f;
    f.exact = exact();
    f.cphm = cphm_->text();
    f.khmc = khmc_->text();
    f.khdm = khdm_->text();
    f.khlb = khlb_->currentText();
    f.lxr = lxr_->text();
    f.lxdh = lxdh_->text();
    // A date limits the list only while its tick is on; otherwise that end of the range stays
    // unset.
    if (fromOn_->isChecked()) f.insuredFrom = from_->date();
    if (toOn_->isChecked()) f.insuredTo = to_->date();
    return VehicleFileRules::filter(f);
}

bool TForm_khgl_clda::filterTaken() {
    // Unticked boxes are passed as null, in step with filter(), which does not read them either.
    return ui::typedDatesTaken({fromOn_->isChecked() ? from_ : nullptr, toOn_->isChecked() ? to_ : nullptr});
}

void TForm_khgl_clda::reloadAll() {
    useQuery(rules_.listQuery(true));
    ListScreen::reloadAll();
}

void TForm_khgl_clda::query() {
    useQuery(rules_.listQuery(false));
    ListScreen::query();
    if (grid()->rowCount() == 0) khmc_->setFocus();
}

void TForm_khgl_clda::cancel() {
    ListScreen::cancel();
    khmc_->setFocus();
}

void TForm_khgl_clda::add() {
    TForm_khgl_clda_lrxg d(ctx_, this);
    // reloadAll is virtual, so this pointer reaches the override above and the new vehicle appears
    // under listQuery(true).
    addThrough(d, &ListScreen::reloadAll);
}

void TForm_khgl_clda::edit() {
    // The row is loaded again by its id, so the dialog starts from the stored record and not from
    // the grid's text.
    const auto r = currentRecord<VehicleRecord>([this](qint64 id) { return rules_.load(id); },
                                                QStringLiteral("该车辆已不存在（可能已被其他用户删除）！"));
    if (!r) return;
    TForm_khgl_clda_lrxg d(ctx_, this);
    editThrough(d, *r);
}

void TForm_khgl_clda::remove() {
    // The list follows at once, so the deleted vehicle does not stay on the screen.
    removeCurrentRow([this](qint64 id) { return rules_.remove(id); });
}
