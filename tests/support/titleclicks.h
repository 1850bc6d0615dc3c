#pragma once

// What a user does on a long list that reaches past the grid on both sides: a click on a row,
// Ctrl+End (the grid goes to the last row and sideways to the last column), then a click on a
// title shown there, and a second click on the same place.

#include "db/collation.h"
#include "db/database.h"
#include "framework/listgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kv::test {

// The texts of `field` in every row of the grid, in the grid's order, as the grid holds them.
inline QStringList gridColumn(ui::ListGrid* g, const QString& field) {
    QStringList out;
    int c = -1;
    const auto& cols = g->query()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == field) c = i + 1;  // the hidden id is model column 0
    QAbstractItemModel* m = g->view()->model();
    for (int r = 0; r < m->rowCount(); ++r) out << (c < 0 ? g->model()->record(r).value(field).toString() : m->index(r, c).data().toString());
    return out;
}

// The column `key` of the rows of `select` (a statement without its order) sorted by the text
// column `field` as a title click sorts it: in the name order, rows that tie in their order of entry.
inline QStringList sqlOrder(Database& db, const QString& select, const QString& field, bool descending, const QString& key) {
    QStringList out;
    for (const Row& r : db.select(select + QStringLiteral(" ORDER BY ") + columnSortOrder(field, false, descending))) out << r.text(key);
    return out;
}

// A mouse click where the user points: moved there, pressed and released.
inline void userClick(QWidget* w, const QPoint& at) {
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A click on a row of the grid, then Ctrl+End: the grid stands on its last row and last column.
inline void clickRowThenCtrlEnd(ui::ListGrid* g, int row) {
    QTableView* v = g->view();
    QApplication::processEvents();
    userClick(v->viewport(), v->visualRect(v->model()->index(row, 1)).center());
    QApplication::setActiveWindow(v->window());
    v->setFocus();
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
}

// After a click on a row and Ctrl+End, one click on the title of `field` (which must then be in
// view) sorts the whole list by it: the rows' `key` in the order `ascending`, read from the
// database by the caller. The grid stays where it was sideways, so the title is still under the
// mouse, the first row is selected and in view; a second click on the same place sorts by the
// same title the other way (`descending`).
inline void expectCtrlEndThenTitleClicksSort(ui::ListGrid* g, const QString& field, const QString& key, const QStringList& ascending,
                                             const QStringList& descending) {
    ASSERT_GT(g->rowCount(), 2 * 256) << "a list of several pages";
    ASSERT_EQ(g->rowCount(), ascending.size());
    clickRowThenCtrlEnd(g, 1);
    QTableView* v = g->view();
    ASSERT_EQ(g->currentRow(), g->rowCount() - 1);
    QHeaderView* header = v->horizontalHeader();
    ASSERT_GT(v->horizontalScrollBar()->value(), 0) << "the grid is wider than its view: Ctrl+End moved it sideways";
    int section = -1;
    const auto& cols = g->query()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == field) section = i + 1;
    ASSERT_GE(section, 1) << field.toStdString();
    const int left = header->sectionViewportPosition(section);
    ASSERT_GE(left, 0) << "the title is in view after Ctrl+End";
    ASSERT_LE(left + header->sectionSize(section), header->viewport()->width()) << "the title is in view after Ctrl+End";
    const QPoint at(left + header->sectionSize(section) / 2, header->height() / 2);
    const int sideways = v->horizontalScrollBar()->value();

    userClick(header->viewport(), at);
    EXPECT_EQ(gridColumn(g, key), ascending);
    EXPECT_EQ(v->horizontalScrollBar()->value(), sideways) << "the grid stayed where it was sideways";
    EXPECT_EQ(header->logicalIndexAt(at), section) << "the clicked title is still under the mouse";
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(v->rowAt(0), 0) << "the first row is in view";

    userClick(header->viewport(), at);
    EXPECT_EQ(gridColumn(g, key), descending);
    EXPECT_EQ(v->horizontalScrollBar()->value(), sideways);
}

}  // namespace kv::test
