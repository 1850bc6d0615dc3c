#pragma once

#include <QString>

namespace kv {

class Row;

namespace repair {

// The vehicle and its customer as the repair documents (order, estimate, complaint) hold them:
// the same columns of kv_wxgl_wxd and kv_wxgl_tsgl. The `_ty` fields are ShortCodes.
struct Vehicle {
    QString cphm, cphm_ty, khmc, khmc_ty, khdm, lxr, lxr_ty, lxdh, gsdz, yb;
    QString cx, yc, lc, fdjh, dpvin, bsxh;
};

// The vehicle columns of a stored document row.
void readVehicle(const Row& r, Vehicle& v);

}  // namespace repair
}  // namespace kv
