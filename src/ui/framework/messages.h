#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace kv::ui {

// Message boxes of the system. Every box names its caption, the one its Part gives: most
// kCaption ("Korvex软件"); the posting and settling questions kSettleCaption ("结款提示"); the
// bill confirmations kBillCaption ("开单提示"); some windows kInfoCaption ("信息提示").
extern const QString kCaption;
extern const QString kSettleCaption;
extern const QString kBillCaption;
extern const QString kInfoCaption;

void info(QWidget* parent, const QString& caption, const QString& text);
void warn(QWidget* parent, const QString& caption, const QString& text);
void error(QWidget* parent, const QString& caption, const QString& text);
// A notice with the question icon and a single OK button.
void notice(QWidget* parent, const QString& caption, const QString& text);
// Yes/No question; true on Yes. A question before data is destroyed (deleted, voided, emptied,
// dropped, overwritten) passes No as `defaultButton`, so that Enter on it destroys nothing.
bool askYesNo(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon = QMessageBox::Question,
              QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
// Yes/No/Cancel question.
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                                           QMessageBox::Icon icon = QMessageBox::Question,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

// Tests answer message boxes without showing them: the hook gets icon, text and buttons and
// returns the button pressed. Pass an empty function to show real boxes again.
using MessageHook = std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&,
                                                              QMessageBox::StandardButtons)>;
void setMessageHook(MessageHook hook);
// The caption of the box being shown (inside a hook) or shown last.
const QString& lastCaption();
// The default button (the one Enter presses) of the box being shown (inside a hook) or shown last.
QMessageBox::StandardButton lastDefaultButton();

}  // namespace kv::ui
