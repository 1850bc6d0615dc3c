// The amount boxes of the bills: what they take while typed (the system's limits), and a change the
// figures depending on it cannot hold is refused, leaving the box and those figures as they were.
#include "framework/billwindow.h"
#include "framework/messages.h"
#include "text/entrylimits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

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

TEST(AmountEdit, TakesTheSystemsLimitsWhileTyped) {
    QWidget w;
    struct Case {
        int digits;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {limits::kAmountDigits, "1234567890123.5", "123456789012.5"},
        {limits::kPriceDigits, "123456789.99", "12345678.99"},
        {limits::kQuantityDigits, "-1234567", "-123456"},
        {limits::kPriceDigits, "12.345", "12.34"},
        {limits::kAmountDigits, "1a2 3", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::AmountEdit box(QStringLiteral("je"), &w, c.digits);
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.kept));
    }
}

TEST(AmountEdit, AChangeTheFiguresCannotHoldIsRefused) {
    Messages msg;
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* freight = new ui::AmountEdit(QStringLiteral("vm_yf"), &w);
    auto* total = new ui::AmountEdit(QStringLiteral("vm_yfje"), &w);
    layout->addWidget(freight);
    layout->addWidget(total);
    // A total near the top of the range: 100 yuan more is more than it can hold.
    const Money top = Money::fromInt(1701411834604692317) + *Money::parse(u"0.31687303715884105727");
    const Money parts = top - Money::fromInt(100);
    int computed = 0;
    ui::onAmountEdited(freight, [&] {
        ++computed;
        total->setValue(parts + freight->value());
    });
    w.show();
    QApplication::setActiveWindow(&w);
    freight->setFocus();

    QTest::keyClicks(freight, QStringLiteral("50"));
    EXPECT_EQ(total->text(), QStringLiteral("1701411834604692267.32"));
    EXPECT_TRUE(msg.texts.isEmpty());
    QTest::keyClicks(freight, QStringLiteral("0"));  // 500
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("金额或数量超出允许的范围！")});
    EXPECT_EQ(freight->text(), QStringLiteral("50"));
    EXPECT_EQ(total->text(), QStringLiteral("1701411834604692267.32"));
    EXPECT_TRUE(freight->hasFocus());
    // The figures were computed again on the text kept; typing goes on from there.
    const int before = computed;
    QTest::keyClick(freight, Qt::Key_Backspace);
    EXPECT_EQ(computed, before + 1);
    EXPECT_EQ(total->text(), QStringLiteral("1701411834604692222.32"));
    // Text set by the program is not the user's change and is taken as it is.
    freight->setValue(Money::fromInt(7));
    EXPECT_EQ(freight->text(), QStringLiteral("7.00"));
    EXPECT_EQ(computed, before + 1);
}

// A stored figure in a box: a number shows "0.00", an empty text stays empty, and a text that is no
// number shows as it is stored and goes on as it is (for the record's check to refuse), never as 0;
// reformatting leaves it alone.
TEST(AmountEdit, AStoredFigureThatIsNoNumberShowsAsItIsNeverAs0) {
    QWidget w;
    ui::AmountEdit box(QStringLiteral("lsjg"), &w, limits::kPriceDigits);
    const struct {
        const char* stored;
        const char* shown;
        const char* taken;   // figureText
        const char* zeroed;  // after reformatOrZero
        bool number;
    } cases[] = {
        {"45", "45.00", "45", "45.00", true},      {"12.5000", "12.50", "12.5", "12.50", true},
        {"", "", "", "0.00", false},               {"询价", "询价", "询价", "询价", false},
        {" 面议 ", " 面议 ", "面议", " 面议 ", false},
        // More decimals than the box shows: as stored, never rounded to "0.00" by the box.
        {"12.345", "12.345", "12.345", "12.345", true}, {"0.12345", "0.12345", "0.12345", "0.12345", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        box.setStored(QString::fromUtf8(c.stored));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(box.figureText(), QString::fromUtf8(c.taken));
        EXPECT_EQ(box.number().has_value(), c.number);
        box.reformat();
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
        box.reformatOrZero();
        EXPECT_EQ(box.text(), QString::fromUtf8(c.zeroed));
    }
}

// The typed amount: what a user can leave in the box reads as its number, or 0 while it holds no
// digit yet; a stored text that is no number is refused, naming the box by its caption, never read
// as 0.
TEST(AmountEdit, TheTypedAmountIsNeverAStoredTextReadAs0) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* box = new ui::AmountEdit(QStringLiteral("vm_yf"), &w);
    auto* label = new QLabel(QStringLiteral("运输费用"), &w);
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box);
    const struct {
        const char* text;
        const char* value;  // nullptr: refused
    } cases[] = {
        {"12.5", "12.5"}, {"-3", "-3"}, {"", "0"}, {"-", "0"}, {".", "0"}, {"-.", "0"}, {"1.", "1"}, {"询价", nullptr}, {"1,80", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box->setText(QString::fromUtf8(c.text));
        if (c.value) {
            EXPECT_EQ(box->value().text(), QString::fromLatin1(c.value));
            continue;
        }
        try {
            box->value();
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("【运输费用】“%1”不是数字！").arg(QString::fromUtf8(c.text)));
            EXPECT_EQ(e.field(), QStringLiteral("vm_yf"));
        }
    }
}
