#pragma once

#include "db/error.h"

#include <QDate>
#include <QString>

namespace kv {

class Session;

// DunningDateMode: when an open bill's debt is to be chased — one day ("1", nd_sj1), a range
// ("2", nd_sj1 to nd_sj2) or from a day on ("3", nd_sj1).
class DunningRules {
public:
    enum class Bill { Sales, Repair };  // vm64_xsgl_khzl or kv_wxgl_wxd
    struct Dates {
        int mode = 0;  // 0: none set
        QDate first, second;
        QDate oneDay;  // the one-day picker's date, whatever the mode (a repair order's vm_hzrq)
        QString firstText, secondText;  // nd_sj1 and nd_sj2 as stored (load)
    };

    static Dates load(const Session& s, Bill bill, qint64 id);
    // Writes the mode and dates of the bill row, after its action-log row. A repair order also
    // gets its repayment date vm_hzrq := the one-day picker's date, in every mode. Fails when no
    // mode is chosen, a date it writes is missing ("请选择追款日期！", naming the picker as the
    // field), the period runs backwards, or the row is gone.
    static Status save(const Session& s, Bill bill, qint64 id, const Dates& d);
};

}  // namespace kv
