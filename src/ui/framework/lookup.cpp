#include "framework/lookup.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/quantitybox.h"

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
        // A record's figure goes in as it stands: a list keeps a text it lacks, a number box shows
        // one it cannot take as it is (and refuses it until typed over), never 0 or its minimum.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
        else if (auto* c = qobject_cast<QComboBox*>(w)) form::setComboText(c, value);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(value);
        else if (auto* q = qobject_cast<QuantityBox*>(w)) q->setStored(value);
        else if (auto* n = qobject_cast<WholeNumberBox*>(w)) n->setStored(value);
        else if (auto* d = qobject_cast<DateBox*>(w)) d->setStored(value);
    }
    if (!tag.focusAfter.isEmpty())
        if (QWidget* f = opener->findChild<QWidget*>(tag.focusAfter)) f->setFocus();
    return true;
}

}  // namespace kv::ui
