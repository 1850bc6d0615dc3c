#pragma once

// The lower grid of a return window after the four lines whose amounts end in half a fen or less
// (0.5 × 13.75, 0.3 × 3.35, 1.5 × 0.15, 1 × 10.00): one total on screen, 应退金额 18.11, the refund
// rounded once from the exact line amounts; no line amount or footer adds the rounded amounts (18.12).

#include "db/listquery.h"
#include "framework/listgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

#include <gtest/gtest.h>

namespace kv::test {

inline void expectOneReturnTotal(QWidget* window, ui::ListGrid* lower) {
    ASSERT_EQ(lower->rowCount(), 4);
    EXPECT_EQ(lower->view()->objectName(), QStringLiteral("DBGridEh_th"));
    auto* refund = window->findChild<QLineEdit*>(QStringLiteral("kv_ytje"));
    ASSERT_NE(refund, nullptr);
    EXPECT_EQ(refund->text(), QStringLiteral("18.11"));
    QStringList titles, fields;
    for (const ListColumn& c : lower->query()->columns()) {
        titles << c.title;
        fields << c.field;
    }
    EXPECT_EQ(fields, QStringList({"xh", "ljdh", "ljmc", "cx", "cd", "sl", "dw", "thdj", "kw", "vm_dh"}));
    EXPECT_EQ(titles, QStringList({"序号", "零件编码", "零件名称", "车型", "产地", "数量", "单位", "退货单价", "货位", "单据编号"}));
    auto* footer = window->findChild<QWidget*>(QStringLiteral("DBGridEh_th_footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isVisible());
    // No text of the window shows the other figure.
    for (QWidget* c : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        EXPECT_FALSE(text.contains(QStringLiteral("18.12"))) << c->objectName().toStdString();
    }
}

}  // namespace kv::test
