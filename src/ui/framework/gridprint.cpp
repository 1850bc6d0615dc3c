/*
 * Turns the rows into a report document and hands it to the preview, passing the title to both.
 */
#include "framework/gridprint.h"

#include "framework/preview.h"

namespace kv::ui {

void printRows(QWidget* parent, const QString& title, kv::report::TableSource& rows, const kv::report::TablePrint& look) {
    const kv::report::Document doc = kv::report::tableDocument(title, rows, look);
    showPreview(parent, doc, title);
}

}  // namespace kv::ui
