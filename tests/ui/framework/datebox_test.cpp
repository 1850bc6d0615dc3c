// The date box under a shop's keys: what it shows is what it stores, a date typed in any of the
// usual forms is taken as typed, an emptied box is empty, and a text that is no date is refused
// by name, never made into another date.
#include "framework/datebox.h"
#include "framework/datefield.h"
#include "framework/messages.h"

#include <QApplication>
#include <QCheckBox>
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
    // Before the typing, the box holding 2026-03-15 is emptied with Ctrl+A and `clear`, or (no
    // key) typed over the text its focus selected; `typing` is shown while the cursor is in it.
    struct Case {
        const char* name;
        Qt::Key clear;
        const char* typed;
        const char* typing;
        const char* left;    // shown after Tab
        const char* stored;  // storedText()
        const char* message;
    };
    const Case cases[] = {
        {"dashes", Qt::Key_unknown, "2026-12-10", "2026-12-10", "2026-12-10", "2026-12-10", ""},
        {"one-digit month and day", Qt::Key_unknown, "2026-1-5", "2026-1-5", "2026-01-05", "2026-01-05", ""},
        {"eight digits", Qt::Key_unknown, "20261210", "20261210", "2026-12-10", "2026-12-10", ""},
        {"slashes", Qt::Key_unknown, "2026/12/10", "2026/12/10", "2026-12-10", "2026-12-10", ""},
        {"dots", Qt::Key_unknown, "2026.11.3", "2026.11.3", "2026-11-03", "2026-11-03", ""},
        {"emptied by BackSpace", Qt::Key_Backspace, "2005-06-10", "2005-06-10", "2005-06-10", "2005-06-10", ""},
        {"emptied by Delete", Qt::Key_Delete, "20050610", "20050610", "2005-06-10", "2005-06-10", ""},
        {"emptied and left", Qt::Key_Backspace, "", "", "", "", "【销售日期】不能为空！"},
        // A separator where the box has moved on is swallowed, as is a second one in a row.
        {"separator after the month's digits", Qt::Key_unknown, "202612-10", "20261210", "2026-12-10", "2026-12-10", ""},
        {"doubled separator", Qt::Key_unknown, "2026--12-10", "2026-12-10", "2026-12-10", "2026-12-10", ""},
        // Keys no date can follow from are refused: a letter, a 13th month, a 32nd day.
        {"letters", Qt::Key_unknown, "2026a-1x2-0b9", "2026-12-09", "2026-12-09", "2026-12-09", ""},
        {"month 13", Qt::Key_unknown, "2026-13-5", "2026-1-5", "2026-01-05", "2026-01-05", ""},
        // A text that is no date stays as typed and is refused by name.
        {"no such day", Qt::Key_unknown, "2026-2-30", "2026-2-30", "2026-2-30", "2026-2-30",
         "【销售日期】“2026-2-30”不是日期，请重新输入！"},
        {"unfinished", Qt::Key_Backspace, "2026-11", "2026-11", "2026-11", "2026-11", "【销售日期】“2026-11”不是日期，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        if (c.clear != Qt::Key_unknown) {
            QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(f.box, c.clear);
            EXPECT_EQ(f.shown(), QString());
        }
        QTest::keyClicks(f.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.shown(), QString::fromLatin1(c.typing));
        QTest::keyClick(f.box, Qt::Key_Tab);
        EXPECT_TRUE(f.next->hasFocus());
        EXPECT_EQ(f.shown(), QString::fromLatin1(c.left));
        EXPECT_EQ(f.box->storedText(), QString::fromLatin1(c.stored));
        EXPECT_EQ(f.message(), S(c.message));
        // date() is the date shown, or none; a typed text that is no date names the box by its label.
        const QDate shown = QDate::fromString(f.shown(), QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(f.box->date(), shown);
        EXPECT_EQ(f.box->typedTextMessage(), f.box->holdsTypedText() ? f.message() : QString());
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
