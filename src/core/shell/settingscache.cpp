/*
 * Copies the newest row of three settings tables into the string members of the cache's public
 * blocks. reload() hands loadNewest() a table name, a block and a list that pairs column names
 * with member pointers, once each for company, parameter and print settings. The blocks are filled
 * one after another, so a query that throws leaves the later ones with their old values.
 */
#include "shell/settingscache.h"

#include "db/database.h"

#include <initializer_list>
#include <utility>

namespace kv {

namespace {

// A column name and the block member that receives its text; the member pointer lets one loader
// serve three unrelated structs.
template <class Block>
using Field = std::pair<const char*, QString Block::*>;

template <class Block>
void loadNewest(Database& db, const char* table, Block& block, std::initializer_list<Field<Block>> fields) {
    // The table name is pasted into the SQL because a bound parameter cannot stand for an
    // identifier; the callers here pass only literals.
    const auto row = db.selectOne(QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT 1").arg(QLatin1String(table)));
    // Without a row every listed member is still overwritten with "", so nothing remains from an
    // account set loaded earlier.
    for (const auto& [column, member] : fields)
        block.*member = row ? row->text(QLatin1String(column)) : QStringLiteral("");
}

}  // namespace

// A new setting needs both a struct member and a pair in these lists; a member that is not listed
// is never loaded.
void SettingsCache::reload(Database& db) {
    using C = CompanySettings;
    loadNewest<C>(db, "vm64_xtxz_qyxx", qyxx,
                  {{"qymc", &C::qymc}, {"dz", &C::dz}, {"dh", &C::dh}, {"cz", &C::cz}, {"dzyx", &C::dzyx},
                   {"yb", &C::yb}, {"wz", &C::wz}, {"zjxx", &C::zjxx}, {"khyh", &C::khyh}, {"zh", &C::zh},
                   {"sh", &C::sh}, {"zj1", &C::zj1}, {"zj2", &C::zj2}, {"zj3", &C::zj3}, {"zj4", &C::zj4},
                   {"zj5", &C::zj5}, {"zj6", &C::zj6}, {"zj7", &C::zj7}, {"zj8", &C::zj8}});
    using P = ParameterSettings;
    loadNewest<P>(db, "vm64_xtsz_xtcs", xtcs,
                  {{"xsjg", &P::xsjg}, {"pfjg", &P::pfjg}, {"tbjg", &P::tbjg}, {"kcsx", &P::kcsx},
                   {"kcxx", &P::kcxx}, {"jjrk", &P::jjrk}, {"ljdh", &P::ljdh}, {"ljmc", &P::ljmc},
                   {"cx", &P::cx}, {"cd", &P::cd}, {"kw", &P::kw}, {"wx_qz1_true", &P::wx_qz1_true},
                   {"wx_qz2_true", &P::wx_qz2_true}, {"wx_qz1", &P::wx_qz1}, {"wx_qz2", &P::wx_qz2},
                   {"sjcs", &P::sjcs}, {"ckjj", &P::ckjj}, {"kv_cbjs", &P::kv_cbjs},
                   {"kv_xskc_cx", &P::kv_xskc_cx}, {"kv_ljdh_ljmc", &P::kv_ljdh_ljmc}});
    using S = PrintSettings;
    loadNewest<S>(db, "vm64_xtsz_cstwo", cstwo,
                  {{"kv_dyhb", &S::kv_dyhb}, {"kv_dybt", &S::kv_dybt}, {"kv_dycx", &S::kv_dycx},
                   {"kv_dycd", &S::kv_dycd}, {"kv_dyhw", &S::kv_dyhw}, {"kv_dyys", &S::kv_dyys},
                   {"kv_font", &S::kv_font}, {"kv_btys", &S::kv_btys}, {"kv_size", &S::kv_size},
                   {"kv_hhjj", &S::kv_hhjj}, {"kv_dyj", &S::kv_dyj}, {"kv_ztdx_tz", &S::kv_ztdx_tz},
                   {"kv_zzs", &S::kv_zzs}, {"kv_tzs", &S::kv_tzs}});
}

}  // namespace kv
