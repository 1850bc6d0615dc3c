#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

// One vehicle with its owner as the dialog shows it: ShortCode boxes without "@@", dates as
// "yyyy-MM-dd" texts.
struct VehicleRecord {
    qint64 id = 0;  // 0: a new vehicle
    QString cphm, cphm_ty, khmc, khmc_ty, khdm, khlb, lxr, lxr_ty, lxdh;
    QString sj, cx, yc, fdjh, bsxh, dpwin, ccrq, zjhm, nsrq, jfrq, bxfrq;
    QString gsdz, yb, sh, khyh, khzh, bz;
    bool tzwl = false;   // 停止往来
    bool khbs = false;   // the owner is also a customer
    bool gysbs = false;  // the owner is also a supplier

    bool operator==(const VehicleRecord&) const = default;
};

// The filter fields of the vehicle list; an invalid date is an unticked date box.
struct VehicleFilter {
    bool exact = false;
    QString cphm, khmc, khdm, khlb, lxr, lxdh;
    QDate insuredFrom, insuredTo;
};

// Rules of the vehicle file.
class VehicleFileRules {
public:
    explicit VehicleFileRules(Session& session) : s_(session) {}

    static const QString kCaption;     // "车辆档案"
    static const QStringList kColours;  // the colours the colour combo offers

    std::unique_ptr<ListQuery> listQuery(bool newestFirst) const;
    // The conditions of the filter fields. The insurance date: both days ticked a range, one day
    // alone that very day, none no condition.
    static Filter filter(const VehicleFilter& f);
    QStringList classes() const;       // customer classes
    QStringList vehicleTypes() const;  // vm64_zd_cllx

    std::optional<VehicleRecord> load(qint64 id) const;

    // Saves a new vehicle (id 0) or changes the row `id`. Fails before anything is written on an
    // empty plate, plate ShortCode, owner or owner ShortCode, and on a plate another row has.
    // Writes "车辆档案(新增)" / "(修改)"; then in one transaction the vehicle and, for a new vehicle
    // only, the owner's copies into the customer file (`khbs`) and the supplier file (`gysbs`)
    // when that file has no row of the owner's name.
    // `asRead`: the row as the dialog was opened on it; a row changed since is not overwritten.
    Result<qint64> save(const VehicleRecord& r, const std::optional<VehicleRecord>& asRead = std::nullopt);
    Status remove(qint64 id);

private:
    Session& s_;
};

}  // namespace kv
