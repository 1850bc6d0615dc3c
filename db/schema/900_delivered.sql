-- Rows a new database is delivered with.

-- The main account set.
INSERT INTO vm64_ztgl (ztbh, ztdm, ztmc, ztsjk, ztbs, ztsj)
VALUES ('0', '001', '系统帐套', 'Kvwxdb', 'YES', date('now', 'localtime'));

-- The built-in user: every right. Its password is set when a database is made from this
-- template (never stored in clear, never part of the template).
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 605)
INSERT INTO vm64_users (dlxm, dlxm_ty, dlmm, kv_syxt, kv_yhbs, kv_dlbs, kv_qx, vm_name, vm_rq, vm_sj)
SELECT 'admin', '@@admin', NULL, '是', '1', '0', group_concat('*qx' || i || '@', ','), 'admin',
       date('now', 'localtime'), time('now', 'localtime')
FROM (SELECT i FROM n ORDER BY i) AS numbered;

-- Company block.
INSERT INTO vm64_xtxz_qyxx (bmmc, qymc, dz, dh, cz, khyh, zh, sh, dzyx, yb, wz, zjxx,
                            zj1, zj2, zj3, zj4, zj5, zj6, zj7, zj8)
VALUES ('', '汽配汽修店', '', '', '', '', '', '', '', '', '', '谢谢惠顾，欢迎再来！',
        '', '', '', '', '', '', '', '');

-- Parameters: price factors 1, limits 100/1, one stock row per price, matched by part code.
INSERT INTO vm64_xtsz_xtcs (xsjg, pfjg, tbjg, kcsx, kcxx, jjrk, ljdh, ljmc, cx, cd, kw, kv_cbjs,
                            wx_qz1, wx_qz2, wx_qz1_true, wx_qz2_true, sjcs, ckjj, kv_xskc_cx, kv_ljdh_ljmc,
                            wx_qz3, wx_qz4, wx_qz3_rq, wx_qz4_rq)
VALUES ('1.0', '1.0', '1.0', '100', '1', '1', '1', '0', '0', '0', '0', '0',
        'WX', 'WXB', '1', '0', '17', '', '', '',
        '', '', '', '');

-- Print settings: report layouts through the preview.
INSERT INTO vm64_xtsz_cstwo (kv_dyhb, kv_dybt, kv_dycx, kv_dycd, kv_dyhw, kv_dyys, kv_font, kv_btys,
                             kv_size, kv_hhjj, kv_dyj, kv_zzs, kv_tzs, kv_ztdx_tz)
VALUES ('是', '是', '是', '是', '是', '打印表格', 'WenQuanYi Micro Hei', '常规',
        '18', '25', '', '20', '15', '中号字体');

-- The tips window shows after login until the user turns it off.
INSERT INTO vm64_back_rq (vm_rq1, vm_rq2, vm_bs) VALUES ('soft', 'ware', '1');

-- Dictionaries.
INSERT INTO vm64_zd_fplx (fplx, fplx_ty, sl, sl_px, bz) VALUES
  ('普通发票', '@@PTFP', '0', '0%', ''),
  ('增值税发票', '@@ZZSFP', '13', '13%', ''),
  ('收据', '@@SJ', '0', '0%', '');
INSERT INTO vm64_zd_fkfs (fkfs, fkfs_ty, bz) VALUES
  ('现金', '@@XJ', ''), ('挂帐', '@@GZ', ''), ('转帐', '@@ZZ', ''), ('支票', '@@ZP', '');
INSERT INTO vm64_zd_jldw (jldw, jldw_ty, bz) VALUES
  ('个', '@@G', ''), ('件', '@@J', ''), ('套', '@@T', ''), ('只', '@@Z', ''),
  ('瓶', '@@P', ''), ('升', '@@S', ''), ('桶', '@@T', ''), ('米', '@@M', '');
INSERT INTO vm64_zd_spcd (spcd, spcd_ty, bz) VALUES
  ('国产', '@@GC', ''), ('进口', '@@JK', ''), ('原厂', '@@YC', '');
INSERT INTO vm64_zd_cllx (cllx, cllx_ty, bz) VALUES
  ('轿车', '@@JC', ''), ('客车', '@@KC', ''), ('货车', '@@HC', '');
INSERT INTO vm64_zd_hwfl (flmmc, flmmc_ty, bz) VALUES
  ('发动机配件', '@@FDJPJ', ''), ('底盘配件', '@@DPPJ', ''), ('电器配件', '@@DQPJ', ''),
  ('车身配件', '@@CSPJ', ''), ('油品', '@@YP', '');
INSERT INTO vm64_zd_cksz (ckmc, ckmc_ty, bz) VALUES ('一号库', '@@YHK', '');
INSERT INTO vm64_zd_bmxx (bmmc, bmmc_ty, bz) VALUES
  ('销售部', '@@XSB', ''), ('维修部', '@@WXB', ''), ('财务部', '@@CWB', '');
INSERT INTO kv_jbxx_khlb (khmc, khmc_ty, khlb, bz) VALUES
  ('零售客户', '@@LSKH', '客户', ''), ('单位客户', '@@DWKH', '客户', ''), ('配件供应商', '@@PJGYS', '供应商', '');
