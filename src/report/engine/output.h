#pragma once

#include "engine/pagesource.h"

#include <QImage>
#include <QString>

class QPrinter;

namespace kv::report {

// Prints every page of `doc` (or the printer's from/to page range when one is set) on `printer`,
// each page filling the paper, margins included in the document. Throws Error when the printer
// cannot be started.
void printDocument(const PageSource& doc, QPrinter& printer);

// Writes `doc` as a PDF file at `path` (replacing a file of that name: the user chose it).
// Throws Error when the file cannot be written.
void writePdf(const PageSource& doc, const QString& path, const QString& title = {}, int dpi = 600);

// One page as an image at `dpi` dots per inch, on white.
QImage renderPage(const PageSource& doc, int index, double dpi = 96.0);

}  // namespace kv::report
