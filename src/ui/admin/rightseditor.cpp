/*
 * Shows a user's rights as check boxes on tabs and saves the ticked ones as one rights string. The
 * tabs are built once from RightsCatalogue, and boxes_ maps each right's code to its box across
 * all of them. enter() is to be called when the editor is opened: it sets whether saving is
 * allowed, refills the names and loads the rights of the chosen one. loadRights remembers the user
 * and the string it read, and saveRights hands that string back together with the new one.
 */
#include "admin/rightseditor.h"

#include "admin/mainlink.h"
#include "admin/rightscatalogue.h"
#include "admin/userrules.h"
#include "framework/messages.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {
// With the first item in column 2, the boxes take columns 2 to 8 and column 9 is left to stretch.
constexpr int kItemsPerRow = 7;  // the boxes of a screen wrap after this many
// Columns 0 and 1 hold the screen's own box or label, which is indented for a sub-screen.
constexpr int kFirstItemColumn = 2;
}  // namespace

RightsEditor::RightsEditor(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    names_ = new QComboBox(this);
    names_->setObjectName(QStringLiteral("kv_name"));
    names_->setEditable(false);
    names_->setMinimumWidth(140);
    auto* nameLabel = new QLabel(QStringLiteral("姓名："), this);
    nameLabel->setBuddy(names_);
    set_ = new QPushButton(QStringLiteral("设定权限(F1)"), this);
    set_->setObjectName(QStringLiteral("BitBtn_sdqx"));
    set_->setAutoDefault(false);
    all_ = new QPushButton(QStringLiteral("全部选择(F5)"), this);
    all_->setObjectName(QStringLiteral("BitBtn_qbxz"));
    all_->setAutoDefault(false);
    auto* load = new QPushButton(QStringLiteral("取权限"), this);
    load->setObjectName(QStringLiteral("BitBtn_qx"));
    // Hidden and not put in the layout; a click sent by program still loads the rights.
    load->hide();
    connect(set_, &QPushButton::clicked, this, &RightsEditor::saveRights);
    connect(all_, &QPushButton::clicked, this, &RightsEditor::toggleAll);
    connect(load, &QPushButton::clicked, this, &RightsEditor::loadRights);
    connect(names_, &QComboBox::currentIndexChanged, this, [this] {
        // While enter() refills the list, the index changes several times; those changes must not
        // load rights.
        if (!filling_) loadRights();
    });

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl2"));
    int widest = 0;
    for (int i = 0; i < kv::RightsCatalogue::tabs().size(); ++i) {
        // The cast holds because buildTab always returns a QScrollArea; a change of what it
        // returns has to be made here too.
        auto* page = static_cast<QScrollArea*>(buildTab(i));
        widest = std::max(widest, page->widget()->minimumSizeHint().width());
        tabs_->addTab(page, kv::RightsCatalogue::tabs()[i].caption);
    }
    // Every line fits across: the pages scroll only up and down.
    tabs_->setMinimumWidth(widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(names_);
    top->addStretch();
    top->addWidget(all_);
    top->addWidget(set_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);
}

// Lays out one tab, a grid row or more for each catalogue line. The first item of a line is its
// bold heading, the others follow from kFirstItemColumn on.
QWidget* RightsEditor::buildTab(int index) {
    const kv::RightsTab& tab = kv::RightsCatalogue::tabs()[index];
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 18);  // the indent of a sub-screen
    int row = 0;
    for (const kv::RightsLine& line : tab.lines) {
        int column = kFirstItemColumn;
        for (int i = 0; i < line.items.size(); ++i) {
            const kv::RightsItem& item = line.items[i];
            QWidget* w;
            if (item.isBox()) {
                auto* b = new QCheckBox(item.caption, content);
                b->setObjectName(item.code);
                b->setToolTip(item.code);
                // The code is the key for loading and saving, so it must be unique over all tabs:
                // a second box with the same code would replace the first in the map.
                boxes_.insert(item.code, b);
                w = b;
            } else {
                auto* l = new QLabel(item.caption, content);
                l->setForegroundRole(QPalette::PlaceholderText);
                w = l;
            }
            if (i == 0) {
                QFont f = w->font();
                f.setBold(true);
                w->setFont(f);
                // A top-level heading spans columns 0 and 1; a sub-screen's starts in column 1,
                // behind the indent.
                if (line.level == 0) grid->addWidget(w, row, 0, 1, 2);
                else grid->addWidget(w, row, 1);
                continue;
            }
            // A sub-group starts a row of its own; a long row wraps.
            const bool groupStart = !item.isBox() && column > kFirstItemColumn;
            // Of nine boxes after the heading, seven fill columns 2 to 8, and the eighth and ninth
            // go to columns 2 and 3 of the next row.
            if (groupStart || column >= kFirstItemColumn + kItemsPerRow) {
                column = kFirstItemColumn;
                ++row;
            }
            grid->addWidget(w, row, column++);
        }
        ++row;
    }
    // The empty column and row behind the last ones take up the spare space, which keeps the boxes
    // together at the top left.
    grid->setColumnStretch(kFirstItemColumn + kItemsPerRow, 1);
    grid->setRowStretch(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("TabSheet_qx%1").arg(index + 1));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

bool RightsEditor::canSave() const { return set_->isEnabled(); }

// Keeps the user chosen before if the name is still listed, else takes the first. If the names
// cannot be read, the old list and boxes stay.
void RightsEditor::enter() {
    set_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx6")));
    tabs_->setCurrentIndex(0);
    QStringList names;
    try {
        names = kv::UserRules(ctx_.session).rightsNames();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    const QString before = names_->currentText();
    filling_ = true;
    names_->clear();
    names_->addItems(names);
    const int keep = names.indexOf(before);
    names_->setCurrentIndex(keep >= 0 ? keep : (names.isEmpty() ? -1 : 0));
    filling_ = false;
    // Called once by hand, since the changes above were silenced; with an empty list it returns at
    // once.
    loadRights();
}

void RightsEditor::loadRights() {
    if (names_->currentIndex() < 0) return;
    std::optional<QString> rights;
    try {
        rights = kv::UserRules(ctx_.session).rightsOf(names_->currentText());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!rights) return;  // the user is gone: the boxes stay as they are
    // Set only after a successful read, so the name and the string always belong together.
    readName_ = names_->currentText();
    readRights_ = rights;
    const QSet<QString> granted = kv::RightsCatalogue::grantedCodes(*rights);
    // Every box is set, not just the granted ones, so no tick of the user shown before remains.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) it.value()->setChecked(granted.contains(it.key()));
}

// The button's caption is the state: it says what the next click does, so the texts here and in
// the constructor must match exactly. Boxes on all tabs change, but nothing is stored until
// saveRights.
void RightsEditor::toggleAll() {
    const bool tick = all_->text() == QStringLiteral("全部选择(F5)");
    for (QCheckBox* b : std::as_const(boxes_)) b->setChecked(tick);
    all_->setText(tick ? QStringLiteral("全部清除(F5)") : QStringLiteral("全部选择(F5)"));
}

QSet<QString> RightsEditor::ticked() const {
    QSet<QString> out;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (it.value()->isChecked()) out.insert(it.key());
    return out;
}

void RightsEditor::saveRights() {
    // The button's state is the permission set by enter(), so a call that does not come from a
    // click is held to it as well.
    if (!set_->isEnabled() || names_->currentIndex() < 0) return;
    const QString name = names_->currentText();
    const QString rightsString = kv::RightsCatalogue::rightsString(ticked());
    kv::Status s;
    try {
        // The string read earlier is passed only if it was read for this very user; after a failed
        // load for another name, nothing is passed.
        s = kv::UserRules(ctx_.session).setRights(name, rightsString, name == readName_ ? readRights_ : std::nullopt);
    } catch (const kv::Error& e) {
        // Turns the exception into a failed status, so both kinds of failure reach the one message
        // below.
        s = e;
    }
    if (!s) {
        kv::ui::error(this, kv::ui::kCaption, s.message());
        return;
    }
    readName_ = name;
    // The saved string now counts as the one last read, so a second save without reloading hands
    // over the current state.
    readRights_ = rightsString;
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("用户【") + name + QStringLiteral("】权限设定成功，请注意管理！"));
    // One's own rights take effect at once.
    if (name == ctx_.session.login().currentUser) refreshMainRights(ctx_);
}

}  // namespace kv::ui
