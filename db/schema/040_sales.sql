-- Sales: bills, quotations and transfers, their lines, urgent parts, returns, receipts.
-- Every value is text; `id` is never reused.

CREATE TABLE vm64_xsgl_khzl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    save_bs TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    khdh TEXT,
    vm_ywy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    kv_fph TEXT,
    kv_yhyy TEXT,
    kv_zy TEXT,
    kv_pjje TEXT,
    kv_pjje_px TEXT,
    kv_ysfy TEXT,
    kv_ysfy_px TEXT,
    kv_yhje TEXT,
    kv_yhje_px TEXT,
    kv_ysje TEXT,
    kv_ysje_px TEXT,
    kv_ssje TEXT,
    kv_ssje_px TEXT,
    kv_sqje TEXT,
    kv_sqje_px TEXT,
    kv_cbj TEXT,
    kv_cbj_px TEXT,
    kv_pjlr TEXT,
    kv_pjlr_px TEXT,
    kv_kdj TEXT,
    kv_kdj_px TEXT,
    kv_sl TEXT,
    kv_sl_px TEXT,
    kv_thje TEXT,
    kv_thje_px TEXT,
    kv_ysje_true TEXT,
    kv_sfth TEXT,
    nd_sj_bs TEXT,
    nd_sj1 TEXT,
    nd_sj2 TEXT,
    kv_ysje_true_px TEXT
);
CREATE INDEX ix_vm64_xsgl_khzl_vm_dh ON vm64_xsgl_khzl (vm_dh);
CREATE INDEX ix_vm64_xsgl_khzl_kd ON vm64_xsgl_khzl (kd);
CREATE INDEX ix_vm64_xsgl_khzl_wldw ON vm64_xsgl_khzl (wldw);
CREATE INDEX ix_vm64_xsgl_khzl_kd_vm_rq ON vm64_xsgl_khzl (kd, vm_rq);

CREATE TABLE vm64_xsgl_xsd_kd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    xh TEXT,
    glid TEXT,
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
    sl_th TEXT,
    sl_kts TEXT,
    sxsj TEXT,
    sxsj_px TEXT,
    sxsj_px_zzs TEXT,
    sxsj_hj TEXT,
    sxsj_hj_px TEXT,
    kddj TEXT,
    kddj_px TEXT,
    kddj_px_zzs TEXT,
    kddj_hj TEXT,
    kddj_hj_px TEXT,
    pfjg TEXT,
    dbjg TEXT,
    cbj TEXT,
    cbj_px TEXT,
    cbj_hj TEXT,
    cbj_hj_px TEXT,
    kv_pjlr TEXT,
    kv_pjlr_px TEXT,
    bhsj TEXT,
    bhsj_px TEXT,
    bhsj_kddj TEXT,
    bhsj_px_kddj TEXT,
    se TEXT,
    se_px TEXT,
    se_kddj TEXT,
    se_px_kddj TEXT,
    bhse TEXT,
    bhse_px TEXT,
    bhse_kddj TEXT,
    bhse_px_kddj TEXT,
    kcsl_kc TEXT,
    nhsl TEXT,
    jhdj TEXT,
    nhrq TEXT,
    nhr TEXT,
    ghdw TEXT,
    kd TEXT,
    kv_sfth TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name ON vm64_xsgl_xsd_kd (vm_dh, kd, vm_name);
CREATE INDEX ix_vm64_xsgl_xsd_kd_glid ON vm64_xsgl_xsd_kd (glid);
CREATE INDEX ix_vm64_xsgl_xsd_kd_ljdh ON vm64_xsgl_xsd_kd (ljdh);
CREATE INDEX ix_vm64_xsgl_xsd_kd_ljmc ON vm64_xsgl_xsd_kd (ljmc);
-- The sales statistics find lines exactly by a part name's ShortCode or WubiCode, ignoring case.
CREATE INDEX ix_vm64_xsgl_xsd_kd_ljmc_ty_nocase ON vm64_xsgl_xsd_kd (ljmc_ty COLLATE NOCASE);
CREATE INDEX ix_vm64_xsgl_xsd_kd_wbdm_nocase ON vm64_xsgl_xsd_kd (wbdm COLLATE NOCASE);
-- The part search of the sales bill matches the part code, its ShortCode and the vehicle model by their
-- beginning, ignoring case.
CREATE INDEX ix_vm64_xsgl_xsd_ljdh_nocase ON vm64_xsgl_xsd (ljdh COLLATE NOCASE);
CREATE INDEX ix_vm64_xsgl_xsd_ljdh_ty_nocase ON vm64_xsgl_xsd (ljdh_ty COLLATE NOCASE);
CREATE INDEX ix_vm64_xsgl_xsd_cx_nocase ON vm64_xsgl_xsd (cx COLLATE NOCASE);

CREATE TABLE vm64_xsgl_xsd_jj (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    glid TEXT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    cx TEXT,
    cd TEXT,
    dw TEXT,
    kw TEXT,
    ckjj TEXT,
    lsjg TEXT,
    pfjg TEXT,
    dljg TEXT,
    tbjg TEXT,
    nhsl TEXT,
    xssl TEXT,
    kcsl TEXT,
    nhrq TEXT,
    nhr TEXT,
    ghdw TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    jjcl TEXT
);
CREATE INDEX ix_vm64_xsgl_xsd_jj_vm_dh_glid ON vm64_xsgl_xsd_jj (vm_dh, glid);

-- th_fs: how the posting settled the refund, "0" with the sales bill (the bill's cost and profit no
-- longer count the goods), "1" on the return; empty on returns posted by earlier releases.
CREATE TABLE vm64_xsgl_khzl_th (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh_th TEXT,
    save_bs TEXT,
    kd TEXT,
    vm_name TEXT,
    vm_dh TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    khdh TEXT,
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
    kv_cbj TEXT,
    kv_cbj_px TEXT,
    vm_time TEXT,
    kv_yhyy TEXT,
    kv_zy TEXT,
    vm_ywy TEXT,
    th_fs TEXT
);
CREATE INDEX ix_vm64_xsgl_khzl_th_vm_dh_th ON vm64_xsgl_khzl_th (vm_dh_th);
CREATE INDEX ix_vm64_xsgl_khzl_th_vm_dh ON vm64_xsgl_khzl_th (vm_dh);
CREATE INDEX ix_vm64_xsgl_khzl_th_kd ON vm64_xsgl_khzl_th (kd);
CREATE INDEX ix_vm64_xsgl_khzl_th_kd_vm_rq ON vm64_xsgl_khzl_th (kd, vm_rq);

CREATE TABLE vm64_xsgl_xsd_kd_th (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh_th TEXT,
    vm_dh TEXT,
    xh TEXT,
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
    sxsj TEXT,
    sxsj_px TEXT,
    sxsj_hj TEXT,
    sxsj_hj_px TEXT,
    kddj TEXT,
    kddj_px TEXT,
    kddj_hj TEXT,
    kddj_hj_px TEXT,
    cbj TEXT,
    cbj_px TEXT,
    cbj_hj TEXT,
    cbj_hj_px TEXT,
    pfjg TEXT,
    dbjg TEXT,
    glid TEXT,
    glid_kc TEXT,
    bhsj TEXT,
    bhsj_px TEXT,
    se TEXT,
    se_px TEXT,
    hsdj TEXT,
    hsdj_px TEXT,
    bhse TEXT,
    bhse_px TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    kd TEXT,
    wbdm TEXT
);
CREATE INDEX ix_vm64_xsgl_xsd_kd_th_vm_dh_th_vm_name ON vm64_xsgl_xsd_kd_th (vm_dh_th, vm_name);
CREATE INDEX ix_vm64_xsgl_xsd_kd_th_vm_dh ON vm64_xsgl_xsd_kd_th (vm_dh);
CREATE INDEX ix_vm64_xsgl_xsd_kd_th_glid ON vm64_xsgl_xsd_kd_th (glid);

CREATE TABLE vm64_cwgl_yskjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT,
    vm_jsrq TEXT,
    wldw TEXT,
    wldw_ty TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    khdh TEXT,
    kv_yhyy TEXT,
    kv_zy TEXT,
    vm_fkfs TEXT,
    vm_fplx TEXT,
    vm_ph TEXT,
    kv_pjje TEXT,
    kv_ysfy TEXT,
    kv_yhje TEXT,
    kv_ysje TEXT,
    kv_ssje TEXT,
    kv_sqje TEXT,
    kv_pjje_px TEXT,
    kv_ysfy_px TEXT,
    kv_yhje_px TEXT,
    kv_ysje_px TEXT,
    kv_ssje_px TEXT,
    kv_sqje_px TEXT,
    vm_ywy TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    kv_sl TEXT,
    kv_sl_px TEXT,
    kv_thje TEXT,
    kv_ysje_true TEXT,
    vm_rmb TEXT
);
CREATE INDEX ix_vm64_cwgl_yskjl_vm_dh ON vm64_cwgl_yskjl (vm_dh);
CREATE INDEX ix_vm64_cwgl_yskjl_wldw ON vm64_cwgl_yskjl (wldw);
CREATE INDEX ix_vm64_cwgl_yskjl_vm_rq ON vm64_cwgl_yskjl (vm_rq);

CREATE TABLE vm64_cwgl_yskjl_th (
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
CREATE INDEX ix_vm64_cwgl_yskjl_th_vm_dh ON vm64_cwgl_yskjl_th (vm_dh);
CREATE INDEX ix_vm64_cwgl_yskjl_th_vm_dh_th ON vm64_cwgl_yskjl_th (vm_dh_th);
CREATE INDEX ix_vm64_cwgl_yskjl_th_vm_rq ON vm64_cwgl_yskjl_th (vm_rq);

CREATE TABLE vm64_cwgl_xsthjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT
);
CREATE INDEX ix_vm64_cwgl_xsthjl_vm_dh ON vm64_cwgl_xsthjl (vm_dh);
