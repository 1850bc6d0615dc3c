/*
 * Records when the user wants to be reminded of an open bill: on one day, in a period, or from a
 * day on. The constructor builds the pickers and ends with load, which reads the stored setting
 * through DunningRules and fills pickers and radio buttons. confirm turns the checked choice into
 * a Dates value and hands it to DunningRules::save. A refused save names a box by its object name,
 * so the names set here are part of how the focus finds the box. The dialog is accepted only after
 * a successful save.
 */
#include "finance/yskjs_sj.h"

#include "framework/datebox.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// A picker named by what a user reads beside it (its radio button, or its label).
kv::ui::DateBox* dateEdit(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new kv::ui::DateBox(QLatin1String(name), parent);
    box->setAccessibleName(caption);
    return box;
}

// A picker's date for the rules: none while it shows no date (blank, or a stored text that is
// none), so that 确定 asks for one ("请选择追款日期！") instead of saving a date nobody chose.
QDate chosen(const kv::ui::DateBox* box) { return box->date(); }
}  // namespace

TForm_yskjs_sj::TForm_yskjs_sj(kv::ui::AppContext& ctx, kv::DunningRules::Bill bill, qint64 id, const QString& caption,
                               QWidget* parent)
    : QDialog(parent), ctx_(ctx), bill_(bill), id_(id) {
    setObjectName(bill == kv::DunningRules::Bill::Sales ? QStringLiteral("TXs_yskjs_sj_Form") : QStringLiteral("TWx_yskjs_sj_Form"));
    setWindowTitle(QStringLiteral("设置追款时间"));
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("wldw"));
    // The hidden box repeats the id as text. load keeps it in step with id_, and confirm saves
    // under id_, not under the text of this box.
    idBox_ = new QLineEdit(QString::number(id), this);
    idBox_->setObjectName(QStringLiteral("id"));
    idBox_->hide();

    auto* box = new QGroupBox(this);
    box->setStyleSheet(QStringLiteral("QGroupBox { background: white; }"));
    oneDay_ = new QRadioButton(QStringLiteral("具体某一天："), box);
    oneDay_->setObjectName(QStringLiteral("nd_sj_bs1"));
    range_ = new QRadioButton(QStringLiteral("某段日期从："), box);
    range_->setObjectName(QStringLiteral("nd_sj_bs2"));
    from_ = new QRadioButton(QStringLiteral("某日期以后："), box);
    from_->setObjectName(QStringLiteral("nd_sj_bs3"));
    // The explicit group gives load a handle, through oneDay_->group(), to suspend the exclusive
    // choice while it clears the buttons.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {oneDay_, range_, from_}) group->addButton(r);
    day_ = dateEdit(box, "nd_bs1_sj", QStringLiteral("具体某一天"));
    rangeFrom_ = dateEdit(box, "nd_bs2_sj1", QStringLiteral("某段日期从"));
    rangeTo_ = dateEdit(box, "nd_bs2_sj2", QStringLiteral("日期至"));
    fromDay_ = dateEdit(box, "nd_bs3_sj1", QStringLiteral("某日期以后"));
    auto* toLabel = new QLabel(QStringLiteral("日期至："), box);
    toLabel->setBuddy(rangeTo_);
    auto* grid = new QGridLayout(box);
    grid->addWidget(oneDay_, 0, 0);
    grid->addWidget(day_, 0, 1);
    grid->addWidget(range_, 1, 0);
    grid->addWidget(rangeFrom_, 1, 1);
    grid->addWidget(toLabel, 1, 2);
    grid->addWidget(rangeTo_, 1, 3);
    grid->addWidget(from_, 2, 0);
    grid->addWidget(fromDay_, 2, 1);
    grid->setColumnStretch(4, 1);

    auto* ok = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok->setObjectName(QStringLiteral("Btn_yskjs_1"));
    // Buttons in a QDialog are auto-default, so Enter in a field would press one of them. With
    // this off on both, Enter in a date field does not save or cancel through a default button.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("Btn_yskjs_2"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TForm_yskjs_sj::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({oneDay_, day_, range_, rangeFrom_, rangeTo_, from_, fromDay_, ok});
    // Comes last because load writes to idBox_, the four pickers and the radio buttons, which must
    // all exist by then.
    load(id);
}

void TForm_yskjs_sj::load(qint64 id) {
    id_ = id;
    idBox_->setText(QString::number(id));
    // A mode's pickers show the stored dates when that mode is stored, else today (and tomorrow);
    // a stored date that is no "yyyy-MM-dd" date (or none) shows as it stands.
    const QDate today = ctx_.session.clock().today();
    // d keeps its initial values when reading throws; after the message the dialog is still filled
    // from them and stays usable.
    kv::DunningRules::Dates d;
    try {
        d = kv::DunningRules::load(ctx_.session, bill_, id_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Only the pickers of the stored mode take stored text. With mode 2 stored as 3 May to 8 May
    // and today 10 May, the range shows 3 and 8 May, while the other two pickers show 10 May.
    // Without a stored range its end would show 11 May.
    const auto show = [](kv::ui::DateBox* box, bool storedMode, const QString& stored, const QDate& otherwise) {
        if (storedMode) box->setStored(stored);
        else box->setDate(otherwise);
    };
    show(day_, d.mode == 1, d.firstText, today);
    show(rangeFrom_, d.mode == 2, d.firstText, today);
    show(rangeTo_, d.mode == 2, d.secondText, today.addDays(1));
    show(fromDay_, d.mode == 3, d.firstText, today);
    QButtonGroup* group = oneDay_->group();
    group->setExclusive(false);  // lets every choice be cleared
    for (QRadioButton* r : {oneDay_, range_, from_}) r->setChecked(false);
    group->setExclusive(true);
    // A mode other than 1, 2 or 3 leaves all three choices clear, so nothing is preselected for
    // the user.
    if (d.mode == 1) oneDay_->setChecked(true);
    if (d.mode == 2) range_->setChecked(true);
    if (d.mode == 3) from_->setChecked(true);
}

void TForm_yskjs_sj::confirm() {
    // The pickers read: the chosen mode's, and 具体某一天 in every mode.
    if (!kv::ui::typedDatesTaken({day_, range_->isChecked() ? rangeFrom_ : nullptr, range_->isChecked() ? rangeTo_ : nullptr,
                                  from_->isChecked() ? fromDay_ : nullptr}))
        return;
    kv::DunningRules::Dates d;
    // The dates go on as picked: 1 March to 5 March becomes mode 2 with those two dates. Missing
    // dates and their order are not judged here; the status that save returns decides.
    if (oneDay_->isChecked()) d = {1, chosen(day_), {}, {}};
    else if (range_->isChecked()) d = {2, chosen(rangeFrom_), chosen(rangeTo_), {}};
    else if (from_->isChecked()) d = {3, chosen(fromDay_), {}, {}};
    d.oneDay = chosen(day_);  // a repair order's repayment date, in every mode
    kv::Status s;
    try {
        s = kv::DunningRules::save(ctx_.session, bill_, id_, d);
    } catch (const kv::Error& e) {
        // A thrown error becomes a status, so a refusal and a failure share the path below:
        // message, focus, dialog still open.
        s = e;
    }
    if (!s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        // The focus moves after the message has closed. A status without a field, or with a name
        // not found in this dialog, leaves the focus alone.
        if (QWidget* box = s.field().isEmpty() ? nullptr : findChild<QWidget*>(s.field())) box->setFocus();
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("\n设置追款时间成功，系统会自动提醒您追款！\n"));
    accept();
}
