#pragma once

#include <QDoubleSpinBox>

namespace kv::ui {

// The quantity spin box of the line dialogs: a decimal number within a range, shown as the number
// itself ("1", "2.5", "-3"), not padded to its decimals. A box left empty shows `fallback` again.
class QuantityBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    QuantityBox(const QString& objectName, double minimum, double maximum, double fallback, QWidget* parent = nullptr);
    // What an emptied box becomes when it is left.
    void setFallback(double value) { fallback_ = value; }
    double fallback() const { return fallback_; }

    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;

private:
    double fallback_;
};

}  // namespace kv::ui
