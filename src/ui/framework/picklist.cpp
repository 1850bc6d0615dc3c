/*
 * Runs a search list described by a Variant: typing in the box filters the grid, and confirming a
 * row copies the chosen fields into a record that deliverLookup writes into the parent window. The
 * opener has to fill the hidden tag edit before the user confirms, since confirm() reads it to
 * find the CallerTag. The Variant must carry query, filter and a tag table that outlives the
 * dialog, while add may be empty.
 */
#include "framework/picklist.h"

#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "db/error.h"
#include "shell/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kv::ui {

// The last member, focusAfter, stays empty, so deliverLookup writes the one field and leaves the
// focus alone.
CallerTag searchBoxTag(const char* tag, const char* window, const char* field, const char* box) {
    return {QString::fromLatin1(tag), QString::fromLatin1(window), {{QString::fromLatin1(field), QString::fromLatin1(box)}}, {}};
}

// The body reads variant_ throughout, because the parameter has already been moved from.
PickList::PickList(AppContext& ctx, QWidget* parent, Variant variant)
    : QDialog(parent), ctx_(ctx), variant_(std::move(variant)) {
    setObjectName(variant_.className);
    setWindowTitle(variant_.caption);

    box_ = form::edit(variant_.searchBox, this);
    auto* caption = new QLabel(variant_.searchCaption, this);
    caption->setBuddy(box_);
    tag_ = form::hiddenEdit(QStringLiteral("form_bs"), this);
    grid_ = new ListGrid(QStringLiteral("DBGridEh1"), variant_.gridCaption, this);
    if (!variant_.showCount) grid_->countLabel()->hide();
    if (variant_.stretchLast) grid_->view()->horizontalHeader()->setStretchLastSection(true);
    grid_->setQuery(variant_.query(ctx_.session.conn()));

    QPushButton* ok = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    QPushButton* quit = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("退出(Esc)"), this);
    QPushButton* addButton = form::button(QStringLiteral("SB_add"), QStringLiteral("新增(F2)"), this);
    if (!variant_.addTip.isEmpty()) addButton->setToolTip(variant_.addTip);
    connect(ok, &QPushButton::clicked, this, &PickList::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton, &QPushButton::clicked, this, &PickList::add);
    connect(grid_, &ListGrid::activated, this, &PickList::confirm);
    connect(box_, &QLineEdit::textChanged, this, [this] { search(false); });

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(box_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    form::key(this, QKeySequence(Qt::Key_F2), [this] { add(); });
    form::key(this, QKeySequence(Qt::Key_PageUp), [this] { box_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    box_->installEventFilter(this);
    // Has to follow setQuery, as the grid needs a query to run. The variant's filter decides what
    // an empty text gives when `all` is false.
    search(false);  // empty at first
    resize(variant_.width, 420);
}

void PickList::search(bool all) {
    try {
        grid_->run(variant_.filter(box_->text(), all));
    } catch (const kv::Error& e) {
        error(this, kCaption, e.message());
    }
}

void PickList::searchAll() { search(true); }

bool PickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_) {
        // Enter is consumed even when it changes nothing, so it cannot go on to the dialog and
        // press a default button. A blank text, spaces included, loads the whole list first, so
        // the row count tested next already belongs to that result.
        if (form::isKey(event, Qt::Key_Return) || form::isKey(event, Qt::Key_Enter)) {
            if (box_->text().trimmed().isEmpty()) searchAll();
            if (variant_.enterGoesToList && grid_->rowCount() > 0) grid_->view()->setFocus();
            return true;
        }
        if (form::isKey(event, Qt::Key_Down) && grid_->rowCount() > 0) {
            grid_->view()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An unknown tag, no parent or a failed delivery still closes the dialog as accepted; the record
// is then not written.
void PickList::confirm() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;  // stays open
    LookupRecord record;
    for (const QString& f : variant_.fields) record.insert(f, grid_->currentText(f));
    QWidget* opener = parentWidget();
    if (const CallerTag* tag = variant_.tags->find(tag_->text().trimmed()); tag && opener) {
        // Only into the window the tag belongs to: a tag given by another window writes nothing.
        const bool rightWindow = QString::fromLatin1(opener->metaObject()->className()) == tag->opener ||
                                 opener->objectName() == tag->opener;
        if (rightWindow) deliverLookup(opener, *tag, record);
    }
    accept();
}

void PickList::add() {
    // A new row shows up once the search text changes.
    if (variant_.add) variant_.add(ctx_, this);
}

}  // namespace kv::ui
