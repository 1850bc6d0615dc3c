#pragma once

#include "db/database.h"
#include "repair/vehicle.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class Session;

namespace repair {

// A complaint (投诉) as the complaint window holds it: one row of kv_wxgl_tsgl, nothing attached.
// Dates are "yyyy-MM-dd".
struct Complaint : Vehicle {
    QString tsrq, jbr, ccrq;
    QString tsfl, wxdh;
    QString tsnr, gzzd, cljg;
};

// The lists of the complaint window.
enum class ComplaintList { VehicleTypes, Employees, Classes };

// The rules of the complaint register: numbers with their placeholder row, save, void, the
// placeholder of a complaint never saved, reopening. Each command is one transaction.
class ComplaintRules {
public:
    explicit ComplaintRules(const Session& session) : s_(session) {}

    // The next "TS" number with its placeholder row (vm_dh, vm_name), under the write lock.
    QString newNumber();
    // Vehicle models, employees (users who are not built-in) and complaint classes, in `id` order.
    QStringList list(ComplaintList which) const;
    // 保存: every column of the row of the number, ShortCodes made from the names when the pickers
    // gave none. No field is required. Throws Error when the row is gone (deleted elsewhere).
    void save(const QString& number, const Complaint& c);
    // 作废 and the history's 删除: the row of the number. False when it was gone.
    bool remove(const QString& number);
    std::optional<Complaint> read(const QString& number) const;

private:
    const Session& s_;
};

}  // namespace repair
}  // namespace kv
