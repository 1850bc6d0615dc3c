#pragma once

#include "framework/editdialog.h"
#include "masterdata/referenceprices.h"

class QLabel;
class QLineEdit;

namespace kv::ui {
class AmountEdit;
}

// The add / edit dialog of a reference price (caption "零件参考价格"). Hidden `id` is "0" for a new
// price, else the row's id; hidden `all_id` the id of its shared copy ("0" when none was found).
// After a new price the fields are emptied for the next one and the list runs its query; after an
// edit the dialog closes and the list is read again on the same row. F1 saves, Esc closes.
class TForm_jbxx_ljckje_add_xg : public kv::ui::EditDialog {
    Q_OBJECT
public:
    TForm_jbxx_ljckje_add_xg(kv::ui::AppContext& ctx, QWidget* parent);

    void startNew();
    void startEdit(const kv::ReferencePrice& p);
    kv::ReferencePrice record() const;

    void save() override;
    void clearFields() override;

signals:
    void rowAdded();
    void rowChanged();

private:
    kv::ReferencePriceRules rules_;
    QLineEdit *id_, *allId_;
    QLineEdit *khmc_, *ljdh_, *ljmc_, *cx_, *cd_;
    kv::ui::AmountEdit *cbdj_, *xsdj_;
    // The quantity: a stored one shows as it stands and is saved as the box holds it, so a text
    // that is no number is refused until typed over and a large quantity is never cut.
    kv::ui::AmountEdit* sl_;
    QLabel* saved_;
    std::optional<kv::ReferencePrice> opened_;  // the price as the dialog was opened on it
};
