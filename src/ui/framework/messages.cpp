#include "framework/messages.h"
#include "framework/captionedmessages.h"

namespace kv::ui {

const QString kCaption = QStringLiteral("Korvex软件");

namespace {
MessageHook& hook() {
    static MessageHook h;
    return h;
}

QString& lastCaptionStore() {
    static QString c;
    return c;
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def,
                                 const QString& caption = kCaption) {
    lastCaptionStore() = caption;
    if (hook()) return hook()(icon, text, buttons);
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(def);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

void info(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}
void warn(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}
void warn(QWidget* parent, const QString& text, const QString& caption) {
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, caption);
}
void error(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}
void notice(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Question, text, QMessageBox::Ok, QMessageBox::Ok);
}

void setMessageHook(MessageHook h) { hook() = std::move(h); }
QString lastCaption() { return lastCaptionStore(); }

bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    return show(parent, icon, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    return show(parent, icon, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes);
}

bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon, const AskOptions& options) {
    return show(parent, icon, text, QMessageBox::Yes | QMessageBox::No, options.defaultButton, options.caption) ==
           QMessageBox::Yes;
}
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                           const AskOptions& options) {
    return show(parent, icon, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, options.defaultButton,
                options.caption);
}

}  // namespace kv::ui
