#pragma once

#include <QString>

namespace kv {

// Text from the data as the text prints may send it: every control character (C0, DEL, C1, and
// the line and paragraph separators) becomes a space. Data imported from a workbook can carry an
// escape such as "_x001B_"; it must never reach a printer as a command. The prints add their own
// control codes after this.
QString printableText(const QString& text);

}  // namespace kv
