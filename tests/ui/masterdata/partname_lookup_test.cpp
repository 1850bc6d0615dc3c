// The part-name look-up: every CallerTag delivers into its opener's box, keys and sources.
#include "uihelpers.h"

#include "masterdata/ljmc_search.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The windows that open the look-up and the box each tag fills.
const std::pair<const char*, const char*> kTags[] = {
    {"rklscx", "ljmc"},    {"dhlscx", "ljmc"},      {"rkthlscx", "ljmc"},     {"xslscx", "ljmc"},       {"xsthlscx", "ljmc"},
    {"xstj", "ljmc"},      {"xsthtj", "ljmc"},      {"rktj", "ljmc"},         {"rkthtj", "ljmc"},       {"zh_tj", "ljmc"},
    {"rk_search", "ljmc"}, {"rkth_search", "ljmc"}, {"xs_search", "ljmc"},    {"kcgl_kccx", "ljmc"},    {"dhgl_kccx", "ljmc"},
    {"pdd_lscx", "ljmc"},  {"ljzldy_main", "ljmc"}, {"xsgl_jjcl", "ljmc1"},   {"xsgl_jjcl_rk", "ljmc"}, {"kcgl_kcxg", "ljmc"},
    {"xsjj", "ljmc"},      {"jbxx_jg", "ljmc_1"},   {"xsgl_jg", "ljmc"},      {"wxll_jj", "ljmc"},
};

// A stand-in for a window that is not built yet: its class name and every name box a tag may fill.
std::unique_ptr<QWidget> standIn(const QString& window) {
    // The boxes are children of the window, so they go when the caller's unique_ptr deletes it.
    auto w = std::make_unique<QWidget>();
    w->setObjectName(window);
    for (const char* box : {"ljmc", "ljmc1", "ljmc_1"}) {
        auto* e = new QLineEdit(w.get());
        e->setObjectName(QString::fromLatin1(box));
    }
    return w;
}

// The found box is dereferenced unchecked, so `name` must be one of the three that standIn()
// creates.
QString box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }

void fillStock(Database& db) {
    // 机油 is stored twice so that a look-up listing rows instead of distinct names would show up.
    // The catalogue's 空气滤芯 is absent from the stock, so a result tells which source gave it.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljmc, ljmc_ty, wbdm) VALUES ('机油', '@@JY', '@@SI'), ('机油', '@@JY', '@@SI'),"
                           "('刹车片', '@@SCP', '@@QLT')"));
    db.exec(QStringLiteral("INSERT INTO vm64_ljzldy (ljmc, ljmc_ty, wbdm) VALUES ('空气滤芯', '@@KQLX', '@@PRIA')"));
}

}  // namespace

TEST(PartNameLookupScreen, EveryTagWritesIntoItsOpenersBox) {
    test::Screens s;
    fillStock(s.db());
    const ui::TagTable& tags = ui::partNameTags();
    // Equal counts and the find() below check both ways: a tag added to the table without a line
    // in kTags fails here, and a kTags line the table does not know fails in the loop.
    ASSERT_EQ(tags.tags().size(), int(std::size(kTags)));
    for (const auto& [tag, target] : kTags) {
        SCOPED_TRACE(tag);
        const ui::CallerTag* t = tags.find(QString::fromLatin1(tag));
        ASSERT_TRUE(t);
        auto opener = standIn(t->opener);
        auto newer = standIn(t->opener);  // a newer window of the same class gets nothing
        TForm_ljmc_search look(s.ctx, opener.get());
        look.findChild<QLineEdit*>(QStringLiteral("form_bs"))->setText(QString::fromLatin1(tag));
        look.show();
        // Lower-case "jy" meets the stored code @@JY, which leaves 机油 as the one name confirm()
        // can take.
        look.findChild<QLineEdit*>(QStringLiteral("ljmc"))->setText(QStringLiteral("jy"));
        look.confirm();
        EXPECT_FALSE(look.isVisible());
        EXPECT_EQ(look.chosen(), QStringLiteral("机油"));
        // Reading all three boxes catches a write into the wrong one: for xsgl_jjcl, ljmc1 must
        // hold 机油 while ljmc and ljmc_1 stay empty. qstrcmp compares the characters; comparing the
        // two pointers would compare addresses.
        for (const char* b : {"ljmc", "ljmc1", "ljmc_1"})
            EXPECT_EQ(box(opener.get(), b), qstrcmp(b, target) == 0 ? QStringLiteral("机油") : QString()) << b;
        EXPECT_EQ(box(newer.get(), target), QString());
    }
}

TEST(PartNameLookupScreen, UnknownTagAndEmptyResult) {
    test::Screens s;
    fillStock(s.db());
    auto opener = standIn(QStringLiteral("TForm_rkgl_lscx"));
    {
        // The block ends this look-up before the second one is built for the same opener.
        TForm_ljmc_search look(s.ctx, opener.get());
        look.findChild<QLineEdit*>(QStringLiteral("form_bs"))->setText(QStringLiteral("rklscx"));
        look.show();
        look.findChild<QLineEdit*>(QStringLiteral("ljmc"))->setText(QStringLiteral("nothing"));
        look.confirm();  // no rows: stays open, writes nothing
        EXPECT_TRUE(look.isVisible());
        EXPECT_EQ(box(opener.get(), "ljmc"), QString());
    }
    TForm_ljmc_search look(s.ctx, opener.get());
    look.findChild<QLineEdit*>(QStringLiteral("form_bs"))->setText(QStringLiteral("no_such_tag"));
    look.show();
    // The text does match a row here (scp meets @@SCP), so chosen() is set and the box stays empty
    // on account of the tag alone.
    look.findChild<QLineEdit*>(QStringLiteral("ljmc"))->setText(QStringLiteral("scp"));
    look.confirm();  // closes without writing
    EXPECT_FALSE(look.isVisible());
    EXPECT_EQ(look.chosen(), QStringLiteral("刹车片"));
    EXPECT_EQ(box(opener.get(), "ljmc"), QString());
}

TEST(PartNameLookupScreen, KeysSourcesAndTheEntryPoint) {
    test::Screens s;
    fillStock(s.db());
    auto opener = standIn(QStringLiteral("TForm_xsgl_jjcl"));
    opener->show();
    // Queued before openPartNameLookup(), because that call returns only once the window is
    // closed; the timer runs these steps while it is still open.
    test::onNextModal([&](QWidget* m) {
        auto* look = qobject_cast<TForm_ljmc_search*>(m);
        ASSERT_TRUE(look);
        QApplication::setActiveWindow(look);
        ASSERT_TRUE(QTest::qWaitForWindowActive(look));
        auto* name = look->findChild<QLineEdit*>(QStringLiteral("ljmc"));
        auto* grid = look->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        EXPECT_EQ(look->windowTitle(), QStringLiteral("零件查询"));
        EXPECT_EQ(name->text(), QStringLiteral("k"));  // what the opener had typed
        // No stock code contains a k, so the typed text finds nothing in this source.
        EXPECT_TRUE(look->names().isEmpty());         // the stock source first
        EXPECT_TRUE(look->findChild<QRadioButton*>(QStringLiteral("R_kc"))->isChecked());
        EXPECT_TRUE(look->findChild<QRadioButton*>(QStringLiteral("R_mh"))->isChecked());
        name->setFocus();
        // The "k" stays in the box and now meets @@KQLX, so the change of source searches again
        // without retyping.
        QTest::keyClick(name, Qt::Key_Home);  // the catalogue
        EXPECT_TRUE(look->findChild<QRadioButton*>(QStringLiteral("R_sx"))->isChecked());
        EXPECT_EQ(look->names(), QStringList{QStringLiteral("空气滤芯")});
        QTest::keyClick(name, Qt::Key_End);  // back to the stock
        // An empty box lists the whole source: three stock rows give two names.
        name->clear();
        EXPECT_EQ(look->names(), (QStringList{QStringLiteral("机油"), QStringLiteral("刹车片")}));  // once each
        // A source picked with the mouse shows at once.
        QTest::mouseClick(look->findChild<QRadioButton*>(QStringLiteral("R_sx")), Qt::LeftButton);
        EXPECT_EQ(look->names(), QStringList{QStringLiteral("空气滤芯")});
        QTest::mouseClick(look->findChild<QRadioButton*>(QStringLiteral("R_kc")), Qt::LeftButton);
        EXPECT_EQ(look->names().size(), 2);
        look->findChild<QRadioButton*>(QStringLiteral("R_jq"))->setChecked(true);
        // QLT occurs only in the wbdm value of 刹车片, so the hit shows that this column is searched
        // while R_jq is picked.
        name->setText(QStringLiteral("QLT"));
        EXPECT_EQ(look->names(), QStringList{QStringLiteral("刹车片")});
        QTest::keyClick(name, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Return);  // 确定
    });
    EXPECT_EQ(ui::openPartNameLookup(s.ctx, opener.get(), QStringLiteral("xsgl_jjcl"), QStringLiteral("k")), QStringLiteral("刹车片"));
    EXPECT_EQ(box(opener.get(), "ljmc1"), QStringLiteral("刹车片"));
    EXPECT_EQ(box(opener.get(), "ljmc"), QString());

    // Esc leaves without writing.
    test::onNextModal([&](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    // "jy" would have found 机油, so the empty answer comes from Esc. This tag fills ljmc, which the
    // first call left empty, so a stray write would be seen.
    EXPECT_EQ(ui::openPartNameLookup(s.ctx, opener.get(), QStringLiteral("xsgl_jjcl_rk"), QStringLiteral("jy")), QString());
    EXPECT_EQ(box(opener.get(), "ljmc"), QString());
}
