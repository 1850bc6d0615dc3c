/*
 * Lists reference prices filtered by customer, part code and part name. The constructor builds the
 * boxes and gives the grid its query but runs nothing; the first show centres the dialog and
 * searches with whatever the boxes hold by then, so an opener can fill them beforehand. The
 * button, the Ins key and the first show all go through search(), which turns the boxes into a
 * filter for the grid.
 */
#include "sales/xsgl_ljckje.h"

#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "masterdata/ljmc_search.h"
#include "sales/directstockin.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

TForm_xsgl_ljckje::TForm_xsgl_ljckje(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_ljckje"));
    setWindowTitle(QStringLiteral("零件参考价格"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto lineEdit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    khmc_ = lineEdit(QStringLiteral("khmc"));
    ljdh_ = lineEdit(QStringLiteral("ljdh"));
    ljmc_ = lineEdit(QStringLiteral("ljmc"));
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("Btn_ljmc"));
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(QStringLiteral("选择零件名称"));
    // Without this the click would take the focus out of the box being typed in, and Tab would
    // stop at the button.
    pick->setFocusPolicy(Qt::NoFocus);
    connect(pick, &QToolButton::clicked, this,
            [this] { kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("xsgl_jg"), ljmc_->text().trimmed()); });

    // exact_ and fuzzy_ are set by this call, so it has to run before the button group and the
    // layout use them.
    kv::ui::makeModeButtons(this, exact_, fuzzy_);
    auto* group = new QButtonGroup(this);
    group->addButton(exact_);
    group->addButton(fuzzy_);

    search_ = new QPushButton(QStringLiteral("查询"), this);
    search_->setObjectName(QStringLiteral("BitBtn1"));
    search_->setToolTip(QStringLiteral("查询：Ins"));
    quit_ = new QPushButton(QStringLiteral("退出"), this);
    quit_->setObjectName(QStringLiteral("BitBtn2"));
    quit_->setToolTip(QStringLiteral("退出：Esc"));
    // Push buttons in a QDialog are auto-default, and Enter in a text box would press one of them;
    // with this off it does not.
    for (QPushButton* b : {search_, quit_}) b->setAutoDefault(false);
    connect(search_, &QPushButton::clicked, this, &TForm_xsgl_ljckje::search);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_cx"), QStringLiteral("零件参考价格"), this);
    grid_->countLabel()->hide();
    grid_->setQuery(kv::sales::referencePriceQuery(ctx_.session.connAll()));

    auto* g = new QHBoxLayout;
    auto place = [&](const QString& caption, QLineEdit* box) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        g->addWidget(l);
        g->addWidget(box, 1);
    };
    place(QStringLiteral("客户名称："), khmc_);
    place(QStringLiteral("零件编码："), ljdh_);
    place(QStringLiteral("零件名称："), ljmc_);
    g->addWidget(pick);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(exact_);
    row2->addWidget(fuzzy_);
    row2->addStretch(1);
    row2->addWidget(search_);
    row2->addWidget(quit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(row2);
    layout->addWidget(grid_, 1);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({khmc_, ljdh_, ljmc_, search_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_Home), [this] { khmc_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { ljmc_->setFocus(); });
    resize(900, 520);
}

void TForm_xsgl_ljckje::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // Centred on the main window (its parent chain's top window).
    if (QWidget* p = parentWidget()) {
        // Goes up two levels: from the parent to its window, then to the window of that one's own
        // parent. Opened from a bill window that belongs to the main window, this gives the main
        // window; a window without a parent is used itself.
        QWidget* top = p->window();
        if (auto* pw = top->parentWidget()) top = pw->window();
        kv::ui::centreOn(this, top);  // and inside the screen when it is wider than the main window
    }
    // The focus is set before the search, so the user can type a customer as soon as the list is
    // there.
    khmc_->setFocus();
    search();
}

// The texts are passed on as typed, without trimming. Errors end here as a message, because
// showEvent() calls this too and an exception must not escape into Qt's event handling.
void TForm_xsgl_ljckje::search() {
    kv::sales::ReferencePriceSearch s;
    s.exact = exact_->isChecked();
    s.khmc = khmc_->text();
    s.ljdh = ljdh_->text();
    s.ljmc = ljmc_->text();
    try {
        grid_->run(kv::sales::referencePriceFilter(s));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}
