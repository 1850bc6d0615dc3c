/*
 * Finds an existing repair document from a few text boxes and loads the chosen row into the window
 * that opened the dialog. One class serves orders, estimates and complaints: the FinderKind
 * selects the grid's query, the box focused first and the type of opener that load() expects.
 * search() collects the boxes into a filter and runs the grid, then choose() passes the current
 * row's number to load(), and the dialog closes only if the opener takes it. The subclasses at the
 * end merely fix a class name and a kind.
 */
#include "repair/wxgl_cxjd.h"

#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "repair/estimate.h"
#include "repair/wxgl_gjd.h"
#include "repair/wxgl_tsgl.h"
#include "repair/wxgl_wxd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace kv::repair;

// The parent is more than the Qt owner: load() casts it back to the screen that belongs to the
// kind, so with a parent of another type no row can be loaded.
OldDocumentFinder::OldDocumentFinder(kv::ui::AppContext& ctx, QWidget* parent, const QString& className, FinderKind kind)
    : QDialog(parent), ctx_(ctx), kind_(kind), rules_(ctx.session) {
    setObjectName(className);
    setWindowTitle(QStringLiteral("查找旧单"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The name serves both as object name and as key in boxes_, and search() passes that key on to
    // finderFilter(), so renaming a box changes the filter's input too.
    auto box = [&](const char* name, const char* caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(caption), e);
        boxes_.insert(QString::fromLatin1(name), e);
        return e;
    };
    QLineEdit* cphm = box("cphm", "车牌号码");
    QLineEdit* dh = box("vm_dh", "单号");
    QLineEdit* wldw = box("wldw", "公司名称");
    QLineEdit* khdm = box("khdm", "客户代码");
    QLineEdit* lxr = box("lxr", "联系人");
    // This hidden box is kept out of boxes_, because search() hands its text to finderFilter() as
    // an argument of its own.
    current_ = new QLineEdit(this);
    current_->setObjectName(QStringLiteral("vm_dh_new"));
    current_->hide();
    layout->addLayout(form);
    // Only the order finder has these radio buttons; for the other kinds open_ stays null, which
    // choice() relies on.
    if (kind == FinderKind::Orders) {
        auto* radios = new QHBoxLayout;
        auto radio = [&](const char* name, const char* caption) {
            // The buttons share the dialog as parent, which makes them exclude each other without
            // a button group.
            auto* r = new QRadioButton(QString::fromUtf8(caption), this);
            r->setObjectName(QString::fromLatin1(name));
            radios->addWidget(r);
            return r;
        };
        open_ = radio("R_wkd", "未结束开单");
        settled_ = radio("R_ykd", "已结束开单");
        all_ = radio("R_all", "全部维修单");
        estimates_ = radio("R_gjd", "估价单");
        open_->setChecked(true);
        layout->addLayout(radios);
    }
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), QStringLiteral("旧单"), this);
    grid_->countLabel()->hide();
    // The query is fixed once per kind; each search only supplies a new filter.
    grid_->setQuery(rules_.finderQuery(kind));
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in a text box from pressing a button of the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* query = button("xpBitBtn1", "查询");
    QPushButton* choose = button("xpBitBtn2", "选择");
    QPushButton* cancel = button("xpBitBtn3", "取消");
    layout->addLayout(buttons);
    connect(query, &QPushButton::clicked, this, &OldDocumentFinder::search);
    connect(choose, &QPushButton::clicked, this, &OldDocumentFinder::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &kv::ui::ListGrid::activated, this, &OldDocumentFinder::choose);

    nav_ = new kv::ui::FieldNavigator(this);
    // The chain ends on the query button, so stepping on from the last text box leads to the
    // search.
    nav_->setOrder({cphm, dh, wldw, khdm, lxr, query});
    auto key = [this](QKeySequence k, auto f) { new QShortcut(k, this, f); };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    key(QKeySequence(Qt::Key_Home), [cphm] { cphm->setFocus(); });
    key(QKeySequence(Qt::Key_End), [lxr] { lxr->setFocus(); });
    resize(560, 480);
}

// Orders start at the document number, the other kinds at the plate number. Only the first show
// sets this focus.
void OldDocumentFinder::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    boxes_.value(kind_ == FinderKind::Orders ? QStringLiteral("vm_dh") : QStringLiteral("cphm"))->setFocus();
}

// Without radio buttons the result is Open, a mere filler for estimates and complaints.
OrderFinderChoice OldDocumentFinder::choice() const {
    if (!open_) return OrderFinderChoice::Open;
    if (settled_->isChecked()) return OrderFinderChoice::Settled;
    if (all_->isChecked()) return OrderFinderChoice::All;
    if (estimates_->isChecked()) return OrderFinderChoice::Estimates;
    return OrderFinderChoice::Open;
}

// A failed search shows its message and leaves the focus alone. An empty result returns to the
// plate box for another try, while found rows move the focus to the list so that one can be picked
// by keyboard.
void OldDocumentFinder::search() {
    QMap<QString, QString> texts;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) texts.insert(it.key(), it.value()->text());
    try {
        grid_->run(RepairQueryRules::finderFilter(kind_, texts, current_->text(), choice()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (grid_->rowCount() == 0) boxes_.value(QStringLiteral("cphm"))->setFocus();
    else grid_->view()->setFocus();
}

// True means the opener has taken the document; on false choose() keeps the dialog open.
bool OldDocumentFinder::load(const QString& number) {
    QWidget* opener = parentWidget();
    switch (kind_) {
        case FinderKind::Orders: {
            auto* w = qobject_cast<TForm_wxgl_wxd*>(opener);
            if (!w) return false;
            QString order = number;
            // The number itself decides, not the radio button, which may have been switched since
            // the list was read.
            if (isEstimateNumber(number)) {
                // A finished estimate becomes a repair order of the login date.
                try {
                    // The opener must receive the number that convert() returns, not the
                    // estimate's number from the list.
                    order = EstimateRules(ctx_.session).convert(number);
                } catch (const kv::Error& e) {
                    kv::ui::error(this, kv::ui::kCaption, e.message());
                    return false;
                }
            }
            return w->takeUpOrder(order);
        }
        case FinderKind::Estimates: {
            auto* w = qobject_cast<TForm_wxgl_gjd*>(opener);
            return w && w->takeUpEstimate(number);
        }
        case FinderKind::Complaints: {
            auto* w = qobject_cast<TForm_wxgl_tsgl*>(opener);
            return w && w->takeUpComplaint(number);
        }
    }
    return false;
}

void OldDocumentFinder::choose() {
    // The button can be pressed before any search or after an empty one, when there is no row to
    // read a number from.
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    if (load(grid_->currentText(QStringLiteral("vm_dh")))) accept();
}

TForm_wxgl_cxjd::TForm_wxgl_cxjd(kv::ui::AppContext& ctx, QWidget* parent)
    : OldDocumentFinder(ctx, parent, QStringLiteral("TForm_wxgl_cxjd"), FinderKind::Orders) {}

TForm_wxgl_gjd_cxjd::TForm_wxgl_gjd_cxjd(kv::ui::AppContext& ctx, QWidget* parent)
    : OldDocumentFinder(ctx, parent, QStringLiteral("TForm_wxgl_gjd_cxjd"), FinderKind::Estimates) {}

TForm_wxgl_ts_cxjd::TForm_wxgl_ts_cxjd(kv::ui::AppContext& ctx, QWidget* parent)
    : OldDocumentFinder(ctx, parent, QStringLiteral("TForm_wxgl_ts_cxjd"), FinderKind::Complaints) {}
