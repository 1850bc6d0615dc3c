#include "framework/quantitybox.h"

#include "db/error.h"
#include "text/money.h"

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

// The refusal of a held stored text.
Error refusal(const QWidget* box, const QString& held, double minimum, double maximum, int decimals) {
    const QString caption = captionOf(box);
    double ignored = 0;
    switch (fit(held, minimum, maximum, decimals, &ignored)) {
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
    if ((emptyTakesFallback_ && text.trimmed().isEmpty()) ||
        fit(text, this->minimum(), this->maximum(), shownDecimals(), &v) == Fit::Takes) {
        held_.reset();
        if constexpr (std::is_same_v<Value, int>) this->setValue(int(std::lround(v)));
        else this->setValue(v);
        this->lineEdit()->setText(textFromValue(this->value()));
        return;
    }
    held_ = text;
    const double start = stepStart(text, this->minimum(), this->maximum(), fallback_);
    if constexpr (std::is_same_v<Value, int>) this->setValue(int(std::lround(start)));
    else this->setValue(start);
    this->lineEdit()->setText(text);
}

template <class Spin>
QString StoredFigureBox<Spin>::figure() const {
    if (held_) throw refusal(this, *held_, this->minimum(), this->maximum(), shownDecimals());
    const Value v = this->cleanText().trimmed().isEmpty() ? fallback_ : this->value();
    if constexpr (std::is_same_v<Value, int>) return QString::number(v);
    else return textFromValue(v);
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
    return Spin::valueFromText(text);
}

template <class Spin>
QValidator::State StoredFigureBox<Spin>::validate(QString& input, int& pos) const {
    if (held_ && input == *held_) return QValidator::Acceptable;
    return Spin::validate(input, pos);
}

template <class Spin>
void StoredFigureBox<Spin>::fixup(QString& input) const {
    if (input.trimmed().isEmpty()) {
        if constexpr (std::is_same_v<Value, int>) input = QString::number(fallback_);
        else input = textFromValue(fallback_);
    } else {
        Spin::fixup(input);
    }
}

template <class Spin>
void StoredFigureBox<Spin>::stepBy(int steps) {
    release();
    Spin::stepBy(steps);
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
