-- Administration: account sets, users, settings, action log, character table, dictionaries.
-- Every value is text; `id` is never reused.

CREATE TABLE vm64_ztgl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ztbh TEXT,
    ztdm TEXT,
    ztmc TEXT,
    ztsjk TEXT,
    ztbs TEXT,
    ztsj TEXT
);

CREATE TABLE vm64_users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    dlxm TEXT,
    dlxm_ty TEXT,
    dlmm TEXT,
    kv_xb TEXT,
    kv_mz TEXT,
    kv_csrq TEXT,
    kv_dh TEXT,
    kv_zz TEXT,
    kv_bm TEXT,
    kv_zw TEXT,
    kv_rzsj TEXT,
    kv_gz TEXT,
    kv_qqh TEXT,
    kv_lzsj TEXT,
    kv_jt TEXT,
    kv_yx TEXT,
    kv_syxt TEXT,
    kv_bz TEXT,
    kv_sfzh TEXT,
    kv_jtzz TEXT,
    kv_hyzk TEXT,
    kv_jtcy TEXT,
    kv_grjj TEXT,
    kv_dlbs TEXT,
    kv_yhbs TEXT,
    kv_qx TEXT,
    vm_name TEXT,
    vm_rq TEXT,
    vm_sj TEXT
);
CREATE UNIQUE INDEX ix_vm64_users_dlxm ON vm64_users (dlxm);

CREATE TABLE vm64_xtxz_qyxx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    bmmc TEXT,
    qymc TEXT,
    dz TEXT,
    dh TEXT,
    cz TEXT,
    khyh TEXT,
    zh TEXT,
    sh TEXT,
    dzyx TEXT,
    yb TEXT,
    wz TEXT,
    zjxx TEXT,
    zj1 TEXT,
    zj2 TEXT,
    zj3 TEXT,
    zj4 TEXT,
    zj5 TEXT,
    zj6 TEXT,
    zj7 TEXT,
    zj8 TEXT
);

CREATE TABLE vm64_xtsz_xtcs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xsjg TEXT,
    pfjg TEXT,
    tbjg TEXT,
    kcsx TEXT,
    kcxx TEXT,
    jjrk TEXT,
    ljdh TEXT,
    ljmc TEXT,
    cx TEXT,
    cd TEXT,
    kw TEXT,
    kv_cbjs TEXT,
    wx_qz1 TEXT,
    wx_qz2 TEXT,
    wx_qz1_true TEXT,
    wx_qz2_true TEXT,
    sjcs TEXT,
    ckjj TEXT,
    kv_xskc_cx TEXT,
    kv_ljdh_ljmc TEXT,
    wx_qz3 TEXT,
    wx_qz4 TEXT,
    wx_qz3_rq TEXT,
    wx_qz4_rq TEXT
);

CREATE TABLE vm64_xtsz_cstwo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kv_dyhb TEXT,
    kv_dybt TEXT,
    kv_dycx TEXT,
    kv_dycd TEXT,
    kv_dyhw TEXT,
    kv_dyys TEXT,
    kv_font TEXT,
    kv_btys TEXT,
    kv_size TEXT,
    kv_hhjj TEXT,
    kv_dyj TEXT,
    kv_zzs TEXT,
    kv_tzs TEXT,
    kv_ztdx_tz TEXT
);

CREATE TABLE vm64_xtsz_csthree (
    id INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE vm64_xtxz_photo (
    PHOTO BLOB,
    xh TEXT,
    Hd_mc TEXT,
    Hd_lx TEXT,
    Hd_width TEXT,
    Hd_height TEXT,
    Hd_sj TEXT,
    p_top TEXT,
    p_left TEXT
);

CREATE TABLE vm64_back_rq (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_rq1 TEXT,
    vm_rq2 TEXT,
    vm_bs TEXT
);

CREATE TABLE kv_xtgl_xtrz (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    yh TEXT,
    gnmk TEXT,
    rq TEXT,
    sj TEXT,
    jsj TEXT
);
CREATE INDEX ix_kv_xtgl_xtrz_rq ON kv_xtgl_xtrz (rq);

CREATE TABLE kv_xtgl_code (
    CH_HZ TEXT,
    CH_WBJM TEXT
);
CREATE UNIQUE INDEX ix_kv_xtgl_code_CH_HZ ON kv_xtgl_code (CH_HZ);

CREATE TABLE vm64_zd_fplx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fplx TEXT,
    fplx_ty TEXT,
    sl TEXT,
    sl_px TEXT,
    bz TEXT
);
CREATE INDEX ix_vm64_zd_fplx_fplx ON vm64_zd_fplx (fplx);

CREATE TABLE vm64_zd_fkfs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fkfs TEXT,
    fkfs_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_jldw (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jldw TEXT,
    jldw_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_spcd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    spcd TEXT,
    spcd_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_cllx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cllx TEXT,
    cllx_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_hwfl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    flmmc TEXT,
    flmmc_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_cksz (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ckmc TEXT,
    ckmc_ty TEXT,
    bz TEXT
);

CREATE TABLE vm64_zd_bmxx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    bmmc TEXT,
    bmmc_ty TEXT,
    bz TEXT
);

CREATE TABLE kv_jbxx_khlb (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT,
    khmc_ty TEXT,
    khlb TEXT,
    bz TEXT
);
