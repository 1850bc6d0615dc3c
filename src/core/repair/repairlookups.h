#pragma once

#include "db/listquery.h"

#include <QString>

#include <memory>

namespace kv {

class Database;

namespace repair {

// The three vehicle pickers over the vehicle file: by plate, by owner name, by contact.
enum class VehicleSearch { Plate, Name, Contact };

// The vehicle file with the fields a picker hands back (cphm, cphm_ty, khmc, khmc_ty, lxr, lxr_ty,
// khdm, lxdh, gsdz, yb, cx, yc, fdjh, dpwin, bsxh), newest first. The grid shows the picker's own
// columns: plate; name and plate; contact, plate and name.
std::unique_ptr<ListQuery> vehicleQuery(Database& db, VehicleSearch by);
// The rows of a typed text: plate (or its ShortCode) contains it, or its WubiCode contains "@@" +
// text; name likewise with the owner's codes; contact (or its ShortCode) contains it. Codes ignore
// letter case. An empty text lists nothing, unless `all` (Enter in an empty box) lists every vehicle.
Filter vehicleFilter(VehicleSearch by, const QString& text, bool all = false);

}  // namespace repair
}  // namespace kv
