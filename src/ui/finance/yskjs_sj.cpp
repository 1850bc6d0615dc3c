#include "finance/yskjs_sj.h"

#include "framework/messages.h"
#include "shell/session.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}
}  // namespace

TForm_yskjs_sj::TForm_yskjs_sj(kv::ui::AppContext& ctx, kv::DunningRules::Bill bill, qint64 id, const QString& caption,
                               QWidget* parent)
    : QDialog(parent), ctx_(ctx), bill_(bill), id_(id) {
    setObjectName(bill == kv::DunningRules::Bill::Sales ? QStringLiteral("TXs_yskjs_sj_Form") : QStringLiteral("TWx_yskjs_sj_Form"));
    setWindowTitle(QStringLiteral("设置追款时间"));
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("wldw"));
    oneDay_ = new QRadioButton(QStringLiteral("具体某一天："), this);
    range_ = new QRadioButton(QStringLiteral("某段日期从："), this);
    from_ = new QRadioButton(QStringLiteral("某日期以后："), this);
    day_ = dateEdit(this, "rq1");
    rangeFrom_ = dateEdit(this, "rq2");
    rangeTo_ = dateEdit(this, "rq3");
    fromDay_ = dateEdit(this, "rq4");
    auto* grid = new QGridLayout;
    grid->addWidget(oneDay_, 0, 0);
    grid->addWidget(day_, 0, 1);
    grid->addWidget(range_, 1, 0);
    grid->addWidget(rangeFrom_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2);
    grid->addWidget(rangeTo_, 1, 3);
    grid->addWidget(from_, 2, 0);
    grid->addWidget(fromDay_, 2, 1);
    auto* ok = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok->setObjectName(QStringLiteral("Btn_qd"));
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("Btn_qx"));
    connect(ok, &QPushButton::clicked, this, &TForm_yskjs_sj::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Today and tomorrow unless the bill has its dates already.
    const QDate today = ctx_.session.clock().today();
    const auto d = kv::DunningRules::load(ctx_.session, bill_, id_);
    const QDate first = d.first.isValid() ? d.first : today;
    const QDate second = d.second.isValid() ? d.second : today.addDays(1);
    for (QDateEdit* e : {day_, rangeFrom_, fromDay_}) e->setDate(first);
    rangeTo_->setDate(second);
    if (d.mode == 1) oneDay_->setChecked(true);
    if (d.mode == 2) range_->setChecked(true);
    if (d.mode == 3) from_->setChecked(true);
}

void TForm_yskjs_sj::confirm() {
    kv::DunningRules::Dates d;
    if (oneDay_->isChecked()) d = {1, day_->date(), {}};
    else if (range_->isChecked()) d = {2, rangeFrom_->date(), rangeTo_->date()};
    else if (from_->isChecked()) d = {3, fromDay_->date(), {}};
    const kv::Status s = kv::DunningRules::save(ctx_.session, bill_, id_, d);
    if (!s) {
        kv::ui::info(this, s.message());
        return;
    }
    kv::ui::info(this, QStringLiteral("\n设置追款时间成功，系统会自动提醒您追款！\n"));
    accept();
}
