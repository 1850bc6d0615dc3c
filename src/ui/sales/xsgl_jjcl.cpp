/*
 * Shows urgent parts on two pages, one for booking them into stock and one for deleting their
 * records, with the tab bar hidden so that an opening stays on one page. page() decides nearly
 * everything: which boxes search() reads, which list it fills and which shortcuts act. The first
 * showing sets the buttons by the user's rights and runs a search. An action then checks the list,
 * asks, calls UrgentPartRules and reads the list again. The enabled state of a button also governs
 * its shortcut, so applyRights() covers both.
 */
#include "sales/xsgl_jjcl.h"

#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "masterdata/ljmc_search.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::sales::UrgentState;

using kv::ui::form::isEnter;
using kv::ui::form::isKey;

namespace {

// The object name is plain Latin-1, but caption and hint hold Chinese text in ordinary literals.
// They have to go through fromUtf8, as fromLatin1 would turn each byte into a character of its
// own.
QPushButton* pageButton(QWidget* page, const char* name, const char* text, const char* hint) {
    QPushButton* b = kv::ui::form::button(QString::fromLatin1(name), QString::fromUtf8(text), page);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

}  // namespace

// The search row both pages share: part code and part name with its look-up, then the list.
TForm_xsgl_jjcl::PageParts TForm_xsgl_jjcl::buildPage(const char* pageName, const char* suffix, const char* lookupTag,
                                                     const char* gridName, const char* gridCaption, kv::sales::UrgentPage which) {
    // The suffix keeps the object names of the two pages apart: "" gives ljdh and ljmc, "1" gives
    // ljdh1 and ljmc1. The row p.top is returned without being placed, so the caller has to add it
    // to the page's layout and may first append widgets of its own.
    PageParts p;
    p.page = new QWidget(this);
    p.page->setObjectName(QString::fromLatin1(pageName));
    p.code = kv::ui::form::edit(QStringLiteral("ljdh") + QString::fromLatin1(suffix), p.page);
    p.name = kv::ui::form::edit(QStringLiteral("ljmc") + QString::fromLatin1(suffix), p.page);
    QToolButton* pick = kv::ui::form::lookupButton(QStringLiteral("Btn_ljmc") + QString::fromLatin1(suffix), p.page);
    pick->setToolTip(QString());
    // p is a local, so the lambda copies the pointer to the name box. The text itself is read at
    // the click, not when the page is built.
    connect(pick, &QToolButton::clicked, this, [this, name = p.name, tag = QString::fromLatin1(lookupTag)] {
        kv::ui::openPartNameLookup(ctx_, this, tag, name->text().trimmed());
    });

    p.grid = new kv::ui::ListGrid(QString::fromLatin1(gridName), QString::fromUtf8(gridCaption), p.page);
    p.grid->countLabel()->hide();
    // The query is fixed per page here; search() later supplies only the filter.
    p.grid->setQuery(kv::sales::urgentQuery(ctx_.session.conn(), which));

    p.top = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("零件编码："), p.page);
    l1->setBuddy(p.code);
    auto* l2 = new QLabel(QStringLiteral("零件名称："), p.page);
    l2->setBuddy(p.name);
    p.top->addWidget(l1);
    p.top->addWidget(p.code, 1);
    p.top->addWidget(l2);
    p.top->addWidget(p.name, 1);
    p.top->addWidget(pick);
    return p;
}

TForm_xsgl_jjcl::TForm_xsgl_jjcl(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_jjcl"));
    setWindowTitle(QStringLiteral("急件处理"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // The order of these two calls gives the page numbers: 0 is stock-in, 1 is return. The
    // comparisons with page() rest on it, and without a switch from outside the dialog opens on
    // page 0.
    pages_->addTab(buildStockInPage(), QStringLiteral("急件入库"));
    pages_->addTab(buildReturnPage(), QStringLiteral("急件退货"));
    pages_->tabBar()->hide();  // one page per opening
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);

    auto key = [this](const QKeySequence& k, const std::function<void()>& f) { kv::ui::form::key(this, k, f); };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    // The shortcuts belong to the whole dialog, not to a page. Without the page test F1 would book
    // while the return page is showing, and without the isEnabled() test it would get round a
    // disabled button.
    key(QKeySequence(Qt::Key_F1), [this] {
        if (page() == 0 && dgrk_->isEnabled()) bookOne();
    });
    key(QKeySequence(Qt::Key_F5), [this] {
        if (page() == 0 && qbrk_->isEnabled()) bookAll();
    });
    key(QKeySequence(Qt::Key_F3), [this] {
        if (page() == 1 && dgsc_->isEnabled()) deleteOne();
    });
    key(QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] {
        if (page() == 1 && qbsc_->isEnabled()) deleteAll();
    });
    key(QKeySequence(Qt::Key_Home), [this] { (page() == 0 ? ljdh_ : ljdh1_)->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { (page() == 0 ? ljmc_ : ljmc1_)->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid()->view()->setFocus(); });
    // Installed last, because eventFilter() reads pages_ and the boxes and query buttons of both
    // pages, which have to exist by then.
    for (QLineEdit* e : {ljdh_, ljmc_, ljdh1_, ljmc1_}) e->installEventFilter(this);
    resize(1000, 560);
}

QWidget* TForm_xsgl_jjcl::buildStockInPage() {
    const PageParts p = buildPage("TabSheet1", "", "xsgl_jjcl_rk", "DBGridEh_rk", "急件入库", kv::sales::UrgentPage::StockIn);
    QWidget* page = p.page;
    ljdh_ = p.code;
    ljmc_ = p.name;
    rkGrid_ = p.grid;

    r1_ = new QRadioButton(QStringLiteral("待处理急件"), page);
    r1_->setObjectName(QStringLiteral("R_1"));
    r2_ = new QRadioButton(QStringLiteral("免处理急件"), page);
    r2_->setObjectName(QStringLiteral("R_2"));
    r3_ = new QRadioButton(QStringLiteral("已处理急件"), page);
    r3_->setObjectName(QStringLiteral("R_3"));
    r4_ = new QRadioButton(QStringLiteral("全部急件"), page);
    r4_->setObjectName(QStringLiteral("R_4"));
    r1_->setChecked(true);
    // A group set up explicitly keeps the four states exclusive. checkedState() depends on that,
    // since it takes the first checked button it meets.
    auto* group = new QButtonGroup(page);
    for (QRadioButton* r : {r1_, r2_, r3_, r4_}) group->addButton(r);

    cx_ = pageButton(page, "BitBtn_cx", "查询", "查询：Ins");
    cx_->setAutoDefault(true);  // Enter on the focused button searches
    dgrk_ = pageButton(page, "BitBtn_dgrk", "单个入库", "单个入库：F1");
    qbrk_ = pageButton(page, "BitBtn_qbrk", "全部入库", "全部入库：F5");
    auto* sx = pageButton(page, "BitBtn_sx", "刷新", "");
    sx->hide();
    auto* quit = pageButton(page, "BitBtn_tc", "退出", "退出：Esc");
    connect(cx_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::search);
    connect(dgrk_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::bookOne);
    connect(qbrk_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::bookAll);
    connect(sx, &QPushButton::clicked, this, &TForm_xsgl_jjcl::refresh);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* radios = new QHBoxLayout;
    for (QRadioButton* r : {r1_, r2_, r3_, r4_}) radios->addWidget(r);
    radios->addStretch(1);
    for (QPushButton* b : {cx_, dgrk_, qbrk_, quit}) radios->addWidget(b);
    auto* v = new QVBoxLayout(page);
    v->addLayout(p.top);
    v->addLayout(radios);
    v->addWidget(rkGrid_, 1);
    return page;
}

// This page has no state buttons, so its action buttons fit into the search row itself. They are
// appended to p.top before the row goes into the page's layout.
QWidget* TForm_xsgl_jjcl::buildReturnPage() {
    const PageParts p = buildPage("TabSheet2", "1", "xsgl_jjcl", "DBGridEh_sc", "急件退货", kv::sales::UrgentPage::Return);
    QWidget* page = p.page;
    ljdh1_ = p.code;
    ljmc1_ = p.name;
    scGrid_ = p.grid;

    cx1_ = pageButton(page, "BitBtn_cx1", "查询", "查询：Ins");
    cx1_->setAutoDefault(true);
    dgsc_ = pageButton(page, "BitBtn_dgsc", "单个删除", "单个删除：F3");
    qbsc_ = pageButton(page, "BitBtn_qbsc", "全部删除", "全部删除：Shift+Del");
    auto* quit = pageButton(page, "BitBtn_tc1", "退出", "退出：Esc");
    connect(cx1_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::search);
    connect(dgsc_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::deleteOne);
    connect(qbsc_, &QPushButton::clicked, this, &TForm_xsgl_jjcl::deleteAll);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    for (QPushButton* b : {cx1_, dgsc_, qbsc_, quit}) p.top->addWidget(b);
    auto* v = new QVBoxLayout(page);
    v->addLayout(p.top);
    v->addWidget(scGrid_, 1);
    return page;
}

int TForm_xsgl_jjcl::page() const { return pages_->currentIndex(); }

kv::ui::ListGrid* TForm_xsgl_jjcl::grid() const { return page() == 0 ? rkGrid_ : scGrid_; }

// One right per action: qx226 books a single part, qx227 all parts, qx228 deletes a single record
// and qx229 all records. A change of rights while the dialog is open has no effect here, as this
// runs at the first showing only.
void TForm_xsgl_jjcl::applyRights() {
    const kv::Session& s = ctx_.session;
    dgrk_->setEnabled(kv::hasRight(s, QStringLiteral("qx226")));
    qbrk_->setEnabled(kv::hasRight(s, QStringLiteral("qx227")));
    dgsc_->setEnabled(kv::hasRight(s, QStringLiteral("qx228")));
    qbsc_->setEnabled(kv::hasRight(s, QStringLiteral("qx229")));
}

void TForm_xsgl_jjcl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    applyRights();
    // The search runs at the first showing, not in the constructor, so it works on the page the
    // opener has picked by then. It may put the focus into the list, which is why the code box
    // gets the focus after it.
    search();
    (page() == 0 ? ljdh_ : ljdh1_)->setFocus();
}

// Waiting parts are the fallback, matching the button checked at the start.
UrgentState TForm_xsgl_jjcl::checkedState() const {
    if (r2_->isChecked()) return UrgentState::NothingLeft;
    if (r3_->isChecked()) return UrgentState::Handled;
    if (r4_->isChecked()) return UrgentState::All;
    return UrgentState::Waiting;
}

void TForm_xsgl_jjcl::search() {
    kv::sales::UrgentFilter f;
    if (page() == 0) {
        f.state = checkedState();
        f.ljdh = ljdh_->text();
        f.ljmc = ljmc_->text();
    } else {
        // The return page offers no choice of state and asks for the open parts each time.
        f.state = UrgentState::Open;
        f.ljdh = ljdh1_->text();
        f.ljmc = ljmc1_->text();
    }
    kv::ui::ListGrid* g = grid();
    try {
        g->run(kv::sales::urgentFilter(f));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // A search started before the dialog is on screen fills the list but leaves the focus alone.
    if (!isVisible()) return;
    if (g->rowCount() > 0) g->view()->setFocus();
    else (page() == 0 ? ljdh_ : ljdh1_)->setFocus();
}

// Reads the current page's list again without a new filter and keeps the position, so the user
// stays near the row just handled. search() is the one that takes up changed search fields.
void TForm_xsgl_jjcl::refresh() {
    try {
        grid()->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xsgl_jjcl::bookOne() {
    if (rkGrid_->rowCount() == 0 || rkGrid_->currentRow() < 0) return;
    // A row marked 1 in jjcl is already handled, so the call ends before the question is asked.
    if (rkGrid_->currentText(QStringLiteral("jjcl")) == QStringLiteral("1")) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定将此急件放入库存中吗？"), QMessageBox::Warning)) return;
    bool booked = false;
    try {
        // The list can be older than the data. A false result means the record was handled or
        // deleted in the meantime, and the user is told so below.
        booked = kv::sales::UrgentPartRules(ctx_.session).bookIntoStock(rkGrid_->currentId());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (booked) kv::ui::info(this, kv::ui::kCaption, QStringLiteral("急件已成功转入库存，请注意库存变化？"));
    else kv::ui::info(this, kv::ui::kCaption, QStringLiteral("此急件已处理或已被删除！"));
    // Runs after a false result too, since that shows the list to be out of date.
    refresh();
}

void TForm_xsgl_jjcl::bookAll() {
    if (rkGrid_->rowCount() == 0 || rkGrid_->currentRow() < 0) return;
    if (rkGrid_->currentText(QStringLiteral("jjcl")) == QStringLiteral("1")) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定全部急件放入库存中吗？"), QMessageBox::Warning)) return;
    int booked = 0;
    try {
        // The call takes no filter, so the search fields on the page do not narrow what is booked.
        // It returns a count.
        booked = kv::sales::UrgentPartRules(ctx_.session).bookAllIntoStock();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // With nothing booked there is no success to report and no change to show, so the list stays
    // as it is.
    if (booked == 0) return;
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("全部急件已成功转入库存，请注意库存变化？"));
    refresh();
}

void TForm_xsgl_jjcl::deleteOne() {
    if (scGrid_->rowCount() == 0 || scGrid_->currentRow() < 0) return;
    // Deleting cannot be undone, so the question also passes QMessageBox::No, which the booking
    // questions leave out.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        kv::sales::UrgentPartRules(ctx_.session).deleteRecord(scGrid_->currentId());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    refresh();
}

void TForm_xsgl_jjcl::deleteAll() {
    // Unlike deleteOne(), this needs no current row, only a list that is not empty.
    if (scGrid_->rowCount() == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定要删除全部的急件吗，请慎重！！！"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        // No filter is passed, so the records are not limited to the rows found by the last
        // search.
        kv::sales::UrgentPartRules(ctx_.session).deleteAll();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // A new search replaces refresh() here because there is no position worth keeping. If the list
    // comes back empty, the focus ends in the code box.
    search();
}

// Leads Enter from the code box to the name box and on to the query button, where a further Enter
// starts the search. Returning true consumes the key; otherwise it would travel on to QDialog,
// which can press a default button on Enter.
bool TForm_xsgl_jjcl::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* code = page() == 0 ? ljdh_ : ljdh1_;
    QLineEdit* name = page() == 0 ? ljmc_ : ljmc1_;
    QPushButton* query = page() == 0 ? cx_ : cx1_;
    if (watched == code && isEnter(event)) {
        name->setFocus();
        return true;
    }
    if (watched == name && isEnter(event)) {
        query->setFocus();
        return true;
    }
    // Left leaves the name box only from the very start of the text. In "abc" with the cursor at 2
    // it moves the cursor to 1 as usual; at 0 it goes back to the code box.
    if (watched == name && isKey(event, Qt::Key_Left) && name->cursorPosition() == 0) {
        code->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
