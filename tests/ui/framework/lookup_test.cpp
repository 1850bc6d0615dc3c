/*
 * Checks how a chosen record is written into the window that asked for it. A tag pairs record
 * fields with control names, and deliverLookup finds those controls by object name inside the
 * opener it is handed, returning whether it could deliver. The tests build throwaway windows with
 * makeBill, deliver a record and read the controls back.
 */
#include "framework/lookup.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kv::ui;

namespace {
QWidget* makeBill(const QString& cls) {
    // The window has no parent, so the caller owns it and must delete it; its controls are its
    // children and go with it.
    auto* w = new QWidget;
    w->setObjectName(cls);
    for (const char* n : {"wldw", "lxr", "lxdh", "vm_ywy"}) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QString::fromLatin1(n));
    }
    auto* c = new QComboBox(w);
    c->setObjectName(QStringLiteral("khlb"));
    // The list has no items, so being editable is what lets it show a text such as 配件供应商.
    c->setEditable(true);
    return w;
}
}  // namespace

TEST(Lookup, WritesIntoTheWindowThatOpenedItByTheTagTable) {
    // Field and control names may differ: the record's khmc goes into the box wldw, while lxr,
    // lxdh and khlb keep their names.
    const TagTable tags{
        {QStringLiteral("rkd"), QStringLiteral("TForm_rkgl_rkd"),
         {{QStringLiteral("khmc"), QStringLiteral("wldw")}, {QStringLiteral("lxr"), QStringLiteral("lxr")},
          {QStringLiteral("lxdh"), QStringLiteral("lxdh")}, {QStringLiteral("khlb"), QStringLiteral("khlb")}},
         QStringLiteral("vm_ywy")},
        {QStringLiteral("broken"), QStringLiteral("TForm_x"), {{QStringLiteral("khmc"), QStringLiteral("nosuchbox")}}, {}},
    };
    std::unique_ptr<QWidget> first(makeBill(QStringLiteral("TForm_rkgl_rkd")));
    std::unique_ptr<QWidget> second(makeBill(QStringLiteral("TForm_rkgl_rkd")));  // newer window of the same class
    const LookupRecord rec{{QStringLiteral("khmc"), QStringLiteral("汽配城")}, {QStringLiteral("lxr"), QStringLiteral("张三")},
                           {QStringLiteral("lxdh"), QStringLiteral("1380000")}, {QStringLiteral("khlb"), QStringLiteral("配件供应商")}};
    // Stops the test here if the tag is not found, because the next line dereferences the result.
    ASSERT_TRUE(tags.find(QStringLiteral("rkd")));
    EXPECT_TRUE(deliverLookup(first.get(), *tags.find(QStringLiteral("rkd")), rec));
    EXPECT_EQ(first->findChild<QLineEdit*>(QStringLiteral("wldw"))->text(), QStringLiteral("汽配城"));
    EXPECT_EQ(first->findChild<QComboBox*>(QStringLiteral("khlb"))->currentText(), QStringLiteral("配件供应商"));
    // Both windows have the same object name, so an empty box here proves that the pointer passed
    // in picks the target, not the class name.
    EXPECT_EQ(second->findChild<QLineEdit*>(QStringLiteral("wldw"))->text(), QString());
    // A tag naming a control the opener lacks writes nothing at all.
    EXPECT_FALSE(deliverLookup(second.get(), *tags.find(QStringLiteral("broken")), rec));
    EXPECT_FALSE(tags.find(QStringLiteral("nothing")));
    // With no opener the delivery reports false, even though the tag itself is valid.
    EXPECT_FALSE(deliverLookup(nullptr, *tags.find(QStringLiteral("rkd")), rec));
}

// A list that takes no typed text shows a record's text it lacks (a payment method removed from
// the dictionary since) at its top, chosen, never as no choice that a save would store as "".
TEST(Lookup, AListKeepsARecordsTextItLacks) {
    std::unique_ptr<QWidget> bill(makeBill(QStringLiteral("TForm_rkgl_rkd")));
    // A combo box is not editable by default, so it can only show a text that is among its items.
    auto* fkfs = new QComboBox(bill.get());
    fkfs->setObjectName(QStringLiteral("fkfs"));
    fkfs->addItems({QStringLiteral("现金"), QStringLiteral("挂帐")});
    const CallerTag tag{QStringLiteral("rkd"), QStringLiteral("TForm_rkgl_rkd"), {{QStringLiteral("fkfs"), QStringLiteral("fkfs")}}, {}};
    EXPECT_TRUE(deliverLookup(bill.get(), tag, {{QStringLiteral("fkfs"), QStringLiteral("支票")}}));
    EXPECT_EQ(fkfs->currentText(), QStringLiteral("支票"));
    // 支票 was not among the two items, so it was added as a third.
    EXPECT_EQ(fkfs->count(), 3);
    EXPECT_TRUE(deliverLookup(bill.get(), tag, {{QStringLiteral("fkfs"), QStringLiteral("挂帐")}}));
    EXPECT_EQ(fkfs->currentText(), QStringLiteral("挂帐"));
    // 挂帐 is already an item, so it is only selected; the 支票 added before stays and the count
    // remains 3.
    EXPECT_EQ(fkfs->count(), 3);
}
