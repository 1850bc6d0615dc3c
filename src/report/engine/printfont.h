#pragma once

#include <QFont>
#include <QString>

namespace kv::report {

// Font family prints use unless the print settings name another one. WenQuanYi Micro Hei
// gives PDFs whose text copies and searches correctly.
QString defaultPrintFamily();
QFont printFont(const QString& family, double pointSize, bool bold = false);

}  // namespace kv::report
