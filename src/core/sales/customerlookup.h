#pragma once

#include "db/listquery.h"

#include <QString>

#include <memory>

namespace kv {

class Database;

namespace sales {

// The customer pick lists (客户查询), by name and by contact person.
enum class CustomerSearch { ByName, ByContact };
// The customer file with the fields a pick list hands back (khmc, khmc_ty, lxr, lxr_ty, lxdh,
// khdm), newest first. By name the list shows 客户名称; by contact 联系人 and 客户名称.
std::unique_ptr<ListQuery> customerQuery(Database& db, CustomerSearch by);
// By name: khmc or khmc_ty contains the text, or wbdm is "@@" + text. By contact: lxr or lxr_ty
// contains it. Codes ignore letter case. An empty text gives no rows (`all` lists every customer).
Filter customerFilter(CustomerSearch by, const QString& text, bool all = false);

}  // namespace sales
}  // namespace kv
