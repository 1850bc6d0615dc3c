#pragma once

#include <QString>

namespace kv::stock {

// SQL pieces for quantities stored as text, so that stock moves are arithmetic in the database:
// the stored text of `column` as whole ten-thousandths (empty or NULL counts as 0), and the
// shortest text ("12", "12.5", "-0.25") of a number of ten-thousandths held in the expression `u`.
QString unitsOf(const QString& column);
QString unitsText(const QString& u);

}  // namespace kv::stock
