// Inventory edits: a counted quantity below zero is refused; every correction mode of the stock
// edit fills empty stock limits with the configured defaults, else "100" / "1".
#include "inventoryfixture.h"

#include "inventory/stockquery.h"
#include "inventory/stocktake.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::count;
using kv::test::stockRow;

// Each case starts on a database of its own, so the count in vm64_kcgl_pdd_kd after pick is 1 for
// an accepted number and 0 for a refused one. The table holds both edges: 0 and 999999.99 pass,
// -0.01 and 1000000 are refused.
TEST(StockTakeCount, ANegativeOrTooLargeCountIsRefusedOnItsField) {
    struct Case {
        const char* counted;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {"-1", "实际数不能小于0！"},
        {"-0.01", "实际数不能小于0！"},
        {"1000000", "【实际数】超出允许的范围！"},
        {"0", ""},
        {"999999.99", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        test::SessionFixture f;
        StockTakeRules rules(f.session());
        const QString number = rules.newNumber();
        const qint64 a = stockRow(f.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
        // capture turns an error thrown by pick into a Status. An accepted count has to come back
        // with an empty message and field, so both outcomes go through the same checks.
        const Status s = capture([&] { rules.pick(number, a, QString::fromLatin1(c.counted)); });
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), *c.message ? QStringLiteral("sjs") : QString());
        EXPECT_EQ(count(f.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), *c.message ? 0 : 1);
    }
}

// Two settings times five edit groups give ten runs, each on a new fixture with one row lacking
// limits and one holding 30 and 3.
TEST(StockEdit, EveryModeFillsEmptyLimitsWithTheDefaults) {
    struct Setting {
        const char* upper;
        const char* lower;
    };
    for (const Setting& d : {Setting{"", ""}, Setting{"50", "5"}}) {
        for (EditGroup g : {EditGroup::Origin, EditGroup::Model, EditGroup::Price, EditGroup::Location, EditGroup::All}) {
            SCOPED_TRACE(modeOf(g).toStdString() + " defaults '" + d.upper + "'");
            test::SessionFixture f;
            test::setParameters(f, {{QStringLiteral("kcsx"), QString::fromLatin1(d.upper)}, {QStringLiteral("kcxx"), QString::fromLatin1(d.lower)}});
            // A row without limits, and one with its own, edited through the dialog that holds the row's values.
            const qint64 bare = stockRow(f.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("10"));
            const qint64 own = stockRow(f.db(), QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("18"),
                                        {{QStringLiteral("kcsx"), QStringLiteral("30")}, {QStringLiteral("kcxx"), QStringLiteral("3")}});
            StockQueryRules rules(f.session());
            for (const qint64 id : {bare, own}) {
                const Row row = *f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"),
                                                  {{QStringLiteral(":id"), id}});
                stock::PartRecord typed = stock::partRecordOf(row);
                typed.ljjm = QStringLiteral("JY");
                Params asRead;  // the fields as the dialog was opened on them
                // Only the columns that group g can edit go into asRead, so its content changes
                // from mode to mode.
                for (const QString& c : editableFields(g)) asRead.insert(c, row.text(c));
                rules.updateRow(id, g, typed, asRead);
            }
            // Joins both limits into one text. In SQL a NULL operand makes the whole || result
            // NULL, so a limit left unfilled cannot look like a filled one.
            const auto limits = [&](qint64 id) {
                return f.db().scalarText(QStringLiteral("SELECT kcsx || '/' || kcxx FROM vm64_xsgl_xsd WHERE id = :id"),
                                         {{QStringLiteral(":id"), id}});
            };
            // With empty defaults the bare row ends at 100/1; with 50 and 5 configured it ends at
            // 50/5.
            EXPECT_EQ(limits(bare), *d.upper ? QStringLiteral("50/5") : QStringLiteral("100/1"));
            // Defaults go into empty limits alone: 30/3 survives both settings.
            EXPECT_EQ(limits(own), QStringLiteral("30/3"));
        }
    }
}
