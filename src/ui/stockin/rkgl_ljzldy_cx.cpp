/*
 * Searches parts in the catalogue or the stock rows and passes the current row to the line dialog.
 * Typing in the code or name box, the search button and a change of source all end in search(),
 * which reads the filter boxes and `source_`, reloads the grid and sets the price format again.
 * Nothing is searched before the first show, which fills the drop-down lists and loads a short
 * starting list. Choosing goes through handOver(), whether or not the window closes afterwards.
 */
#include "stockin/rkgl_ljzldy_cx.h"
#include "framework/filterpanel.h"
#include "masterdata/ljmc_search.h"

#include "framework/billwindow.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::stockin;

namespace {
// The four prices of the list with thousands separators and two decimals: "1,234.50", "30.00".
class PriceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Missing and empty prices keep the default display, so an empty cell is not passed to the
    // money format.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (!value.isValid() || value.toString().isEmpty()) return QStyledItemDelegate::displayText(value, locale);
        return kv::fmt::moneyCell(value.toString(), true);
    }
};
}  // namespace

TForm_ljzldy_cx::TForm_ljzldy_cx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_ljzldy_cx"));
    setWindowTitle(QStringLiteral("零件查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* form = new QFormLayout;
    ljdh_ = new QLineEdit(filters);
    ljdh_->setObjectName(QStringLiteral("ljdh"));
    ljmc_ = new QLineEdit(filters);
    ljmc_->setObjectName(QStringLiteral("ljmc"));
    auto* nameButton = new QToolButton(filters);
    nameButton->setObjectName(QStringLiteral("Btn_ljmc"));
    nameButton->setText(QStringLiteral("…"));
    nameButton->setFocusPolicy(Qt::NoFocus);
    // Editable lists, so a text that is not in the dictionary can be searched for too. NoInsert
    // keeps such a text from being added to the list when Enter is pressed.
    auto list = [filters](const QString& name) {
        auto* c = new QComboBox(filters);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    cx_ = list(QStringLiteral("cx"));
    cd_ = list(QStringLiteral("cd"));
    kcfl_ = list(QStringLiteral("kcfl"));
    vmDh_ = new QLineEdit(this);
    vmDh_->setObjectName(QStringLiteral("vm_dh"));
    vmDh_->hide();
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(1);
    nameRow->addWidget(ljmc_, 1);
    nameRow->addWidget(nameButton);
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), nameRow);
    // QFormLayout sets a label's buddy by itself for a row with a single widget, but not for a row
    // that holds a layout, so the name box is linked by hand.
    if (auto* l = qobject_cast<QLabel*>(form->labelForField(nameRow))) l->setBuddy(ljmc_);
    form->addRow(QStringLiteral("车    型"), cx_);
    form->addRow(QStringLiteral("产    地"), cd_);
    form->addRow(QStringLiteral("货物分类"), kcfl_);

    kv::ui::makeModeButtons(filters, exact_, fuzzy_);
    bySx_ = new QRadioButton(QStringLiteral("查询属性－(Home)"), filters);
    bySx_->setObjectName(QStringLiteral("R_sx"));
    bySx_->setChecked(true);
    byKc_ = new QRadioButton(QStringLiteral("查询库存－(End)"), filters);
    byKc_->setObjectName(QStringLiteral("R_kc"));
    // Two separate choices: match mode and source.
    auto* modes = new QButtonGroup(this);
    modes->addButton(exact_);
    modes->addButton(fuzzy_);
    auto* sources = new QButtonGroup(this);
    sources->addButton(bySx_);
    sources->addButton(byKc_);
    fuzzy_->setChecked(true);
    bySx_->setChecked(true);
    auto* modeBox = new QWidget(filters);
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(exact_);
    modeRow->addWidget(fuzzy_);
    auto* sourceBox = new QWidget(filters);
    auto* sourceRow = new QVBoxLayout(sourceBox);
    sourceRow->setContentsMargins(0, 0, 0, 0);
    sourceRow->addWidget(bySx_);
    sourceRow->addWidget(byKc_);

    // A QDialog presses an auto-default button on Enter. Switching that off keeps Enter in a
    // filter box from setting off one of these buttons.
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    search_ = button(QStringLiteral("Btn_search"), QStringLiteral("查询(Ins)"));
    clear_ = button(QStringLiteral("Btn_clear"), QStringLiteral("取消(F4)"));
    choose_ = button(QStringLiteral("Btn_sav1"), QStringLiteral("选择(Enter)"));
    chooseReturn_ = button(QStringLiteral("Btn_sav"), QStringLiteral("选中返回(Ctrl+S)"));
    close_ = button(QStringLiteral("Btn_close"), QStringLiteral("关闭返回(Esc)"));
    connect(search_, &QPushButton::clicked, this, &TForm_ljzldy_cx::search);
    connect(clear_, &QPushButton::clicked, this, &TForm_ljzldy_cx::clearFilter);
    connect(choose_, &QPushButton::clicked, this, &TForm_ljzldy_cx::choose);
    connect(chooseReturn_, &QPushButton::clicked, this, &TForm_ljzldy_cx::chooseAndReturn);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* panel = new QVBoxLayout(filters);
    panel->addLayout(form);
    panel->addWidget(modeBox);
    panel->addWidget(sourceBox);
    auto* buttons1 = new QHBoxLayout;
    buttons1->addWidget(search_);
    buttons1->addWidget(clear_);
    panel->addLayout(buttons1);
    panel->addStretch(1);
    for (QPushButton* b : {choose_, chooseReturn_, close_}) panel->addWidget(b);
    filters->setFixedWidth(250);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kh"), QStringLiteral("零件列表"), this);
    priceDelegate_ = new PriceDelegate(grid_);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_ljzldy_cx::choose);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(grid_, 1);

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({ljdh_, ljmc_, cx_, cd_, kcfl_, search_});
    // Installed for the Down key, which eventFilter() turns into a step from these two boxes into
    // the list.
    for (QLineEdit* e : {ljdh_, ljmc_}) e->installEventFilter(this);

    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_F4), [this] { clearFilter(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { chooseAndReturn(); });
    key(QKeySequence(Qt::Key_Home), [this] { setSource(PartSource::Catalogue); });
    key(QKeySequence(Qt::Key_End), [this] { setSource(PartSource::Stock); });
    key(QKeySequence(Qt::Key_PageUp), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });

    // Each keystroke in the code or name box searches at once. The three drop-down lists have no
    // such link: a change there takes effect with the next search.
    connect(ljdh_, &QLineEdit::textChanged, this, &TForm_ljzldy_cx::search);
    connect(ljmc_, &QLineEdit::textChanged, this, &TForm_ljzldy_cx::search);
    // `clicked` is sent for the user's click but not for setChecked(), so setSource() can set the
    // button itself without being called a second time.
    connect(bySx_, &QRadioButton::clicked, this, [this] { setSource(PartSource::Catalogue); });
    connect(byKc_, &QRadioButton::clicked, this, [this] { setSource(PartSource::Stock); });
    connect(nameButton, &QToolButton::clicked, this, &TForm_ljzldy_cx::nameLookup);
    resize(1000, 560);
}

// The set-up is done at the first show alone; later shows keep the filters and the list. `shown_`
// is set before the loading, so a failed load is reported once and not tried again when the window
// is shown again, while search() is open for use from then on.
void TForm_ljzldy_cx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    ljdh_->setFocus();
    // Both buttons stay off for the starting list; a search that finds rows turns them on.
    choose_->setEnabled(false);
    chooseReturn_->setEnabled(false);
    try {
        StockInBillRules rules(ctx_.session);
        const std::pair<QComboBox*, Dictionary> lists[] = {
            {kcfl_, Dictionary::GoodsClass}, {cx_, Dictionary::VehicleModel}, {cd_, Dictionary::Origin}};
        for (const auto& [c, d] : lists) {
            // Adding items to an empty combo box makes the first one current. The edit text is
            // therefore emptied afterwards, or the first search would be limited to the first
            // goods class, model and origin.
            c->clear();
            c->addItems(rules.dictionary(d));
            c->setEditText(QString());
        }
        // The 50 newest catalogue records.
        grid_->setQuery(partSearchQuery(ctx_.session.conn(), PartSource::Catalogue));
        kv::Filter newest;
        newest.raw(QStringLiteral("id IN (SELECT id FROM vm64_ljzldy ORDER BY id DESC LIMIT 50)"));
        grid_->run(newest);
        showPricesGrouped();
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

// The early return covers calls made before the first show. An empty box is passed on as an empty
// text. If the query fails, the error is shown and the choose buttons keep the state of the search
// before.
void TForm_ljzldy_cx::search() {
    if (!shown_) return;
    PartFilter f;
    f.ljdh = ljdh_->text().trimmed();
    f.ljmc = ljmc_->text().trimmed();
    f.cx = cx_->currentText().trimmed();
    f.cd = cd_->currentText().trimmed();
    f.kcfl = kcfl_->currentText().trimmed();
    f.exact = exact_->isChecked();
    try {
        // Set anew for each search because `source_` may have changed since the last one, and with
        // it the columns.
        grid_->setQuery(partSearchQuery(ctx_.session.conn(), source_));
        grid_->run(partSearchFilter(f));
        showPricesGrouped();
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    const bool found = grid_->rowCount() > 0;
    choose_->setEnabled(found);
    chooseReturn_->setEnabled(found);
}

// The price columns move with the 数量 column of the stock source: found again after every search.
void TForm_ljzldy_cx::showPricesGrouped() {
    static const QStringList prices{QStringLiteral("ckjj"), QStringLiteral("lsjg"), QStringLiteral("pfjg"), QStringLiteral("tbjg")};
    QTableView* view = grid_->view();
    const QList<kv::ListColumn>& cols = grid_->query()->columns();
    // Query column i is shown in view column i + 1, so a price at index 3 gets its delegate on
    // view column 4. The other columns are given nullptr, which takes away a price delegate left
    // there by the column order of the previous source.
    for (int i = 0; i < cols.size(); ++i)
        view->setItemDelegateForColumn(i + 1, prices.contains(cols[i].field) ? priceDelegate_ : nullptr);
}

// Goes back to empty boxes and fuzzy matching but leaves the source and the rows in the list
// alone; the rows change with the next search.
void TForm_ljzldy_cx::clearFilter() {
    for (QLineEdit* e : {ljdh_, ljmc_}) {
        const QSignalBlocker quiet(e);  // emptying the boxes is no new search
        e->clear();
    }
    for (QComboBox* c : {cx_, cd_, kcfl_}) c->setEditText(QString());
    fuzzy_->setChecked(true);
    ljdh_->setFocus();
}

// Reached from the radio buttons and from Home and End, so the matching button is checked here to
// keep the display in step with the keys. `source_` must be set before search(), which reads it to
// pick the query.
void TForm_ljzldy_cx::setSource(PartSource source) {
    source_ = source;
    (source == PartSource::Stock ? byKc_ : bySx_)->setChecked(true);
    search();
}

// Copies the current row by field name into the arguments of the line dialog. Without a current
// row the part fields are left out, while the id, the bill number and the mode are passed in
// either case.
void TForm_ljzldy_cx::handOver() {
    kv::ui::ScreenArgs args;
    if (grid_->currentRow() >= 0)
        for (const char* f : {"ljdh", "ljmc", "kcfl", "cx", "dw", "cd", "pmzjf", "ckjj", "lsjg", "pfjg", "tbjg", "kw", "kcsx", "kcxx", "bz"})
            args.texts.insert(QString::fromLatin1(f), grid_->currentText(QString::fromLatin1(f)));
    args.texts.insert(QStringLiteral("id"), QString::number(grid_->currentId()));
    args.texts.insert(QStringLiteral("vm_dh"), vmDh_->text().trimmed());
    args.texts.insert(QStringLiteral("bs"), QStringLiteral("rk_ljzldy_kd"));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkd_xg"), args, QStringLiteral("入库单开单"));
}

void TForm_ljzldy_cx::choose() { handOver(); }

// Closes as accepted whatever happened in the line dialog, since handOver() reports no result.
void TForm_ljzldy_cx::chooseAndReturn() {
    handOver();
    accept();
}

void TForm_ljzldy_cx::nameLookup() {
    kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("rk_search"));
}

// Down moves from the code or name box to the list and selects the first row if none is current,
// so the arrow keys work there at once. Returning true ends the key here and the edit box does not
// get it; other events take the normal way.
bool TForm_ljzldy_cx::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == ljdh_ || watched == ljmc_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        grid_->view()->setFocus();
        if (grid_->currentRow() < 0) grid_->setCurrentRow(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
