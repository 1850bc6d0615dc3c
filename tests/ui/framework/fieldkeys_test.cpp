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

TEST(FieldKeys, WindowKeysWinOverTheBoxes) {
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* other = new QLineEdit(&w);
    auto* l = new QVBoxLayout(&w);
    l->addWidget(box);
    l->addWidget(other);
    int cleared = 0;
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), &w, [&] { ++cleared; });
    new QShortcut(QKeySequence(Qt::Key_End), &w, [&] { other->setFocus(); });
    ui::letWindowKeysWin(&w, {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::Key_End)});
    w.show();
    QApplication::setActiveWindow(&w);
    box->setFocus();
    box->setText(QStringLiteral("保存"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(box->text(), QStringLiteral("保存"));
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_TRUE(other->hasFocus());
    // Keys not named stay with the box.
    QTest::keyClick(other, Qt::Key_A);
    EXPECT_EQ(other->text(), QStringLiteral("a"));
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
