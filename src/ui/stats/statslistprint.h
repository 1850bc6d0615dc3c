#pragma once

#include "engine/document.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::ui {

// One column of a statistics list print.
struct StatsPrintColumn {
    const char* title;
    double width;
    Qt::Alignment align;
};

// Where the bands of a list print put things (points): the title band, the heading band with
// the column titles between two lines, the summary band with the maker credit at its right.
struct StatsPrintGeometry {
    double titleBand, headBand, columnTitlesTop, headLine, summaryBand, creditTop, creditWidth;
};

// A statistics list on A4 portrait: the title once, the heading texts and column titles on every
// page, a line per row, then the totals caption (`captionWidth` wide) and the totals under their
// columns, with the maker credit.
struct StatsPrintList {
    std::vector<StatsPrintColumn> columns;
    QString title;
    QStringList heading;
    std::vector<QStringList> rows;
    QString totalsCaption;
    double captionWidth = 80;
    QList<QPair<int, QString>> totals;  // column, text
};

kv::report::Document statsListDocument(const StatsPrintList& list, const StatsPrintGeometry& g, const QString& name);

// The alignments of the columns.
inline constexpr Qt::Alignment kPrintLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kPrintRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kPrintCentre = Qt::AlignCenter;

}  // namespace kv::ui
