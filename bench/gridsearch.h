#pragma once

// What a list grid does when a search runs (ListGrid::run): the first page read and its first rows
// drawn, the list counted when that page did not hold all of it, and the footer's sums, in one
// statement. On a file the rows are read in blocks; on the server a page at a time.
#include "db/listquery.h"
#include "framework/listgrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>

struct GridSearch {
    qint64 rows = 0;
    int shown = 0;
};

inline GridSearch gridSearch(const kv::ListQuery& q) {
    kv::ui::ListModel model;
    model.setColumns(q.columns());
    GridSearch out;
    out.rows = model.loadUncounted(q);
    for (int r = 0; r < std::min(30, model.rowCount()); ++r)
        for (int c = 1; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
    if (out.rows < 0) {
        out.rows = q.count();
        model.setCount(out.rows);
    }
    QStringList summed;
    for (const kv::ListColumn& c : q.columns())
        if (c.footerSum && !c.footerCount) summed << c.field;
    benchmark::DoNotOptimize(q.sums(summed));
    out.shown = model.rowCount();
    return out;
}
