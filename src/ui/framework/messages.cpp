/*
 * Sends messages and questions through show(), which records the caption and default button and
 * then asks either the installed hook or a real QMessageBox. The record and the hook live in
 * function-local statics shared by all callers, so they describe the latest box only. info, warn,
 * error and notice drop the answer, while the two ask functions pass it on.
 */
#include "framework/messages.h"

namespace kv::ui {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be visible in this file only.
const QString kCaption = QStringLiteral("Korvex软件");
const QString kSettleCaption = QStringLiteral("结款提示");
const QString kBillCaption = QStringLiteral("开单提示");
const QString kInfoCaption = QStringLiteral("信息提示");

namespace {
MessageHook& hook() {
    static MessageHook h;
    return h;
}

QString& captionStore() {
    static QString c;
    return c;
}

QMessageBox::StandardButton& defaultStore() {
    static QMessageBox::StandardButton b = QMessageBox::NoButton;
    return b;
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) {
    // Stored before the hook is called, because a hook may read both through lastCaption and
    // lastDefaultButton.
    captionStore() = caption;
    defaultStore() = def;
    if (hook()) return hook()(icon, text, buttons);
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(def);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

void info(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}
void warn(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}
void error(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}
void notice(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, QMessageBox::Question, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon,
              QMessageBox::StandardButton defaultButton) {
    // Any answer other than Yes counts as a refusal, also one a hook returns from outside the two
    // buttons.
    return show(parent, icon, caption, text, QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
}
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton) {
    return show(parent, icon, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, defaultButton);
}

void setMessageHook(MessageHook h) { hook() = std::move(h); }

// Refers to the shared store, so the text changes with the next box; take a copy to compare two
// boxes.
const QString& lastCaption() { return captionStore(); }

QMessageBox::StandardButton lastDefaultButton() { return defaultStore(); }

}  // namespace kv::ui
