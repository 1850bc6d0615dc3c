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

// ---------------------------------------------------------------- QuantityBox

QuantityBox::QuantityBox(const QString& objectName, double minimum, double maximum, double fallback, QWidget* parent)
    : QDoubleSpinBox(parent), fallback_(fallback) {
    setObjectName(objectName);
    setDecimals(2);
    setRange(minimum, maximum);
    setValue(fallback);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing over a held stored text lets it go.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { held_.reset(); });
}

void QuantityBox::setStored(const QString& text) {
    double v = 0;
    if (fit(text, minimum(), maximum(), decimals(), &v) == Fit::Takes) {
        held_.reset();
        setValue(v);
        lineEdit()->setText(textFromValue(value()));
        return;
    }
    held_ = text;
    setValue(stepStart(text, minimum(), maximum(), fallback_));
    lineEdit()->setText(text);
}

QString QuantityBox::figure() const {
    if (held_) throw refusal(this, *held_, minimum(), maximum(), decimals());
    if (cleanText().trimmed().isEmpty()) return textFromValue(fallback_);
    return textFromValue(value());
}

QString QuantityBox::textFromValue(double value) const {
    if (held_) return *held_;
    // Exact: within the box's range a value of two decimals lies far nearer its decimal than half
    // a ten-thousandth, and Money rounds to that decimal.
    return Money::fromDouble(value).rounded(decimals()).text();
}

double QuantityBox::valueFromText(const QString& text) const {
    if (held_ && text == *held_) return value();
    return QDoubleSpinBox::valueFromText(text);
}

QValidator::State QuantityBox::validate(QString& input, int& pos) const {
    if (held_ && input == *held_) return QValidator::Acceptable;
    return QDoubleSpinBox::validate(input, pos);
}

void QuantityBox::fixup(QString& input) const {
    if (input.trimmed().isEmpty()) input = textFromValue(fallback_);
    else QDoubleSpinBox::fixup(input);
}

void QuantityBox::stepBy(int steps) {
    release();
    QDoubleSpinBox::stepBy(steps);
}

void QuantityBox::release() {
    if (!held_) return;
    held_.reset();
    lineEdit()->setText(textFromValue(value()));
}

void QuantityBox::focusInEvent(QFocusEvent* e) {
    QDoubleSpinBox::focusInEvent(e);
    if (held_) selectAll();  // the first key typed replaces the stored text
}

// ---------------------------------------------------------------- WholeNumberBox

WholeNumberBox::WholeNumberBox(const QString& objectName, int minimum, int maximum, int fallback, QWidget* parent)
    : QSpinBox(parent), fallback_(fallback) {
    setObjectName(objectName);
    setRange(minimum, maximum);
    setValue(fallback);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { held_.reset(); });
}

void WholeNumberBox::setStored(const QString& text) {
    double v = fallback_;
    if ((emptyTakesFallback_ && text.trimmed().isEmpty()) || fit(text, minimum(), maximum(), 0, &v) == Fit::Takes) {
        held_.reset();
        setValue(int(std::lround(v)));
        lineEdit()->setText(textFromValue(value()));
        return;
    }
    held_ = text;
    setValue(int(std::lround(stepStart(text, minimum(), maximum(), fallback_))));
    lineEdit()->setText(text);
}

QString WholeNumberBox::figure() const {
    if (held_) throw refusal(this, *held_, minimum(), maximum(), 0);
    if (cleanText().trimmed().isEmpty()) return QString::number(fallback_);
    return QString::number(value());
}

QString WholeNumberBox::textFromValue(int value) const {
    if (held_) return *held_;
    return QSpinBox::textFromValue(value);
}

int WholeNumberBox::valueFromText(const QString& text) const {
    if (held_ && text == *held_) return value();
    return QSpinBox::valueFromText(text);
}

QValidator::State WholeNumberBox::validate(QString& input, int& pos) const {
    if (held_ && input == *held_) return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

void WholeNumberBox::fixup(QString& input) const {
    if (input.trimmed().isEmpty()) input = QString::number(fallback_);
    else QSpinBox::fixup(input);
}

void WholeNumberBox::stepBy(int steps) {
    release();
    QSpinBox::stepBy(steps);
}

void WholeNumberBox::release() {
    if (!held_) return;
    held_.reset();
    lineEdit()->setText(textFromValue(value()));
}

void WholeNumberBox::focusInEvent(QFocusEvent* e) {
    QSpinBox::focusInEvent(e);
    if (held_) selectAll();
}

}  // namespace kv::ui
