#pragma once

// What a list grid does when a search runs (ListGrid::run): the first page read and its first rows
// drawn, then the list counted with the footer's sums in one statement when that page did not hold
// all of it, or the sums alone. On a file the rows are read in blocks; on the server a page at a time.
#include "db/listquery.h"
#include "framework/listgrid.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <algorithm>

struct GridSearch {
    qint64 rows = 0;
    int shown = 0;
    QHash<QString, kv::Money> sums;  // the footer's, by field
};

inline GridSearch gridSearch(const kv::ListQuery& q) {
    kv::ui::ListModel model;
    model.setColumns(q.columns());
    GridSearch out;
    out.rows = model.loadUncounted(q);
    for (int r = 0; r < std::min(30, model.rowCount()); ++r)
        for (int c = 1; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
    QStringList summed;
    for (const kv::ListColumn& c : q.columns())
        if (c.footerSum && !c.footerCount) summed << c.field;
    QList<kv::Money> sums;
    if (out.rows < 0) {
        const kv::amountsql::CountedSums counted = q.countAndSums(summed);
        out.rows = counted.rows;
        model.setCount(out.rows);
        sums = counted.sums;
    } else if (!summed.isEmpty()) {
        sums = q.sums(summed);
    }
    for (qsizetype i = 0; i < summed.size(); ++i) out.sums.insert(summed[i], sums.value(i));
    out.shown = model.rowCount();
    return out;
}
