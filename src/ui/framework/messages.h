#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace kv::ui {

// Message boxes of the system, all captioned "Korvex软件".
extern const QString kCaption;

void info(QWidget* parent, const QString& text);
void warn(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);
// A notice with the question icon and a single OK button.
void notice(QWidget* parent, const QString& text);
// Yes/No question; true on Yes.
bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Question);
// Yes/No/Cancel question.
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text,
                                           QMessageBox::Icon icon = QMessageBox::Question);

// A question with its own caption or default button (the bill confirmations "开单提示", or No as
// the default where pressing Enter must not do the irreversible thing).
struct AskOptions {
    QString caption = kCaption;
    QMessageBox::StandardButton defaultButton = QMessageBox::Yes;
};
bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon, const AskOptions& options);
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                           const AskOptions& options);

// Tests answer message boxes without showing them: the hook gets icon, text and buttons and
// returns the button pressed. Pass an empty function to show real boxes again.
using MessageHook = std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&,
                                                              QMessageBox::StandardButtons)>;
void setMessageHook(MessageHook hook);

}  // namespace kv::ui
