#include "framework/quantitybox.h"

#include "text/money.h"

namespace kv::ui {

QuantityBox::QuantityBox(const QString& objectName, double minimum, double maximum, double fallback, QWidget* parent)
    : QDoubleSpinBox(parent), fallback_(fallback) {
    setObjectName(objectName);
    setDecimals(2);
    setRange(minimum, maximum);
    setValue(fallback);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString QuantityBox::textFromValue(double value) const {
    // Exact: within the box's range a value of two decimals lies far nearer its decimal than half
    // a ten-thousandth, and Money rounds to that decimal.
    return Money::fromDouble(value).rounded(decimals()).text();
}

void QuantityBox::fixup(QString& input) const {
    if (input.trimmed().isEmpty()) input = textFromValue(fallback_);
    else QDoubleSpinBox::fixup(input);
}

}  // namespace kv::ui
