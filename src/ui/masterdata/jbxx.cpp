/*
 * Shows one finance register as a filtered list; the RegisterKind given to the constructor decides
 * the filter boxes, the rights, the grid's name and the dialog. The constructor builds the
 * filters, replaces the print handler and sets the query, which first runs in showEvent().
 * filter() turns the boxes into a search for rules_. add() and edit() run a modal dialog whose
 * signals bring the list up to date. Only the wage page has month_ and year_, and only the other
 * pages have name_, so code touching them checks the kind or the pointer first.
 */
#include "masterdata/jbxx.h"

#include "framework/forms.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "masterdata/jbxx_lrxg.h"
#include "shell/session.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>

using kv::RegisterKind;

TForm_jbxx::TForm_jbxx(kv::ui::AppContext& ctx, QWidget* parent, RegisterKind kind)
    : FileList(ctx, parent, QStringLiteral("TForm_jbxx"), kv::registerVariant(kind).caption, kv::registerVariant(kind).caption),
      rules_(ctx.session, kind) {
    const kv::RegisterVariant& v = rules_.variant();
    grid()->view()->setObjectName(v.gridName);
    const auto combo = [this](const char* name) { return kv::ui::form::combo(QString::fromLatin1(name), true, this); };
    const auto edit = [this](const char* name) { return filterEdit(QString::fromLatin1(name)); };
    switch (kind) {
        case RegisterKind::Wages:
            people_ = combo("xm");
            // The 1 here and the 1980 below last only until resetPeriod() runs at the end of the
            // constructor.
            month_ = new kv::ui::WholeNumberBox(QStringLiteral("gcffyf"), 1, 12, 1, this);
            year_ = new kv::ui::WholeNumberBox(QStringLiteral("gcffnf"), 1980, 2200, 1980, this);
            addFilterField(QStringLiteral("姓    名"), people_);
            addFilterField(QStringLiteral("月    份"), month_);
            addFilterField(QStringLiteral("年    份"), year_);
            break;
        case RegisterKind::FixedAssets:
            name_ = edit("zcmc");
            people_ = combo("cgr");
            addFilterField(QStringLiteral("资产名称"), name_);
            addFilterField(QStringLiteral("采 购 人"), people_);
            break;
        case RegisterKind::OtherExpenses:
            name_ = edit("zcmc1");
            people_ = combo("jbr1");
            addFilterField(QStringLiteral("支出名称"), name_);
            addFilterField(QStringLiteral("经 办 人"), people_);
            break;
        case RegisterKind::OtherIncome:
            name_ = edit("srmc");
            people_ = combo("jbr2");
            addFilterField(QStringLiteral("收入名称"), name_);
            addFilterField(QStringLiteral("经 办 人"), people_);
            break;
    }
    // The registers match by "contains" only: no exact / fuzzy choice.
    for (const char* r : {"R_jq", "R_mh"})
        if (auto* b = findChild<QRadioButton*>(QString::fromLatin1(r))) b->hide();

    setupCommands(v.addRight, v.editRight, v.deleteRight, v.printRight, v.exportRight);
    // 打印 of this screen: the wage page prints only a list with rows.
    QAction* print = command(QStringLiteral("print"));
    // Drops what setupCommands() connected from this action to the screen, so that one press runs
    // printList() alone.
    disconnect(print, &QAction::triggered, this, nullptr);
    connect(print, &QAction::triggered, this, &TForm_jbxx::printList);

    // The hidden refresh the dialogs press after an edit: the same query, the same row.
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    // edit() finds the button by this name after a change; under another name the click would be
    // skipped silently and the list would keep the old values.
    refresh->setObjectName(v.refreshButton);
    refresh->hide();
    connect(refresh, &QPushButton::clicked, this, &TForm_jbxx::refreshKeepPosition);

    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { filterFields().first()->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { filterFields().last()->setFocus(); });
    // Home and End win over the editing keys of the filter boxes.
    for (QWidget* w : filterFields()) {
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->installEventFilter(this);
    }

    // The query has to be in place before the window is shown, because showEvent() runs it.
    setQuery(rules_.listQuery());
    // The wages and the fixed assets keep their first column (the name) in view sideways.
    if (kind == RegisterKind::Wages || kind == RegisterKind::FixedAssets) grid()->setFrozenColumns(1);
    fillChoices(people_, [this] { return rules_.people(); });
    resetPeriod();
    resize(kind == RegisterKind::Wages ? 1040 : 960, 600);
}

bool TForm_jbxx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Home || key == Qt::Key_End) && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            // Qt sends ShortcutOverride before it looks for a shortcut, and a line edit accepts it
            // for Home and End to move its cursor. Ignoring the event and ending it here lets the
            // two shortcuts fire. With a modifier the event passes on, so Shift+Home still selects
            // text.
            event->ignore();
            return true;
        }
    }
    return ListScreen::eventFilter(watched, event);
}

void TForm_jbxx::resetPeriod() {
    // year_ is made together with month_, so this one check covers both.
    if (!month_) return;
    // The date is read once, so month and year belong to the same day even around midnight at New
    // Year. On 15 March 2024 the boxes get 3 and 2024. The fallbacks move only here: a screen left
    // open into April goes on using 3 until cancel().
    const QDate today = ctx_.session.clock().today();
    month_->setFallback(today.month());
    month_->setStored(QString::number(today.month()));
    year_->setFallback(today.year());
    year_->setStored(QString::number(today.year()));
}

kv::Filter TForm_jbxx::filter() const {
    kv::RegisterSearch s;
    if (kind() == RegisterKind::Wages) {
        // On the wage page the name comes from people_, since name_ is null there; the other
        // registers search by both boxes.
        s.name = people_->currentText().trimmed();
        s.month = month_->figure();
        s.year = year_->figure();
    } else {
        s.name = name_->text().trimmed();
        s.people = people_->currentText().trimmed();
    }
    return rules_.filter(s);
}

void TForm_jbxx::showEvent(QShowEvent* e) {
    ListScreen::showEvent(e);  // the first query
    // The wage page rests in the name filter; the others where the query put the focus.
    if (kind() != RegisterKind::Wages && grid()->rowCount() > 0) grid()->view()->setFocus();
}

void TForm_jbxx::cancel() {
    ListScreen::cancel();
    // Runs after the base step, so the two boxes end on today's month and year whatever that step
    // did to them.
    resetPeriod();
}

void TForm_jbxx::add() {
    std::unique_ptr<RegisterDialog> d(kv::ui::makeRegisterDialog(ctx_, this, kind()));
    d->startNew();
    // After a new row the other registers list it at once; the wage list waits for 查询.
    if (kind() != RegisterKind::Wages) connect(d.get(), &RegisterDialog::rowAdded, this, &TForm_jbxx::query);
    d->exec();
}

void TForm_jbxx::edit() {
    const auto r = currentRecord<kv::RegisterRecord>([this](qint64 id) { return rules_.load(id); },
                                                     QStringLiteral("该记录已不存在（可能已被其他用户删除）！"));
    // currentRecord() has already shown its message for a failed read or a vanished row, so an
    // empty result just ends the command.
    if (!r) return;
    std::unique_ptr<RegisterDialog> d(kv::ui::makeRegisterDialog(ctx_, this, kind()));
    d->startEdit(*r);
    connect(d.get(), &RegisterDialog::rowChanged, this, [this] {
        if (auto* b = findChild<QPushButton*>(rules_.variant().refreshButton)) b->click();
    });
    d->exec();
}

void TForm_jbxx::remove() {
    removeCurrentRow([this](qint64 id) {
        rules_.remove(id);
        return kv::Status::ok();
    });
}

void TForm_jbxx::printList() {
    if (kind() == RegisterKind::Wages && grid()->rowCount() == 0) return;
    print();
}
