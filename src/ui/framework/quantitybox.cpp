#include "framework/quantitybox.h"

#include "db/error.h"
#include "text/formats.h"
#include "text/money.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kv::ui {

namespace {

// The caption a user reads beside `box` (the label whose buddy it is), else its object name.
QString captionOf(const QWidget* box) {
    for (const QLabel* l : box->window()->findChildren<QLabel*>())
        if (l->buddy() == box) return l->text().remove(u'&').remove(u'：').remove(u':').remove(u' ').remove(QChar(0x3000));
    return box->objectName();
}

using fmt::ungrouped;

// A text on its way to a thousands grouping while it is typed ("12,5" before "12,500").
bool groupingUnderway(const QString& text) {
    static const QRegularExpression partial(QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})*,\\d{0,2}$"));
    return partial.match(text).hasMatch();
}

enum class Fit { Takes, Empty, NoNumber, Beyond };

// Whether a box of the range [minimum, maximum] showing `decimals` decimals takes the stored
// `text` as it stands; `value` is its number when it does.
Fit fit(const QString& text, double minimum, double maximum, int decimals, double* value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (minimum > 0 || maximum < 0) return Fit::Empty;  // an empty figure counts as 0
        *value = 0;
        return Fit::Takes;
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(t).hasMatch()) return Fit::NoNumber;
    const std::optional<Money> m = Money::parse(t);
    if (!m) return Fit::Beyond;  // beyond any amount this system holds
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
        qsizetype end = t.size();
        while (end > dot + 1 && t.at(end - 1) == u'0') --end;
        if (end - dot - 1 > decimals) return Fit::Beyond;
    }
    if (*m < Money::fromDouble(minimum) || *m > Money::fromDouble(maximum)) return Fit::Beyond;
    *value = m->toDouble();
    return Fit::Takes;
}

// A number shown as the box's range shows it ("-1000", "10000").
QString rangeText(double v) { return Money::fromDouble(v).rounded(2).text(); }

// The refusal of a text the box cannot take (held, or shown as typed).
Error refusal(const QWidget* box, const QString& held, double minimum, double maximum, int decimals) {
    const QString caption = captionOf(box);
    double ignored = 0;
    const std::optional<QString> t = ungrouped(held);
    switch (t ? fit(*t, minimum, maximum, decimals, &ignored) : Fit::NoNumber) {
        case Fit::Empty: return Error(QStringLiteral("【%1】不能为空！").arg(caption), box->objectName());
        case Fit::NoNumber:
            return Error(QStringLiteral("【%1】“%2”不是数字！").arg(caption, held.trimmed()), box->objectName());
        case Fit::Takes:
        case Fit::Beyond: break;
    }
    const QString range = QStringLiteral("%1至%2").arg(rangeText(minimum), rangeText(maximum));
    return Error(decimals == 0 ? QStringLiteral("【%1】“%2”不是%3之间的整数！").arg(caption, held.trimmed(), range)
                               : QStringLiteral("【%1】“%2”不是%3之间、最多%4位小数的数字！")
                                     .arg(caption, held.trimmed(), range, QString::number(decimals)),
                 box->objectName());
}

// Where a held box starts when the user steps it: the stored number brought into the range, or
// the fallback for a text that is no number.
double stepStart(const QString& held, double minimum, double maximum, double fallback) {
    const std::optional<Money> m = Money::parse(held.trimmed());
    return m ? std::clamp(m->toDouble(), minimum, maximum) : fallback;
}

}  // namespace

// ---------------------------------------------------------------- StoredFigureBox

template <class Spin>
StoredFigureBox<Spin>::StoredFigureBox(const QString& objectName, Value minimum, Value maximum, Value fallback, QWidget* parent)
    : Spin(parent), fallback_(fallback) {
    this->setObjectName(objectName);
    this->setRange(minimum, maximum);
    this->setValue(fallback);
    // Typing over a held stored text lets it go.
    QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { held_.reset(); });
}

template <class Spin>
int StoredFigureBox<Spin>::shownDecimals() const {
    if constexpr (std::is_same_v<Spin, QDoubleSpinBox>) return this->decimals();
    else return 0;
}

template <class Spin>
void StoredFigureBox<Spin>::setStored(const QString& text) {
    double v = fallback_;
    if ((emptyTakesFallback_ && text.trimmed().isEmpty()) || takes(text, &v)) {
        held_.reset();
        if constexpr (std::is_same_v<Value, int>) this->setValue(int(std::lround(v)));
        else this->setValue(v);
        this->lineEdit()->setText(textFromValue(this->value()));
        return;
    }
    held_ = text;
    heldIsStored_ = true;
    const double start = stepStart(text, this->minimum(), this->maximum(), fallback_);
    if constexpr (std::is_same_v<Value, int>) this->setValue(int(std::lround(start)));
    else this->setValue(start);
    this->lineEdit()->setText(text);
}

template <class Spin>
bool StoredFigureBox<Spin>::takes(const QString& text, double* value) const {
    const std::optional<QString> t = ungrouped(text);
    return t && fit(*t, this->minimum(), this->maximum(), shownDecimals(), value) == Fit::Takes;
}

template <class Spin>
QString StoredFigureBox<Spin>::figure() const {
    if (held_) throw refusal(this, *held_, this->minimum(), this->maximum(), shownDecimals());
    // What the box shows, never the value the spin box kept from before a text it cannot take.
    const QString shown = this->lineEdit()->text();
    if (shown.trimmed().isEmpty()) {
        if constexpr (std::is_same_v<Value, int>) return QString::number(fallback_);
        else return textFromValue(fallback_);
    }
    double ignored = 0;
    if (!takes(shown, &ignored)) throw refusal(this, shown, this->minimum(), this->maximum(), shownDecimals());
    return Money::parse(ungrouped(shown)->trimmed())->text();
}

template <class Spin>
QString StoredFigureBox<Spin>::figureOrStored() const {
    double ignored = 0;
    if (held_ && heldIsStored_ && fit(held_->trimmed(), this->minimum(), this->maximum(), Money::kDecimals, &ignored) == Fit::Takes)
        return held_->trimmed();
    return figure();
}

template <class Spin>
QString StoredFigureBox<Spin>::textFromValue(Value value) const {
    if (held_) return *held_;
    // Exact: within the box's range a value of two decimals lies far nearer its decimal than half
    // a ten-thousandth, and Money rounds to that decimal.
    if constexpr (std::is_same_v<Value, double>) return Money::fromDouble(value).rounded(this->decimals()).text();
    else return Spin::textFromValue(value);
}

template <class Spin>
typename StoredFigureBox<Spin>::Value StoredFigureBox<Spin>::valueFromText(const QString& text) const {
    if (held_ && text == *held_) return this->value();
    if (const std::optional<QString> t = ungrouped(text)) return Spin::valueFromText(*t);
    return this->value();  // not reached: validate() never takes a comma that groups nothing
}

template <class Spin>
QValidator::State StoredFigureBox<Spin>::validate(QString& input, int& pos) const {
    if (held_ && input == *held_) return QValidator::Acceptable;
    // The spin box itself would drop a comma anywhere once its range reaches 1000 ("12,5" -> 125).
    if (input.contains(u',')) {
        if (const std::optional<QString> t = ungrouped(input)) {
            QString digits = *t;
            int at = int(digits.size());
            return Spin::validate(digits, at);
        }
        return groupingUnderway(input) ? QValidator::Intermediate : QValidator::Invalid;
    }
    return Spin::validate(input, pos);
}

template <class Spin>
void StoredFigureBox<Spin>::fixup(QString& input) const {
    if (input.trimmed().isEmpty()) {
        if constexpr (std::is_same_v<Value, int>) input = QString::number(fallback_);
        else input = textFromValue(fallback_);
    } else if (!input.contains(u',')) {
        Spin::fixup(input);  // a comma stays as typed: the spin box's own fixup would drop it
    }
}

template <class Spin>
void StoredFigureBox<Spin>::stepBy(int steps) {
    holdUntaken();
    if (!held_) {
        Spin::stepBy(steps);
        return;
    }
    const std::optional<QString> t = ungrouped(*held_);
    const std::optional<Money> m = t ? Money::parse(t->trimmed()) : std::nullopt;
    if (!m) {
        release();  // no number: from the box's own start
        Spin::stepBy(steps);
        return;
    }
    // From the figure itself (brought into the range), by the box's steps, to the nearest figure
    // the box shows on that side: 12.5 up is 13 and down 12 in a box of whole numbers.
    held_.reset();
    const Money lowest = Money::fromDouble(this->minimum()), highest = Money::fromDouble(this->maximum());
    const Money moved = std::clamp(*m, lowest, highest) + Money::fromDouble(double(this->singleStep()) * steps);
    const int shown = shownDecimals();
    std::int64_t places = 1;
    for (int d = 0; d < shown; ++d) places *= 10;
    const Money grid = (Exact::fromInt(1) / Exact::fromInt(places)).rounded(shown);
    Money near = moved.rounded(shown);
    if (near.abs() > moved.abs()) near = moved.isNegative() ? near + grid : near - grid;  // toward zero
    if (steps > 0 && near > moved) near -= grid;
    if (steps < 0 && near < moved) near += grid;
    const Money target = std::clamp(near, lowest, highest);
    if constexpr (std::is_same_v<Value, int>) this->setValue(int(std::llround(target.toDouble())));
    else this->setValue(target.toDouble());
    this->lineEdit()->setText(textFromValue(this->value()));
}

template <class Spin>
void StoredFigureBox<Spin>::holdUntaken() {
    if (held_) return;
    const QString shown = this->lineEdit()->text();
    double ignored = 0;
    if (shown.trimmed().isEmpty() || takes(shown, &ignored)) return;  // an emptied box shows its fallback again
    held_ = shown;
    heldIsStored_ = false;
}

template <class Spin>
void StoredFigureBox<Spin>::release() {
    if (!held_) return;
    held_.reset();
    this->lineEdit()->setText(textFromValue(this->value()));
}

template <class Spin>
void StoredFigureBox<Spin>::focusInEvent(QFocusEvent* e) {
    Spin::focusInEvent(e);
    if (held_) this->selectAll();  // the first key typed replaces the stored text
}

// Leaving the box, Enter in it, or hiding it would make the spin box put back its earlier value
// for a text it cannot take: that text is held instead, for figure() to refuse.
template <class Spin>
void StoredFigureBox<Spin>::focusOutEvent(QFocusEvent* e) {
    holdUntaken();
    Spin::focusOutEvent(e);
}

template <class Spin>
void StoredFigureBox<Spin>::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) holdUntaken();
    Spin::keyPressEvent(e);
}

template <class Spin>
void StoredFigureBox<Spin>::hideEvent(QHideEvent* e) {
    holdUntaken();
    Spin::hideEvent(e);
}

template class StoredFigureBox<QDoubleSpinBox>;
template class StoredFigureBox<QSpinBox>;

// ---------------------------------------------------------------- the two boxes

QuantityBox::QuantityBox(const QString& objectName, double minimum, double maximum, double fallback, QWidget* parent)
    : StoredFigureBox(objectName, minimum, maximum, fallback, parent) {
    setDecimals(2);  // what a double spin box starts with: the range and fallback set above stay
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

WholeNumberBox::WholeNumberBox(const QString& objectName, int minimum, int maximum, int fallback, QWidget* parent)
    : StoredFigureBox(objectName, minimum, maximum, fallback, parent) {}

}  // namespace kv::ui
