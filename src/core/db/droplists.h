#pragma once

#include <QStringList>

namespace kv {

class Database;

// The drop-down lists of the filters and bills, in id order: payment methods (without "挂帐"
// unless `withOnAccount`), invoice types, and the ordinary users who act as salesmen / handlers.
QStringList paymentMethodList(Database& db, bool withOnAccount = true);
QStringList invoiceTypeList(Database& db);
QStringList handlerList(Database& db);

}  // namespace kv
