#pragma once

// Where a grid with frozen columns draws its rows: the frozen part must show every row at the
// very height the grid shows it, whatever the grid's scroll position.

#include "framework/listgrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace kv::test {

// For every row the grid shows, the frozen part draws the same row with the same top and height
// (also for the row cut at the bottom edge), its rows lie over the grid's, and the grid shows its
// current row whole (unless only the scroll bar moved). The frozen part covers no more than the
// grid's rows (never its scroll bar).
inline void expectFrozenRowsLevel(ui::ListGrid* g, const QString& where, bool currentInView = true) {
    SCOPED_TRACE(where.toStdString());
    QCoreApplication::processEvents();
    QTableView* v = g->view();
    QTableView* f = g->frozenView();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    int column = -1;  // the first column the frozen part shows
    for (int c = 0; c < f->model()->columnCount() && column < 0; ++c)
        if (!f->isColumnHidden(c)) column = c;
    ASSERT_GE(column, 0);
    // Both viewports start at the same height in the grid.
    EXPECT_EQ(f->viewport()->mapTo(v, QPoint(0, 0)).y(), v->viewport()->mapTo(v, QPoint(0, 0)).y());
    EXPECT_LE(f->viewport()->mapTo(v, QPoint(0, f->viewport()->height())).y(),
              v->viewport()->mapTo(v, QPoint(0, v->viewport()->height())).y());
    const int first = v->rowAt(0);
    ASSERT_GE(first, 0);
    int last = v->rowAt(v->viewport()->height() - 1);
    if (last < 0) last = v->model()->rowCount() - 1;
    for (int r = first; r <= last; ++r) {
        const QRect inGrid = v->visualRect(v->model()->index(r, column));
        const QRect inFrozen = f->visualRect(f->model()->index(r, column));
        EXPECT_EQ(inFrozen.top(), inGrid.top()) << "row " << r << " of " << first << ".." << last;
        EXPECT_EQ(inFrozen.height(), inGrid.height()) << "row " << r;
        EXPECT_EQ(f->rowAt(inGrid.center().y()), r) << "row " << r;
    }
    const int current = v->currentIndex().row();
    EXPECT_EQ(f->currentIndex().row(), current);
    if (current >= 0 && currentInView) {
        const QRect r = v->visualRect(v->model()->index(current, column));
        EXPECT_GE(r.top(), 0) << "current row " << current;
        EXPECT_LE(r.bottom(), v->viewport()->height() - 1) << "current row " << current;
    }
}

}  // namespace kv::test
