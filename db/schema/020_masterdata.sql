-- Master data: partners, vehicles, parts catalogue, reference prices, repair definitions, wages and finance entries.
-- Every value is text; `id` is never reused.

CREATE TABLE kv_khgl_khda (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT,
    khmc_ty TEXT,
    wbdm TEXT,
    khdm TEXT,
    khlb TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    cz TEXT,
    yb TEXT,
    email TEXT,
    wz TEXT,
    gsdz TEXT,
    sh TEXT,
    khyh TEXT,
    khzh TEXT,
    bz TEXT,
    tzwl TEXT,
    gysbs TEXT,
    xyed TEXT,
    xyed_px TEXT
);
CREATE INDEX ix_kv_khgl_khda_khmc ON kv_khgl_khda (khmc);
CREATE INDEX ix_kv_khgl_khda_khmc_ty ON kv_khgl_khda (khmc_ty);
CREATE INDEX ix_kv_khgl_khda_lxr ON kv_khgl_khda (lxr);

CREATE TABLE kv_khgl_gysda (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT,
    khmc_ty TEXT,
    wbdm TEXT,
    khdm TEXT,
    khlb TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    cz TEXT,
    yb TEXT,
    email TEXT,
    wz TEXT,
    gsdz TEXT,
    sh TEXT,
    khyh TEXT,
    khzh TEXT,
    bz TEXT,
    tzwl TEXT,
    gysbs TEXT
);
CREATE INDEX ix_kv_khgl_gysda_khmc ON kv_khgl_gysda (khmc);
CREATE INDEX ix_kv_khgl_gysda_khmc_ty ON kv_khgl_gysda (khmc_ty);
CREATE INDEX ix_kv_khgl_gysda_lxr ON kv_khgl_gysda (lxr);

CREATE TABLE kv_khgl_clda (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cphm TEXT,
    cphm_ty TEXT,
    wbdm_cp TEXT,
    khmc TEXT,
    khmc_ty TEXT,
    wbdm TEXT,
    khdm TEXT,
    khlb TEXT,
    lxr TEXT,
    lxr_ty TEXT,
    lxdh TEXT,
    yb TEXT,
    gsdz TEXT,
    sh TEXT,
    khyh TEXT,
    khzh TEXT,
    bz TEXT,
    sj TEXT,
    cx TEXT,
    yc TEXT,
    fdjh TEXT,
    bsxh TEXT,
    dpwin TEXT,
    ccrq TEXT,
    zjhm TEXT,
    nsrq TEXT,
    jfrq TEXT,
    bxfrq TEXT,
    tzwl TEXT,
    khbs TEXT,
    gysbs TEXT
);
CREATE INDEX ix_kv_khgl_clda_cphm ON kv_khgl_clda (cphm);
CREATE INDEX ix_kv_khgl_clda_khmc ON kv_khgl_clda (khmc);

CREATE TABLE vm64_ljzldy (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    kcfl TEXT,
    cx TEXT,
    dw TEXT,
    cd TEXT,
    pmzjf TEXT,
    ckjj TEXT,
    ckjj_px TEXT,
    lsjg TEXT,
    lsjg_px TEXT,
    pfjg TEXT,
    pfjg_px TEXT,
    tbjg TEXT,
    tbjg_px TEXT,
    kw TEXT,
    kcsx TEXT,
    kcxx TEXT,
    bz TEXT,
    kcsl TEXT,
    jh_zje TEXT,
    jh_zje_px TEXT,
    lsjg_zje TEXT,
    lsjg_zje_px TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_vm64_ljzldy_ljdh_ljmc ON vm64_ljzldy (ljdh, ljmc);
CREATE INDEX ix_vm64_ljzldy_ljmc ON vm64_ljzldy (ljmc);
-- The part-name look-up matches name and ShortCode by prefix and the WubiCode in full, ignoring case.
CREATE INDEX ix_vm64_ljzldy_ljmc_nocase ON vm64_ljzldy (ljmc COLLATE NOCASE);
CREATE INDEX ix_vm64_ljzldy_ljmc_ty_nocase ON vm64_ljzldy (ljmc_ty COLLATE NOCASE);
CREATE INDEX ix_vm64_ljzldy_wbdm_nocase ON vm64_ljzldy (wbdm COLLATE NOCASE);

CREATE TABLE kv_jbxx_ljckje (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    cbdj TEXT,
    xsdj TEXT,
    sl TEXT,
    cx TEXT,
    cd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_kv_jbxx_ljckje_ljdh ON kv_jbxx_ljckje (ljdh);
CREATE INDEX ix_kv_jbxx_ljckje_ljmc ON kv_jbxx_ljckje (ljmc);
CREATE INDEX ix_kv_jbxx_ljckje_khmc ON kv_jbxx_ljckje (khmc);

CREATE TABLE kv_jbxx_ljckje_all (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    glid TEXT,
    zt_name TEXT,
    data_bs TEXT,
    ztid TEXT,
    khmc TEXT,
    ljdh TEXT,
    ljdh_ty TEXT,
    ljmc TEXT,
    ljmc_ty TEXT,
    wbdm TEXT,
    cbdj TEXT,
    xsdj TEXT,
    sl TEXT,
    cx TEXT,
    cd TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE INDEX ix_kv_jbxx_ljckje_all_ljdh ON kv_jbxx_ljckje_all (ljdh);
CREATE INDEX ix_kv_jbxx_ljckje_all_ljmc ON kv_jbxx_ljckje_all (ljmc);
CREATE INDEX ix_kv_jbxx_ljckje_all_khmc ON kv_jbxx_ljckje_all (khmc);
CREATE INDEX ix_kv_jbxx_ljckje_all_glid ON kv_jbxx_ljckje_all (glid);
CREATE INDEX ix_kv_jbxx_ljckje_all_set ON kv_jbxx_ljckje_all (data_bs, ztid);

CREATE TABLE kv_jbxx_ljckje_excel (
    excel_name TEXT,
    excel_value TEXT,
    kck_zd TEXT
);

CREATE TABLE kv_zd_wxxm (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    wxxmbm TEXT,
    wxxmmc TEXT,
    wxxmmc_ty TEXT,
    wbdm TEXT,
    bzgs TEXT,
    khgs TEXT,
    gsf TEXT,
    tcbl TEXT,
    bz TEXT
);

CREATE TABLE kv_zd_qtxm (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    qtxmbm TEXT,
    qtxmmc TEXT,
    qtxmmc_ty TEXT,
    wbdm TEXT,
    je TEXT,
    bz TEXT
);

CREATE TABLE kv_zd_wxry (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rybm TEXT,
    ryxm TEXT,
    ryxm_ty TEXT,
    wbdm TEXT,
    bm TEXT,
    cj TEXT,
    banzu TEXT,
    bz TEXT
);

CREATE TABLE kv_zd_wxfl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    wxfl TEXT,
    wxfl_ty TEXT,
    bz TEXT
);

CREATE TABLE kv_zd_tsfl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tsfl TEXT,
    tsfl_ty TEXT,
    bz TEXT
);

CREATE TABLE kv_zd_se (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    se TEXT
);

CREATE TABLE vm64_users_gzb (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xm TEXT,
    gzje TEXT,
    jt TEXT,
    tcgz TEXT,
    sfje TEXT,
    gcffyf TEXT,
    gcffnf TEXT,
    ffrq TEXT,
    jsr TEXT,
    bz TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);

CREATE TABLE vqnd_cwgl_gdzc (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    zcmc TEXT,
    sl TEXT,
    je TEXT,
    cgr TEXT,
    cgrq TEXT,
    dqzk TEXT,
    bz TEXT
);

CREATE TABLE vqnd_cwgl_qtzc (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    zcmc TEXT,
    je TEXT,
    jbr TEXT,
    rq TEXT,
    bz TEXT
);

CREATE TABLE vqnd_cwgl_qtsr (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT,
    srmc TEXT,
    je TEXT,
    jbr TEXT,
    rq TEXT,
    bz TEXT
);
