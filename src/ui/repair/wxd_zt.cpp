/*
 * Lets the user pick one of two numbering series for a new repair order, reserves a number in it
 * and opens the order window on that number. The dialog fills itself from NumberingSet when first
 * shown. On confirm() it hands the choice back to NumberingSet, checks the chosen date, reserves
 * the number and passes it with both dates to openRepairOrder(), which creates the window through
 * the screen registry. The radio buttons and date boxes carry the state between these steps.
 */
#include "repair/wxd_zt.h"

#include "db/error.h"
#include "framework/datebox.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "repair/numberingset.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kv::ui {

// Returns null when the registry creates no window for the class name, and then nothing is
// registered or shown.
QWidget* openRepairOrder(AppContext& ctx, QWidget* parent, const QString& number, bool seriesOne, const QString& date1,
                         const QString& date2) {
    ScreenArgs args;
    args.docNumber = number;
    args.docNumberBox = QStringLiteral("wxdh");
    args.texts = {{QStringLiteral("wx_rq1"), date1}, {QStringLiteral("wx_rq2"), date2},
                  {QStringLiteral("R_zt1"), seriesOne ? QStringLiteral("1") : QStringLiteral("0")}};
    QWidget* w = ctx.screens.create(QStringLiteral("TForm_wxgl_wxd"), ctx, parent, args);
    if (!w) return nullptr;
    applyScreenArgs(w, args);
    w->setWindowFlag(Qt::Window, true);  // beside the main window, above it
    // The window deletes itself on close, so the returned pointer is good only until then.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.windows.add(w, WindowRegistry::Kind::Document);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace kv::ui

TForm_wxd_zt::TForm_wxd_zt(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_wxd_zt"));
    setWindowTitle(QStringLiteral("维修单开单"));
    series1_ = new QRadioButton(QStringLiteral("第一套单"), this);
    series1_->setObjectName(QStringLiteral("R_zt1"));
    series1_->setChecked(true);
    series2_ = new QRadioButton(QStringLiteral("第二套单"), this);
    series2_->setObjectName(QStringLiteral("R_zt2"));
    // showEvent() reaches this group through series1_->group() to lift its exclusivity, so both
    // buttons must stay in it.
    auto* group = new QButtonGroup(this);
    group->addButton(series1_);
    group->addButton(series2_);
    auto prefixBox = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    prefix1_ = prefixBox("wx_qz1");
    prefix2_ = prefixBox("wx_qz2");
    date1_ = new kv::ui::DateBox(QStringLiteral("wx_rq1"), this);
    date2_ = new kv::ui::DateBox(QStringLiteral("wx_rq2"), this);
    auto* g = new QGridLayout;
    auto place = [&](int row, QRadioButton* r, QLineEdit* prefix, kv::ui::DateBox* date) {
        g->addWidget(r, row, 0);
        auto* pl = new QLabel(QStringLiteral("前缀："), this);
        pl->setBuddy(prefix);
        g->addWidget(pl, row, 1);
        g->addWidget(prefix, row, 2);
        auto* dl = new QLabel(QStringLiteral("日期："), this);
        dl->setBuddy(date);
        g->addWidget(dl, row, 3);
        g->addWidget(date, row, 4);
    };
    place(0, series1_, prefix1_, date1_);
    place(1, series2_, prefix2_, date2_);
    auto* ok = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok->setObjectName(QStringLiteral("xpBitBtn1"));
    // Otherwise Enter in a date box could press a button of the dialog.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("xpBitBtn2"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    f1->setContext(Qt::WindowShortcut);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);
}

// Only the first show reads the setup; a later one keeps what the user has entered. If setup()
// throws, no box has been touched yet, so the first series stays ticked and both stay enabled.
void TForm_wxd_zt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        const kv::repair::SeriesSetup s = kv::repair::NumberingSet(ctx_.session).setup();
        prefix1_->setText(s.prefix1);
        prefix2_->setText(s.prefix2);
        series1_->setEnabled(s.enabled1);
        date1_->setEnabled(s.enabled1);
        series2_->setEnabled(s.enabled2);
        date2_->setEnabled(s.enabled2);
        // Both may end up unticked (a series switched off is never ticked): an exclusive group
        // would keep its ticked button, so it lets go while the choice is set.
        QButtonGroup* group = series1_->group();
        group->setExclusive(false);
        series1_->setChecked(s.ticked1);
        series2_->setChecked(s.ticked2);
        group->setExclusive(true);
        date1_->setStored(s.date1);
        date2_->setStored(s.date2);
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // With nothing ticked the focus goes to the first date if that series is enabled, otherwise to
    // the second.
    if (series2_->isChecked() || !date1_->isEnabled()) date2_->setFocus();
    else date1_->setFocus();
}

// Each early return leaves the dialog open for another try; it is accepted only after a number has
// been reserved.
QWidget* TForm_wxd_zt::confirm() {
    kv::repair::NumberingSet ns(ctx_.session);
    // From here this flag selects date box, prefix and field name together, and the three must
    // belong to the same series.
    const bool one = ns.usesSeriesOne(series1_->isChecked());
    // What the boxes show: a date as "yyyy-MM-dd", whatever form it was typed in.
    const QString d1 = date1_->storedText().trimmed(), d2 = date2_->storedText().trimmed();
    QString number;
    try {
        // The choice is handed over before the date is checked, so this happens even when the date
        // is then refused. Both dates go in, but only the chosen series' box is checked: with the
        // first series in use, a bad text in wx_rq2 does not stop the order.
        ns.remember(one, series2_->isChecked(), d1, d2);
        // A typed text that is no date makes no number: it is refused by name, as it stands.
        if (!kv::ui::typedDatesTaken({one ? date1_ : date2_})) return nullptr;
        // The last argument is the object name of the date box used, the same kind of name the
        // handler below looks up from the error's field() to set the focus.
        number = ns.reserve(ns.prefix(one), one ? d1 : d2, one ? QStringLiteral("wx_rq1") : QStringLiteral("wx_rq2"));
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
        if (!e.field().isEmpty())
            if (QWidget* f = findChild<QWidget*>(e.field())) f->setFocus();
        return nullptr;
    }
    // The parent is the dialog's own parent, not the dialog, because a child window would be
    // destroyed together with it.
    opened_ = kv::ui::openRepairOrder(ctx_, parentWidget(), number, one, d1, d2);
    accept();
    return opened_;
}
