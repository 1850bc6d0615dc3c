/*
 * Lays out a form in two halves and drives it by keyboard. Subclasses add their editors, which are
 * placed in the grid and also collected in fields_; that list gives the Enter order, the targets
 * of Home and End, and what is emptied. The order reaches the navigator when the dialog is shown,
 * so fields are best added before then.
 */
#include "framework/editdialog.h"

#include "framework/keyboard.h"
#include "framework/screenfit.h"
#include "framework/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::ui {

EditDialog::EditDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(objectName);
    setWindowTitle(caption);
    grid_ = new QGridLayout;
    // Columns 0 and 2 hold labels, 1 and 3 editors; only the editors' columns take extra width.
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(3, 1);
    grid_->setHorizontalSpacing(8);
    ok_ = new QPushButton(QStringLiteral("确定(F1)"), this);
    ok_->setObjectName(QStringLiteral("Btn_qd"));
    // In a dialog an auto-default button can be clicked by Enter pressed in a field, which would
    // compete with Enter moving between fields.
    ok_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("取消(F4)"), this);
    cancel_->setObjectName(QStringLiteral("Btn_qx"));
    cancel_->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_tc"));
    quit->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { clearFields(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] {
        // The shortcut calls save() without going through the button, so it must check for itself
        // that the button is enabled.
        if (ok_->isEnabled()) save();
    });
    new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { clearFields(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] {
        if (!fields_.isEmpty()) fields_.first()->setFocus();
    });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] {
        if (!fields_.isEmpty()) fields_.last()->setFocus();
    });
    nav_ = new FieldNavigator(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_);
    layout->addStretch();
    layout->addLayout(buttons);
}

void EditDialog::addField(const QString& label, QWidget* editor, int column, int span) {
    auto* l = new QLabel(label, this);
    l->setBuddy(editor);
    // Each half counts its own rows; a wide field starts below the longer half and brings both
    // level. With rows_ {2, 1} it lands in row 2 and leaves {3, 3}. A wide field needs column 0,
    // as its editor covers grid columns 1 to 3.
    const int row = span > 1 ? std::max(rows_[0], rows_[1]) : rows_[column];
    grid_->addWidget(l, row, column * 2);
    grid_->addWidget(editor, row, column * 2 + 1, 1, span > 1 ? 3 : 1);
    if (span > 1) rows_[0] = rows_[1] = row + 1;
    else rows_[column] = row + 1;
    fields_ << editor;
}

// Shares the row counters with addField() but doesn't add to fields_, so the widget stays out of
// the Enter order.
void EditDialog::addWidget(QWidget* w, int column, int span) {
    const int row = span > 1 ? std::max(rows_[0], rows_[1]) : rows_[column];
    grid_->addWidget(w, row, column * 2 + 1, 1, span > 1 ? 3 : 1);
    if (span > 1) rows_[0] = rows_[1] = row + 1;
    else rows_[column] = row + 1;
}

void EditDialog::finishFields() {
    // Works on a copy: ok_ ends the Enter order but must not enter fields_, where End would go to
    // it. Calling again rebuilds the whole order.
    QList<QWidget*> order = fields_;
    order << ok_;
    nav_->setOrder(order);
}

void EditDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fitOnScreen(this);
    finishFields();
    if (!fields_.isEmpty()) fields_.first()->setFocus();
}

void EditDialog::clearFields() {
    for (QWidget* w : fields_) {
        // A combo box that can't be edited has no text of its own to empty, so index -1 deselects
        // instead.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->isEditable() ? c->setEditText(QString()) : c->setCurrentIndex(-1);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->clear();
    }
    // Searches the child widgets rather than fields_, since check boxes placed by addWidget()
    // aren't listed there.
    for (QCheckBox* b : findChildren<QCheckBox*>()) b->setChecked(false);
    if (!fields_.isEmpty()) fields_.first()->setFocus();
}

void EditDialog::showFailure(const Status& s) {
    if (s.isOk()) return;
    info(this, kCaption, s.message());
    // The status names the field by its object name, so an editor gets the focus only if its
    // object name matches. The focus moves after the message.
    if (!s.field().isEmpty())
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
}

}  // namespace kv::ui
