/*
 * Fills a Vehicle from a stored document row by walking one table that pairs column names with
 * member pointers.
 */
#include "repair/vehicle.h"

#include "db/database.h"

namespace kv::repair {

void readVehicle(const Row& r, Vehicle& v) {
    // A member of Vehicle without a pair here is left as it was, so a new column needs its entry.
    static const std::pair<const char*, QString Vehicle::*> columns[] = {
        {"cphm", &Vehicle::cphm}, {"cphm_ty", &Vehicle::cphm_ty}, {"khmc", &Vehicle::khmc}, {"khmc_ty", &Vehicle::khmc_ty},
        {"khdm", &Vehicle::khdm}, {"lxr", &Vehicle::lxr},         {"lxr_ty", &Vehicle::lxr_ty}, {"lxdh", &Vehicle::lxdh},
        {"gsdz", &Vehicle::gsdz}, {"yb", &Vehicle::yb},           {"cx", &Vehicle::cx},         {"yc", &Vehicle::yc},
        {"lc", &Vehicle::lc},     {"fdjh", &Vehicle::fdjh},       {"dpvin", &Vehicle::dpvin},   {"bsxh", &Vehicle::bsxh}};
    for (const auto& [column, field] : columns) v.*field = r.text(QString::fromLatin1(column));
}

}  // namespace kv::repair
