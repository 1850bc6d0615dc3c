/*
 * Finds a mechanic and writes the name on one labour line. The opener puts the line's id into a
 * hidden box; typing and the search buttons all go through run(), which filters the list, and
 * choose() passes the id, the name and the opener's header to RepairLineRules. After a successful
 * write the opener, found through the parent widget, reloads its labour lines and changes state. A
 * refusal leaves the dialog open.
 */
#include "repair/wxgl_pg_xz.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "repair/repairdocument.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::repair::RepairLineRules;

TForm_wxgl_pg_xz::TForm_wxgl_pg_xz(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_wxgl_pg_xz"));
    setWindowTitle(QStringLiteral("维修单[派工]"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("wxrydm"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("wxrymc"));
    id_ = new QLineEdit(this);
    id_->setObjectName(QStringLiteral("id"));
    id_->hide();
    auto* codeLabel = new QLabel(QStringLiteral("维修人员代码："), this);
    codeLabel->setBuddy(code_);
    auto* nameLabel = new QLabel(QStringLiteral("维修人员姓名："), this);
    nameLabel->setBuddy(name_);
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh1"), QStringLiteral("维修人员"), this);
    grid_->setQuery(RepairLineRules(ctx_.session).mechanicsQuery());
    grid_->countLabel()->hide();
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so without this Enter in a search box could
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* find = button("xpBitBtn1", QStringLiteral("查询(Ins)"));
    QPushButton* clearButton = button("xpBitBtn2", QStringLiteral("消除(F4)"));
    QPushButton* pick = button("xpBitBtn3", QStringLiteral("选择(F1)"));
    QPushButton* quit = button("xpBitBtn4", QStringLiteral("退出(Esc)"));
    connect(find, &QPushButton::clicked, this, &TForm_wxgl_pg_xz::query);
    connect(clearButton, &QPushButton::clicked, this, &TForm_wxgl_pg_xz::clear);
    connect(pick, &QPushButton::clicked, this, &TForm_wxgl_pg_xz::choose);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_wxgl_pg_xz::choose);
    // Each box searches alone while it is typed in: with "03" as code and "A" as name, typing the
    // code runs "03" with an empty name, and only query() combines both. textEdited does not fire
    // for clear(), so emptying the boxes starts no extra searches.
    connect(code_, &QLineEdit::textEdited, this, [this] { run(code_->text(), QString()); });
    connect(name_, &QLineEdit::textEdited, this, [this] { run(QString(), name_->text()); });

    auto* top = new QGridLayout;
    top->addWidget(codeLabel, 0, 0);
    top->addWidget(code_, 0, 1);
    top->addWidget(nameLabel, 0, 2);
    top->addWidget(name_, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(clearButton);
    buttons->addStretch(1);
    buttons->addWidget(pick);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(560, 400);
}

void TForm_wxgl_pg_xz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends this event at every show. The first one loads the list; later ones keep the typed
    // text and the rows.
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    clear();
    code_->setFocus();
}

void TForm_wxgl_pg_xz::run(const QString& code, const QString& name) {
    try {
        grid_->run(RepairLineRules::mechanicFilter(code, name));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_wxgl_pg_xz::query() { run(code_->text(), name_->text()); }

void TForm_wxgl_pg_xz::clear() {
    code_->clear();
    name_->clear();
    run(QString(), QString());
}

void TForm_wxgl_pg_xz::choose() {
    // Without a current row the name is empty, and assignMechanic() gets it like that.
    const QString mechanic = grid_->currentRow() >= 0 ? grid_->currentText(QStringLiteral("ryxm")) : QString();
    // Null when the parent is no repair document. The line is then written without a header to
    // check, and no window is refreshed.
    RepairDocument* d = repairDocumentOf(parentWidget());
    try {
        // The order's header as its window holds it: a settled order's is checked as every line
        // command checks it.
        RepairLineRules(ctx_.session).assignMechanic(id_->text().trimmed().toLongLong(), mechanic,
                                                     d ? d->windowHeader() : std::nullopt);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        kv::ui::focusRefusedBox(this, e.field());
        return;
    }
    // Reached only after the write went through, so the reloaded grid shows the new mechanic.
    if (d) {
        d->reloadLabourKeepRow();
        d->setWorkState(kv::repair::kStateDispatched);
    }
    accept();
}
