-- Document leases (单据占用): the open document windows of every running program, one row per
-- document number a window shows. A row names its holder (the running system, the process id and
-- the process start mark, unique to each running program) and when the holder last renewed it
-- (seconds since 1970, UTC, by the holder's clock). A document whose holder lives is never adopted,
-- renumbered or deleted by another program. On a server a holder lives while the server keeps its
-- connection's lock; in a data file a holder whose process is gone on its own running system, or
-- that stopped renewing, counts as gone.
CREATE TABLE IF NOT EXISTS kv_xtgl_djzy (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vm_dh TEXT NOT NULL,
    zy_host TEXT NOT NULL,
    zy_pid INTEGER NOT NULL,
    zy_start TEXT NOT NULL,
    zy_renewed INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ix_kv_xtgl_djzy_vm_dh ON kv_xtgl_djzy (vm_dh);
