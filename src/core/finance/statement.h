#pragma once

#include "db/listquery.h"

#include <memory>

namespace kv {

class Session;

namespace finance {

// The sales bill statement (销售财务对帐): the bill's header, its lines, the returns made against it
// and the lines of all those returns, each read by the bill number. Reads only.
class StatementRules {
public:
    explicit StatementRules(const Session& session) : s_(session) {}

    std::unique_ptr<ListQuery> headerQuery() const;      // vm64_xsgl_khzl
    std::unique_ptr<ListQuery> linesQuery() const;       // vm64_xsgl_xsd_kd
    std::unique_ptr<ListQuery> returnsQuery() const;     // vm64_xsgl_khzl_th
    std::unique_ptr<ListQuery> returnLinesQuery() const; // vm64_xsgl_xsd_kd_th

    // The rows of bill `vm_dh` (an empty number matches nothing).
    static Filter ofBill(const QString& vm_dh);

private:
    const Session& s_;
};

}  // namespace finance
}  // namespace kv
