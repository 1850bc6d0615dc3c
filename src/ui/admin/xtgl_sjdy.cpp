/*
 * Builds one tab for each dictionary variant and runs add, change and remove on the active tab
 * through DictionaryRules, made anew for each call from the session and the tab's variant.
 * Selecting a row makes follow() load it into the entry panel and remember it with its id;
 * changeEntry() passes that remembered entry on beside the edited one. A save reads the panel,
 * checks it, writes, refreshes the list and refills the panel. Lists are loaded from the first
 * show on, and again when the tab changes.
 */
#include "admin/xtgl_sjdy.h"

#include "framework/dialogframe.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/searchcodes.h"
#include "text/entrylimits.h"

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

using kv::DictionaryRules;
using kv::DictionaryVariant;

TForm_xtgl_sjdy::TForm_xtgl_sjdy(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_sjdy"));
    setWindowTitle(QStringLiteral("数据定义"));

    tabs_ = kv::ui::pagesAboveQuit(this);
    const auto& variants = kv::dictionaryVariants();
    // Sized once before the pages are built: buildPage() fills its Page by reference, and growing
    // the vector afterwards would move the pages.
    pages_.resize(size_t(variants.size()));
    for (int i = 0; i < variants.size(); ++i) {
        pages_[size_t(i)].variant = variants[i];
        tabs_->addTab(buildPage(pages_[size_t(i)], i), variants[i].caption);
    }
    // Connected after the tabs are added, and held back by shown_, so building the window does not
    // start a query for a tab nobody has seen.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) refreshTab(index);
    });

    // F1 / F2 / F3 run the commands of the active tab; Esc closes (QDialog).
    addAct_ = kv::ui::windowCommand(this, QStringLiteral("N_xz"), QStringLiteral("新增"), Qt::Key_F1, [this] { addEntry(); });
    changeAct_ = kv::ui::windowCommand(this, QStringLiteral("N_xg"), QStringLiteral("修改"), Qt::Key_F2, [this] { changeEntry(); });
    removeAct_ = kv::ui::windowCommand(this, QStringLiteral("N_sc"), QStringLiteral("删除"), Qt::Key_F3, [this] { removeEntry(); });
    resize(820, 520);
}

// Fills p with the widgets of one tab and returns the page. The sl and khlb pointers stay null on
// variants without that extra, which is why the other methods test them before use. Object names
// take the variant's suffix or column name, and focusField() finds the fields by them.
QWidget* TForm_xtgl_sjdy::buildPage(Page& p, int index) {
    const DictionaryVariant& v = p.variant;
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));

    p.grid = new kv::ui::ListGrid(QStringLiteral("DBGridEh%1").arg(index + 1), v.caption, page);
    p.grid->setQuery(DictionaryRules(ctx_.session, v).listQuery());

    p.name = kv::ui::form::edit(v.nameColumn, page);
    p.code = kv::ui::form::edit(v.shortCodeColumn(), page);
    p.code->setAccessibleName(QStringLiteral("简码"));
    p.code->setToolTip(QStringLiteral("简码（由名称自动生成，可修改）"));
    p.code->setMaximumWidth(90);
    p.bz = kv::ui::form::edit(QStringLiteral("bz") + v.suffix, page);
    p.id = kv::ui::form::hiddenEdit(QStringLiteral("id") + v.suffix, page);

    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    int row = 0;
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        l->setBuddy(buddy);
        form->addWidget(l, row, 0);
    };
    label(v.nameLabel, p.name);
    form->addWidget(p.name, row, 1);
    form->addWidget(p.code, row, 2);
    ++row;
    QList<QWidget*> order{p.name, p.code};
    if (v.extra == DictionaryVariant::Extra::TaxRate) {
        p.sl = kv::ui::form::edit(QStringLiteral("sl"), page);
        // Every decimal typed: the bills compute their tax from the rate in full.
        p.sl->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(4, kv::limits::kEveryDecimal, false)), p.sl));
        p.sl->setToolTip(QStringLiteral("0～2000"));
        // A rate box left empty holds 0.
        connect(p.sl, &QLineEdit::editingFinished, p.sl, [sl = p.sl] {
            if (sl->text().isEmpty()) sl->setText(QStringLiteral("0"));
        });
        label(QStringLiteral("税率(%)"), p.sl);
        form->addWidget(p.sl, row++, 1, 1, 2);
        order << p.sl;
    }
    if (v.extra == DictionaryVariant::Extra::PartnerKind) {
        p.khlb = kv::ui::form::combo(QStringLiteral("khlb"), true, page);
        p.khlb->addItems({QStringLiteral("客户"), QStringLiteral("供应商")});
        // Adding items to an empty combo box selects the first one; -1 takes that back, so 客户 is
        // not chosen without the user.
        p.khlb->setCurrentIndex(-1);
        label(QStringLiteral("客户标识"), p.khlb);
        form->addWidget(p.khlb, row++, 1, 1, 2);
        order << p.khlb;
    }
    label(QStringLiteral("备注"), p.bz);
    form->addWidget(p.bz, row++, 1, 1, 2);
    order << p.bz;

    const auto button = [&](const QString& name, const QString& text, const QString& hint) {
        QPushButton* b = kv::ui::form::button(name + v.suffix, text, page);
        b->setToolTip(hint);
        return b;
    };
    p.add = button(QStringLiteral("Btn_xz"), QStringLiteral("新增"), QStringLiteral("新增：F1"));
    p.change = button(QStringLiteral("Btn_xg"), QStringLiteral("修改"), QStringLiteral("修改：F2"));
    p.remove = button(QStringLiteral("Btn_sc"), QStringLiteral("删除"), QStringLiteral("删除：F3"));
    auto* refresh = button(v.refreshButton, QStringLiteral("刷新"), QStringLiteral("刷新"));
    // The helper has just named it with the suffix added; refreshButton is already the full name,
    // so it is set again without one.
    refresh->setObjectName(v.refreshButton);
    refresh->hide();
    connect(p.add, &QPushButton::clicked, this, &TForm_xtgl_sjdy::addEntry);
    connect(p.change, &QPushButton::clicked, this, &TForm_xtgl_sjdy::changeEntry);
    connect(p.remove, &QPushButton::clicked, this, &TForm_xtgl_sjdy::removeEntry);
    connect(refresh, &QPushButton::clicked, this, [this, index] { refreshTab(index); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.add);
    buttons->addWidget(p.change);
    buttons->addWidget(p.remove);
    // 新增 is the last stop of the Enter chain, after whichever fields this variant has.
    order << p.add;

    auto* panel = new QWidget(page);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(form);
    // Handing the layouts to the panel also makes it the parent of the fields and buttons in them.
    // The hidden id edit is in no layout and stays with the page.
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    panel->setFixedWidth(320);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(p.grid, 1);
    layout->addWidget(panel);

    // Enter: name -> short code -> rate -> remark -> 新增; Left goes back. Only the invoice
    // types have this chain; the other tabs move with Tab and the mouse alone.
    if (v.extra == DictionaryVariant::Extra::TaxRate) {
        auto* nav = new kv::ui::FieldNavigator(page);
        nav->setOrder(order);
    }

    // Short code: the pinyin initials of the name as it is typed, made from the name as it is
    // stored (without blanks around it); it may be overtyped.
    connect(p.name, &QLineEdit::textChanged, p.code,
            [code = p.code](const QString& t) { code->setText(kv::pinyinInitials(t.trimmed())); });
    // RowFollowDraw: the selected row fills the entry panel.
    connect(p.grid, &kv::ui::ListGrid::currentRowChanged, this, [this, index](int r) {
        if (r >= 0) follow(pages_[size_t(index)]);
    });
    return page;
}

// currentIndex() is -1 when there is no current tab; that is taken as the first page.
TForm_xtgl_sjdy::Page& TForm_xtgl_sjdy::current() { return pages_[size_t(std::max(0, tabs_->currentIndex()))]; }

void TForm_xtgl_sjdy::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A later show, for instance after the window was hidden, keeps the tab, the lists and the
    // entries as they were.
    if (shown_) return;
    shown_ = true;
    applyRights();
    tabs_->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when tab 0 is already current,
    // which would leave the first list empty.
    refreshTab(0);
}

// Each right governs one window command together with the matching button on every tab. The
// command methods then need to ask only the action whether they may run.
void TForm_xtgl_sjdy::applyRights() {
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx18"), addAct_, kv::ui::ofEachPage(pages_, &Page::add));
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx19"), changeAct_, kv::ui::ofEachPage(pages_, &Page::change));
    kv::ui::gateCommand(ctx_.session, QStringLiteral("qx20"), removeAct_, kv::ui::ofEachPage(pages_, &Page::remove));
}

void TForm_xtgl_sjdy::refreshTab(int index) {
    // Takes the index from a signal as well, and that is -1 when no tab is current.
    if (index < 0 || index >= int(pages_.size())) return;
    Page& p = pages_[size_t(index)];
    kv::ui::runWhole(this, p.grid);
    p.name->setFocus();
}

// Takes the texts just as typed. The id is not part of the entry; changeEntry() reads it from the
// hidden edit.
kv::DictionaryEntry TForm_xtgl_sjdy::entryOf(const Page& p) const {
    kv::DictionaryEntry e;
    e.name = p.name->text();
    e.shortCode = p.code->text();
    e.bz = p.bz->text();
    if (p.sl) e.sl = p.sl->text();
    if (p.khlb) e.khlb = p.khlb->currentText();
    return e;
}

// Reads the selected row from the database rather than from the grid. If the read fails or finds
// no row, the panel and the remembered entry both stay unchanged, so they still belong together.
void TForm_xtgl_sjdy::follow(Page& p) {
    std::optional<kv::DictionaryEntry> e;
    try {
        e = DictionaryRules(ctx_.session, p.variant).read(p.grid->currentId());
    } catch (const kv::Error&) {
        return;
    }
    if (!e) return;
    // The entry, its id and the hidden id edit are set together; changeEntry() compares the two
    // ids before it uses the entry.
    p.read = e;
    p.readId = p.grid->currentId();
    p.id->setText(QString::number(p.grid->currentId()));
    p.name->setText(e->name);
    // Must come after the name: setting the name has just put generated initials into this box,
    // and this line restores the stored code, which the user may have overtyped.
    p.code->setText(e->shortCode);
    p.bz->setText(e->bz);
    if (p.sl) p.sl->setText(e->sl);
    // Sets the text and not the index, so a stored value that is not among the two items is shown
    // too.
    if (p.khlb) p.khlb->setEditText(e->khlb);
}

// Empties what the user can see. The hidden id and the remembered entry are left alone.
void TForm_xtgl_sjdy::clearPanel(Page& p) {
    p.name->clear();
    p.code->clear();
    p.bz->clear();
    if (p.sl) p.sl->clear();
    if (p.khlb) p.khlb->setEditText(QString());
    p.name->setFocus();
}

void TForm_xtgl_sjdy::showSelected(Page& p) {
    // The edits are emptied and the selected row is drawn into them again, so the panel never
    // shows something other than the row that 修改 would change.
    clearPanel(p);
    // Called directly, so the panel is filled whether or not the refresh signalled a change of
    // row.
    if (p.grid->currentRow() >= 0) follow(p);
}

// True when the rules accept the entry. Otherwise the message is shown first and the focus then
// goes to the field the rules named, so the user returns from the message to the right box.
bool TForm_xtgl_sjdy::checked(Page& p, const kv::DictionaryEntry& e) {
    const kv::Status c = DictionaryRules(ctx_.session, p.variant).check(e);
    if (c) return true;
    kv::ui::info(this, kv::ui::kCaption, c.message());
    focusField(p, c.field());
    return false;
}

void TForm_xtgl_sjdy::focusField(Page& p, const QString& field) {
    QWidget* page = p.name->parentWidget();
    // An empty field name must not reach findChild(), which could then return a widget that has
    // nothing to do with the message. The search starts at the parent of the name box, so it stays
    // within this tab.
    if (QWidget* w = field.isEmpty() ? nullptr : page->findChild<QWidget*>(field)) w->setFocus();
}

void TForm_xtgl_sjdy::refreshKeepingRow(Page& p) {
    try {
        // An empty list has no position to keep, so the whole query is run; this is how the first
        // entry of a dictionary comes into view. An error here concerns only the list, as the save
        // before it is already done.
        if (p.grid->rowCount() == 0) p.grid->run(kv::Filter());
        else p.grid->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xtgl_sjdy::addEntry() {
    // The buttons call this method without going through the action, so the right is tested here
    // for the button, the key and outside callers alike.
    if (!addAct_->isEnabled()) return;
    Page& p = current();
    const kv::DictionaryEntry entry = entryOf(p);
    if (!checked(p, entry)) return;
    // A Result has to hold something before the try; this empty error is replaced on both paths. A
    // refusal returned by the rules and a thrown error then share the handling below.
    kv::Result<qint64> r = kv::Error(QString());
    try {
        r = DictionaryRules(ctx_.session, p.variant).add(entry);
    } catch (const kv::Error& e) {
        r = e;
    }
    if (!r) {
        // The panel keeps what was typed.
        kv::ui::error(this, kv::ui::kCaption, r.message());
        focusField(p, r.status().field());
        return;
    }
    refreshKeepingRow(p);
    showSelected(p);
}

void TForm_xtgl_sjdy::changeEntry() {
    if (!changeAct_->isEnabled()) return;
    Page& p = current();
    const kv::DictionaryEntry entry = entryOf(p);
    if (!checked(p, entry)) return;
    kv::Status s;
    try {
        const qint64 id = p.id->text().trimmed().toLongLong();
        // The remembered entry goes along only if it belongs to the id being changed. Before any
        // row was read the id text is empty and becomes 0, readId is 0 too, and the entry passed
        // is still an empty optional.
        s = DictionaryRules(ctx_.session, p.variant).change(id, entry, id == p.readId ? p.read : std::nullopt);
    } catch (const kv::Error& e) {
        s = e;
    }
    if (!s) {
        kv::ui::error(this, kv::ui::kCaption, s.message());
        focusField(p, s.field());
        return;
    }
    // What this station wrote is the row as read from now on.
    if (p.readId > 0) {
        try {
            p.read = DictionaryRules(ctx_.session, p.variant).read(p.readId);
        } catch (const kv::Error&) {
            // If the row cannot be read back, the entry is dropped: the old one would describe the
            // row as it was before this save.
            p.read.reset();
        }
    }
    refreshKeepingRow(p);
    showSelected(p);
}

void TForm_xtgl_sjdy::removeEntry() {
    if (!removeAct_->isEnabled()) return;
    Page& p = current();
    // Works on the row selected in the grid, not on the id in the panel. An id of 0 or less counts
    // as no row.
    if (p.grid->rowCount() == 0 || p.grid->currentId() <= 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        DictionaryRules(ctx_.session, p.variant).remove(p.grid->currentId());
        // In the same try as the removal, so after a failed removal the list is not refreshed.
        p.grid->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    p.name->setFocus();
}
