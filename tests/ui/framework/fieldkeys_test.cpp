// The key chains of the forms: Enter and the Right arrow move on, Left goes back; window keys win
// over the editing keys of the boxes.
#include "framework/fieldkeys.h"
#include "framework/keyboard.h"
#include "framework/screenfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {
struct Form {
    QWidget w;
    QLineEdit* name = new QLineEdit(&w);
    QComboBox* kind = new QComboBox(&w);
    QComboBox* typed = new QComboBox(&w);
    QDateEdit* date = new QDateEdit(QDate(2026, 12, 14), &w);
    QLineEdit* memo = new QLineEdit(&w);
    QPushButton* ok = new QPushButton(QStringLiteral("确定"), &w);
    ui::FieldNavigator nav{&w};
    Form() {
        kind->addItems({QStringLiteral("现金"), QStringLiteral("欠款")});
        typed->setEditable(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        auto* l = new QVBoxLayout(&w);
        for (QWidget* f : QList<QWidget*>{name, kind, typed, date, memo, ok}) l->addWidget(f);
        nav.setOrder({name, kind, typed, date, memo, ok});
        w.show();
        QApplication::setActiveWindow(&w);
    }
};
}  // namespace

TEST(FieldKeys, RightMovesOnFromTheEndOfTheTextOnly) {
    Form f;
    ui::setRightMoves({f.name, f.kind, f.typed, f.date, f.memo});
    QSignalSpy pressed(f.ok, &QPushButton::clicked);

    // Inside a text the arrow moves the cursor; at its end it moves to the next field.
    f.name->setFocus();
    f.name->setText(QStringLiteral("桑塔纳"));
    f.name->setCursorPosition(1);
    QTest::keyClick(f.name, Qt::Key_Right);
    EXPECT_TRUE(f.name->hasFocus());
    EXPECT_EQ(f.name->cursorPosition(), 2);
    QTest::keyClick(f.name, Qt::Key_Right);
    QTest::keyClick(f.name, Qt::Key_Right);
    EXPECT_TRUE(f.kind->hasFocus());
    // A plain list has no text cursor: it moves at once, keeping its choice.
    QTest::keyClick(f.kind, Qt::Key_Right);
    EXPECT_TRUE(f.typed->hasFocus());
    EXPECT_EQ(f.kind->currentIndex(), 0);
    f.typed->setEditText(QStringLiteral("ab"));
    f.typed->lineEdit()->setCursorPosition(0);
    QTest::keyClick(f.typed, Qt::Key_Right);
    EXPECT_TRUE(f.typed->hasFocus());
    f.typed->lineEdit()->end(false);
    QTest::keyClick(f.typed, Qt::Key_Right);
    EXPECT_TRUE(f.date->hasFocus());
    // The date box keeps the arrows for moving through its text and moves on from its end.
    QTest::keyClick(f.date, Qt::Key_Right);
    EXPECT_TRUE(f.date->hasFocus());
    for (int presses = 0; presses < 12 && f.date->hasFocus(); ++presses) QTest::keyClick(f.date, Qt::Key_Right);
    EXPECT_TRUE(f.memo->hasFocus());
    EXPECT_EQ(f.date->date(), QDate(2026, 12, 14));
    // Right at the end of the last field presses the button that ends the chain, like Enter.
    QTest::keyClick(f.memo, Qt::Key_Right);
    EXPECT_EQ(pressed.count(), 1);
    // Left goes back from the start of a text; in a date box from the start of its text.
    f.memo->setFocus();
    f.memo->setText(QStringLiteral("备注"));
    QTest::keyClick(f.memo, Qt::Key_Left);
    EXPECT_TRUE(f.memo->hasFocus());  // the cursor moves first
    f.memo->home(false);
    QTest::keyClick(f.memo, Qt::Key_Left);
    EXPECT_TRUE(f.date->hasFocus());
    f.date->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(f.date, Qt::Key_Left);
    EXPECT_TRUE(f.date->hasFocus());
    for (int presses = 0; presses < 12 && f.date->hasFocus(); ++presses) QTest::keyClick(f.date, Qt::Key_Left);
    EXPECT_TRUE(f.typed->hasFocus());
    EXPECT_EQ(f.date->date(), QDate(2026, 12, 14));
}

TEST(FieldKeys, RightOnlyWhereTheChainSaysSo) {
    Form f;
    ui::setRightMoves({f.name});  // as the login: Right from the name only
    f.name->setFocus();
    QTest::keyClick(f.name, Qt::Key_Right);
    EXPECT_TRUE(f.kind->hasFocus());
    f.memo->setFocus();
    f.memo->setText(QStringLiteral("x"));
    QTest::keyClick(f.memo, Qt::Key_Right);
    EXPECT_TRUE(f.memo->hasFocus());
}

// Every kind of input box leaves the keys its window carries to the window: Home and End of a
// shortcut, Shift+Del of a command. A key the window does not carry, carries on a disabled
// shortcut or leaves to the boxes on purpose stays with the box.
TEST(FieldKeys, WindowKeysWinOverTheBoxes) {
    QWidget w;
    auto* line = new QLineEdit(QStringLiteral("保存"), &w);
    auto* combo = new QComboBox(&w);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("保存"));
    auto* date = new QDateEdit(QDate(2026, 12, 14), &w);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* memo = new QTextEdit(QStringLiteral("保存"), &w);
    auto* plain = new QPlainTextEdit(QStringLiteral("保存"), &w);
    auto* first = new QLineEdit(&w);
    auto* last = new QLineEdit(&w);
    auto* l = new QVBoxLayout(&w);
    for (QWidget* f : QList<QWidget*>{first, line, combo, date, memo, plain, last}) l->addWidget(f);
    new QShortcut(QKeySequence(Qt::Key_Home), &w, [&] { first->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), &w, [&] { last->setFocus(); });
    int cleared = 0, added = 0;
    auto* clear = new QAction(&w);
    clear->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QObject::connect(clear, &QAction::triggered, [&] { ++cleared; });
    w.addAction(clear);
    auto* add = new QAction(&w);
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QObject::connect(add, &QAction::triggered, [&] { ++added; });
    w.addAction(add);
    ui::leaveKeyToBoxes(add);
    auto* find = new QShortcut(QKeySequence(Qt::Key_Left), &w, [] {});
    find->setEnabled(false);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    for (QWidget* box : QList<QWidget*>{line, combo, date, memo, plain}) {
        SCOPED_TRACE(box->metaObject()->className());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_TRUE(first->hasFocus());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_TRUE(last->hasFocus());
        box->setFocus();
        const int before = cleared;
        QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(cleared, before + 1);
        EXPECT_TRUE(box->hasFocus());
    }
    // Shift+Del did not cut the text.
    EXPECT_EQ(line->text(), QStringLiteral("保存"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("保存"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("保存"));

    // Ctrl+A is left to the boxes: it selects the text and runs nothing.
    line->setFocus();
    line->deselect();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(line->selectedText(), QStringLiteral("保存"));
    EXPECT_EQ(added, 0);
    // A disabled shortcut leaves its key to the box; so does a key the window does not carry.
    line->setCursorPosition(2);
    QTest::keyClick(line, Qt::Key_Left);
    EXPECT_EQ(line->cursorPosition(), 1);
    QTest::keyClick(line, Qt::Key_X);
    EXPECT_EQ(line->text(), QStringLiteral("保x存"));
    // Outside the boxes the command left to them runs.
    first->setFocus();
    auto* button = new QPushButton(QStringLiteral("确定"), &w);
    l->addWidget(button);
    button->show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(added, 1);
}

// A dialog wider than the main window it is centred on stays on the screen.
TEST(ScreenFit, ADialogCentredOnANarrowMainWindowStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(screen.left(), screen.top(), std::min(792, screen.width() / 2), 300);
    main.show();
    QDialog dialog(&main);
    dialog.resize(main.width() + 200, 200);
    ui::centreOn(&dialog, &main);
    EXPECT_GE(dialog.frameGeometry().left(), screen.left());
    EXPECT_GE(dialog.frameGeometry().top(), screen.top());
    // A narrower one sits in the middle of the main window.
    QDialog small(&main);
    small.resize(100, 80);
    ui::centreOn(&small, &main);
    EXPECT_NEAR(small.frameGeometry().center().x(), main.frameGeometry().center().x(), 1);
}
