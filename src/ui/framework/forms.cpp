/*
 * Makes the named widgets of a form and sets them out in a grid, keeping no state of its own. The
 * placing functions share one convention: a form column takes two grid columns, the caption in col
 * * 2 and the box in col * 2 + 1, so fields placed by different calls line up. New widgets belong
 * to the parent passed in or to the parent of the box they describe. The list helpers put the
 * shown text back after a refill, and the key helpers tell plain keys from combinations.
 */
#include "framework/forms.h"

#include "framework/datebox.h"
#include "text/entrylimits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui::form {

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The box serves as a named holder of a value: its text can be read and set like that of a visible
// one. HistoryWindow keeps its on-demand switch this way.
QLineEdit* hiddenEdit(const QString& name, QWidget* parent, const QString& text) {
    QLineEdit* e = edit(name, parent);
    e->setText(text);
    e->hide();
    return e;
}

QLineEdit* digitsEdit(const QString& name, QWidget* parent) {
    QLineEdit* e = edit(name, parent);
    // The edit owns the validator. It checks what the user types; a text put in by setText() is
    // not tested.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(limits::pattern(limits::kQuantityDigits, 0, false)), e));
    return e;
}

QComboBox* combo(const QString& name, bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // Otherwise Enter in an editable list would add the typed text to its items.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(90);
    return c;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A push button in a dialog is auto-default unless told otherwise and could then be pressed by
    // an Enter meant for a field.
    b->setAutoDefault(false);
    return b;
}

QLabel* totalsNote(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("L_hjts"));
    l->setAccessibleName(QStringLiteral("合计"));
    l->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

QToolButton* lookupButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(QStringLiteral("查找"));
    // Clicking the button leaves the focus in the box beside it, and Tab passes over it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A span counts form columns. With col 1 and span 2 the caption stands in grid column 2 and the
// box covers columns 3 to 5, ending where the box of form column 2 would end.
void place(QGridLayout* g, int row, int col, const QString& caption, QWidget* box, QWidget* extra, int span) {
    auto* l = new QLabel(caption, box->parentWidget());
    l->setBuddy(box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col * 2);
    if (extra) {
        auto* h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(box, 1);
        h->addWidget(extra);
        g->addLayout(h, row, col * 2 + 1, 1, span * 2 - 1);
    } else {
        g->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
    }
}

DateBox* dateEdit(const QString& objectName, QWidget* parent) { return new DateBox(objectName, parent); }

// `columns` must be at least 1. With 3 columns and firstRow 1, the fifth field (i = 4) goes to row
// 1 + 4 / 3 = 2, column 4 % 3 = 1.
void placeRows(QGridLayout* g, int columns, std::initializer_list<std::pair<QString, QWidget*>> fields, int firstRow) {
    int i = 0;
    for (const auto& [caption, box] : fields) {
        place(g, firstRow + i / columns, i % columns, caption, box);
        ++i;
    }
}

void placePair(QGridLayout* g, int row, int col, const QString& caption, const QString& firstCaption, QWidget* first,
               const QString& secondCaption, QWidget* second, int span) {
    QWidget* parent = first->parentWidget();
    auto* pair = new QHBoxLayout;
    for (auto [text, box] : {std::pair{firstCaption, first}, std::pair{secondCaption, second}}) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(box);
        pair->addWidget(l);
        pair->addWidget(box);
    }
    // The outer caption has no buddy, since it stands for two boxes that have captions of their
    // own.
    auto* l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col * 2);
    g->addLayout(pair, row, col * 2 + 1, 1, span * 2 - 1);
}

// Call this before the dialog is shown, because changing the flags of a visible window hides it.
// The other flags are carried over.
void fixedDialog(QWidget* dialog) {
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint) |
                           Qt::MSWindowsFixedSizeDialogHint);
}

QGridLayout* fieldGrid() {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(5);
    return g;
}

// The dialog must not have a layout yet. The widgets become its children through the layout.
void frame(QWidget* dialog, QLayout* fields, const QList<QWidget*>& buttons, QWidget* under) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons) row->addWidget(b);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    if (under) layout->addWidget(under);
    layout->addLayout(row);
}

// The shown text is read before clear() wipes it. In a plain list, a text missing from the new
// items returns as an extra item at the top.
void fill(QComboBox* c, const QStringList& items) {
    const QString keep = c->currentText();
    c->clear();
    c->addItems(items);
    setComboText(c, keep);
}

// The value is left out of the rest so that it does not appear twice: "B" with A, B, C gives B, A,
// C.
void fillValueFirst(QComboBox* c, const QString& value, const QStringList& items) {
    QStringList list{value};
    for (const QString& i : items)
        if (i != value) list << i;
    c->clear();
    c->addItems(list);
    c->setCurrentIndex(0);
}

void setComboText(QComboBox* c, const QString& text) {
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    int at = c->findText(text);
    if (at < 0 && !text.isEmpty()) {
        // The insertion moves the other items down by one, so an index no longer matches the
        // position in the list that was passed in.
        c->insertItem(0, text);
        at = 0;
    }
    c->setCurrentIndex(at);
}

// Give a window each key once: with two enabled shortcuts on the same key Qt reports an ambiguity
// and does not emit activated().
void key(QWidget* window, const QKeySequence& k, const std::function<void()>& run) {
    auto* s = new QShortcut(k, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, window, run);
}

bool isEnter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    // Enter on the number pad carries the keypad modifier, so that one is ignored. Shift+Enter or
    // Ctrl+Enter does not count.
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}

bool isKey(const QEvent* e, int key) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == key && !(k->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace kv::ui::form
