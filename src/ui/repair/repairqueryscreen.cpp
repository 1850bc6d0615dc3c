/*
 * Builds a query dialog from a Variant table and runs it: the table names the boxes, the buttons
 * with their rights, the list, and what stands below it. A button or key triggers an action that
 * run dispatches; query turns the boxes into a filter, keeps it in last_ for printList, runs the
 * grid, and has readBelow fill the lower part for the current row. While a search or a deletion
 * changes the grid, reading_ silences rowChanged. Rights, combo box items, date defaults and the
 * first search wait for the first showEvent, so an opener can preset boxes after construction.
 */
#include "repair/repairqueryscreen.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/repair/repairprints.h"
#include "repair/complaints.h"
#include "repair/repairdocument.h"
#include "repair/repairorder.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::repair;
using A = RepairQueryScreen::Action;
using S = RepairQueryScreen::Source;

namespace {

// For the Chinese captions, which are UTF-8 literals; object names and rights go through
// fromLatin1 instead.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

RepairQueryScreen::RepairQueryScreen(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), variant_(variant), rules_(ctx.session) {
    setObjectName(QString::fromLatin1(variant.className));
    setWindowTitle(U(variant.caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);

    // The filter panel: four label/box pairs a row, then the dates and the match choice.
    auto* panel = new QGroupBox(QStringLiteral("[查询条件]"), this);
    panel->setObjectName(QStringLiteral("GroupBox_cxtj"));
    auto* g = new QGridLayout(panel);
    g->setVerticalSpacing(3);
    // The order in which nav_ moves the focus: the boxes as the table lists them, then the query
    // button. The date fields are not part of it.
    QList<QWidget*> chain;
    int i = 0;
    for (const Box& b : variant.boxes) {
        const QString name = QString::fromLatin1(b.name);
        // `editor` is the widget that is read, focused and labelled; `cell` is what the grid
        // places. They differ for a picker box, whose edit shares a wrapper widget with its
        // button.
        QWidget* editor = nullptr;
        QWidget* cell = nullptr;
        if (b.source == S::None || b.source == S::Picker) {
            auto* e = new QLineEdit(panel);
            e->setObjectName(name);
            editor = e;
            cell = e;
            if (b.source == S::Picker) {
                // The search screen follows from the box name, and a picker box named neither cphm
                // nor khmc opens the contact search. A new kind of picker box therefore needs a
                // branch here.
                const QString screen = name == QStringLiteral("cphm")   ? QStringLiteral("TForm_wxgl_wxd_cphm")
                                       : name == QStringLiteral("khmc") ? QStringLiteral("TForm_wxgl_wxd_khmc")
                                                                        : QStringLiteral("TForm_wxgl_wxd_lxr");
                auto* pick = new QToolButton(panel);
                pick->setObjectName(QStringLiteral("Btn_") + name);
                pick->setText(QStringLiteral("…"));
                // Without focus of its own, the button leaves the cursor in the box when it is
                // clicked.
                pick->setFocusPolicy(Qt::NoFocus);
                // Closing the picker starts no search from here; the user still has to run 查询.
                connect(pick, &QToolButton::clicked, this, [this, screen] {
                    kv::ui::ScreenArgs args;
                    args.texts.insert(QStringLiteral("form_bs"), QString::fromLatin1(variant_.pickerTag));
                    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("车辆查询"));
                });
                auto* w = new QWidget(panel);
                auto* h = new QHBoxLayout(w);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(1);
                h->addWidget(e, 1);
                h->addWidget(pick);
                cell = w;
            }
        } else {
            auto* c = new QComboBox(panel);
            c->setObjectName(name);
            c->setEditable(true);
            // Text typed into the box serves as a filter value and is not added to its items on
            // Enter.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setMinimumWidth(90);
            editor = c;
            cell = c;
        }
        auto* l = new QLabel(U(b.caption), panel);
        l->setBuddy(editor);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each row holds four pairs, so box i takes row i / 4 and columns (i % 4) * 2 and the
        // next. Box 5 has its label in row 1, column 2 and its editor in column 3.
        g->addWidget(l, i / 4, (i % 4) * 2);
        g->addWidget(cell, i / 4, (i % 4) * 2 + 1);
        // The object name is also the key under which currentFilter passes the text on, so
        // renaming a box changes the filter. Names must be unique within a variant, as a second
        // box of the same name would replace the first in this map.
        boxes_.insert(name, editor);
        chain << editor;
        ++i;
    }
    // The odd columns hold the editors, so they take the spare width and the labels stay narrow.
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
    // Rounds up to the first free row: 7 boxes fill rows 0 and 1 and give (7 + 3) / 4 = 2, while 8
    // boxes give 11 / 4 = 2 as well.
    const int dateRow = (i + 3) / 4;
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), panel);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), panel);
    auto* lf = new QLabel(U(variant.fromCaption), panel);
    lf->setBuddy(from_->edit());
    lf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lt = new QLabel(U(variant.toCaption), panel);
    lt->setBuddy(to_->edit());
    lt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(lf, dateRow, 0);
    g->addWidget(from_, dateRow, 1);
    g->addWidget(lt, dateRow, 2);
    g->addWidget(to_, dateRow, 3);
    kv::ui::makeModeButtons(panel, exact_, fuzzy_);
    auto* match = new QHBoxLayout;
    match->addWidget(exact_);
    match->addWidget(fuzzy_);
    match->addStretch(1);
    g->addLayout(match, dateRow, 4, 1, 4);
    // A hidden switch: resetDates tests it for the text 1 and passes the result on to the date
    // defaults.
    wage_ = new QLineEdit(panel);
    wage_->setObjectName(QStringLiteral("yggz_bs"));
    wage_->hide();
    layout->addWidget(panel);

    // The commands.
    auto* buttons = new QHBoxLayout;
    QPushButton* queryButton = nullptr;
    for (const Button& b : variant.buttons) {
        const QString name = QString::fromLatin1(b.name);
        // The action owns the shortcut and the enabled state. The button triggers the action and
        // follows its enabledChanged, so disabling the action for a missing right stops key and
        // button together.
        auto* a = new QAction(U(b.caption), this);
        a->setObjectName(QStringLiteral("act_") + name);
        a->setShortcut(b.key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        const Action act = b.action;
        connect(a, &QAction::triggered, this, [this, act] { run(act); });
        auto* button = new QPushButton(U(b.caption), this);
        button->setObjectName(name);
        // Push buttons in a dialog are auto-default otherwise, and Enter in a filter box would
        // press one of them.
        button->setAutoDefault(false);
        // The caption up to its bracket, then the key: 查询(Ins) gives 查询：Ins. A caption without a
        // bracket is used whole.
        button->setToolTip(U(b.caption).section(u'(', 0, 0) + QStringLiteral("：") + b.key.toString(QKeySequence::NativeText));
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, button, &QPushButton::setEnabled);
        buttons->addWidget(button);
        actions_.insert(name, a);
        if (b.action == A::Query) queryButton = button;
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    if (queryButton) chain << queryButton;

    grid_ = new kv::ui::ListGrid(QString::fromLatin1(variant.gridName), U(variant.caption), this);
    grid_->countLabel()->hide();
    grid_->setQuery(rules_.listQuery(variant.list));
    connect(grid_, &kv::ui::ListGrid::currentRowChanged, this, &RepairQueryScreen::rowChanged);
    // The lists with sums draw their footer row yellow (the sums are red).
    const QColor footer(255, 255, 0);
    if (!isComplaints()) grid_->setFooterBackground(footer);

    if (variant.below == Below::Nothing) {
        layout->addWidget(grid_, 1);
    } else {
        auto* split = new QSplitter(Qt::Vertical, this);
        split->addWidget(grid_);
        if (variant.below == Below::Lines) {
            tabs_ = new QTabWidget(split);
            tabs_->setObjectName(QStringLiteral("PageControl1"));
            // The order labour, parts, other is fixed in three places: these two tables,
            // linesGrid, and kinds[] in readBelow. Change them together, or lines land under the
            // wrong tab.
            const char* titles[] = {"维修项目", "维修材料", "其它项目"};
            const char* names[] = {"DBGridEh_wxxm", "DBGridEh_wxpj", "DBGridEh_qtxm"};
            for (int k = 0; k < 3; ++k) {
                lines_[k] = new kv::ui::ListGrid(QString::fromLatin1(names[k]), U(titles[k]), tabs_);
                lines_[k]->countLabel()->hide();
                lines_[k]->setFooterBackground(footer);
                kv::ui::markBigBillRows(lines_[k]);
                tabs_->addTab(lines_[k], U(titles[k]));
            }
            split->addWidget(tabs_);
        } else {
            auto* texts = new QWidget(split);
            auto* h = new QHBoxLayout(texts);
            h->setContentsMargins(0, 0, 0, 0);
            // Adds one captioned read-only text column to the row and returns its text box. It
            // captures local variables by reference, so it must not outlive the constructor.
            auto memo = [&](const char* name, const char* caption) {
                auto* v = new QVBoxLayout;
                auto* t = new QPlainTextEdit(texts);
                t->setObjectName(QString::fromLatin1(name));
                t->setReadOnly(true);
                auto* l = new QLabel(U(caption), texts);
                l->setBuddy(t);
                v->addWidget(l);
                v->addWidget(t);
                h->addLayout(v);
                return t;
            };
            tsnr_ = memo("tsnr", "投诉内容（故障问题）");
            gzzd_ = memo("gzzd", "故障诊断");
            cljg_ = memo("cljg", "处理结果");
            split->addWidget(texts);
        }
        // The list takes three fifths of the spare height and the lower part two fifths; the user
        // can drag the divider.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        layout->addWidget(split, 1);
    }

    nav_ = new kv::ui::FieldNavigator(this);
    // Set last, when the chain holds the boxes and the query button.
    nav_->setOrder(chain);
    resize(1000, 680);
}

// A kind other than Labour and Parts falls to index 2, the third tab.
kv::ui::ListGrid* RepairQueryScreen::linesGrid(LineKind kind) const {
    return lines_[kind == LineKind::Labour ? 0 : kind == LineKind::Parts ? 1 : 2];
}

// The set-up runs at the first show only; a later show keeps filter, list and row as they were.
// The steps build on each other: the combo boxes are filled and the dates set before query reads
// them.
void RepairQueryScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // A button whose right is null or empty stays enabled; the others follow the session's rights.
    for (const Button& b : variant_.buttons)
        if (b.right && *b.right) actions_.value(QString::fromLatin1(b.name))->setEnabled(kv::hasRight(ctx_.session, QString::fromLatin1(b.right)));
    RepairOrderRules lists(ctx_.session);
    ComplaintRules complaints(ctx_.session);
    for (const Box& b : variant_.boxes) {
        auto* c = qobject_cast<QComboBox*>(boxes_.value(QString::fromLatin1(b.name)));
        if (!c) continue;
        QStringList items;
        // Caught per box: a list that cannot be read is reported and leaves that box without
        // items, but it can still be typed in, and the loop goes on to the next one.
        try {
            switch (b.source) {
                case S::RepairClass: items = lists.list(OrderList::RepairClass); break;
                case S::Mechanic: items = lists.list(OrderList::Mechanic); break;
                case S::PaymentMethod: items = lists.list(OrderList::PaymentMethod); break;
                case S::InvoiceType: items = lists.list(OrderList::InvoiceType); break;
                case S::VehicleType: items = lists.list(OrderList::VehicleType); break;
                case S::ComplaintClass: items = complaints.list(ComplaintList::Classes); break;
                default: break;
            }
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
        // Adding items to an empty combo box selects the first, which would make the opening
        // search filter by it. Restoring the text keeps the box blank, or keeps what an opener had
        // preset.
        const QString keep = c->currentText();
        c->addItems(items);
        c->setEditText(keep);
    }
    // Comes before the search, because a plate preset by the opener bears on the default dates.
    resetDates();
    // The search runs once at show, with or without the right to run it again.
    query();
    // Takes for granted that a variant has at least one box; first() must not be called on an
    // empty list.
    if (QWidget* first = boxes_.value(QString::fromLatin1(variant_.boxes.first().name))) first->setFocus();
}

// The defaults depend on the list, the session clock's date, whether a plate is given, and the
// wage switch. Each bound gets both a date and its tick. A plate of blanks counts as not given,
// and so does any plate while cancel is running.
void RepairQueryScreen::resetDates() {
    auto* plate = qobject_cast<QLineEdit*>(boxes_.value(QStringLiteral("cphm")));
    const bool plateGiven = plate && !plate->text().trimmed().isEmpty() && !cancelling_;
    const DateDefaults d = defaultDates(variant_.list, ctx_.session.clock().today(), plateGiven, wage_->text() == QStringLiteral("1"));
    from_->set(d.from, d.fromTicked);
    to_->set(d.to, d.toTicked);
}

// Collects the texts untrimmed, keyed by object name, whatever the box type. The result is raw
// input; RepairQueryRules::filter turns it into the condition for the list.
ListFilter RepairQueryScreen::currentFilter() const {
    ListFilter f;
    f.exact = exact_->isChecked();
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) f.boxes.insert(it.key(), e->text());
        else if (auto* c = qobject_cast<QComboBox*>(it.value())) f.boxes.insert(it.key(), c->currentText());
    }
    f.from = from_->value();
    f.to = to_->value();
    return f;
}

// The one entry for the buttons and their keys. It checks no right itself: a missing right shows
// as a disabled action, which cannot be triggered.
void RepairQueryScreen::run(Action a) {
    switch (a) {
        case A::Query: query(); break;
        case A::Delete: removeCurrent(); break;
        case A::Cancel: cancel(); break;
        case A::Export:
            // A date bound typed that is no date is refused by name, as 查询 refuses it.
            if (!kv::ui::typedDatesTaken({from_, to_})) return;
            // The rows come from the grid, so box texts changed since the last search have no
            // effect on the export.
            if (grid_->query()) kv::ui::ExportGridToExcel(this, *grid_->allRows(), windowTitle());
            break;
        case A::PrintList: printList(); break;
        case A::PrintOld: printSheet(false); break;
        case A::PrintShop: printSheet(true); break;
        case A::GridPrint:
            if (!kv::ui::typedDatesTaken({from_, to_})) return;
            // Prints the grid's own rows under the window title, without the report layout that
            // printList uses.
            if (grid_->query()) kv::ui::printRows(this, windowTitle(), *grid_->allRows());
            break;
    }
}

// A refused date leaves the list, the lower part and last_ untouched. Otherwise the steps are
// filter, list, lower part, message.
void RepairQueryScreen::query() {
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    last_ = RepairQueryRules::filter(variant_.list, currentFilter());
    QString fault;
    // Running the list can move the current row. Without this flag rowChanged would read the lower
    // part as well, and a failure there could be reported twice.
    reading_ = true;
    try {
        grid_->run(last_);
    } catch (const kv::Error& e) {
        fault = e.message();
    }
    // Stands after the catch, so that a failed search clears the flag too; left set, it would stop
    // rowChanged for good.
    reading_ = false;
    // Read even after a failed search, so that the lower part matches the rows the grid holds now.
    const QString below = readBelow();
    // At most one message per search: the list's own error takes precedence over one from the
    // lower part.
    tell(fault.isEmpty() ? below : fault);
}

// An empty text means there is nothing to report, so callers can pass a result on unchecked.
void RepairQueryScreen::tell(const QString& fault) {
    if (!fault.isEmpty()) kv::ui::error(this, kv::ui::kCaption, fault);
}

// Resets the filter without searching: the list keeps its rows until the next 查询. Combo boxes lose
// their text but keep their items, the dates return to their defaults, and the match choice goes
// back to fuzzy.
void RepairQueryScreen::cancel() {
    for (QWidget* w : std::as_const(boxes_)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(QString());
    }
    // Tells resetDates to take the defaults for no plate; it is lowered again at once, as it
    // concerns this one call.
    cancelling_ = true;
    resetDates();
    cancelling_ = false;
    fuzzy_->setChecked(true);
    if (QWidget* plate = boxes_.value(QStringLiteral("cphm"))) plate->setFocus();
}

void RepairQueryScreen::rowChanged() {
    if (reading_) return;  // the search reads what is below once the list is read
    tell(readBelow());
}

// Fills the lower part for the current row and returns the first error text, or an empty one. It
// shows no message itself, because query and removeCurrent may have a more important one to show.
QString RepairQueryScreen::readBelow() {
    const bool row = grid_->rowCount() > 0 && grid_->currentRow() >= 0;
    const QString n = row ? grid_->currentText(QStringLiteral("vm_dh")) : QString();
    QString fault;
    if (variant_.below == Below::Lines) {
        const LineKind kinds[] = {LineKind::Labour, LineKind::Parts, LineKind::Other};
        // The try stands inside the loop, so a tab that fails does not keep the other two from
        // being read.
        for (int k = 0; k < 3; ++k) {
            try {
                lines_[k]->setQuery(rules_.linesQuery(kinds[k], n));
                // The new query's own filter is handed back to run, so the lines are limited by
                // nothing beyond what linesQuery set.
                lines_[k]->run(lines_[k]->query()->filter());
            } catch (const kv::Error& e) {
                if (fault.isEmpty()) fault = e.message();
            }
        }
    } else if (variant_.below == Below::ComplaintTexts) {
        // These texts are columns of the list row itself, so no further query is needed. Without a
        // current row the boxes are emptied.
        tsnr_->setPlainText(row ? grid_->currentText(QStringLiteral("tsnr")) : QString());
        gzzd_->setPlainText(row ? grid_->currentText(QStringLiteral("gzzd")) : QString());
        cljg_->setPlainText(row ? grid_->currentText(QStringLiteral("cljg")) : QString());
    }
    return fault;
}

// Does nothing without a current row. The number is taken before the question is asked, so the
// document named there is the one deleted.
void RepairQueryScreen::removeCurrent() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    const QString n = grid_->currentText(QStringLiteral("vm_dh"));
    const QString question = isComplaints() ? QStringLiteral("删除后数据将不能恢复，请慎重操作！\n\n确定要删除【") + n + QStringLiteral("】号单吗？")
                                            : QStringLiteral("删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【") + n +
                                                  QStringLiteral("】号单吗？？？");
    // No is the default button, so a stray Enter deletes nothing.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning, QMessageBox::No)) return;
    QString fault;
    // The refresh can move the current row; as in query, rowChanged has to stay quiet until the
    // lower part is read once below.
    reading_ = true;
    try {
        // Complaints are removed through their own rules; the other lists share deleteDocument.
        if (isComplaints()) ComplaintRules(ctx_.session).remove(n);
        else rules_.deleteDocument(n);
        // Reached only when the deletion went through, since a failure throws past it. The
        // position is kept so that the user can go on from the same place in the list.
        grid_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        fault = e.message();
    }
    reading_ = false;
    // The row now current belongs to another document, or there is none, so the lower part has to
    // be read afresh.
    const QString below = readBelow();
    tell(fault.isEmpty() ? below : fault);
}

void RepairQueryScreen::printList() {
    // The print names the date bounds: one typed that is no date is refused by name, as 查询
    // refuses it, and nothing is printed.
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    // An empty list ends here without a message.
    if (grid_->rowCount() == 0) return;
    try {
        const RepairListPrint p =
            RepairQueryRules::listPrint(last_, *grid_->query(), dateRangeText(from_->value(), to_->value()), U(variant_.printTitle));
        const kv::report::Document doc = kv::report::repairListDocument(ctx_.session.conn(), ctx_.session.settings(), p);
        kv::ui::showPreview(this, doc, U(variant_.printTitle));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Brings this dialog to the front again once the preview call has returned, after an error
    // too.
    activateWindow();
}

// Prints the single document of the current row, where printList prints the list. The estimate
// history yields an estimate sheet whatever `shop` says; in the other lists PrintOld (`shop`
// false) gives the settlement and PrintShop (`shop` true) the shop settlement.
void RepairQueryScreen::printSheet(bool shop) {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    const QString n = grid_->currentText(QStringLiteral("vm_dh"));
    const RepairSheet sheet = variant_.list == RepairList::EstimateHistory ? RepairSheet::Estimate
                              : shop                                        ? RepairSheet::ShopSettlement
                                                                            : RepairSheet::Settlement;
    try {
        const auto labels = sheetLabelsFromHeader(ctx_.session.conn(), n, !shop);
        // The document may have been deleted elsewhere since the list was read. Throwing sends
        // this case down the same path as a database error, so the message is shown in one place.
        if (!labels) throw kv::Error(QStringLiteral("单据【%1】已不存在！").arg(n));
        const kv::report::Document doc = kv::report::repairSheetDocument(ctx_.session.conn(), ctx_.session.settings(), sheet, *labels);
        // Warnings are shown first, joined into one message, and do not stop the preview.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kv::report::repairSheetCaption(sheet) + n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    activateWindow();
}

// --- the variants ---

namespace {

using B = RepairQueryScreen::Button;
using Bx = RepairQueryScreen::Box;
using V = RepairQueryScreen::Variant;
using Below = RepairQueryScreen::Below;

QKeySequence K(Qt::Key k) { return QKeySequence(k); }

// A function-local static is built at the first call and lives until the program ends, so its
// texts stay valid for each dialog made from it. The values are positional: class, caption, list,
// grid, boxes, the two date captions, buttons, lower part, picker tag, print title. Seven boxes
// put the dates in the third row.
const V& progress() {
    static const V v{"TForm_wxgl_wxls_jdcx", "维修－在厂进度查询", RepairList::Progress, "DBGridEh_dh",
                     {Bx{"cphm", "车牌号码：", S::Picker}, Bx{"khmc", "公司名称：", S::Picker}, Bx{"lxr", "联系人：", S::Picker},
                      Bx{"jcry", "接车人：", S::Mechanic}, Bx{"vm_dh", "维修单号：", S::None}, Bx{"wxfl", "维修分类：", S::RepairClass},
                      Bx{"khdm", "保 单 号：", S::None}},
                     "接车日期从：", "至：",
                     {B{"BitBtn1", "查询(Ins)", K(Qt::Key_Insert), "qx519", A::Query}, B{"BitBtn2", "删除(F3)", K(Qt::Key_F3), "qx520", A::Delete},
                      B{"BitBtn3", "取消(F4)", K(Qt::Key_F4), "qx521", A::Cancel}, B{"BitBtn4", "导出(F11)", K(Qt::Key_F11), "qx522", A::Export}},
                     Below::Lines, "wx_jdcx", "维修清单"};
    return v;
}

// The old-document and finance sheets carry the same right, so they are enabled or disabled
// together. Ten boxes fill two rows and half of a third, which puts the dates in the fourth.
const V& settled() {
    static const V v{"TForm_wxgl_wxls_jscx", "维修－出厂结算查询", RepairList::Settled, "DBGridEh_dh",
                     {Bx{"cphm", "车牌号码：", S::Picker}, Bx{"khmc", "公司名称：", S::Picker}, Bx{"lxr", "联系人：", S::Picker},
                      Bx{"jcry", "接车人：", S::Mechanic}, Bx{"vm_dh", "维修单号：", S::None}, Bx{"wxfl", "维修分类：", S::RepairClass},
                      Bx{"vm_fkfs", "付款方式：", S::PaymentMethod}, Bx{"vm_fplx", "发票类型：", S::InvoiceType},
                      Bx{"khdm", "保 单 号：", S::None}, Bx{"cx", "车    型：", S::VehicleType}},
                     "开单日期从：", "日期至：",
                     {B{"BitBtn1", "查询(Ins)", K(Qt::Key_Insert), "qx524", A::Query}, B{"BitBtn2", "删除(F3)", K(Qt::Key_F3), "qx525", A::Delete},
                      B{"BitBtn3", "取消(F4)", K(Qt::Key_F4), "qx526", A::Cancel}, B{"BitBtn5", "打印(F8)", K(Qt::Key_F8), "qx527", A::PrintList},
                      B{"BitBtn6", "打旧单(F10)", K(Qt::Key_F10), "qx528", A::PrintOld},
                      B{"BitBtn7", "财务单(F9)", K(Qt::Key_F9), "qx528", A::PrintShop},
                      B{"BitBtn4", "导出(F11)", K(Qt::Key_F11), "qx529", A::Export}},
                     Below::Lines, "wx_jscx", "维修清单"};
    return v;
}

// F9 prints the list here, while in the settlement query F8 does that and F9 prints a sheet.
// PrintOld needs no variant of its own, since printSheet goes by the list.
const V& estimates() {
    static const V v{"TForm_wxgl_gjls", "估价历史查询", RepairList::EstimateHistory, "DBGridEh_dh",
                     {Bx{"cphm", "车牌号码：", S::Picker}, Bx{"khmc", "公司名称：", S::Picker}, Bx{"lxr", "联系人：", S::Picker},
                      Bx{"vm_dh", "估价单号：", S::None}, Bx{"khdm", "保 单 号：", S::None}},
                     "开单日期：", "日期至：",
                     {B{"BitBtn1", "查询(Ins)", K(Qt::Key_Insert), "qx552", A::Query}, B{"BitBtn2", "删除(F3)", K(Qt::Key_F3), "qx553", A::Delete},
                      B{"BitBtn3", "取消(F4)", K(Qt::Key_F4), "qx554", A::Cancel}, B{"BitBtn5", "打印(F9)", K(Qt::Key_F9), "qx555", A::PrintList},
                      B{"BitBtn6", "打旧单(F10)", K(Qt::Key_F10), "qx556", A::PrintOld},
                      B{"BitBtn4", "导出(F11)", K(Qt::Key_F11), "qx557", A::Export}},
                     Below::Lines, "wx_jscx_gj", "估价清单"};
    return v;
}

// Nothing stands below, so the grid takes the whole height and readBelow finds nothing to fill.
// Printing uses GridPrint, the plain grid rows, and there is no deletion. The captions name no
// key; the tool tips add it.
const V& commission() {
    static const V v{"TForm_wxgl_wxls_tccx", "维修－工时提成查询", RepairList::Commission, "DBGridEh_wxxm",
                     {Bx{"vm_dh", "维修单号：", S::None}, Bx{"cphm", "车牌号码：", S::Picker}, Bx{"khmc", "公司名称：", S::Picker},
                      Bx{"zxr", "主修人：", S::Mechanic}},
                     "开单日期：", "日期至：",
                     {B{"BitBtn1", "查询", K(Qt::Key_Insert), "qx531", A::Query}, B{"BitBtn4", "取消", K(Qt::Key_F4), "qx532", A::Cancel},
                      B{"BitBtn2", "打印", K(Qt::Key_F9), "qx533", A::GridPrint}, B{"BitBtn3", "导出", K(Qt::Key_F11), "qx534", A::Export}},
                     Below::Nothing, "wx_tccx", "维修－工时提成查询"};
    return v;
}

// The list has to supply the columns tsnr, gzzd and cljg, which readBelow copies into the text
// boxes. BitBtn3 deletes and BitBtn2 cancels here, the reverse of the progress, settlement and
// estimate tables, so a button's object name alone does not tell its action.
const V& complaintHistory() {
    static const V v{"TForm_wxgl_tsgl_lscx", "投诉历史查询", RepairList::ComplaintHistory, "DBGridEh_ts",
                     {Bx{"cphm", "车牌号码：", S::Picker}, Bx{"khmc", "客户名称：", S::Picker}, Bx{"lxr", "联系人：", S::Picker},
                      Bx{"vm_dh", "投诉单号：", S::None}, Bx{"tsfl", "投诉分类：", S::ComplaintClass}},
                     "投诉日期：", "日期至：",
                     {B{"BitBtn1", "查询(Ins)", K(Qt::Key_Insert), "qx565", A::Query}, B{"BitBtn3", "删除(F3)", K(Qt::Key_F3), "qx566", A::Delete},
                      B{"BitBtn2", "取消(F4)", K(Qt::Key_F4), "qx567", A::Cancel}, B{"BitBtn5", "导出(F11)", K(Qt::Key_F11), "qx569", A::Export}},
                     Below::ComplaintTexts, "wx_tsls", "投诉清单"};
    return v;
}

}  // namespace

// The five screens add no behaviour of their own; each hands its table to the shared constructor.
// A change to one screen belongs in its table, and a change in RepairQueryScreen reaches them all.
TForm_wxgl_wxls_jdcx::TForm_wxgl_wxls_jdcx(kv::ui::AppContext& ctx, QWidget* parent) : RepairQueryScreen(ctx, parent, progress()) {}
TForm_wxgl_wxls_jscx::TForm_wxgl_wxls_jscx(kv::ui::AppContext& ctx, QWidget* parent) : RepairQueryScreen(ctx, parent, settled()) {}
TForm_wxgl_gjls::TForm_wxgl_gjls(kv::ui::AppContext& ctx, QWidget* parent) : RepairQueryScreen(ctx, parent, estimates()) {}
TForm_wxgl_wxls_tccx::TForm_wxgl_wxls_tccx(kv::ui::AppContext& ctx, QWidget* parent) : RepairQueryScreen(ctx, parent, commission()) {}
TForm_wxgl_tsgl_lscx::TForm_wxgl_tsgl_lscx(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairQueryScreen(ctx, parent, complaintHistory()) {}
