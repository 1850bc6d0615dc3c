#pragma once

#include "framework/screens.h"
#include "sales/salesbill.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class QuantityBox;
class AmountEdit;
class FieldNavigator;
}  // namespace kv::ui

class TForm_xsgl_xsd;

// The line dialogs of the sales bill, one design in two variants:
//   Entry  销售开单 (TForm_xsgl_kd): a new line from the stock row under the cursor of the bill's
//          stock grid; on a sales or transfer bill the stock row gives the quantity at once.
//   Edit   销售开单[修改] (TForm_xsgl_kd_xg): an existing line; the stock row takes the difference.
// 确定 (F1) writes the line and hands back to the bill that opened the dialog (its parent): the
// bill reloads and saves itself. 取消 (Esc) closes without writing.
class SalesLineDialog : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Entry, Edit };

    // Entry: `id` is the stock row; Edit: the line.
    SalesLineDialog(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& number,
                    const QString& customer);

    Variant variant() const { return variant_; }
    void confirm();  // 确定 (F1)
    bool loaded() const { return loaded_; }
    // Shows the dialog modally, unless its stock row or line could not be read (the reason was
    // shown when the dialog was made): then Rejected at once.
    int exec() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load();
    void showLastPrice(qint64 stockId, qint64 exceptLine);

    kv::ui::AppContext& ctx_;
    Variant variant_;
    qint64 id_;
    QString number_;
    QString customer_;
    qint64 stockId_ = 0;
    QString quantityBefore_;
    bool loaded_ = false;
    bool shown_ = false;

    QLineEdit *ljdh_, *ljmc_;
    QComboBox *cx_ = nullptr, *cd_ = nullptr;
    kv::ui::QuantityBox* sl_;
    kv::ui::AmountEdit *xsdj_, *kddj_, *cbdj_ = nullptr;
    QLabel *lastCaption_, *lastPrice_, *costCaption_ = nullptr;
    QPushButton *ok_, *cancel_;
    kv::ui::FieldNavigator* nav_;
};

// The two variants as screens of the catalogue.
class TForm_xsgl_kd : public SalesLineDialog {
    Q_OBJECT
public:
    TForm_xsgl_kd(kv::ui::AppContext& ctx, QWidget* parent, qint64 stockId, const QString& number, const QString& customer)
        : SalesLineDialog(ctx, parent, Variant::Entry, stockId, number, customer) {}
};

class TForm_xsgl_kd_xg : public SalesLineDialog {
    Q_OBJECT
public:
    TForm_xsgl_kd_xg(kv::ui::AppContext& ctx, QWidget* parent, qint64 lineId, const QString& number, const QString& customer)
        : SalesLineDialog(ctx, parent, Variant::Edit, lineId, number, customer) {}
};
