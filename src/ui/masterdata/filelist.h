#pragma once

#include "framework/listscreen.h"
#include "framework/messages.h"

#include <QObject>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kv::ui {

// A list screen of a master file whose rows one add/edit dialog adds and changes. The dialog
// offers startNew() / startEdit(record) and signals rowAdded() after a new row (the list runs
// `afterAdd`) and rowChanged() after an edit (the list re-runs keeping its row).
class FileList : public ListScreen {
    Q_OBJECT
public:
    using ListScreen::ListScreen;

protected:
    // A filter box with its clear button.
    QLineEdit* filterEdit(const QString& name);
    // Fills a filter or dialog drop-down from `items` (a blank choice first when `blankFirst`),
    // nothing chosen; a failure to read them is shown and leaves the list empty.
    void fillChoices(QComboBox* c, const std::function<QStringList()>& items, bool blankFirst = false);
    // The part-name look-up in a name box: an icon at its end, Alt+Down too, running `run`.
    void addNameLookup(QLineEdit* box, const std::function<void()>& run);
    // A new query for the list, its rows in the query's own order (no title sorted).
    void useQuery(std::unique_ptr<ListQuery> q);

    // The current row read again for 修改: nothing when no row is chosen; a row deleted
    // meanwhile (at another station) is reported with `gone` and the list follows.
    template <class Record>
    std::optional<Record> currentRecord(const std::function<std::optional<Record>(qint64)>& load, const QString& gone) {
        const qint64 id = grid()->currentId();
        if (grid()->rowCount() == 0 || id == 0) return std::nullopt;
        std::optional<Record> r;
        try {
            r = load(id);
        } catch (const Error& e) {
            error(this, kCaption, e.message());
            return std::nullopt;
        }
        if (!r) {
            info(this, kCaption, gone);
            refreshKeepPosition();
        }
        return r;
    }

    // 新增 through the dialog `d`: the list runs `afterAdd` after each new row.
    template <class Dialog>
    void addThrough(Dialog& d, void (ListScreen::*afterAdd)()) {
        d.startNew();
        QObject::connect(&d, &Dialog::rowAdded, this, afterAdd);
        d.exec();
    }
    // 修改 of `r` through the dialog `d`: the list follows on its row after the save.
    template <class Dialog, class Record>
    void editThrough(Dialog& d, const Record& r) {
        d.startEdit(r);
        QObject::connect(&d, &Dialog::rowChanged, this, &ListScreen::refreshKeepPosition);
        d.exec();
    }
};

}  // namespace kv::ui
