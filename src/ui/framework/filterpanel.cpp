/*
 * Builds a column of captioned search boxes and reads them back by key. Boxes that go through
 * add() are entered in the list that clear() empties, in the key map that text() reads and, if
 * chained, in the Enter order; date boxes and rows placed by addRow() stay out of all three. A
 * window adds its boxes first and calls finish() last, because finish() fixes the Enter order from
 * what has been added so far.
 */
#include "framework/filterpanel.h"

#include "framework/datefield.h"
#include "framework/forms.h"
#include "framework/keyboard.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

FilterPanel::FilterPanel(QWidget* parent) : QGroupBox(QStringLiteral("[查询条件]"), parent) {
    form_ = new QFormLayout;
    body_ = new QVBoxLayout(this);
    body_->addLayout(form_);
}

void FilterPanel::alignCaptionsRight() { form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter); }

// Registers a box under its key. `row` is what the form shows when the box sits inside a holder,
// while the caption's buddy stays the box itself. Keys must differ within a panel: a second box
// under the same key replaces the first in the map, though clear() still empties both.
void FilterPanel::add(QWidget* box, const QString& name, const QString& caption, QWidget* row, const QString& key, bool chained) {
    box->setObjectName(name);
    fields_ << box;
    if (chained) chain_ << box;
    byKey_.insert(key.isEmpty() ? name : key, box);
    auto* label = new QLabel(caption, this);
    label->setBuddy(box);
    form_->addRow(label, row ? row : box);
}

QLineEdit* FilterPanel::addEdit(const QString& name, const QString& caption, const QString& placeholder, const QString& key,
                                bool chained) {
    auto* e = new QLineEdit(this);
    e->setClearButtonEnabled(true);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    add(e, name, caption, nullptr, key, chained);
    return e;
}

QLineEdit* FilterPanel::addLookup(const QString& name, const QString& caption, const QString& placeholder,
                                  const std::function<void()>& lookup, const QString& key, bool chained) {
    auto* e = new QLineEdit(this);
    e->setClearButtonEnabled(true);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    auto* holder = new QWidget(this);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(e, 1);
    QToolButton* look = form::lookupButton(QStringLiteral("SB_") + name, holder);
    h->addWidget(look);
    // The panel is the context of the connection, so `lookup` is not called once the panel is
    // gone.
    connect(look, &QToolButton::clicked, this, lookup);
    add(e, name, caption, holder, key, chained);
    return e;
}

QComboBox* FilterPanel::addList(const QString& name, const QString& caption, const QStringList& items, const QString& key,
                                bool chained) {
    QComboBox* c = form::combo(name, true, this);
    // Lifts the minimum width of 90 that form::combo sets, so the list can shrink with a narrow
    // panel.
    c->setMinimumWidth(0);
    c->addItems(items);
    // Filling an empty list chooses its first item, which would otherwise become a search
    // condition nobody entered.
    c->setCurrentIndex(-1);
    add(c, name, caption, nullptr, key, chained);
    return c;
}

void FilterPanel::addDates(const QString& fromName, const QString& toName, const QString& fromCaption) {
    from_ = new DateField(fromName, this);
    to_ = new DateField(toName, this);
    auto* fromLabel = new QLabel(fromCaption, this);
    fromLabel->setBuddy(from_->edit());
    auto* toLabel = new QLabel(QStringLiteral("至"), this);
    toLabel->setBuddy(to_->edit());
    form_->addRow(fromLabel, from_);
    form_->addRow(toLabel, to_);
}

void FilterPanel::addRow(const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(box);
    form_->addRow(label, box);
}

// Both buttons share one parent, which makes them exclusive: ticking one unticks the other.
void makeModeButtons(QWidget* parent, QRadioButton*& exact, QRadioButton*& fuzzy, const QString& exactName, const QString& fuzzyName) {
    exact = new QRadioButton(QStringLiteral("精确查询"), parent);
    exact->setObjectName(exactName);
    fuzzy = new QRadioButton(QStringLiteral("模糊查询"), parent);
    fuzzy->setObjectName(fuzzyName);
    fuzzy->setChecked(true);
}

void FilterPanel::addModes(const QString& exactName, const QString& fuzzyName) {
    makeModeButtons(this, exact_, fuzzy_, exactName, fuzzyName);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    body_->addLayout(modes);
}

// The order is a copy of chain_ plus `tail`, so a box added after this call would not be reached
// by Enter.
void FilterPanel::finish(int width, const QList<QWidget*>& tail, bool stretch) {
    if (stretch) body_->addStretch();
    setFixedWidth(width);
    // Enter along the boxes and on to the query; Left goes back.
    auto* nav = new FieldNavigator(this);
    nav->setOrder(chain_ + tail);
}

// An unknown key gives a null widget, both casts then fail and the answer is "". For a list the
// shown text counts, whether chosen or typed.
QString FilterPanel::text(const QString& key) const {
    QWidget* w = field(key);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

void FilterPanel::focusFirst() const {
    if (!fields_.isEmpty()) fields_.first()->setFocus();
}

void FilterPanel::focusEnd() const {
    if (QWidget* w = field(endField_)) w->setFocus();
}

// Without addModes() there is no button to ask, and the search counts as fuzzy.
bool FilterPanel::exact() const { return exact_ && exact_->isChecked(); }

// Needs addDates() first. Going back a month keeps to real dates: from 31 March 2024 the range
// starts on 29 February.
void FilterPanel::resetDates(const QDate& today) {
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
}

void FilterPanel::clear() {
    for (QWidget* w : fields_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // text() reads the shown text and not the index, so the typed text is emptied along
            // with the choice.
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    }
}

}  // namespace kv::ui
