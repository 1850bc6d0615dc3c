/*
 * Builds the maker credit around the support number compiled in.
 */
#include "text/makercredit.h"

namespace kv {

QString supportPhone() { return QStringLiteral(KV_SUPPORT_PHONE); }

QString makerCredit() { return QStringLiteral("Korvex软件(%1)").arg(supportPhone()); }

}  // namespace kv
