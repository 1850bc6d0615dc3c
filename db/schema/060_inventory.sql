-- Ordering and inventory: purchase orders, stock-takes.
-- Every value is text; `id` is never reused.

CREATE TABLE vm64_dhgl_danju (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    wldw_code TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    vm_ywy TEXT,
    zy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_fph TEXT,
    vm_pjzje TEXT,
    vm_pjzje_px TEXT
);
CREATE INDEX ix_vm64_dhgl_danju_vm_dh ON vm64_dhgl_danju (vm_dh);
CREATE INDEX ix_vm64_dhgl_danju_kd ON vm64_dhgl_danju (kd);

CREATE TABLE vm64_dhgl_dhd_kd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    xh TEXT,
    glid TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    ljdh TEXT,
    ljmc TEXT,
    ljdh_ty TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    cx TEXT,
    cd TEXT,
    dw TEXT,
    kcfl TEXT,
    pmzjf TEXT,
    kw TEXT,
    bz TEXT,
    kcsl TEXT,
    ckjj TEXT,
    ckjj_px TEXT,
    jh_zje TEXT,
    jh_zje_px TEXT,
    bhsj TEXT,
    bhsj_px TEXT,
    se TEXT,
    se_px TEXT,
    hsdj TEXT,
    hsdj_px TEXT,
    bhse TEXT,
    bhse_px TEXT,
    kcsx TEXT,
    kcxx TEXT
);
CREATE INDEX ix_vm64_dhgl_dhd_kd_vm_dh_kd_vm_name ON vm64_dhgl_dhd_kd (vm_dh, kd, vm_name);
CREATE INDEX ix_vm64_dhgl_dhd_kd_glid ON vm64_dhgl_dhd_kd (glid);

CREATE TABLE vm64_kcgl_pdd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    vm_pdfw TEXT,
    vm_pdsm TEXT,
    vm_zcs TEXT,
    vm_sjs TEXT,
    vm_yks TEXT,
    vm_yke TEXT,
    vm_jhdj_hj TEXT,
    vm_zg TEXT,
    vm_jbr TEXT
);
CREATE INDEX ix_vm64_kcgl_pdd_vm_dh ON vm64_kcgl_pdd (vm_dh);

CREATE TABLE vm64_kcgl_pdd_kd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    cx TEXT,
    cd TEXT,
    dw TEXT,
    kw TEXT,
    sl TEXT,
    sjs TEXT,
    yks TEXT,
    yke TEXT,
    jhdj TEXT,
    jhdj_hj TEXT,
    vm_name TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_vm64_kcgl_pdd_kd_vm_dh ON vm64_kcgl_pdd_kd (vm_dh);
