/*
 * Gives the master file dialogs their shared save sequence: a derived dialog passes its save to
 * runSave() and, on success, calls finishSaved() to close or to empty itself. The hidden boxes and
 * add_bs tell finishSaved() who opened the dialog.
 */
#include "masterdata/recorddialog.h"

#include "framework/forms.h"
#include "framework/messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

RecordDialog::RecordDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption)
    : EditDialog(ctx, parent, objectName, caption) {
    id_ = form::hiddenEdit(QStringLiteral("id"), this, QStringLiteral("0"));
    idz_ = form::hiddenEdit(QStringLiteral("idz"), this);
    khlbYw_ = form::hiddenEdit(QStringLiteral("khlb_yw"), this);
}

bool RecordDialog::runSave(const std::function<Status()>& save, const QString& dbFailure) {
    okButton()->setEnabled(false);
    const Status s = save();
    okButton()->setEnabled(true);
    if (s) return true;
    if (s.message() == dbFailure) error(this, kCaption, s.message());
    else showFailure(s);
    return false;
}

void RecordDialog::finishSaved(bool edit) {
    // Tested before `edit`, so a look-up's dialog closes without emitting either signal.
    if (add_bs == QStringLiteral("add")) {
        accept();
    } else if (edit) {
        if (idz_->text() != QStringLiteral("2")) emit rowChanged();
        accept();
    } else {
        emit rowAdded();
        clearFields();
    }
}

// Removing the old entry first avoids a duplicate: C chosen from A, B, C gives C, A, B. A value
// not in the list is added.
void RecordDialog::showFirst(QComboBox* c, const QString& value) {
    if (value.isEmpty()) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return;
    }
    const int at = c->findText(value);
    if (at >= 0) c->removeItem(at);
    c->insertItem(0, value);
    c->setCurrentIndex(0);
}

}  // namespace kv::ui
