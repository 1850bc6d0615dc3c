/*
 * Supplies the number boxes, the row colouring and the dialog frame through which a repair line is
 * typed and handed back to its document window. A deriving dialog adds its rows, then calls
 * finishFields(); the opener's values arrive through setField(), and handBack() returns the
 * result. The document is found by climbing the parent widgets, so a dialog must be opened with
 * the window, or something inside it, as parent. Validators limit typing only, not text set by
 * code.
 */
#include "repair/repairdocument.h"

#include "framework/billwindow.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "text/entrylimits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

// RepairDocument is no QObject, so qobject_cast cannot find it and dynamic_cast crosses over from
// the widget instead. A null `w` gives null.
RepairDocument* repairDocumentOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* d = dynamic_cast<RepairDocument*>(p)) return d;
    return nullptr;
}

namespace kv::ui {

namespace {

class BigBillDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model, including its palette, so the red has to be
    // set after it. The cast needs the view to use a ListModel directly; behind a proxy model rows
    // would keep their normal colour. Selected rows normally draw with another palette role and do
    // not show the red.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto* m = qobject_cast<const kv::ui::ListModel*>(index.model()))
            if (m->record(index.row()).value(QStringLiteral("kdd_bs")).toString() == QStringLiteral("是"))
                option->palette.setColor(QPalette::Text, QColor(200, 0, 0));
    }
};

}  // namespace

namespace {

// Digits only, as a number from 0 to `maximum`: a keystroke that would go beyond it is refused.
class WholeValidator : public QValidator {
public:
    WholeValidator(qint64 maximum, QObject* parent) : QValidator(parent), maximum_(maximum) {}
    State validate(QString& input, int&) const override {
        // Eighteen digits always fit a qint64, so toLongLong() below cannot overflow.
        if (input.size() > 18) return Invalid;
        for (const QChar c : input)
            if (c < u'0' || c > u'9') return Invalid;
        // Invalid, rather than Intermediate, makes the line edit refuse the key at once. With a
        // maximum of 2000, typing 5 after "200" is refused, while 0 is taken. An empty box is
        // acceptable.
        return input.isEmpty() || input.toLongLong() <= maximum_ ? Acceptable : Invalid;
    }

private:
    qint64 maximum_;
};

}  // namespace

NumberEdit::NumberEdit(const QString& objectName, Kind kind, QWidget* parent, int wholeDigits)
    : QLineEdit(parent), kind_(kind), digits_(wholeDigits > 0 ? wholeDigits : kind == Kind::Whole ? limits::kQuantityDigits : limits::kAmountDigits) {
    setObjectName(objectName);
    // beyond() is the first number too large, so the maximum is one less: 10000 would give 9999.
    // setMaximum() tests kind_, which the initialiser list has already set.
    if (kind == Kind::Whole) setMaximum(std::llround(limits::beyond(digits_).toDouble()) - 1);
    else setValidator(new QRegularExpressionValidator(QRegularExpression(limits::pattern(digits_, 2, kind == Kind::Amount)), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void NumberEdit::setMaximum(qint64 maximum) {
    if (kind_ != Kind::Whole) return;
    // setValidator() does not delete the validator it replaces, which would otherwise stay a child
    // of the box until the box goes. It is deleted only after the new one is in place.
    const QValidator* before = validator();
    setValidator(new WholeValidator(maximum, this));
    delete before;
}

Money NumberEdit::value() const {
    const auto m = Money::parse(text());
    return m ? *m : Money();
}

// A view does not own its delegate, so the view is made its parent to have it freed.
void markBigBillRows(ListGrid* grid) { grid->view()->setItemDelegate(new BigBillDelegate(grid->view())); }

RepairLineDialog::RepairLineDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(objectName);
    setWindowTitle(caption);
    grid_ = new QGridLayout;
    grid_->setColumnStretch(1, 1);
    grid_->setHorizontalSpacing(8);
    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    // In a QDialog, Enter would otherwise press an auto-default button, while here it moves
    // between the fields.
    ok_->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setAutoDefault(false);
    // confirm() is pure virtual here; the lambda calls it only on a click, when the deriving
    // dialog is fully built.
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    f1->setContext(Qt::WindowShortcut);
    nav_ = new FieldNavigator(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void RepairLineDialog::addRow(const QString& label, QWidget* editor) {
    auto* l = new QLabel(label, this);
    l->setBuddy(editor);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(l, rows_, 0);
    grid_->addWidget(editor, rows_, 1);
    ++rows_;
    // The order of these calls becomes the Enter order in finishFields().
    fields_ << editor;
}

QLineEdit* RepairLineDialog::addEdit(const QString& label, const QString& name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    addRow(label, e);
    return e;
}

// The edit is left out of fields_, so Enter never stops on it, but setField() and field() still
// reach it by name.
QLineEdit* RepairLineDialog::hidden(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->hide();
    return e;
}

QLabel* RepairLineDialog::addHint(const QString& caption, const QString& name) {
    auto* c = new QLabel(caption, this);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* v = new QLabel(this);
    v->setObjectName(name);
    v->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    grid_->addWidget(c, rows_, 0);
    grid_->addWidget(v, rows_, 1);
    ++rows_;
    // There is one hint row a dialog: a second call would replace this list, and showHint() would
    // then show and hide only the newer row.
    hintRow_ = {c, v};
    for (QWidget* w : hintRow_) w->hide();
    return v;
}

void RepairLineDialog::showHint(QLabel* hint, const QString& amount) {
    hint->setText(amount.isEmpty() ? QString() : QStringLiteral("￥") + amount);
    for (QWidget* w : hintRow_) w->setVisible(!amount.isEmpty());
}

void RepairLineDialog::setField(const QString& name, const QString& text) {
    // Searching direct children only keeps the inner edit of an editable combo box from being
    // matched, so edits must be children of the dialog itself. A name that matches nothing is
    // ignored, which lets an opener pass more values than a dialog has boxes.
    if (auto* e = findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)) e->setText(text);
    else if (auto* c = findChild<QComboBox*>(name)) c->setEditText(text);
}

QString RepairLineDialog::field(const QString& name) const {
    if (const auto* e = findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)) return e->text();
    if (const auto* c = findChild<QComboBox*>(name)) return c->currentText();
    return {};
}

// Call this after the last addRow(): the list is copied here, and a later row would be missing
// from the Enter order.
void RepairLineDialog::finishFields() {
    QList<QWidget*> order = fields_;
    order << ok_;
    nav_->setOrder(order);
    fitOnScreen(this);
}

void RepairLineDialog::fail(const kv::Error& e) {
    info(this, kCaption, e.message());
    focusRefusedBox(this, e.field());
}

std::optional<kv::repair::OrderHeader> RepairLineDialog::openerHeader() const {
    const RepairDocument* d = repairDocumentOf(parentWidget());
    return d ? d->windowHeader() : std::nullopt;
}

void RepairLineDialog::handBack(kv::repair::LineKind kind, bool save) {
    if (RepairDocument* d = repairDocumentOf(parentWidget())) {
        // The grid is reloaded first, so that the totals already include the changed line when the
        // save runs. Without a document among the parents nothing happens.
        d->reloadLineGrid(kind);
        if (save) d->saveAfterLineChange();
    }
}

}  // namespace kv::ui
