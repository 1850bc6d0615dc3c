// The vehicle block the repair documents share (the repair order, the estimate, the complaint):
// each window shows every stored vehicle field, ShortCodes included, when it takes a stored
// document up, and its save writes them back as they were.
#include "support.h"

#include "repair/wxgl_gjd.h"
#include "repair/wxgl_tsgl.h"
#include "repair/wxgl_wxd.h"

#include <QComboBox>
#include <QLineEdit>

using namespace repair2test;

namespace {

// One set of vehicle values drives the whole test: it is written into a stored document, expected
// in the window's boxes and expected again in the row after saving. Each key serves both as column
// name and as the object name of the box, so a field added here is stored, looked up on screen and
// queried without further code. The round trip is a template over the window class, with the
// method that takes the document up passed in, since the three windows name it differently. The
// document must be stored before its window takes it up.
const std::pair<const char*, const char*> kVehicle[] = {
    {"cphm", "京A12345"},   {"cphm_ty", "@@JA"}, {"khmc", "北京顺风"},     {"khmc_ty", "@@BJSF"}, {"khdm", "BD-01"},
    {"lxr", "李四"},        {"lxr_ty", "@@LS"},  {"lxdh", "13800000000"}, {"gsdz", "北京路1号"}, {"yb", "100000"},
    {"cx", "轿车"},         {"yc", "银色"},      {"lc", "12000"},        {"fdjh", "FD-9"},      {"dpvin", "VIN-7"},
    {"bsxh", "BS-3"}};

// A stored document row: the vehicle and `more`.
void store(App& app, const char* table, const QString& number, std::initializer_list<std::pair<const char*, const char*>> more) {
    Params p{{QStringLiteral("vm_dh"), number}};
    for (const auto& [c, v] : kVehicle) p.insert(QString::fromLatin1(c), QString::fromUtf8(v));
    for (const auto& [c, v] : more) p.insert(QString::fromLatin1(c), QString::fromUtf8(v));
    app.f.db().insertRow(QString::fromLatin1(table), p);
}

QString shown(QWidget* w, const char* name) {
    // Looked up as a plain QWidget because a field may be a line edit or a combo box; the casts
    // below decide how its text is read. A missing box fails both casts and ends in the failure.
    QWidget* box = w->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    ADD_FAILURE() << "no box " << name;
    return {};
}

void expectVehicleShown(QWidget* w) {
    for (const auto& [c, v] : kVehicle) {
        // Names the column in a failure message; the trace ends with each pass of the loop.
        SCOPED_TRACE(c);
        EXPECT_EQ(shown(w, c), QString::fromUtf8(v));
    }
}

void expectVehicleStored(App& app, const char* table, const QString& number) {
    for (const auto& [c, v] : kVehicle) {
        SCOPED_TRACE(c);
        // Column and table names cannot be bound as parameters, so the statement is put together
        // as text, for example SELECT cphm FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261213-0001'.
        EXPECT_EQ(app.text(QStringLiteral("SELECT %1 FROM %2 WHERE vm_dh = '%3'").arg(QLatin1String(c), QLatin1String(table), number)),
                  QString::fromUtf8(v));
    }
}

template <class W>
std::unique_ptr<W> shownWindow(App& app) {
    auto w = std::make_unique<W>(app.ctx);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
}

// Takes the stored document up, checks the block (and the sender, when the window has one), saves
// and checks the stored row.
template <class W>
void roundTrip(App& app, bool (W::*takeUp)(const QString&), const char* table, const QString& number, const char* sender) {
    auto w = shownWindow<W>(app);
    // A failed ASSERT leaves just this function, so the test still goes on to the next document.
    ASSERT_TRUE(((*w).*takeUp)(number));
    expectVehicleShown(w.get());
    if (sender) {
        EXPECT_EQ(shown(w.get(), "jclr"), QString::fromUtf8(sender));
    } else {
        // `template` is needed because the type of `w` depends on W; without it the < would be
        // parsed as less-than.
        EXPECT_EQ(w->template findChild<QWidget*>(QStringLiteral("jclr")), nullptr);  // no sender on this document
    }
    // Saved with no edit in between, so a value that differs afterwards was changed by taking up
    // or saving.
    ASSERT_TRUE(w->save());
    expectVehicleStored(app, table, number);
    if (sender) {
        EXPECT_EQ(app.text(QStringLiteral("SELECT jclr FROM %1 WHERE vm_dh = '%2'").arg(QLatin1String(table), number)), QString::fromUtf8(sender));
    }
}

}  // namespace

TEST(RepairDocumentVehicle, EachWindowShowsTheStoredVehicleAndSavesItBack) {
    // Declared before the app so that it is destroyed after it: boxes raised while the app is set
    // up or torn down still reach the hook.
    Messages msg;
    App app;
    // This row and the next share a table and the same vehicle; the different senders, 王五 and 赵六,
    // show that the window took up the right one.
    store(app, "kv_wxgl_wxd", QStringLiteral("GJ20261213-0001"), {{"save_bs", "1"}, {"kd", "0"}, {"jclr", "王五"}, {"kdrq", "2026-12-13"}});
    store(app, "kv_wxgl_wxd", QStringLiteral("WX20261213-0001"),
          {{"save_bs", "1"}, {"kd", "0"}, {"dqzt", "在修"}, {"jclr", "赵六"}, {"kdrq", "2026-12-13"}, {"wjgf", "0"}, {"yhje", "0"}, {"ssje", "0"}});
    store(app, "kv_wxgl_tsgl", QStringLiteral("TS20261213-0001"), {{"tsrq", "2026-12-13"}, {"tsnr", "漏油"}});

    {
        SCOPED_TRACE("estimate");
        roundTrip<TForm_wxgl_gjd>(app, &TForm_wxgl_gjd::takeUpEstimate, "kv_wxgl_wxd", QStringLiteral("GJ20261213-0001"), "王五");
    }
    {
        SCOPED_TRACE("repair order");
        roundTrip<TForm_wxgl_wxd>(app, &TForm_wxgl_wxd::takeUpOrder, "kv_wxgl_wxd", QStringLiteral("WX20261213-0001"), "赵六");
    }
    {
        SCOPED_TRACE("complaint");
        roundTrip<TForm_wxgl_tsgl>(app, &TForm_wxgl_tsgl::takeUpComplaint, "kv_wxgl_tsgl", QStringLiteral("TS20261213-0001"), nullptr);
    }
}
