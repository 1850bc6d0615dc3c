/*
 * Builds one tab for each repair dictionary out of its description, with a list, the edits and
 * three buttons, and runs save, change and remove on the tab in front. The handlers are shared:
 * they create RepairDefinitionRules for the page's dictionary and exchange entries with it as a
 * map from edit name to text. Selecting a row reads it into the edits and remembers that reading
 * with its id, and a later change passes the reading along if the id still matches. Lists are
 * queried when their tab is shown, not while the screen is built.
 */
#include "masterdata/jbxx_wxsjdy.h"

#include "framework/billwindow.h"
#include "framework/dialogframe.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/searchcodes.h"
#include "text/entrylimits.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using kv::RepairDefinitionRules;
using kv::RepairField;
using K = kv::RepairField::Kind;

namespace {

// An optional minus, up to six digits and optionally a point with up to four more: 123456.7890 can
// be typed, a seventh digit before the point cannot. Empty text and ".5" match as well.
const QString kHoursPattern = QStringLiteral(R"(-?\d{0,6}(\.\d{0,4})?)");
// A commission percentage and a tax rate take every decimal typed: what is computed from them
// reads them in full.
const QString kPercentPattern = kv::limits::pattern(6, kv::limits::kEveryDecimal, true);
const QString kRatePattern = kv::limits::pattern(6, kv::limits::kEveryDecimal, false);

}  // namespace

// The steps depend on each other: the departments must be there before the pages are built, and
// the pages before applyRights() can reach their buttons. xz_bs is not read until the first show,
// so whoever opens the screen can set it after construction.
TForm_jbxx_wxsjdy::TForm_jbxx_wxsjdy(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_jbxx_wxsjdy"));
    setWindowTitle(QStringLiteral("维修数据定义"));

    xzBs_ = kv::ui::form::hiddenEdit(QStringLiteral("xz_bs"), this);

    try {
        // Read once, through the first dictionary, and shared by the pages. makeEdit() copies the
        // names into the combos, so a later read would not reach them. After a failure the combos
        // are empty but still accept typing.
        departments_ = RepairDefinitionRules(ctx_.session, kv::repairDictionaries().first()).departments();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }

    tabs_ = kv::ui::pagesAboveQuit(this);
    const auto& dictionaries = kv::repairDictionaries();
    pages_.resize(size_t(dictionaries.size()));
    for (int i = 0; i < dictionaries.size(); ++i) {
        // The page keeps a pointer to its description, not a copy, so the list of dictionaries has
        // to outlive the dialog.
        pages_[size_t(i)].d = &dictionaries[i];
        tabs_->addTab(buildPage(pages_[size_t(i)], i), dictionaries[i].caption);
    }
    // Adding the first tab already changes the current index, so this is connected after the loop.
    // The test of shown_ holds back queries until showEvent() has chosen the starting tab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) showTab(index);
    });

    // F1 / F2 / F3 run the commands of the active tab, except on 税金; Esc closes (QDialog).
    saveAct_ = kv::ui::windowCommand(this, QStringLiteral("N_bc"), QStringLiteral("保存"), Qt::Key_F1, [this] {
        if (runKey(saveAct_)) saveEntry();
    });
    changeAct_ = kv::ui::windowCommand(this, QStringLiteral("N_xg"), QStringLiteral("修改"), Qt::Key_F2, [this] {
        if (runKey(changeAct_)) changeEntry();
    });
    removeAct_ = kv::ui::windowCommand(this, QStringLiteral("N_sc"), QStringLiteral("删除"), Qt::Key_F3, [this] {
        if (runKey(removeAct_)) removeEntry();
    });
    resize(960, 560);
}

// Picks the widget by field kind; kinds without a case of their own, such as Name and ShortCode,
// become plain line edits. buildPage() relies on that, as it casts those two to QLineEdit without
// a test.
QWidget* TForm_jbxx_wxsjdy::makeEdit(const RepairField& f, QWidget* parent) {
    QWidget* w = nullptr;
    switch (f.kind) {
        case K::Department:
        case K::Workshop:
        case K::Team: {
            auto* c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->addItems(f.kind == K::Department ? departments_
                        : f.kind == K::Workshop ? RepairDefinitionRules::workshops()
                                                : RepairDefinitionRules::teams());
            // Adding items selects the first; without this a new entry would carry a department,
            // workshop or team nobody picked.
            c->setCurrentIndex(-1);
            w = c;
            break;
        }
        case K::Amount: {
            auto* a = new kv::ui::AmountEdit(f.box, parent);
            // Runs when the user finishes editing. Setting the text from code does not emit this
            // signal, which is why setEdit() calls reformat() itself.
            connect(a, &QLineEdit::editingFinished, a, [a] { a->reformat(); });
            w = a;
            break;
        }
        default: {
            auto* e = new QLineEdit(parent);
            if (f.kind == K::Hours || f.kind == K::Percent) {
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(f.kind == K::Hours ? kHoursPattern : kPercentPattern), e));
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // Takes its own pattern and, unlike the percentage, is not filled with 0 when left
            // empty.
            if (f.kind == K::TaxRate) {
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(kRatePattern), e));
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (f.kind == K::Percent) {
                // The commission starts at 0 and returns to 0 when left empty.
                e->setText(QStringLiteral("0"));
                connect(e, &QLineEdit::editingFinished, e, [e] {
                    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
                });
            }
            if (f.kind == K::ShortCode) {
                e->setMaximumWidth(90);
                e->setToolTip(QStringLiteral("简码（由名称自动生成，可修改）"));
            }
            w = e;
            break;
        }
    }
    w->setObjectName(f.box);
    w->setAccessibleName(f.label);
    return w;
}

// Needs p.d to be set beforehand. Object names count differently: the page at index 0 has the grid
// DBGridEh1 but the button Btn_bc0.
QWidget* TForm_jbxx_wxsjdy::buildPage(Page& p, int index) {
    const kv::RepairDictionary& d = *p.d;
    auto* page = new QWidget(tabs_);
    page->setObjectName(d.tabName);

    p.grid = new kv::ui::ListGrid(QStringLiteral("DBGridEh%1").arg(index + 1), d.caption, page);
    // Sets the query without running it; showTab() does that when the page comes to the front.
    p.grid->setQuery(RepairDefinitionRules(ctx_.session, d).listQuery());

    p.id = kv::ui::form::hiddenEdit(d.idBox, page);

    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    int row = 0;
    QList<QWidget*> order;
    for (int i = 0; i < d.fields.size(); ++i) {
        const RepairField& f = d.fields[i];
        QWidget* w = makeEdit(f, page);
        p.edits.insert(f.box, w);
        order << w;
        auto* l = new QLabel(f.label, page);
        l->setBuddy(w);
        form->addWidget(l, row, 0);
        // A name directly followed by its short code shares a row with it. For the fields name,
        // code, amount the first two take row 0, the ++i below skips the code, and the amount goes
        // to row 1. Other fields, and a name without a code, span columns 1 and 2.
        const bool codeFollows = f.kind == K::Name && i + 1 < d.fields.size() && d.fields[i + 1].kind == K::ShortCode;
        if (!codeFollows) {
            form->addWidget(w, row++, 1, 1, 2);
            continue;
        }
        // The short code beside the name; it follows the typed name and may be overtyped.
        form->addWidget(w, row, 1);
        const RepairField& code = d.fields[++i];
        auto* codeEdit = qobject_cast<QLineEdit*>(makeEdit(code, page));
        p.edits.insert(code.box, codeEdit);
        order << codeEdit;
        form->addWidget(codeEdit, row++, 2);
        // textChanged also fires when follow() fills the name, not just on typing. An overtyped
        // short code is therefore lost with the next change of the name.
        connect(qobject_cast<QLineEdit*>(w), &QLineEdit::textChanged, codeEdit,
                [codeEdit](const QString& t) { codeEdit->setText(kv::pinyinInitials(t)); });
    }

    const auto button = [&](const QString& name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(name + QString::number(index));
        b->setToolTip(hint);
        // An auto-default button in a QDialog would answer Enter, which here is meant for moving
        // through the edits.
        b->setAutoDefault(false);
        return b;
    };
    p.save = button(QStringLiteral("Btn_bc"), QStringLiteral("保存(F1)"), QStringLiteral("保存：F1"));
    p.change = button(QStringLiteral("Btn_xg"), QStringLiteral("修改(F2)"), QStringLiteral("修改：F2"));
    p.remove = button(QStringLiteral("Btn_sc"), QStringLiteral("删除(F3)"), QStringLiteral("删除：F3"));
    connect(p.save, &QPushButton::clicked, this, &TForm_jbxx_wxsjdy::saveEntry);
    connect(p.change, &QPushButton::clicked, this, &TForm_jbxx_wxsjdy::changeEntry);
    connect(p.remove, &QPushButton::clicked, this, &TForm_jbxx_wxsjdy::removeEntry);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.save);
    buttons->addWidget(p.change);
    buttons->addWidget(p.remove);

    auto* panel = new QWidget(page);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(form);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    panel->setFixedWidth(340);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(p.grid, 1);
    layout->addWidget(panel);

    // Enter along the edits and on to 保存; Left goes back. The tax-rate edit has no Enter movement.
    if (d.keys) {
        order << p.save;
        auto* nav = new kv::ui::FieldNavigator(page);
        nav->setOrder(order);
    }

    // RowFollowDraw: the selected row fills the edits.
    connect(p.grid, &kv::ui::ListGrid::currentRowChanged, this, [this, index](int r) {
        Page& pg = pages_[size_t(index)];
        // A negative row means none is selected. Only the id is emptied; the edits keep their
        // text, which can still be saved as a new entry, while a change would then read id 0.
        if (r >= 0) follow(pg);
        else pg.id->clear();
    });
    return page;
}

// currentIndex() is -1 for a tab widget without tabs; that becomes 0, so at least one page must
// exist.
TForm_jbxx_wxsjdy::Page& TForm_jbxx_wxsjdy::current() { return pages_[size_t(std::max(0, tabs_->currentIndex()))]; }

// Applies to the function keys alone. The buttons call the handlers directly, so on a page whose
// keys flag is off they still work while F1 to F3 do nothing.
bool TForm_jbxx_wxsjdy::runKey(QAction* a) { return a->isEnabled() && current().d->keys; }

// A dialog gets a show event each time it is shown again, so shown_ limits the setup to the first.
// The value "2" in xz_bs starts on the second tab, anything else on the first.
void TForm_jbxx_wxsjdy::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    applyRights();
    const int first = xzBs_->text() == QStringLiteral("2") ? 1 : 0;
    {
        // Moving to tab 1 would emit currentChanged with shown_ already true and run the query
        // twice. For tab 0 the index does not change and no signal would come, so the explicit
        // showTab() below serves both cases.
        const QSignalBlocker b(tabs_);
        tabs_->setCurrentIndex(first);
    }
    showTab(first);
}

// Accepting, rejecting and closing a QDialog all end here, so the list of the opener is renewed
// whichever way the screen is left. The mode and the parent are read before the base call. The
// button is clicked only if the parent's object name fits the mode: with "1" in xz_bs and another
// window as parent nothing happens.
void TForm_jbxx_wxsjdy::done(int r) {
    // The picker that opened the screen lists the new entries.
    const QString by = xzBs_->text();
    QWidget* opener = parentWidget();
    const QString picker = by == QStringLiteral("1")   ? QStringLiteral("TForm_wxgl_wxmm_xz")
                           : by == QStringLiteral("2") ? QStringLiteral("TForm_wxgl_qtmm_xz")
                                                       : QString();
    QDialog::done(r);
    if (!picker.isEmpty() && opener && opener->objectName() == picker)
        if (auto* query = opener->findChild<QAbstractButton*>(QStringLiteral("xpBitBtn1"))) query->click();
}

// Ties one right to one command and to the matching button on the pages. The handlers test the
// action and not the button, so the action's enabled state is what decides.
void TForm_jbxx_wxsjdy::applyRights() {
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx591"), saveAct_, kv::ui::ofEachPage(pages_, &Page::save));
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx592"), changeAct_, kv::ui::ofEachPage(pages_, &Page::change));
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx593"), removeAct_, kv::ui::ofEachPage(pages_, &Page::remove));
}

// Queries again whenever a tab comes to the front, so its list is not left over from an earlier
// visit. currentChanged can report -1 when no tab is left, hence the range test.
void TForm_jbxx_wxsjdy::showTab(int index) {
    if (index < 0 || index >= int(pages_.size())) return;
    Page& p = pages_[size_t(index)];
    kv::ui::runWhole(this, p.grid);
    if (p.d->focusOnShow) focusFirst(p);
}

// Goes by the first described field, since the order of the map of edits need not be that of the
// form.
void TForm_jbxx_wxsjdy::focusFirst(Page& p) {
    if (QWidget* w = p.edits.value(p.d->fields.first().box)) w->setFocus();
}

// Texts are handed over as they stand, without trimming. Amount edits are line edits too and are
// read by the second branch.
kv::RepairEntry TForm_jbxx_wxsjdy::entryOf(const Page& p) const {
    kv::RepairEntry e;
    for (auto it = p.edits.cbegin(); it != p.edits.cend(); ++it) {
        if (auto* c = qobject_cast<QComboBox*>(it.value())) e.insert(it.key(), c->currentText());
        else if (auto* l = qobject_cast<QLineEdit*>(it.value())) e.insert(it.key(), l->text());
    }
    return e;
}

// AmountEdit has to be tested before QLineEdit, its base class, or amounts would show without
// reformatting. A null widget fails all the casts and is ignored.
void TForm_jbxx_wxsjdy::setEdit(QWidget* w, const QString& text) {
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<kv::ui::AmountEdit*>(w)) {
        a->setText(text);
        a->reformat();
    } else if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(text);
}

// Reads the selected row through the rules instead of taking it from the list. If that fails or
// finds nothing, it returns without a message and leaves edits, id and remembered reading together
// on the row read before.
void TForm_jbxx_wxsjdy::follow(Page& p) {
    std::optional<kv::RepairEntry> e;
    try {
        e = RepairDefinitionRules(ctx_.session, *p.d).read(p.grid->currentId());
    } catch (const kv::Error&) {
        return;
    }
    if (!e) return;
    p.read = e;
    p.readId = p.grid->currentId();
    p.id->setText(QString::number(p.grid->currentId()));
    // In Enter order: the name before its short code, so the stored short code is what shows.
    for (const RepairField& f : p.d->fields) setEdit(p.edits.value(f.box), e->value(f.box));
}

// Shared by saving and changing. The refusal names a field by its edit name, the same key the
// entry uses, so the focus can go to that edit; an unknown name leaves the focus alone.
bool TForm_jbxx_wxsjdy::checked(Page& p, const kv::RepairEntry& e) {
    const kv::Status c = RepairDefinitionRules(ctx_.session, *p.d).check(e);
    if (c) return true;
    kv::ui::info(this, kv::ui::kCaption, c.message());
    if (QWidget* w = p.edits.value(c.field())) w->setFocus();
    return false;
}

// Adds an entry even while a row is selected and its values fill the edits; altering that row is
// the task of changeEntry(). The action is tested here because the button's click does not pass
// through runKey().
void TForm_jbxx_wxsjdy::saveEntry() {
    if (!saveAct_->isEnabled()) return;
    Page& p = current();
    const kv::RepairEntry entry = entryOf(p);
    if (!checked(p, entry)) return;
    try {
        RepairDefinitionRules(ctx_.session, *p.d).add(entry);
        // Reached only if add() did not throw. The list is run afresh with a default filter
        // instead of being refreshed in place as after a change.
        p.grid->run(kv::Filter());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// Takes the id from the hidden edit, not from the grid, so it acts on the row whose values were
// last read into the edits.
void TForm_jbxx_wxsjdy::changeEntry() {
    if (!changeAct_->isEnabled()) return;
    Page& p = current();
    const kv::RepairEntry entry = entryOf(p);
    if (!checked(p, entry)) return;
    kv::Status s;
    try {
        RepairDefinitionRules rules(ctx_.session, *p.d);
        const qint64 id = p.id->text().trimmed().toLongLong();
        // The remembered reading goes along only if it belongs to this id: with id 7 and readId 7
        // p.read is passed, with an emptied id, read as 0, and readId 7 nothing is.
        s = rules.change(id, entry, id == p.readId ? p.read : std::nullopt);
        if (s) {
            // Without this a second change of the same row would be passed along with the reading
            // from before the first.
            p.read = rules.read(id);  // what this station wrote is the row as read from now on
            p.readId = id;
            p.grid->refreshKeepPosition();
        }
    } catch (const kv::Error& e) {
        // Turns a thrown error into a status, so that it and a returned refusal share the warning
        // and the focus below.
        s = e;
    }
    if (!s) {
        kv::ui::warn(this, kv::ui::kCaption, s.message());
        focusFirst(p);
    }
}

// Unlike a change it works on the grid's current row, not on the hidden id. An empty list or an id
// of 0 or less ends it before the question is asked, and No is the preset answer.
void TForm_jbxx_wxsjdy::removeEntry() {
    if (!removeAct_->isEnabled()) return;
    Page& p = current();
    if (p.grid->rowCount() == 0 || p.grid->currentId() <= 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        RepairDefinitionRules(ctx_.session, *p.d).remove(p.grid->currentId());
        p.grid->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Also runs after a failed deletion, but not when the question was answered with No.
    if (p.d->keys) focusFirst(p);
}
