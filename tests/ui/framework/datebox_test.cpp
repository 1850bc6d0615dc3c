// The date box under a shop's keys: what it shows is what it stores, a date typed in any of the
// usual forms is taken as typed, an emptied box is empty, and a text that is no date is refused
// by name, never made into another date.
#include "framework/datebox.h"
#include "framework/datefield.h"
#include "framework/keyboard.h"
#include "framework/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// A window with a labelled date box holding 2026-03-15 (a month other than the ones typed) and a
// box after it for Tab to go to.
struct Form {
    QWidget w;
    QLabel* label = new QLabel(QStringLiteral("销售日期："), &w);
    ui::DateBox* box = new ui::DateBox(QStringLiteral("vm_rq"), &w);
    QLineEdit* next = new QLineEdit(&w);
    Form() {
        label->setBuddy(box);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(label);
        l->addWidget(box);
        l->addWidget(next);
        box->setDate(QDate(2026, 3, 15));
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        box->setFocus();
    }
    QString shown() const { return box->text(); }
    QLineEdit* edit() const { return box->findChild<QLineEdit*>(); }
    QString message() const { return box->noDateMessage(QStringLiteral("销售日期"), S("【销售日期】不能为空！")); }
};

// Answers every message box and keeps its text.
struct Messages {
    QStringList texts;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            return QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
};

}  // namespace

TEST(DateBox, TakesADateAsTheShopTypesIt) {
    // Before the typing, the box holding 2026-03-15 is worked on with deletions: from the text its
    // focus selected (`at` kSelected, no key), after Ctrl+A (kAll), or with the cursor placed at
    // `at`; then `backs` BackSpaces and `dels` Deletes. `typed` is typed, or pasted with Ctrl+V;
    // `typing` is shown while the cursor is in the box.
    constexpr int kSelected = -2, kAll = -1;
    struct Case {
        const char* name;
        int at, backs, dels;
        const char* typed;
        bool paste;
        const char* typing;
        const char* left;    // shown after Tab
        const char* stored;  // storedText()
        const char* message;  // what its readers say; Tab says it too of a typed text, and stays
    };
    const Case cases[] = {
        {"dashes", kSelected, 0, 0, "2026-12-10", false, "2026-12-10", "2026-12-10", "2026-12-10", ""},
        {"one-digit month and day", kSelected, 0, 0, "2026-1-5", false, "2026-1-5", "2026-01-05", "2026-01-05", ""},
        {"eight digits", kSelected, 0, 0, "20261210", false, "20261210", "2026-12-10", "2026-12-10", ""},
        {"slashes", kSelected, 0, 0, "2026/12/10", false, "2026/12/10", "2026-12-10", "2026-12-10", ""},
        {"dots", kSelected, 0, 0, "2026.11.3", false, "2026.11.3", "2026-11-03", "2026-11-03", ""},
        {"emptied by BackSpace", kAll, 1, 0, "2005-06-10", false, "2005-06-10", "2005-06-10", "2005-06-10", ""},
        {"emptied by Delete", kAll, 0, 1, "20050610", false, "20050610", "2005-06-10", "2005-06-10", ""},
        {"emptied and left", kAll, 1, 0, "", false, "", "", "", "【销售日期】不能为空！"},
        // Every deletion is taken wherever the cursor stands: the box empties from inside its text.
        {"emptied from inside the month", 6, 10, 10, "2026-1-5", false, "2026-1-5", "2026-01-05", "2026-01-05", ""},
        {"month deleted from inside", 7, 2, 0, "", false, "2026--15", "2026--15", "2026--15",
         "【销售日期】“2026--15”不是日期，请重新输入！"},
        // A text copied from a grid cell, with its blanks and line break.
        {"pasted with blanks", kSelected, 0, 0, " 2026-12-10\n", true, "2026-12-10", "2026-12-10", "2026-12-10", ""},
        // A separator where the box has moved on is swallowed, as is a second one in a row.
        {"separator after the month's digits", kSelected, 0, 0, "202612-10", false, "20261210", "2026-12-10", "2026-12-10", ""},
        {"doubled separator", kSelected, 0, 0, "2026--12-10", false, "2026-12-10", "2026-12-10", "2026-12-10", ""},
        // Keys that are no digit or separator are refused, and so is typing past a date's length.
        {"letters", kSelected, 0, 0, "2026a-1x2-0b9", false, "2026-12-09", "2026-12-09", "2026-12-09", ""},
        {"longer than a date", kSelected, 0, 0, "2026-12-105", false, "2026-12-10", "2026-12-10", "2026-12-10", ""},
        {"nine digits", kSelected, 0, 0, "202612105", false, "20261210", "2026-12-10", "2026-12-10", ""},
        // A text that is no date stays as typed and is refused by name, never made another date.
        {"month 13", kSelected, 0, 0, "2026-13-01", false, "2026-13-01", "2026-13-01", "2026-13-01",
         "【销售日期】“2026-13-01”不是日期，请重新输入！"},
        {"day 32", kSelected, 0, 0, "2026-12-32", false, "2026-12-32", "2026-12-32", "2026-12-32",
         "【销售日期】“2026-12-32”不是日期，请重新输入！"},
        {"no such day", kSelected, 0, 0, "2026-2-30", false, "2026-2-30", "2026-2-30", "2026-2-30",
         "【销售日期】“2026-2-30”不是日期，请重新输入！"},
        {"unfinished", kAll, 1, 0, "2026-11", false, "2026-11", "2026-11", "2026-11", "【销售日期】“2026-11”不是日期，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        Messages said;
        if (c.at == kAll) QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
        else if (c.at >= 0) f.edit()->setCursorPosition(c.at);
        for (int i = 0; i < c.backs; ++i) QTest::keyClick(f.box, Qt::Key_Backspace);
        for (int i = 0; i < c.dels; ++i) QTest::keyClick(f.box, Qt::Key_Delete);
        if (c.at == kAll) {
            EXPECT_EQ(f.shown(), QString());
        }
        if (c.paste) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(f.box, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(f.shown(), QString::fromLatin1(c.typing));
        // A typed text that is no date is refused by name as Tab leaves the box, which keeps the
        // focus; a blank box is left (its window's empty message comes when it is read).
        const bool typedNoDate = f.box->holdsTypedText();
        QTest::keyClick(f.box, Qt::Key_Tab);
        EXPECT_EQ(f.next->hasFocus(), !typedNoDate);
        EXPECT_EQ(f.box->hasFocus(), typedNoDate);
        EXPECT_EQ(said.texts, typedNoDate ? QStringList{S(c.message)} : QStringList());
        EXPECT_EQ(f.shown(), QString::fromLatin1(c.left));
        EXPECT_EQ(f.box->storedText(), QString::fromLatin1(c.stored));
        EXPECT_EQ(f.message(), S(c.message));
        // date() is the date shown, or none; a typed text that is no date names the box by its label.
        const QDate shown = QDate::fromString(f.shown(), QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(f.box->date(), shown);
        EXPECT_EQ(f.box->typedTextMessage(), f.box->holdsTypedText() ? f.message() : QString());
    }
}

// A window's own keys to the next or the previous field leave the box as Tab does: not while it
// shows a typed text that is no date. A click elsewhere leaves it (it may be 退出).
TEST(DateBox, AWindowsFieldKeysDoNotLeaveATypedTextThatIsNoDate) {
    Form f;
    Messages said;
    ui::FieldNavigator nav(&f.w);
    nav.setOrder({f.box, f.next});
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.box, QStringLiteral("2026-13-01"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(f.box, key);
        EXPECT_TRUE(f.box->hasFocus());
    }
    f.edit()->setCursorPosition(0);
    QTest::keyClick(f.box, Qt::Key_Left);
    EXPECT_TRUE(f.box->hasFocus());
    EXPECT_EQ(said.texts, QStringList(3, S("【销售日期】“2026-13-01”不是日期，请重新输入！")));
    // Its text is selected: the date typed next replaces it, and Enter moves on.
    QTest::keyClicks(f.box, QStringLiteral("2026-1-3"));
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_EQ(f.shown(), QStringLiteral("2026-01-03"));
    EXPECT_EQ(said.texts.size(), 3);
    // The same after Tab was refused.
    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.box, QStringLiteral("2026-2-30"));
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_TRUE(f.box->hasFocus());
    QTest::keyClicks(f.box, QStringLiteral("2026-1-5"));
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_EQ(f.shown(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(said.texts.size(), 4);
    // Left by a click, a typed text stays as typed, for its reader to refuse.
    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.box, QStringLiteral("2026-2-30"));
    QTest::mouseClick(f.next, Qt::LeftButton);
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_EQ(f.shown(), QStringLiteral("2026-2-30"));
    EXPECT_EQ(said.texts.size(), 4);
}

// Clicked into anywhere and cleared with BackSpace and Delete, the box is empty, and the date
// typed next is the date it holds: nothing of the old date is left to make another one.
TEST(DateBox, EmptiesFromAnyPlaceOfTheCursorAndTakesTheDateTypedNext) {
    const struct {
        const char* typed;
        QDate date;
    } dates[] = {{"1990-05-12", QDate(1990, 5, 12)}, {"2026-1-5", QDate(2026, 1, 5)}, {"20261231", QDate(2026, 12, 31)}};
    for (int at = 0; at <= 10; ++at) {
        for (const auto& d : dates) {
            SCOPED_TRACE(testing::Message() << "cursor " << at << ", typed " << d.typed);
            Form f;
            f.edit()->setCursorPosition(at);
            for (int i = 0; i < 12; ++i) QTest::keyClick(f.box, Qt::Key_Backspace);
            for (int i = 0; i < 12; ++i) QTest::keyClick(f.box, Qt::Key_Delete);
            EXPECT_EQ(f.shown(), QString());
            QTest::keyClicks(f.box, QString::fromLatin1(d.typed));
            EXPECT_EQ(f.shown(), QString::fromLatin1(d.typed));
            EXPECT_EQ(f.box->date(), d.date);
        }
    }
}

TEST(DateBox, ReadsTheDateWhileTheCursorIsStillInIt) {
    // F1 or Ctrl+S save without leaving the box: it is read as it shows.
    Form f;
    QTest::keyClicks(f.box, QStringLiteral("2026-11-3"));
    EXPECT_TRUE(f.box->hasFocus());
    EXPECT_EQ(f.box->storedText(), QStringLiteral("2026-11-03"));
    EXPECT_EQ(f.box->date(), QDate(2026, 11, 3));
    QTest::keyClick(f.box, Qt::Key_Backspace);
    EXPECT_EQ(f.box->storedText(), QStringLiteral("2026-11-"));
    EXPECT_FALSE(f.box->date().isValid());
    QTest::keyClick(f.box, Qt::Key_Return);  // Enter shows a date in its stored form, and nothing else
    EXPECT_EQ(f.shown(), QStringLiteral("2026-11-"));
}

TEST(DateBox, APartIsTypedOverInsideTheDate) {
    Form f;
    f.box->setDate(QDate(2026, 12, 10));
    // The year typed over: the box passes through "2-12-10" on its way.
    f.edit()->setSelection(0, 4);
    QTest::keyClicks(f.box, QStringLiteral("2025"));
    EXPECT_EQ(f.box->date(), QDate(2025, 12, 10));
    // The month taken back with BackSpace and typed anew.
    f.edit()->setCursorPosition(7);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    EXPECT_EQ(f.shown(), QStringLiteral("2025--10"));
    EXPECT_FALSE(f.box->date().isValid());
    QTest::keyClick(f.box, Qt::Key_3);
    EXPECT_EQ(f.box->date(), QDate(2025, 3, 10));
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_EQ(f.shown(), QStringLiteral("2025-03-10"));
}

TEST(DateBox, AStoredTextIsKeptUntilTheUserTypesAndThenEmptiesWhole) {
    Form f;
    f.box->setStored(S("去年"));
    EXPECT_EQ(f.shown(), S("去年"));
    EXPECT_TRUE(f.box->holdsStored());
    EXPECT_EQ(f.box->storedText(), S("去年"));
    EXPECT_EQ(f.message(), S("【销售日期】“去年”不是日期，请重新选择！"));
    EXPECT_EQ(f.box->typedTextMessage(), QString());  // its readers keep it as it stands
    f.next->setFocus();
    f.box->setFocus();
    EXPECT_EQ(f.shown(), S("去年"));

    // Ctrl+A BackSpace leaves nothing of it, neither shown nor stored.
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_EQ(f.shown(), QString());
    EXPECT_EQ(f.box->storedText(), QString());
    EXPECT_EQ(f.message(), S("【销售日期】不能为空！"));

    // A deletion inside a stored text is taken as any other; what is left is a typed text.
    f.box->setStored(S("去年底"));
    f.edit()->setCursorPosition(1);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    EXPECT_EQ(f.shown(), S("年底"));
    EXPECT_EQ(f.box->typedTextMessage(), S("【销售日期】“年底”不是日期，请重新输入！"));
    QTest::keyClick(f.box, Qt::Key_Delete);
    QTest::keyClick(f.box, Qt::Key_Delete);
    EXPECT_TRUE(f.box->isBlank());

    // The first key typed into a stored text replaces it, wherever the cursor stands.
    f.box->setStored(QStringLiteral("2024/6/1"));
    f.box->setFocus();
    f.edit()->setCursorPosition(3);
    QTest::keyClicks(f.box, QStringLiteral("2025-7-2"));
    EXPECT_EQ(f.box->storedText(), QStringLiteral("2025-07-02"));

    // The empty date shows blank and is kept as the empty date.
    f.box->setStored(QStringLiteral("1899-12-30"));
    EXPECT_EQ(f.shown(), QString());
    EXPECT_TRUE(f.box->isBlank());
    EXPECT_EQ(f.box->storedText(), QStringLiteral("1899-12-30"));
    EXPECT_EQ(f.message(), S("【销售日期】不能为空！"));
}

TEST(DateBox, UpAndDownStepThePartUnderTheCursorAndGiveTodayToAnEmptyBox) {
    Form f;
    f.box->setDate(QDate(2026, 1, 31));
    f.edit()->setCursorPosition(6);  // in the month
    QTest::keyClick(f.box, Qt::Key_Up);
    EXPECT_EQ(f.box->date(), QDate(2026, 2, 28));
    QTest::keyClick(f.box, Qt::Key_Up);  // the month stays selected
    EXPECT_EQ(f.box->date(), QDate(2026, 3, 28));
    f.edit()->setCursorPosition(1);  // in the year
    QTest::keyClick(f.box, Qt::Key_Down);
    EXPECT_EQ(f.box->date(), QDate(2025, 3, 28));
    f.box->selectAll();  // the day
    QTest::keyClick(f.box, Qt::Key_Down);
    EXPECT_EQ(f.box->date(), QDate(2025, 3, 27));
    EXPECT_EQ(f.shown(), QStringLiteral("2025-03-27"));

    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        f.box->clearDate();
        QTest::keyClick(f.box, key);
        EXPECT_EQ(f.box->date(), QDate::currentDate()) << (key == Qt::Key_Up ? "Up" : "Down");
        f.box->setStored(S("去年"));
        QTest::keyClick(f.box, key);
        EXPECT_EQ(f.box->date(), QDate::currentDate()) << (key == Qt::Key_Up ? "Up" : "Down");
    }
}

TEST(DateField, ABlankBoundIsNoneAndATypedTextThatIsNoDateIsRefusedByName) {
    Messages msg;
    QWidget w;
    auto* from = new ui::DateField(QStringLiteral("vm_rq1"), &w);
    auto* label = new QLabel(S("日 期 从"), &w);
    label->setBuddy(from);  // the field, whose box is its focus
    auto* l = new QVBoxLayout(&w);
    l->addWidget(label);
    l->addWidget(from);
    from->set(QDate(2026, 11, 14), false);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Typing ticks the field; the date typed is the bound.
    from->edit()->setFocus();
    QTest::keyClicks(from->edit(), QStringLiteral("2026-11-3"));
    EXPECT_TRUE(from->isTicked());
    EXPECT_EQ(from->value(), QDate(2026, 11, 3));
    EXPECT_TRUE(ui::typedDatesTaken({from}));

    // Emptied, still ticked: no bound, never the date it showed before.
    QTest::keyClick(from->edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(from->edit(), Qt::Key_Delete);
    EXPECT_TRUE(from->isTicked());
    EXPECT_FALSE(from->value().isValid());
    EXPECT_EQ(from->storedText(), QString());
    EXPECT_TRUE(ui::typedDatesTaken({from}));
    EXPECT_TRUE(msg.texts.isEmpty());

    // A text that is no date: refused by the label's name, the focus on it.
    QTest::keyClicks(from->edit(), QStringLiteral("2026-11"));
    EXPECT_FALSE(ui::typedDatesTaken({from}));
    EXPECT_EQ(msg.texts, QStringList{S("【日期从】“2026-11”不是日期，请重新输入！")});
    EXPECT_TRUE(from->edit()->hasFocus());
    // Unticked it is no bound and nothing to refuse.
    from->tick()->setChecked(false);
    EXPECT_TRUE(ui::typedDatesTaken({from}));
    EXPECT_FALSE(from->value().isValid());
}
