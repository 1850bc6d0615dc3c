/*
 * Collects the conditions of a stock search and hands them to the sales bill that opened the
 * dialog. Text typed as a part name reloads the name list, the list's current row is copied into
 * the key box, and that key box, not the typed text, becomes the name searched for. The two radio
 * groups store their choice as soon as they are clicked and reload the main settings; the first
 * show reads those settings back. Enter in a watched box or in the list, or activating a list row,
 * ends in search, which passes the conditions to the parent bill and accepts.
 */
#include "sales/xsgl_search.h"

#include "admin/mainlink.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "sales/xsgl_xsd.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using kv::sales::SearchKey;
using kv::sales::StockSearch;

namespace {

// True for the key pressed without modifiers. The keypad flag is masked out first, so Enter on the
// number pad passes while Shift+Enter does not.
bool isKey(QEvent* e, int key) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key &&
           !(static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier);
}

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter; both count.
bool isEnter(QEvent* e) { return isKey(e, Qt::Key_Return) || isKey(e, Qt::Key_Enter); }

}  // namespace

TForm_xsgl_search::TForm_xsgl_search(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xsgl_search"));
    setWindowTitle(QStringLiteral("零件查询"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    // Editable, so a value outside the list can be searched too; NoInsert keeps such typed text
    // from being added to the list when Enter is pressed.
    auto combo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    ljdh_ = edit(QStringLiteral("ljdh"));
    ljmc_ = edit(QStringLiteral("ljmc"));
    ljmcKey_ = edit(QStringLiteral("ljmc_key"));
    ljmcKey_->setToolTip(QStringLiteral("要查的零件名称：从名称列表中选出，也可以修改"));
    cx_ = combo(QStringLiteral("cx"));
    kcfl_ = combo(QStringLiteral("kcfl"));

    // The preferred search box: radios without caption beside their boxes.
    byCode_ = new QRadioButton(this);
    byCode_->setObjectName(QStringLiteral("R_ljdh"));
    byName_ = new QRadioButton(this);
    byName_->setObjectName(QStringLiteral("R_ljmc"));
    byModel_ = new QRadioButton(this);
    byModel_->setObjectName(QStringLiteral("R_cx"));
    // Only a starting value: the first show replaces it with the remembered choice.
    byName_->setChecked(true);
    auto* keys = new QButtonGroup(this);
    for (QRadioButton* r : {byCode_, byName_, byModel_}) {
        keys->addButton(r);
        // The radios never take the focus, so a click leaves the caret in its box until the click
        // handler moves it on purpose.
        r->setFocusPolicy(Qt::NoFocus);
        r->setToolTip(QStringLiteral("下次打开时光标所在的查询框"));
    }

    auto* filterBox = new QGroupBox(QStringLiteral("库存"), this);
    all_ = new QRadioButton(QStringLiteral("全部库存"), filterBox);
    all_->setObjectName(QStringLiteral("R_all"));
    positive_ = new QRadioButton(QStringLiteral("库存大于零"), filterBox);
    positive_->setObjectName(QStringLiteral("R_max"));
    zeroOrLess_ = new QRadioButton(QStringLiteral("库存小于等于零"), filterBox);
    zeroOrLess_->setObjectName(QStringLiteral("R_min"));
    all_->setChecked(true);
    auto* filters = new QButtonGroup(this);
    auto* fl = new QHBoxLayout(filterBox);
    for (QRadioButton* r : {all_, positive_, zeroOrLess_}) {
        filters->addButton(r);
        r->setFocusPolicy(Qt::NoFocus);
        fl->addWidget(r);
    }

    names_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_cx"), QStringLiteral("零件名称"), this);
    names_->countLabel()->hide();
    names_->view()->horizontalHeader()->setStretchLastSection(true);
    names_->setMinimumHeight(200);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    // A row without a radio leaves the third column empty; those boxes cannot be chosen as the one
    // focused on opening.
    auto row = [&](int r, const QString& caption, QWidget* box, QRadioButton* radio) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        g->addWidget(l, r, 0);
        g->addWidget(box, r, 1);
        if (radio) g->addWidget(radio, r, 2);
    };
    row(0, QStringLiteral("零件编码："), ljdh_, byCode_);
    row(1, QStringLiteral("零件名称："), ljmc_, byName_);
    row(2, QStringLiteral("查询名称："), ljmcKey_, nullptr);
    row(3, QStringLiteral("车    型："), cx_, byModel_);
    row(4, QStringLiteral("货物分类："), kcfl_, nullptr);
    g->setColumnStretch(1, 1);

    auto* hints = new QLabel(QStringLiteral("修改零件名称→PageUp    首焦点→Home    末焦点→End    回车：查询    Esc：关闭"), this);
    hints->setObjectName(QStringLiteral("Label_hints"));
    hints->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(filterBox);
    layout->addWidget(names_, 1);
    layout->addWidget(hints);

    connect(ljmc_, &QLineEdit::textChanged, this, &TForm_xsgl_search::nameTyped);
    // This copy is what turns a list row into the name searched for. With no current row the key
    // box keeps its text, so a hand-edited name is not wiped by an empty list.
    connect(names_, &kv::ui::ListGrid::currentRowChanged, this, [this](int current) {
        // The grid's count follows only after its rows: the current row is what counts here.
        if (current >= 0) ljmcKey_->setText(names_->currentText(QStringLiteral("ljmc")));
    });
    connect(names_, &kv::ui::ListGrid::activated, this, &TForm_xsgl_search::search);
    // The radios are wired to clicked, not toggled: setChecked in showEvent does not emit clicked,
    // so restoring the remembered choices does not store them again.
    connect(all_, &QRadioButton::clicked, this, [this] { stockFilterClicked(StockSearch::Stock::All); });
    connect(positive_, &QRadioButton::clicked, this, [this] { stockFilterClicked(StockSearch::Stock::Positive); });
    connect(zeroOrLess_, &QRadioButton::clicked, this, [this] { stockFilterClicked(StockSearch::Stock::ZeroOrLess); });
    connect(byCode_, &QRadioButton::clicked, this, [this] { searchKeyClicked(SearchKey::Code); });
    connect(byName_, &QRadioButton::clicked, this, [this] { searchKeyClicked(SearchKey::Name); });
    connect(byModel_, &QRadioButton::clicked, this, [this] { searchKeyClicked(SearchKey::VehicleModel); });

    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Home), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { cx_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { names_->view()->setFocus(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { ljmcKey_->setFocus(); });
    // The view inside the grid is watched, not the grid itself, because the view is what receives
    // the keys.
    for (QWidget* w : std::initializer_list<QWidget*>{ljdh_, ljmc_, ljmcKey_, cx_, kcfl_, names_->view()}) w->installEventFilter(this);

    try {
        // An empty text loads the starting list of names. A failure is reported and leaves the
        // dialog usable, since the other boxes do not depend on the list.
        names_->setQuery(kv::sales::partNameQuery(ctx_.session.conn(), QString()));
        names_->run(names_->query()->filter());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    resize(470, 520);
}

void TForm_xsgl_search::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The settings are applied and the combo lists filled once; a later show keeps what the user
    // has chosen and typed.
    if (shown_) return;
    shown_ = true;
    const kv::ParameterSettings& p = ctx_.session.settings().xtcs;
    // The remembered choices, as they are: nothing is written when the dialog opens.
    switch (kv::sales::searchKeyOf(p.kv_ljdh_ljmc)) {
        case SearchKey::Code: byCode_->setChecked(true); break;
        case SearchKey::VehicleModel: byModel_->setChecked(true); break;
        case SearchKey::Name: byName_->setChecked(true); break;
    }
    switch (kv::sales::stockFilterOf(p.kv_xskc_cx)) {
        case StockSearch::Stock::Positive: positive_->setChecked(true); break;
        case StockSearch::Stock::ZeroOrLess: zeroOrLess_->setChecked(true); break;
        case StockSearch::Stock::All: all_->setChecked(true); break;
    }
    try {
        // The vehicle models are loaded at once only if that box is the preferred one; otherwise
        // they wait until its radio is clicked. An error here also skips the goods classes below,
        // as both share one try.
        if (byModel_->isChecked()) fillVehicleModels();
        kcfl_->addItems(kv::sales::goodsClasses(ctx_.session.conn()));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // Adding items to an empty combo box makes the first one current. Without this reset, the
    // first model and the first class would silently narrow the search.
    for (QComboBox* c : {cx_, kcfl_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    focusByKey();
}

// Loads the list once per dialog. The text is saved and put back because filling an empty combo
// box would replace it with the first item: a model typed before the radio was clicked survives
// the load.
void TForm_xsgl_search::fillVehicleModels() {
    if (modelsFilled_) return;
    modelsFilled_ = true;
    const QString keep = cx_->currentText();
    cx_->addItems(kv::sales::stockVehicleModels(ctx_.session.conn()));
    cx_->setEditText(keep);
}

void TForm_xsgl_search::focusByKey() {
    if (byCode_->isChecked()) ljdh_->setFocus();
    else if (byModel_->isChecked()) cx_->setFocus();
    else ljmc_->setFocus();
}

// Runs on each change of the typed name and reloads the list with the trimmed text. The key box is
// cleared last, after the reload, because a row becoming current during it writes a name there; an
// empty name box must end up as no name condition. After an error the key box is left as it was.
void TForm_xsgl_search::nameTyped() {
    const QString text = ljmc_->text().trimmed();
    try {
        names_->setQuery(kv::sales::partNameQuery(ctx_.session.conn(), text));
        names_->run(names_->query()->filter());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (text.isEmpty()) ljmcKey_->clear();
}

// Stores the choice for the next opening. If storing fails, the radio stays checked, so the filter
// still applies to this search. The settings are reloaded either way, then the focus goes to the
// code box if that is preferred, else to the name box.
void TForm_xsgl_search::stockFilterClicked(StockSearch::Stock stock) {
    try {
        kv::sales::rememberStockFilter(ctx_.session.conn(), stock);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    kv::ui::reloadMainSettings(ctx_);
    (byCode_->isChecked() ? ljdh_ : ljmc_)->setFocus();
}

void TForm_xsgl_search::searchKeyClicked(SearchKey key) {
    try {
        kv::sales::rememberSearchKey(ctx_.session.conn(), key);
        if (key == SearchKey::VehicleModel) fillVehicleModels();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Reloading makes the settings held in memory agree with what was just stored, so the next
    // dialog opens on the new choice.
    kv::ui::reloadMainSettings(ctx_);
    focusByKey();
}

// Reads the boxes as they stand, trimmed. The name comes from the key box: with "ab" typed as the
// name and "abc" taken from the list, the search gets "abc". The combos are read by their text, so
// typed values count as well as picked ones.
StockSearch TForm_xsgl_search::current() const {
    StockSearch s;
    s.stock = positive_->isChecked()     ? StockSearch::Stock::Positive
              : zeroOrLess_->isChecked() ? StockSearch::Stock::ZeroOrLess
                                         : StockSearch::Stock::All;
    s.ljdh = ljdh_->text().trimmed();
    s.ljmc = ljmcKey_->text().trimmed();
    s.cx = cx_->currentText().trimmed();
    s.kcfl = kcfl_->currentText().trimmed();
    return s;
}

// The conditions are handed over before accept, while the dialog is still open. With a parent of
// another type it simply closes.
void TForm_xsgl_search::search() {
    // The bill that opened the dialog runs the search, and no other.
    if (auto* bill = qobject_cast<TForm_xsgl_xsd*>(parentWidget())) bill->takeStockSearch(current());
    accept();
}

// Enter searches from wherever the focus is and is swallowed, so the list does not also activate
// its row and search a second time. The arrow keys link the code box, the name box and the list;
// the key box leads up to the name box and down to the list. The combos have no arrow rule, so Up
// and Down keep stepping through their items.
bool TForm_xsgl_search::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (isEnter(event)) {
            search();
            return true;
        }
        QWidget* target = nullptr;
        if (watched == ljdh_ && isKey(event, Qt::Key_Down)) target = ljmc_;
        else if (watched == ljmc_ && isKey(event, Qt::Key_Down)) target = names_->view();
        else if (watched == ljmc_ && isKey(event, Qt::Key_Up)) target = ljdh_;
        else if (watched == ljmcKey_ && isKey(event, Qt::Key_Down)) target = names_->view();
        else if (watched == ljmcKey_ && isKey(event, Qt::Key_Up)) target = ljmc_;
        else if (watched == names_->view() && isKey(event, Qt::Key_Left)) target = ljmc_;
        if (target) {
            target->setFocus();
            // Entering the list with no current row selects the first one, which also copies its
            // name into the key box; Enter then searches for it at once. An existing selection is
            // kept, and an empty list is left alone.
            if (target == names_->view() && names_->rowCount() > 0 && names_->currentRow() < 0) names_->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
