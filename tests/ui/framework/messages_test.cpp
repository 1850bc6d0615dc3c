// The system's message boxes as the user sees them: caption, buttons and the default button.
#include "framework/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Seen {
    QString caption;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Looks at the next message box once it is shown, then answers it with `press`.
void answerNextBox(Seen& seen, QMessageBox::StandardButton press) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer->stop();
        timer->deleteLater();
        seen.caption = box->windowTitle();
        seen.defaultButton = box->standardButton(box->defaultButton());
        box->button(press)->click();
    });
    timer->start();
}

}  // namespace

TEST(MessageBoxes, CaptionAndDefaultButton) {
    kv::ui::setMessageHook({});
    struct Case {
        const char* what;
        kv::ui::AskOptions options;
        QMessageBox::StandardButton press;
    };
    const std::vector<Case> cases = {
        {"the system's caption, Yes first", {}, QMessageBox::Yes},
        {"a bill confirmation", {QStringLiteral("开单提示"), QMessageBox::Yes}, QMessageBox::No},
        {"No as the default", {kv::ui::kCaption, QMessageBox::No}, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        Seen seen;
        answerNextBox(seen, c.press);
        const auto answer = kv::ui::askYesNoCancel(nullptr, QStringLiteral("确认吗？"), QMessageBox::Warning, c.options);
        EXPECT_EQ(answer, c.press) << c.what;
        EXPECT_EQ(seen.caption, c.options.caption) << c.what;
        EXPECT_EQ(seen.defaultButton, c.options.defaultButton) << c.what;
    }
    Seen seen;
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(kv::ui::askYesNo(nullptr, QStringLiteral("继续吗？"), QMessageBox::Warning, {kv::ui::kCaption, QMessageBox::No}));
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(seen.caption, QStringLiteral("Korvex软件"));
}
