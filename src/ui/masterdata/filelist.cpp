/*
 * Shared helpers for the master-file list screens: they build filter boxes, fill drop-downs, put
 * the part look-up on a name box and swap the list's query.
 */
#include "masterdata/filelist.h"

#include "framework/forms.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>

namespace kv::ui {

QLineEdit* FileList::filterEdit(const QString& name) {
    QLineEdit* e = form::edit(name, this);
    e->setClearButtonEnabled(true);
    return e;
}

void FileList::fillChoices(QComboBox* c, const std::function<QStringList()>& items, bool blankFirst) {
    if (blankFirst) c->addItem(QString());
    try {
        // items() throws before anything is added, so a failed read leaves at most the blank
        // entry.
        c->addItems(items());
    } catch (const Error& e) {
        error(this, kCaption, e.message());
    }
    // Filling an empty combo makes its first entry current; -1 takes that back, so no filter is
    // preset.
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(QString());
}

void FileList::addNameLookup(QLineEdit* box, const std::function<void()>& run) {
    auto* look = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("零件查询"), box);
    look->setObjectName(QStringLiteral("ljmc_search"));
    look->setToolTip(QStringLiteral("零件查询（Alt+↓）"));
    look->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    look->setShortcutContext(Qt::WidgetShortcut);
    box->addAction(look, QLineEdit::TrailingPosition);
    connect(look, &QAction::triggered, this, run);
}

void FileList::useQuery(std::unique_ptr<ListQuery> q) {
    setQuery(std::move(q));
    // Section -1 takes the sort arrow off every title.
    grid()->view()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

}  // namespace kv::ui
