// The header-edit check shared by the repair order and estimate window tests: after a save
// (保存 disabled) each edit of a header field must enable 保存 again.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace repairtest {

struct HeaderEdit {
    const char* field;  // object name of the control
    const char* text;   // typed at the end of the line edit or editable list; nullptr: `act`
    std::function<void(QWidget*)> act = {};
};

// Types into a line edit or an editable list as a user would (QTest types ASCII only).
inline void typeInto(QWidget* control, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* list = qobject_cast<QComboBox*>(control)) edit = list->lineEdit();
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->end(false);
    edit->insert(text);
}

template <class Window>
void expectEachEditMarksUnsaved(Window* w, std::initializer_list<HeaderEdit> edits) {
    QAction* saved = w->command(QStringLiteral("SB_3"));
    for (const HeaderEdit& e : edits) {
        SCOPED_TRACE(e.field);
        ASSERT_TRUE(w->save());
        ASSERT_FALSE(saved->isEnabled());
        QWidget* control = w->template findChild<QWidget*>(QString::fromLatin1(e.field));
        ASSERT_TRUE(control);
        if (e.text) typeInto(control, QString::fromUtf8(e.text));
        else e.act(control);
        EXPECT_TRUE(saved->isEnabled());
    }
}

}  // namespace repairtest
