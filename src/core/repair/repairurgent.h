#pragma once

#include "text/entrylimits.h"

#include <optional>

#include "db/database.h"
#include "repair/repairorder.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

namespace kv {

class Session;

namespace repair {

// An urgent part (急件) as the dialog 维修领料－急件 holds it: a part fetched from outside for one
// repair order or estimate. Dates are "yyyy-MM-dd".
struct UrgentPartEntry {
    QString vm_dh, mode;  // document number, mode text (正常开单 / 开大单)
    QString ljdh, ljmc, cx, cd, dw;
    Money sl;             // used on the document
    Money sxsj, kddj;     // real and billed unit price
    Money nhsl, nhdj;     // fetched quantity and purchase price (the line's unit cost)
    QString nhrq, nhr, ghdw;
    std::optional<limits::TypedAmounts> typed;  // the header amounts the window shows
    std::optional<OrderHeader> window;          // the header it shows (see requireWindowTaken)
};

// The lists of the dialog.
enum class UrgentList { VehicleTypes, Origins, Units, Employees };

// The urgent parts of repair documents. `add` appends, in one transaction, a parts line that
// belongs to no stock row (`glid` "0", location "JJ**", nothing taken from stock) and, on a repair
// order in normal mode, its UrgentPart record in vm64_xsgl_xsd_jj (glid = the line's id; what is
// left over, `kcsl` = fetched - used). An estimate or a BigBillMode line gets no record; a
// BigBillMode line carries billed amounts only. Throws Error "【零件名称】不能为空！" (field ljmc).
class RepairUrgentRules {
public:
    explicit RepairUrgentRules(const Session& session) : s_(session) {}

    qint64 add(const UrgentPartEntry& e);
    QStringList list(UrgentList which) const;

private:
    const Session& s_;
};

}  // namespace repair
}  // namespace kv
