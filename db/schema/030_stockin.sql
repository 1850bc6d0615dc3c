-- Stock-in: bills and lines, the stock table, returns to suppliers, payables journals, import map.
-- Every value is text; `id` is never reused.

CREATE TABLE vm64_rkgl_danju (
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
    yhyy TEXT,
    zy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_fph TEXT,
    vm_pjzje TEXT,
    vm_yf TEXT,
    vm_yhje TEXT,
    vm_yfje TEXT,
    vm_sfje TEXT,
    vm_sqje TEXT,
    vm_se TEXT,
    kv_thje TEXT,
    kv_ysje_true TEXT,
    kv_sfth TEXT,
    vm_pjzje_px TEXT,
    vm_yf_px TEXT,
    vm_yhje_px TEXT,
    vm_yfje_px TEXT,
    vm_sfje_px TEXT,
    vm_sqje_px TEXT,
    vm_se_px TEXT,
    kv_thje_px TEXT,
    kv_ysje_true_px TEXT
);
CREATE INDEX ix_vm64_rkgl_danju_vm_dh ON vm64_rkgl_danju (vm_dh);
CREATE INDEX ix_vm64_rkgl_danju_kd ON vm64_rkgl_danju (kd);
CREATE INDEX ix_vm64_rkgl_danju_wldw ON vm64_rkgl_danju (wldw);
CREATE INDEX ix_vm64_rkgl_danju_kd_vm_rq ON vm64_rkgl_danju (kd, vm_rq);

CREATE TABLE vm64_rkgl_rkd_kd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    xh TEXT,
    ljdh TEXT,
    ljmc TEXT,
    ljdh_ty TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    kcfl TEXT,
    cx TEXT,
    dw TEXT,
    cd TEXT,
    pmzjf TEXT,
    kcsl TEXT,
    sl_th TEXT,
    sl_kts TEXT,
    ckjj TEXT,
    jh_zje TEXT,
    lsjg TEXT,
    pfjg TEXT,
    tbjg TEXT,
    lsjg_zje TEXT,
    ckjj_px TEXT,
    jh_zje_px TEXT,
    lsjg_px TEXT,
    lsjg_zje_px TEXT,
    pfjg_px TEXT,
    tbjg_px TEXT,
    bhsj TEXT,
    se TEXT,
    hsdj TEXT,
    bhse TEXT,
    bhsj_px TEXT,
    se_px TEXT,
    hsdj_px TEXT,
    bhse_px TEXT,
    kw TEXT,
    kcsx TEXT,
    kcxx TEXT,
    bz TEXT,
    kd TEXT,
    bs TEXT,
    sfrk TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    kv_sfth TEXT,
    glid TEXT,
    cbj TEXT
);
CREATE INDEX ix_vm64_rkgl_rkd_kd_vm_dh_kd_vm_name ON vm64_rkgl_rkd_kd (vm_dh, kd, vm_name);
CREATE INDEX ix_vm64_rkgl_rkd_kd_ljdh ON vm64_rkgl_rkd_kd (ljdh);
CREATE INDEX ix_vm64_rkgl_rkd_kd_ljmc ON vm64_rkgl_rkd_kd (ljmc);

CREATE TABLE vm64_xsgl_xsd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ljdh TEXT,
    ljmc TEXT,
    ljdh_ty TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    kcfl TEXT,
    cx TEXT,
    dw TEXT,
    cd TEXT,
    pmzjf TEXT,
    kw TEXT,
    kcsx TEXT,
    kcxx TEXT,
    bz TEXT,
    kcsl TEXT,
    ckjj TEXT,
    jh_zje TEXT,
    lsjg TEXT,
    pfjg TEXT,
    tbjg TEXT,
    lsjg_zje TEXT,
    ckjj_px TEXT,
    jh_zje_px TEXT,
    lsjg_px TEXT,
    lsjg_zje_px TEXT,
    pfjg_px TEXT,
    tbjg_px TEXT,
    vm_dh TEXT,
    rkd_qz TEXT,
    sfrk TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    zbq TEXT
);
CREATE INDEX ix_vm64_xsgl_xsd_ljdh_ljmc ON vm64_xsgl_xsd (ljdh, ljmc);
CREATE INDEX ix_vm64_xsgl_xsd_ljmc ON vm64_xsgl_xsd (ljmc);
CREATE INDEX ix_vm64_xsgl_xsd_kcfl ON vm64_xsgl_xsd (kcfl);
-- The part-name look-up matches name and ShortCode by prefix and the WubiCode in full, ignoring case.
CREATE INDEX ix_vm64_xsgl_xsd_ljmc_nocase ON vm64_xsgl_xsd (ljmc COLLATE NOCASE);
CREATE INDEX ix_vm64_xsgl_xsd_ljmc_ty_nocase ON vm64_xsgl_xsd (ljmc_ty COLLATE NOCASE);
CREATE INDEX ix_vm64_xsgl_xsd_wbdm_nocase ON vm64_xsgl_xsd (wbdm COLLATE NOCASE);
-- Stock lists open sorted by part name in the Chinese name order; the index gives their first page at once.
CREATE INDEX ix_vm64_xsgl_xsd_ljmc_zh ON vm64_xsgl_xsd (ljmc COLLATE zh);
-- Posting finds a line's stock row by its match key; keys without the code or the name start here.
CREATE INDEX ix_vm64_xsgl_xsd_cx_cd ON vm64_xsgl_xsd (cx, cd);
CREATE INDEX ix_vm64_xsgl_xsd_cd ON vm64_xsgl_xsd (cd);
-- The catalogue record of a stock row is found by the same key.
CREATE INDEX ix_vm64_ljzldy_cx_cd ON vm64_ljzldy (cx, cd);
CREATE INDEX ix_vm64_ljzldy_cd ON vm64_ljzldy (cd);

CREATE TABLE vm64_rkgl_khzl_th (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh_th TEXT,
    save_bs TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_dh TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    khdh TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    vm_rq TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_zy TEXT,
    kv_ytje TEXT,
    kv_ytje_px TEXT,
    kv_bcfk TEXT,
    kv_bcfk_px TEXT,
    kv_ssje TEXT,
    kv_ssje_px TEXT,
    kv_sqje TEXT,
    kv_sqje_px TEXT,
    vm_time TEXT,
    vm_ywy TEXT,
    kv_yhyy TEXT,
    kv_zy TEXT
);
CREATE INDEX ix_vm64_rkgl_khzl_th_vm_dh_th ON vm64_rkgl_khzl_th (vm_dh_th);
CREATE INDEX ix_vm64_rkgl_khzl_th_vm_dh ON vm64_rkgl_khzl_th (vm_dh);
CREATE INDEX ix_vm64_rkgl_khzl_th_kd ON vm64_rkgl_khzl_th (kd);
CREATE INDEX ix_vm64_rkgl_khzl_th_kd_vm_rq ON vm64_rkgl_khzl_th (kd, vm_rq);

CREATE TABLE vm64_rkgl_rkd_kd_th (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh_th TEXT,
    vm_dh TEXT,
    xh TEXT,
    glid TEXT,
    glid_kc TEXT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    cx TEXT,
    cd TEXT,
    dw TEXT,
    kw TEXT,
    sl TEXT,
    sl_xs TEXT,
    thdj TEXT,
    thdj_px TEXT,
    thdj_hj TEXT,
    thdj_hj_px TEXT,
    ckjj TEXT,
    ckjj_px TEXT,
    jh_zje TEXT,
    jh_zje_px TEXT,
    lsdj TEXT,
    pfjg TEXT,
    dbjg TEXT,
    bhsj TEXT,
    se TEXT,
    hsdj TEXT,
    bhse TEXT,
    bhsj_px TEXT,
    se_px TEXT,
    hsdj_px TEXT,
    bhse_px TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    kd TEXT,
    wbdm TEXT
);
CREATE INDEX ix_vm64_rkgl_rkd_kd_th_vm_dh_th ON vm64_rkgl_rkd_kd_th (vm_dh_th);
CREATE INDEX ix_vm64_rkgl_rkd_kd_th_vm_dh ON vm64_rkgl_rkd_kd_th (vm_dh);
CREATE INDEX ix_vm64_rkgl_rkd_kd_th_glid ON vm64_rkgl_rkd_kd_th (glid);

CREATE TABLE vm64_cwgl_yfkjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    wldw_code TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    yhyy TEXT,
    zy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_ph TEXT,
    vm_pjzje TEXT,
    vm_yf TEXT,
    vm_yhje TEXT,
    vm_yfje TEXT,
    vm_sfje TEXT,
    vm_sqje TEXT,
    vm_se TEXT,
    vm_pjzje_px TEXT,
    vm_yf_px TEXT,
    vm_yhje_px TEXT,
    vm_yfje_px TEXT,
    vm_sfje_px TEXT,
    vm_sqje_px TEXT,
    vm_se_px TEXT,
    vm_ywy TEXT,
    vm_rmb TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    vm_jsrq TEXT
);
CREATE INDEX ix_vm64_cwgl_yfkjl_vm_dh ON vm64_cwgl_yfkjl (vm_dh);
CREATE INDEX ix_vm64_cwgl_yfkjl_wldw ON vm64_cwgl_yfkjl (wldw);
CREATE INDEX ix_vm64_cwgl_yfkjl_vm_rq ON vm64_cwgl_yfkjl (vm_rq);

CREATE TABLE vm64_cwgl_yfkjl_th (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh_th TEXT,
    vm_dh TEXT,
    vm_jsrq TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    khdh TEXT,
    kv_zy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    kv_ytje TEXT,
    kv_ytje_px TEXT,
    kv_ssje TEXT,
    kv_ssje_px TEXT,
    kv_sqje TEXT,
    kv_sqje_px TEXT,
    vm_ywy TEXT,
    vm_rmb TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    kv_yhyy TEXT,
    vm_ph TEXT
);
CREATE INDEX ix_vm64_cwgl_yfkjl_th_vm_dh ON vm64_cwgl_yfkjl_th (vm_dh);
CREATE INDEX ix_vm64_cwgl_yfkjl_th_vm_dh_th ON vm64_cwgl_yfkjl_th (vm_dh_th);
CREATE INDEX ix_vm64_cwgl_yfkjl_th_vm_rq ON vm64_cwgl_yfkjl_th (vm_rq);

CREATE TABLE kv_rkgl_excel (
    excel_name TEXT,
    excel_value TEXT,
    kck_zd TEXT
);

CREATE TABLE vm64_dbrkgl_danju (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT
);
CREATE INDEX ix_vm64_dbrkgl_danju_vm_dh ON vm64_dbrkgl_danju (vm_dh);

CREATE TABLE vm64_dbrkgl_rkd_kd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT
);
CREATE INDEX ix_vm64_dbrkgl_rkd_kd_vm_dh ON vm64_dbrkgl_rkd_kd (vm_dh);
