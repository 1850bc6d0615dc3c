#pragma once

#include "framework/screens.h"
#include "returns/returnrules.h"

#include <memory>
#include <optional>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {

class AmountEdit;

// What tells the line dialogs of the two returns apart.
struct ReturnLineTexts {
    const char* entryName;    // object name of the entry variant; the edit variant adds "_xg"
    const char* entryTitle;   // 销售退货开单 / 入库退货开单
    const char* priceAsk;     // the question when the return price is above the bill's price
    bool signedQuantity;      // quantities from -100000 to 100000 may be typed
    bool greyParts;           // part code and name on grey
    bool showReturnable;      // 可退数量 shown (L_kts)
    bool refuseAboveReturnable;  // more than returnable is refused, not asked about
    const char* goneMessage;  // the bill line of the entry variant is gone
    QString (*logText)(const QString& action);
};

// The return line dialogs: one design in two variants.
//   开单 (entry)          appends a return line for the bill line `id`, proposing the whole
//                         returnable quantity at the bill's price;
//   退货开单修改 (edit)   changes quantity and price of the return line `id`.
// Both move the returned quantity on the bill line at once, then refresh the return window that
// opened them (its BitBtn_sx and BitBtn_th) and no other.
class ReturnLineDialog : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Entry, Edit };

    Variant variant() const { return variant_; }
    void confirm();  // 确定 (F1)
    // The text of a field by its object name (ljdh, ljmc, sl, thdj, L_kts and the hidden ones).
    QString field(const QString& name) const;
    void setField(const QString& name, const QString& text);

protected:
    ReturnLineDialog(AppContext& ctx, QWidget* parent, const ReturnLineTexts& texts, std::unique_ptr<returns::ReturnRules> rules,
                     Variant variant, qint64 id, const QString& returnNumber);

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx_;

private:
    bool loadFields();
    // The warnings of the two fields, asked when the field is left (Enter, Tab, the mouse, 确定)
    // unless the user has answered 是 to the same text already. False: the focus is back in it.
    bool quantityAccepted();
    bool priceAccepted();
    void left(QWidget* field, Qt::FocusReason reason);

    const ReturnLineTexts& t_;
    std::unique_ptr<returns::ReturnRules> rules_;
    Variant variant_;
    qint64 id_;
    QString returnNumber_;
    QString limit_, price_;
    QLineEdit *ljdh_, *ljmc_;
    AmountEdit *sl_, *thdj_;
    QLabel* kts_ = nullptr;
    QPushButton *ok_, *cancel_;
    bool loaded_ = false;
    std::optional<QString> answeredSl_, answeredThdj_;
};

}  // namespace kv::ui
