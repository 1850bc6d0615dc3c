#pragma once

#include <QString>

namespace kv {

class Database;

// Company block, newest row of vm64_xtxz_qyxx.
struct CompanySettings {
    QString qymc, dz, dh, cz, dzyx, yb, wz, zjxx, khyh, zh, sh;
    QString zj1, zj2, zj3, zj4, zj5, zj6, zj7, zj8;
};

// Parameters, newest row of vm64_xtsz_xtcs.
struct ParameterSettings {
    QString xsjg, pfjg, tbjg;         // retail / wholesale / transfer price factors
    QString kcsx, kcxx;               // default stock upper / lower limit
    QString jjrk;                     // cost rule: "0" mean, "1" one row per price, "2" keep old price
    QString ljdh, ljmc, cx, cd, kw;   // stock match key switches ("1" on)
    QString wx_qz1_true, wx_qz2_true, wx_qz1, wx_qz2;  // repair number prefixes
    QString sjcs, ckjj;
    QString kv_cbjs;                  // hidden cost base of the sales bill
    QString kv_xskc_cx, kv_ljdh_ljmc; // remembered filter and key of the sales part search
};

// Print settings, newest row of vm64_xtsz_cstwo.
struct PrintSettings {
    QString kv_dyhb, kv_dybt, kv_dycx, kv_dycd, kv_dyhw;  // "是" / "否"
    QString kv_dyys;                                      // "打印表格" or "打印退纸"
    QString kv_font, kv_btys, kv_size, kv_hhjj;
    QString kv_dyj, kv_ztdx_tz, kv_zzs, kv_tzs;
};

// In-memory copy of the three one-row settings tables: each value is the text of the newest
// row (highest id), NULL and a missing row read as "". Changes only through reload().
class SettingsCache {
public:
    CompanySettings qyxx;
    ParameterSettings xtcs;
    PrintSettings cstwo;

    // Re-reads all values. A failing query throws DbError; values already read keep their new content.
    void reload(Database& db);
};

}  // namespace kv
