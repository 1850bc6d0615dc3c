/*
 * Drives one list screen by key presses against a fixture database and checks what the user would
 * see. LocationList supplies the filter box, the right codes, the query and the filter, and leaves
 * it to the base class to turn them into enabled commands, a row count and a log entry. The test
 * grants one right and reloads the session's rights before it builds the window. Each later step
 * starts from the filter state the step before it left.
 */
#include "support/fixture.h"

#include "db/dataplace.h"
#include "framework/listscreen.h"
#include "framework/windowregistry.h"
#include "shell/shellrules.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A small list screen over the storage locations.
class LocationList : public ui::ListScreen {
public:
    explicit LocationList(ui::AppContext& ctx)
        : ListScreen(ctx, nullptr, QStringLiteral("TForm_test_list"), QStringLiteral("货位列表"), QStringLiteral("货位列表")) {
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("ckmc"));
        addFilterField(QStringLiteral("货位名称"), name);
        setupCommands(QStringLiteral("qx18"), QStringLiteral("qx19"), QStringLiteral("qx20"), {}, {});
        setQuery(std::make_unique<ListQuery>(ctx.session.conn(), QStringLiteral("FROM vm64_zd_cksz"),
                                             QList<ListColumn>{{QStringLiteral("ckmc"), QStringLiteral("货位名称")}},
                                             QStringLiteral("id ASC")));
    }
    // Counts calls instead of opening an editor, so the test can tell that Enter got here exactly
    // once.
    void edit() override { ++edits; }
    QLineEdit* name;
    int edits = 0;

protected:
    // One box serves both kinds of search: its text is compared with the name in ckmc and the code
    // in ckmc_ty, loosely or exactly as exact() says.
    Filter filter() const override {
        Filter f;
        f.name(exact(), name->text(), QStringLiteral("ckmc"), QStringLiteral("ckmc_ty"));
        return f;
    }
};

}  // namespace

TEST(ListScreen, RightsQueryCancelAndLog) {
    test::SessionFixture f;
    f.db().exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc, ckmc_ty) VALUES ('二号库', '@@EHK'), ('三号库', '@@SHK')"));
    // Only qx19 is granted, the code setupCommands gets for edit, so add (qx18) and delete (qx20)
    // must stay disabled.
    f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx19@'"));
    ShellRules::refreshRights(f.session());
    QTemporaryDir dir;
    DataPlace place(dir.path());
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};

    LocationList list(ctx);
    list.show();
    // Qt fires window shortcuts only in the active window, so the key presses below have to wait
    // for activation.
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_FALSE(list.command(QStringLiteral("add"))->isEnabled());
    EXPECT_TRUE(list.command(QStringLiteral("edit"))->isEnabled());
    EXPECT_FALSE(list.command(QStringLiteral("delete"))->isEnabled());
    EXPECT_TRUE(list.command(QStringLiteral("print"))->isEnabled());  // no right needed
    // Two rows were inserted above, so a count of 3 includes one location the fixture already
    // holds.
    EXPECT_EQ(list.grid()->countLabel()->text(), QStringLiteral("共有[3]条记录"));

    list.name->setText(QStringLiteral("sh"));  // fuzzy by ShortCode: only 三号库 (@@SHK)
    QTest::keyClick(&list, Qt::Key_Insert);
    EXPECT_EQ(list.grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
    // The highest id is the newest log row, here the one written by the query that Insert just
    // ran.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("货位列表(查询)"));

    list.findChild<QRadioButton*>(QStringLiteral("R_jq"))->setChecked(true);
    // The name 二号库 has no Latin letters, so this exact hit has to come from its code @@EHK,
    // matched without the leading @@.
    list.name->setText(QStringLiteral("EHK"));
    list.query();
    EXPECT_EQ(list.grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
    EXPECT_EQ(list.grid()->currentText(QStringLiteral("ckmc")), QStringLiteral("二号库"));

    // Enter on the grid edits (the right is there).
    QTest::keyClick(list.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(list.edits, 1);

    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(list.name->text(), QString());
    EXPECT_TRUE(list.findChild<QRadioButton*>(QStringLiteral("R_mh"))->isChecked());
}
