#pragma once

#include "framework/editdialog.h"
#include "masterdata/partscatalogue.h"

class QComboBox;
class QLineEdit;

// The add/edit dialog of the parts catalogue (caption "零件资料定义"). Hidden `id` is "0" for a
// new record and "1" when editing, hidden `idz` the edited record's id. The retail, wholesale and
// transfer prices are proposed from the cost price by the price factors as Enter leaves each
// price box. A stored price that is no number ("询价") shows as it stands: 确定 refuses it until it
// is typed over, and nothing is proposed from it. F1 and Ctrl+S save; F4, Esc and 取消 close.
class TForm_ljzldy_lr : public kv::ui::EditDialog {
    Q_OBJECT
public:
    TForm_ljzldy_lr(kv::ui::AppContext& ctx, QWidget* parent);

    void startNew();
    void startEdit(const kv::CataloguePart& r);
    kv::CataloguePart record() const;

    void save() override;
    // 取消 closes this dialog.
    void clearFields() override;
    // Enter in a price box: proposes the next price and moves on (false: the focus stays).
    bool priceEntered(QLineEdit* box);

signals:
    void rowAdded();
    void rowChanged();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<kv::CataloguePart> opened_;  // the row as the dialog was opened on it
    void fillCombos();
    void emptyBoxes();

    kv::PartsCatalogueRules rules_;
    QLineEdit *id_, *idz_;
    QLineEdit *ljdh_, *ljmc_, *ljjm_, *wbdm_, *pmzjf_, *ckjj_, *lsjg_, *pfjg_, *tbjg_, *kcsx_, *kcxx_, *bz_;
    QComboBox *kcfl_, *cx_, *dw_, *cd_, *kw_;
};
