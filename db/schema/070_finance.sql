-- Finance: repair settlement journal.
-- Every value is text; `id` is never reused.

CREATE TABLE kv_wxgl_cwgl_wxjsjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    jsrq TEXT,
    cphm TEXT,
    cphm_ty TEXT,
    khmc TEXT,
    khmc_ty TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    khdm TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_fph TEXT,
    vm_ph TEXT,
    jsr TEXT,
    ysje TEXT,
    ssje TEXT,
    ssje_px TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_kv_wxgl_cwgl_wxjsjl_vm_dh ON kv_wxgl_cwgl_wxjsjl (vm_dh);
CREATE INDEX ix_kv_wxgl_cwgl_wxjsjl_jsrq ON kv_wxgl_cwgl_wxjsjl (jsrq);
CREATE INDEX ix_kv_wxgl_cwgl_wxjsjl_khmc ON kv_wxgl_cwgl_wxjsjl (khmc);
CREATE INDEX ix_kv_wxgl_cwgl_wxjsjl_cphm ON kv_wxgl_cwgl_wxjsjl (cphm);
