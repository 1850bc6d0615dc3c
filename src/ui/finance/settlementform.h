#pragma once

#include "db/error.h"
#include "finance/settlement.h"
#include "framework/screens.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLayout;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class AmountEdit;
}

// The form both settlement dialogs (单结 and 查结) are made of: captions and boxes one under the
// other, the payment with its method, ticket and handler, 确定(F1) and 取消(F4), the Enter chain
// down the boxes (from the handler Enter only goes to 确定), and the two lists filled when it is
// first shown. The screen that opens a dialog is its parent; a dialog refreshes that screen.
class SettlementForm : public QDialog {
    Q_OBJECT
public:
    // 本次收款金额 (jsjes): an amount box, refusing what leaves the range of amounts as it is typed.
    QLineEdit* payment() const;
    virtual void confirm() = 0;  // 确定 (F1)

protected:
    SettlementForm(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener, const QString& objectName,
                   const QString& caption);

    // A caption and its box, in the Enter chain.
    void addRow(const QString& caption, QWidget* box);
    // A figure the dialog only shows (read-only, grey); an amount stands right-aligned.
    QLineEdit* addShown(const QString& caption, const QString& name, bool amount = false);
    // The rows of what the user enters: the payment under `paymentCaption`, method, ticket, handler.
    void addPaymentRows(const QString& paymentCaption);
    // Lays the form out: the rows, `under` them (may be null), the buttons; Enter ends on 确定.
    void finish(QLayout* under, int minimumWidth);

    void showEvent(QShowEvent* e) override;
    // Run once, on the first show, after the lists are filled; before the focus goes to the payment.
    virtual void firstShown() {}

    // What the user entered.
    kv::finance::PaymentInput input() const;
    // A refused check: its message, the focus on its field. False when refused.
    bool passes(const kv::Status& check);
    // "确认结算？": true on Yes.
    bool confirmed();
    // Runs the opener's 查询.
    void refreshOpener();

    kv::ui::AppContext& ctx_;
    const kv::finance::SettlementVariant& v_;
    kv::ui::AmountEdit* payment_ = nullptr;

private:
    QGridLayout* rows_;
    QList<QWidget*> order_;
    QComboBox* method_ = nullptr;
    QComboBox* handler_ = nullptr;
    QLineEdit* ticket_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool shown_ = false;
};
