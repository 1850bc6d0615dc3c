#pragma once

#include "framework/editdialog.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace kv::ui {

// The add/edit dialog of a master file. After a save of a new row it signals rowAdded() and
// empties itself for the next one; after an edit it signals rowChanged() and closes.
//
// The partner dialog protocol (customer, supplier and vehicle files) adds three hidden boxes and
// one field: `id` "0" for a new row, else the row's id; `idz` "2" when a bill opened the dialog
// to edit its partner (it closes without refreshing a list); `khlb_yw` the edited row's class;
// `add_bs` "add" when a look-up opened it to add one row (it closes after one save).
class RecordDialog : public EditDialog {
    Q_OBJECT
public:
    RecordDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption);

    QString add_bs;  // "add": opened by a look-up

signals:
    void rowAdded();
    void rowChanged();

protected:
    // Runs `save` with 确定 disabled. A failure is shown (the database failure `dbFailure` in an
    // error box, a check at its field) and false returned; the boxes keep what was typed.
    bool runSave(const std::function<Status()>& save, const QString& dbFailure);
    // The end of a saved row after the protocol: a look-up's new row or an edit closes the
    // dialog (an edit opened by a list tells it first); a list's new row empties the boxes.
    void finishSaved(bool edit);
    // The stored value first in a drop-down and chosen; an empty value chooses nothing.
    static void showFirst(QComboBox* c, const QString& value);

    QLineEdit* id_;
    QLineEdit* idz_;
    QLineEdit* khlbYw_;
};

}  // namespace kv::ui
