// The filter panel of the histories and statistics: boxes by key, the Enter chain on to the query,
// clearing, the date range, and the window's command keys winning over the boxes' editing keys.
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/filterpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Panel {
    QDialog w;
    QPushButton* query = new QPushButton(QStringLiteral("查询(Ins)"), &w);
    ui::FilterPanel* p = new ui::FilterPanel(&w);
    QLineEdit* number = nullptr;
    QLineEdit* partner = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* unchained = nullptr;
    int lookups = 0;

    Panel() {
        number = p->addEdit(QStringLiteral("vm_dh1"), QStringLiteral("单据编号"), {}, QStringLiteral("vm_dh"));
        partner = p->addLookup(QStringLiteral("wldw1"), QStringLiteral("客户名称"), QStringLiteral("名称/简码"), [this] { ++lookups; });
        method = p->addList(QStringLiteral("vm_fkfs1"), QStringLiteral("付款方式"), {QStringLiteral("现金"), QStringLiteral("挂帐")});
        unchained = p->addEdit(QStringLiteral("vm_dh_th1"), QStringLiteral("退货单号"), {}, {}, false);
        p->addDates(QStringLiteral("vm_rq1_1"), QStringLiteral("vm_rq2_1"));
        p->addModes(QStringLiteral("R_jq1"), QStringLiteral("R_mh1"));
        p->setEndField(QStringLiteral("vm_fkfs1"));
        p->finish(250, {query});
        auto* l = new QVBoxLayout(&w);
        l->addWidget(p);
        l->addWidget(query);
        w.show();
        QApplication::setActiveWindow(&w);
    }
};

}  // namespace

TEST(FilterPanel, BoxesByKeyTheirNamesAndTheEnterChain) {
    Panel f;
    EXPECT_EQ(f.p->title(), QStringLiteral("[查询条件]"));
    EXPECT_EQ(f.p->width(), 250);
    // Boxes answer to their key (the object name unless one is given) and are found by name.
    EXPECT_EQ(f.p->field(QStringLiteral("vm_dh")), f.number);
    EXPECT_EQ(f.number->objectName(), QStringLiteral("vm_dh1"));
    EXPECT_EQ(f.p->field(QStringLiteral("wldw1")), f.partner);
    EXPECT_EQ(f.p->field(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(f.partner->placeholderText(), QStringLiteral("名称/简码"));
    EXPECT_TRUE(f.method->isEditable());
    EXPECT_EQ(f.method->currentIndex(), -1);
    EXPECT_EQ(f.p->from()->edit()->objectName(), QStringLiteral("vm_rq1_1"));
    EXPECT_EQ(f.p->to()->edit()->objectName(), QStringLiteral("vm_rq2_1"));
    EXPECT_TRUE(f.p->fuzzyButton()->isChecked());
    EXPECT_FALSE(f.p->exact());
    EXPECT_EQ(f.p->exactButton()->objectName(), QStringLiteral("R_jq1"));

    // The look-up button beside its box runs the window's look-up.
    auto* look = f.p->findChild<QToolButton*>(QStringLiteral("SB_wldw1"));
    ASSERT_NE(look, nullptr);
    look->click();
    EXPECT_EQ(f.lookups, 1);

    // Texts come trimmed; an unknown key gives "".
    f.number->setText(QStringLiteral("  XS001 "));
    f.method->setEditText(QStringLiteral("月结"));
    EXPECT_EQ(f.p->text(QStringLiteral("vm_dh")), QStringLiteral("XS001"));
    EXPECT_EQ(f.p->text(QStringLiteral("vm_fkfs1")), QStringLiteral("月结"));
    EXPECT_EQ(f.p->text(QStringLiteral("nothing")), QString());

    // Enter runs along the chained boxes, past the unchained one, and presses the query.
    QSignalSpy pressed(f.query, &QPushButton::clicked);
    f.p->focusFirst();
    EXPECT_TRUE(f.number->hasFocus());
    QTest::keyClick(f.number, Qt::Key_Return);
    EXPECT_TRUE(f.partner->hasFocus());
    QTest::keyClick(f.partner, Qt::Key_Return);
    EXPECT_TRUE(f.method->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    f.p->focusEnd();
    EXPECT_TRUE(f.method->hasFocus());
}

TEST(FilterPanel, ClearEmptiesEveryBoxAndResetDatesGoesBackAMonth) {
    Panel f;
    f.number->setText(QStringLiteral("XS001"));
    f.unchained->setText(QStringLiteral("XSTH001"));
    f.method->setCurrentIndex(1);
    f.p->clear();
    EXPECT_EQ(f.number->text(), QString());
    EXPECT_EQ(f.unchained->text(), QString());
    EXPECT_EQ(f.method->currentIndex(), -1);
    EXPECT_EQ(f.method->currentText(), QString());
    EXPECT_EQ(f.method->count(), 2);  // the list keeps its items

    f.p->resetDates(QDate(2026, 3, 31));
    EXPECT_EQ(f.p->from()->date(), QDate(2026, 2, 28));
    EXPECT_FALSE(f.p->from()->isTicked());
    EXPECT_EQ(f.p->from()->value(), QDate());
    EXPECT_EQ(f.p->to()->value(), QDate(2026, 3, 31));
}

TEST(CommandKeys, TheWindowsKeysWinOverTheBoxesEditingKeys) {
    Panel f;
    auto* keys = new ui::CommandKeys(&f.w);
    int homes = 0;
    keys->add(QKeySequence(Qt::Key_Home), [&homes] { ++homes; });
    keys->press(QKeySequence(Qt::Key_Insert), f.query);
    QSignalSpy pressed(f.query, &QPushButton::clicked);

    f.number->setFocus();
    f.number->setText(QStringLiteral("XS001"));
    QTest::keyClick(f.number, Qt::Key_Home);
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(f.number->cursorPosition(), 5);  // the box did not take the key
    QTest::keyClick(f.number, Qt::Key_Insert);
    EXPECT_EQ(pressed.count(), 1);
    // A disabled command is not pressed by its key.
    f.query->setEnabled(false);
    QTest::keyClick(f.number, Qt::Key_Insert);
    EXPECT_EQ(pressed.count(), 1);
}
