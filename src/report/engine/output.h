#pragma once

#include "engine/pagesource.h"

#include <QImage>
#include <QString>

#include <QPageLayout>

class QPrinter;

namespace kv::report {

// The paper of a document: its page size, landscape when wider than high, no margins (the
// margins are part of the pages).
QPageLayout pageLayoutOf(const PageSource& doc);

// Prints pages `first` to `last` (1-based, clipped to the document) on `printer` as it is set
// up, each page at its own size from the paper's corner (scaled down only on smaller paper).
// Throws Error when the printer cannot be started or stops.
void printPages(const PageSource& doc, QPrinter& printer, int first, int last);

// Sets the printer to the document's paper and prints every page, or the printer's from/to
// page range when one is set.
void printDocument(const PageSource& doc, QPrinter& printer);

// Writes `doc` as a PDF file at `path`. An existing file of that name is replaced only once the
// whole PDF has been written. Throws Error when the file cannot be written.
void writePdf(const PageSource& doc, const QString& path, const QString& title = {}, int dpi = 600);

// One page as an image at `dpi` dots per inch, on white.
QImage renderPage(const PageSource& doc, int index, double dpi = 96.0);

}  // namespace kv::report
