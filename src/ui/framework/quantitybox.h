#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <optional>
#include <type_traits>
#include <utility>

namespace kv::ui {

// The number spin boxes of the dialogs and filters. What the box shows is what it gives:
// - A stored figure (setStored) the box can take (a number within its range, with no more
//   decimals than the box shows; an empty text counts as 0) shows as that number. Any other text
//   ("面议", "12.5" in a box of whole numbers, "200000" beyond the range, "0" below it) shows as it
//   stands and stays so until the user types over it or steps the box.
// - A typed text the box cannot take as it stands ("24" in a box of years, "0" below the range, "-"
//   alone, "12,5") stays shown when the box is left, as such a stored text does; it is never put
//   back to the box's earlier value.
// - A comma is taken only where it groups thousands ("1,234" reads 1234); any other comma is
//   refused as it is typed, or left for figure() to refuse.
// figure() reads what the box shows and refuses such a text with a message naming the box. A
// figure the user did not type is never clamped, rounded or replaced by a default.
//
// Typed input keeps the spin box's own look and keys: the range, the arrows, and the fallback an
// emptied box shows again when it is left.

// What both boxes share: the held stored text, the fallback, and the spin box's own keys around
// them. `Spin` is QDoubleSpinBox or QSpinBox.
template <class Spin>
class StoredFigureBox : public Spin {
public:
    using Value = std::remove_cv_t<decltype(std::declval<const Spin&>().value())>;

    // What an emptied box becomes when it is left.
    void setFallback(Value value) { fallback_ = value; }
    Value fallback() const { return fallback_; }

    void setStored(const QString& text);
    // Whether the box shows a text it cannot take that is held as it stands (a stored one nobody
    // typed over, or a typed one the box was left with).
    bool holdsStored() const { return held_.has_value(); }
    // The figure as it is saved or searched, read from what the box shows: the number without
    // trailing zeros ("2.5", "12"); an emptied box gives its fallback. Throws kv::Error (field: the
    // box's object name) naming the box while it shows a text it cannot take.
    QString figure() const;
    // As figure(), but a stored number nobody typed over that the box holds only for its decimals
    // (within the range, more decimals than the box shows: "21.117") is given back as it was
    // stored, for the record to keep to its last decimal.
    QString figureOrStored() const;

    QString textFromValue(Value value) const override;
    Value valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

protected:
    StoredFigureBox(const QString& objectName, Value minimum, Value maximum, Value fallback, QWidget* parent);
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

    // A stored empty text shows the fallback, as an emptied box does when it is left (settings
    // whose empty text no reader takes); otherwise it counts as 0 like any empty figure.
    bool emptyTakesFallback_ = false;

private:
    int shownDecimals() const;
    // Whether the box takes `text` as it stands; `value` is then its number.
    bool takes(const QString& text, double* value) const;
    // Holds a typed text the box cannot take, before the spin box would put its earlier value back.
    void holdUntaken();
    void release();
    Value fallback_;
    std::optional<QString> held_;
    bool heldIsStored_ = false;  // held_ is the text setStored put there
};

// Decimal quantities, shown as the number itself ("1", "2.5", "-3"), not padded to its decimals.
class QuantityBox : public StoredFigureBox<QDoubleSpinBox> {
    Q_OBJECT
public:
    QuantityBox(const QString& objectName, double minimum, double maximum, double fallback, QWidget* parent = nullptr);
};

// Whole numbers (a count, a month, a year, a size in points).
class WholeNumberBox : public StoredFigureBox<QSpinBox> {
    Q_OBJECT
public:
    WholeNumberBox(const QString& objectName, int minimum, int maximum, int fallback, QWidget* parent = nullptr);
    void setEmptyTakesFallback(bool on) { emptyTakesFallback_ = on; }
};

}  // namespace kv::ui
