#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv::ui {
class AmountEdit;
}

// The return line dialogs of the sales return: one design in two variants.
//   销售退货开单 (TForm_xsgl_thd_kd)     appends a return line for the sales line `id`, proposing the
//                                        whole returnable quantity at the sale price;
//   退货开单修改 (TForm_xsgl_thd_kd_xg)  changes quantity and price of the return line `id`.
// A quantity above what is returnable or a price above the sale price is only warned about on
// leaving the box. Both move the returned quantity on the sales line at once, then refresh the
// return window that opened them (its BitBtn_sx and BitBtn_th) and no other.
class TForm_xsgl_thd_kd : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Entry, Edit };
    TForm_xsgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber);

    Variant variant() const { return variant_; }
    void confirm();  // 确定 (F1)
    // The text of a field by its object name (ljdh, ljmc, sl, thdj and the hidden ones).
    QString field(const QString& name) const;
    void setField(const QString& name, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool load();
    bool quantityAccepted();  // leaving 退货数量
    bool priceAccepted();     // leaving 退货单价

    kv::ui::AppContext& ctx_;
    Variant variant_;
    qint64 id_;
    QString returnNumber_;
    QString limit_, salePrice_;
    QLineEdit *ljdh_, *ljmc_;
    kv::ui::AmountEdit *sl_, *thdj_;
    QPushButton *ok_, *cancel_;
    bool loaded_ = false;
};
