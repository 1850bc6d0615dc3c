#pragma once

#include "framework/lookup.h"
#include "framework/screens.h"
#include "masterdata/partnamelookup.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QRadioButton;
class QStringListModel;
class QTableView;

// The part-name look-up (caption "零件查询"): lists the distinct part names of the stock table or
// of the parts catalogue that match the typed name, ShortCode or WubiCode letters, and on 确定
// writes the chosen name into the box of the window that opened it. The box is the one the
// CallerTag in the hidden `form_bs` names in partNameTags(); an unknown tag writes nothing.
class TForm_ljmc_search : public QDialog {
    Q_OBJECT
public:
    // `opener` is the window that receives the chosen name.
    TForm_ljmc_search(kv::ui::AppContext& ctx, QWidget* opener);

    // Searches again with the current text and choices.
    void search();
    // 确定: nothing while the list is empty; otherwise delivers the current name and closes.
    void confirm();
    // Home / End: the source, then a new search.
    void useSource(kv::PartNameSource source);

    QStringList names() const;
    const QString& chosen() const { return chosen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kv::ui::AppContext& ctx_;
    QPointer<QWidget> opener_;
    QLineEdit* formBs_;
    QLineEdit* name_;
    QRadioButton *stock_, *catalogue_, *exact_, *fuzzy_;
    QStringListModel* model_;
    QTableView* grid_;
    QString chosen_;
};

namespace kv::ui {

// The CallerTags of the part-name look-up: which box of the opening window receives the name.
const TagTable& partNameTags();

// Opens the part-name look-up for `opener` under `tag` with `typed` in the name box (searched at
// once when not empty). The chosen name is written into the opener's box the tag names and
// returned; "" when the user left without choosing.
QString openPartNameLookup(AppContext& ctx, QWidget* opener, const QString& tag, const QString& typed = {});

}  // namespace kv::ui
