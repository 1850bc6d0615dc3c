/*
 * Finds a part name by what the user types and hands the chosen one back to the window that asked.
 * Each change of the text, the source or the match mode runs search(), which refills the
 * one-column list. confirm() takes the current row, delivers it to the opener's box according to
 * the caller tag, and closes the dialog. The tag must therefore be in the hidden form_bs box
 * before the user confirms. Keys are handled twice: by shortcuts for the dialog and by an event
 * filter for the name box and the list.
 */
#include "masterdata/ljmc_search.h"

#include "db/error.h"
#include "framework/filterpanel.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace kv;

namespace {

// The names with the grid's single title.
class NameModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    // QStringListModel has no titles of its own, so the one column gets its caption here and the
    // rest goes to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return QStringLiteral("零件名称");
        return QStringListModel::headerData(section, orientation, role);
    }
};

}  // namespace

namespace kv::ui {

// Maps each caller tag to the window and the edit box that receive the chosen name. The table is
// built on the first call and shared afterwards. One window can have two tags for two boxes:
// "xsgl_jjcl" fills ljmc1 of TForm_xsgl_jjcl, while "xsgl_jjcl_rk" fills its ljmc.
const TagTable& partNameTags() {
    auto tag = [](const char* t, const char* window, const char* box) {
        return CallerTag{QString::fromLatin1(t), QString::fromLatin1(window),
                         {{QStringLiteral("ljmc"), QString::fromLatin1(box)}}, {}};
    };
    static const TagTable tags{
        tag("rklscx", "TForm_rkgl_lscx", "ljmc"),
        tag("dhlscx", "TForm_dhgl_lscx", "ljmc"),
        tag("rkthlscx", "TForm_rkgl_thlscx", "ljmc"),
        tag("xslscx", "TForm_xsgl_lscx", "ljmc"),
        tag("xsthlscx", "TForm_xsgl_thlscx", "ljmc"),
        tag("xstj", "TForm_cwgl_xstj", "ljmc"),
        tag("xsthtj", "TForm_cwgl_xsthtj", "ljmc"),
        tag("rktj", "TForm_cwgl_rktj", "ljmc"),
        tag("rkthtj", "TForm_cwgl_rkthtj", "ljmc"),
        tag("zh_tj", "TForm_zh_tj", "ljmc"),
        tag("rk_search", "TForm_ljzldy_cx", "ljmc"),
        tag("rkth_search", "TForm_rkgl_rkth_cx", "ljmc"),
        tag("xs_search", "TForm_xsgl_xsth_cx", "ljmc"),
        tag("kcgl_kccx", "TForm_kccx", "ljmc"),
        tag("dhgl_kccx", "TForm_dhgl_kccx", "ljmc"),
        tag("pdd_lscx", "TForm_kcgl_pdcx", "ljmc"),
        tag("ljzldy_main", "TForm_ljzldy", "ljmc"),
        tag("xsgl_jjcl", "TForm_xsgl_jjcl", "ljmc1"),
        tag("xsgl_jjcl_rk", "TForm_xsgl_jjcl", "ljmc"),
        tag("kcgl_kcxg", "TForm_kcxg", "ljmc"),
        tag("xsjj", "TForm_xsgl_jj", "ljmc"),
        tag("jbxx_jg", "TForm_jbxx_ljckje", "ljmc_1"),
        tag("xsgl_jg", "TForm_xsgl_ljckje", "ljmc"),
        tag("wxll_jj", "TForm_wxgl_wxll_jj", "ljmc"),
    };
    return tags;
}

// Runs the look-up and returns the chosen name. Text already typed by the caller is put into the
// name box, which starts a search through textChanged before the dialog shows; with empty text no
// search starts here. chosen_ is assigned only in confirm(), so leaving with Esc returns it as it
// was.
QString openPartNameLookup(AppContext& ctx, QWidget* opener, const QString& tag, const QString& typed) {
    TForm_ljmc_search look(ctx, opener);
    look.findChild<QLineEdit*>(QStringLiteral("form_bs"))->setText(tag);
    if (!typed.isEmpty()) look.findChild<QLineEdit*>(QStringLiteral("ljmc"))->setText(typed);
    look.exec();
    return look.chosen();
}

}  // namespace kv::ui

TForm_ljmc_search::TForm_ljmc_search(ui::AppContext& ctx, QWidget* opener) : QDialog(opener), ctx_(ctx), opener_(opener) {
    setObjectName(QStringLiteral("TForm_ljmc_search"));
    setWindowTitle(QStringLiteral("零件查询"));

    formBs_ = new QLineEdit(this);
    formBs_->setObjectName(QStringLiteral("form_bs"));
    formBs_->hide();

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("ljmc"));
    name_->setPlaceholderText(QStringLiteral("拼音首字母、名称开头或五笔码"));
    auto* nameLabel = new QLabel(QStringLiteral("拼音简码"), this);
    nameLabel->setBuddy(name_);

    stock_ = new QRadioButton(QStringLiteral("查询库存－(End)"), this);
    stock_->setObjectName(QStringLiteral("R_kc"));
    catalogue_ = new QRadioButton(QStringLiteral("查询属性－(Home)"), this);
    catalogue_->setObjectName(QStringLiteral("R_sx"));
    auto* sources = new QButtonGroup(this);
    sources->addButton(stock_);
    sources->addButton(catalogue_);
    // Set before the signals are connected, so choosing the default source does not search.
    stock_->setChecked(true);
    kv::ui::makeModeButtons(this, exact_, fuzzy_);
    auto* modes = new QButtonGroup(this);
    modes->addButton(exact_);
    modes->addButton(fuzzy_);

    model_ = new NameModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setAccessibleName(QStringLiteral("零件名称"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* ok = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok->setObjectName(QStringLiteral("Btn_qd"));
    // In a QDialog, Enter presses an auto-default button. That is switched off for both buttons
    // because eventFilter() gives Enter its own meaning.
    ok->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_tc"));
    quit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TForm_ljmc_search::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { useSource(PartNameSource::Catalogue); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { useSource(PartNameSource::Stock); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { name_->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { grid_->setFocus(); });
    connect(name_, &QLineEdit::textChanged, this, &TForm_ljmc_search::search);
    // A source or mode picked with the mouse shows its result at once.
    for (QButtonGroup* g : {sources, modes})
        connect(g, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
            // Switching a radio button emits two signals, one for the button going off and one for
            // the button going on; testing `on` leaves a single search. While the dialog is
            // hidden, the change of a button does not search.
            if (on && isVisible()) search();
        });
    connect(grid_, &QTableView::doubleClicked, this, &TForm_ljmc_search::confirm);
    // The name box and the list use Home, End and the page keys themselves, so the filter takes
    // these keys before the widgets see them.
    name_->installEventFilter(this);
    grid_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(name_, 1);
    auto* sourceBox = new QHBoxLayout;
    sourceBox->addWidget(stock_);
    sourceBox->addWidget(catalogue_);
    sourceBox->addStretch();
    auto* modeBox = new QHBoxLayout;
    modeBox->addWidget(exact_);
    modeBox->addWidget(fuzzy_);
    modeBox->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sourceBox);
    layout->addLayout(modeBox);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    name_->setFocus();
    resize(360, 460);
}

// Refills the list from the chosen source, using the trimmed text. After a failed query the names
// are still empty, so the list is cleared and does not keep results that no longer match the text.
void TForm_ljmc_search::search() {
    const PartNameSource source = catalogue_->isChecked() ? PartNameSource::Catalogue : PartNameSource::Stock;
    QStringList names;
    try {
        names = partNames(ctx_.session.conn(), source, exact_->isChecked(), name_->text().trimmed());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
    model_->setStringList(names);
    // Selecting the first match lets F1 confirm it without a visit to the list.
    if (!names.isEmpty()) grid_->selectRow(0);
}

// Changes the source and searches exactly once. If the button is already checked, no toggle is
// emitted, and if the dialog is hidden, the toggle handler ignores it; both cases search directly.
// Pressing End while the stock source is active therefore repeats the stock search, while Home
// switches to the catalogue and searches through the signal.
void TForm_ljmc_search::useSource(PartNameSource source) {
    QRadioButton* r = source == PartNameSource::Catalogue ? catalogue_ : stock_;
    if (r->isChecked() || !isVisible()) {
        r->setChecked(true);
        search();
    } else {
        r->setChecked(true);  // searches through the toggle
    }
}

QStringList TForm_ljmc_search::names() const { return model_->stringList(); }

void TForm_ljmc_search::confirm() {
    // With an empty list there is nothing to choose, so the dialog stays open.
    if (model_->rowCount() == 0) return;
    const QModelIndex current = grid_->currentIndex();
    // Without a current row the first name is taken.
    chosen_ = model_->data(model_->index(current.isValid() ? current.row() : 0, 0), Qt::DisplayRole).toString();
    // A tag that is not in the table delivers nothing, yet the dialog still closes as accepted and
    // the caller can read the name from chosen().
    if (const ui::CallerTag* tag = ui::partNameTags().find(formBs_->text()))
        ui::deliverLookup(opener_, *tag, {{QStringLiteral("ljmc"), chosen_}});
    accept();
}

// Handles plain keys in the name box and the list; returning true stops the widget from acting on
// the key as well.
bool TForm_ljmc_search::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys with Shift, Ctrl or Alt pass through, so Shift+Home still selects text in the name box.
    // The keypad flag is masked out because the keypad's Enter carries it and should work like
    // Return.
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Home: useSource(PartNameSource::Catalogue); return true;
        case Qt::Key_End: useSource(PartNameSource::Stock); return true;
        case Qt::Key_PageUp: name_->setFocus(); return true;
        case Qt::Key_PageDown: grid_->setFocus(); return true;
        case Qt::Key_Down:
            if (watched == name_) {
                grid_->setFocus();
                // A row that is already current is kept; the first one is selected only when there
                // is none.
                if (model_->rowCount() > 0 && !grid_->currentIndex().isValid()) grid_->selectRow(0);
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter means different things in the two widgets: in the list it confirms, in the
            // name box it only moves on. Typing a name and pressing Enter twice thus picks the
            // current match.
            if (watched == grid_) {
                confirm();
                return true;
            }
            if (watched == name_) {  // Enter leaves the name box for the list
                grid_->setFocus();
                return true;
            }
            break;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}
