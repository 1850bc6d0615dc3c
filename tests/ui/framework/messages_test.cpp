// The system's message boxes as the user sees them: caption, buttons and the default button.
#include "framework/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What a box showed while it was open, copied out because the box is closed by the time the test
// compares.
struct Seen {
    QString caption;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Looks at the next message box once it is shown, then answers it with `press`.
void answerNextBox(Seen& seen, QMessageBox::StandardButton press) {
    // A modal box blocks its caller in a nested event loop, so the answer has to come from a timer
    // started beforehand. The timer polls every 10 ms until a box is up. It holds `seen` by
    // reference, so that object must outlive the wait.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer->stop();
        // The timer is still emitting its own signal here, so it is deleted later, from the event
        // loop.
        timer->deleteLater();
        seen.caption = box->windowTitle();
        seen.defaultButton = box->standardButton(box->defaultButton());
        // The click ends the box's event loop, so caption and default button are read before it.
        box->button(press)->click();
    });
    timer->start();
}

}  // namespace

TEST(MessageBoxes, CaptionAndDefaultButton) {
    // Without a hook the real boxes open, which is what answerNextBox needs in order to find one.
    kv::ui::setMessageHook({});
    struct Case {
        const char* what;
        QString caption;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton press;
    };
    // Two cases press a button other than the default (No against Yes, Cancel against No), so an
    // answer that merely echoed the default would fail.
    const std::vector<Case> cases = {
        {"the system's caption, Yes first", kv::ui::kCaption, QMessageBox::Yes, QMessageBox::Yes},
        {"a bill confirmation", kv::ui::kBillCaption, QMessageBox::Yes, QMessageBox::No},
        {"a settling question", kv::ui::kSettleCaption, QMessageBox::Yes, QMessageBox::Yes},
        {"No as the default", kv::ui::kCaption, QMessageBox::No, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        Seen seen;
        answerNextBox(seen, c.press);
        const auto answer =
            kv::ui::askYesNoCancel(nullptr, c.caption, QStringLiteral("确认吗？"), QMessageBox::Warning, c.defaultButton);
        EXPECT_EQ(answer, c.press) << c.what;
        EXPECT_EQ(seen.caption, c.caption) << c.what;
        // The caption can still be read after the box has closed.
        EXPECT_EQ(kv::ui::lastCaption(), c.caption) << c.what;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.what;
    }
    Seen seen;
    answerNextBox(seen, QMessageBox::Yes);
    // Yes is pressed while No is the default, so a true result can only come from the click.
    EXPECT_TRUE(kv::ui::askYesNo(nullptr, kv::ui::kCaption, QStringLiteral("继续吗？"), QMessageBox::Warning, QMessageBox::No));
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    // Compared with the literal text, so a changed constant is noticed too; the cases above
    // compare the constant only with itself.
    EXPECT_EQ(seen.caption, QStringLiteral("Korvex软件"));

    // The plain boxes carry the caption they are given.
    answerNextBox(seen, QMessageBox::Ok);
    // `seen` still holds the caption of the question before, which differs from this one, so a
    // leftover value cannot pass.
    kv::ui::warn(nullptr, kv::ui::kInfoCaption, QStringLiteral("帐套创建成功，请注意管理您的帐套！"));
    EXPECT_EQ(seen.caption, QStringLiteral("信息提示"));
}

// With a hook set, the message functions call it instead of opening a box. The caption is not
// among its arguments, so lastCaption() has to be up to date before the hook runs.
TEST(MessageBoxes, HooksSeeTheCaption) {
    QStringList captions;
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
        captions << kv::ui::lastCaption();
        return QMessageBox::Ok;
    });
    kv::ui::info(nullptr, kv::ui::kCaption, QStringLiteral("a"));
    kv::ui::error(nullptr, kv::ui::kInfoCaption, QStringLiteral("b"));
    kv::ui::notice(nullptr, kv::ui::kSettleCaption, QStringLiteral("c"));
    // The hook refers to the local list, so it must be removed before the test returns.
    kv::ui::setMessageHook({});
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Korvex软件"), QStringLiteral("信息提示"), QStringLiteral("结款提示")}));
}

TEST(MessageBoxes, HooksSeeTheDefaultButton) {
    QList<QMessageBox::StandardButton> defaults;
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
        defaults << kv::ui::lastDefaultButton();
        return QMessageBox::No;
    });
    kv::ui::askYesNo(nullptr, kv::ui::kCaption, QStringLiteral("删除后不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No);
    // No default is passed here, and the second entry expected below is therefore Yes.
    kv::ui::askYesNo(nullptr, kv::ui::kCaption, QStringLiteral("确认要保存吗？"));
    kv::ui::askYesNoCancel(nullptr, kv::ui::kCaption, QStringLiteral("是－打印  否－不打印  取消－继续盘点"), QMessageBox::Warning,
                           QMessageBox::No);
    kv::ui::info(nullptr, kv::ui::kCaption, QStringLiteral("a"));
    kv::ui::setMessageHook({});
    // One entry per call, in order: No as passed, Yes by omission, No as passed, and Ok for the
    // plain box.
    EXPECT_EQ(defaults, (QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok}));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::Ok);
}

// Enter on a real box presses its default button: the program's guard against dialog defaults
// leaves the system's own boxes alone.
TEST(MessageBoxes, EnterPressesTheDefaultButton) {
    kv::ui::setMessageHook({});
    // Both defaults are tried so that the same key must give opposite answers: false with No, true
    // with Yes.
    for (const auto def : {QMessageBox::No, QMessageBox::Yes}) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            timer->stop();
            timer->deleteLater();
            // A typed key goes to the widget with the focus; the box itself stands in when nothing
            // has it.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        });
        timer->start();
        EXPECT_EQ(kv::ui::askYesNo(nullptr, kv::ui::kCaption, QStringLiteral("继续吗？"), QMessageBox::Warning, def), def == QMessageBox::Yes);
    }
}
