#include "framework/lookup.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace kv::ui {

const CallerTag* TagTable::find(const QString& tag) const {
    for (const CallerTag& t : tags_)
        if (t.tag == tag) return &t;
    return nullptr;
}

bool deliverLookup(QWidget* opener, const CallerTag& tag, const LookupRecord& record) {
    if (!opener) return false;
    QList<QPair<QWidget*, QString>> targets;
    for (const auto& [field, control] : tag.fields) {
        QWidget* w = opener->objectName() == control ? opener : opener->findChild<QWidget*>(control);
        if (!w) return false;
        targets.append({w, record.value(field)});
    }
    for (const auto& [w, value] : targets) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) c->setEditText(value);
            else c->setCurrentIndex(c->findText(value));
        } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(value);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) d->setValue(value.toDouble());
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(value.toInt());
    }
    if (!tag.focusAfter.isEmpty())
        if (QWidget* f = opener->findChild<QWidget*>(tag.focusAfter)) f->setFocus();
    return true;
}

}  // namespace kv::ui
