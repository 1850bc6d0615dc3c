/*
 * Shows the action log as a filtered list and lets users with the right delete one row or the
 * whole log. The base ListScreen drives the filter, the query and the grid; this class supplies
 * the criteria through filter() and filterTaken(), and extends query() and cancel() to keep the
 * event count and the dates up to date. Both deleting commands end in query(), so the list and the
 * count are read again after a change.
 */
#include "admin/xtgl_xtrz.h"

#include "admin/actionlogrules.h"
#include "framework/datefield.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

TForm_xtgl_xtrz::TForm_xtgl_xtrz(kv::ui::AppContext& ctx, QWidget* parent)
    : ListScreen(ctx, parent, QStringLiteral("TForm_xtgl_xtrz"), QStringLiteral("系统日志"), QStringLiteral("系统日志")) {
    gnmk_ = new QLineEdit(this);
    gnmk_->setObjectName(QStringLiteral("gnmk"));
    yh_ = new QComboBox(this);
    yh_->setObjectName(QStringLiteral("yh"));
    // Editable, so a user name that is not in the list can be searched for as well; filter() reads
    // the text and not the index.
    yh_->setEditable(true);
    jsj_ = new QLineEdit(this);
    jsj_->setObjectName(QStringLiteral("jsj"));
    from_ = new kv::ui::DateField(QStringLiteral("rq1"), this);
    to_ = new kv::ui::DateField(QStringLiteral("rq2"), this);
    addFilterField(QStringLiteral("功能模块"), gnmk_);
    addFilterField(QStringLiteral("用户"), yh_);
    addFilterField(QStringLiteral("计算机"), jsj_);
    // Enter goes from 计算机 straight to 查询; the dates are set with the mouse or Tab.
    addFilterField(QStringLiteral("日 期 从"), from_, false);
    addFilterField(QStringLiteral("至"), to_, false);
    setMatchCaptions(QStringLiteral("精确"), QStringLiteral("模糊"));
    setQueryRight(QStringLiteral("qx7"));

    // Deleting and clearing take their buttons and keys, never Enter.
    delete_ = kv::ui::form::button(QStringLiteral("BitBtn2"), QStringLiteral("删除(F3)"), this);
    delete_->setToolTip(QStringLiteral("删除：F3"));
    clear_ = kv::ui::form::button(QStringLiteral("BitBtn3"), QStringLiteral("全清(Shift+Del)"), this);
    clear_->setToolTip(QStringLiteral("全清：Shift+Del"));
    addFilterButton(delete_);
    addFilterButton(clear_);
    connect(delete_, &QPushButton::clicked, this, &TForm_xtgl_xtrz::remove);
    connect(clear_, &QPushButton::clicked, this, &TForm_xtgl_xtrz::clearAll);
    new QShortcut(QKeySequence(Qt::Key_F3), this, [this] {
        // The shortcuts follow the state of the buttons, so the right set in showEvent() covers
        // the keys too.
        if (delete_->isEnabled()) remove();
    });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this, [this] {
        if (clear_->isEnabled()) clearAll();
    });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { reject(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { gnmk_->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { jsj_->setFocus(); });

    // The number is only the first text; query() replaces it with the real row count. This label
    // stands in for the grid's own count, which is hidden below.
    status_ = new QLabel(QStringLiteral("系统日志  100个事件"), this);
    status_->setObjectName(QStringLiteral("Label1"));
    grid()->countLabel()->hide();
    grid()->layout()->addWidget(status_);
    grid()->view()->setObjectName(QStringLiteral("DBGridEh_rz"));
    setQuery(kv::ActionLogRules::list(ctx.session.conn()));
    yh_->addItems(kv::ActionLogRules::userNames(ctx.session.conn()));
    // Filling the empty list selects its first name; -1 undoes that, so the first query is not
    // narrowed to one user.
    yh_->setCurrentIndex(-1);
    resetDates();
}

void TForm_xtgl_xtrz::showEvent(QShowEvent* e) {
    delete_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx8")));
    // One right, qx8, governs both deleting a row and clearing the log, so the second button
    // copies the first.
    clear_->setEnabled(delete_->isEnabled());
    ListScreen::showEvent(e);  // runs the first query, also without the query right
    gnmk_->setFocus();
}

// Sets the period to the last month up to today by the session's clock. addMonths() keeps to real
// dates: from 31 March it goes back to the last day of February. The constructor and cancel()
// share this, so cancelling returns to the opening period.
void TForm_xtgl_xtrz::resetDates() {
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
}

// Only gathers what the fields hold; how exact or partial matching turns into conditions is
// decided in ActionLogRules.
kv::Filter TForm_xtgl_xtrz::filter() const {
    kv::ActionLogRules::Criteria c;
    c.exact = exact();
    c.gnmk = gnmk_->text();
    c.yh = yh_->currentText();
    c.jsj = jsj_->text();
    c.from = from_->value();
    c.to = to_->value();
    return kv::ActionLogRules::filter(c);
}

bool TForm_xtgl_xtrz::filterTaken() { return kv::ui::typedDatesTaken({from_, to_}); }

void TForm_xtgl_xtrz::query() {
    ListScreen::query();
    // Counts the rows after the base has run the query, so the order of these two lines matters.
    status_->setText(QStringLiteral("系统日志  %1个事件").arg(grid()->rowCount()));
}

void TForm_xtgl_xtrz::cancel() {
    ListScreen::cancel();
    // The dates have a starting value of their own, so they are set again after the base has done
    // its part.
    resetDates();
}

void TForm_xtgl_xtrz::remove() {
    const qint64 id = grid()->currentId();
    // No row is selected, so there is nothing to ask about.
    if (id <= 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        kv::ActionLogRules::deleteRow(ctx_.session, id);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // After a failure the list stays as it was, without a new query.
        return;
    }
    query();
}

void TForm_xtgl_xtrz::clearAll() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此操作将删除所有日志，请慎重操作！\n\n是－全部删除     否－不删除"),
                          QMessageBox::Warning, QMessageBox::No))
        return;
    try {
        // Takes no filter: the whole log goes, including rows that the current criteria keep out
        // of the list.
        kv::ActionLogRules::clearAll(ctx_.session);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    query();
}
