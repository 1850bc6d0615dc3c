#!/usr/bin/env bash
# Installs the build into an empty folder, checks that every file a desktop install needs is there
# and that the menu files are valid, then starts each program through its menu entry from the
# installed files alone: P_kv makes its main account set from the installed template and reaches
# the account-set chooser and the login; KV_restore lists that set; the sqlite3 shell checks the
# set with the installed collation extension.
#   install_test.sh install <build folder> <start probe library>
#       cmake --install with DESTDIR and the package's prefix /usr
#   install_test.sh deb <build folder> <start probe library>
#       the Debian package made by cpack: its control fields, then its files unpacked
set -euo pipefail
mode=$1
build=$2
probe=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$probe" ] || fail "no start probe at $probe"
for tool in desktop-file-validate sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./scripts/setup installs it)"
done

root=$work/root
if [ "$mode" = install ]; then
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
else
  (cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
  debs=("$work"/package/korvex_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "cpack made no korvex_*.deb"
  deb=${debs[0]}
  dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
  depends=", $(dpkg-deb -f "$deb" Depends),"
  # The libraries the programs link (from dpkg-shlibdeps) and what they load or read at run time.
  for p in 'libqt6core6' 'libqt6gui6' 'libqt6widgets6' 'libqt6sql6' 'libqt6printsupport6' 'libqt6sql6-sqlite' \
    'libqt6sql6-psql' 'qt6-qpa-plugins' 'qt6-translations-l10n' 'fonts-wqy-microhei' 'rime-data-wubi' 'libsqlite3-0' \
    'libicu[0-9]+' 'libpq5' 'libsodium[0-9]+' 'libxlsxwriter[0-9]*' 'libzip[0-9]+' 'libfreexl[0-9]+' \
    'libgsf-1-[0-9]+'; do
    echo "$depends" | grep -Eq "[ ,]$p( \(|,)" || fail "the package does not depend on $p"
  done
  echo ", $(dpkg-deb -f "$deb" Recommends)," | grep -Eq "[ ,]postgresql-client( \(|,)" ||
    fail "the package does not recommend postgresql-client"
  # Nothing but the package's own files: no /usr/local, no build or test programs.
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
  grep -Eq '^\./usr/local|/test_|kv_mktemplate|kv_mkicons|kv_startprobe' "$work/contents" && fail "stray files in the package"
  dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/xdg/menus/applications-merged/korvex.menu ||
    fail "the menu file is not a configuration file of the package"
  dpkg-deb -x "$deb" "$root"
fi
usr=$root/usr

for f in bin/P_kv bin/KV_restore share/korvex/Kvwxdb.template.db lib/korvex/kv_zh.so \
  share/doc/korvex/NOTICE-wubi.txt share/doc/korvex/README.md \
  share/applications/korvex-pkv.desktop share/applications/korvex-restore.desktop \
  share/desktop-directories/korvex.directory; do
  [ -s "$usr/$f" ] || fail "not installed: /usr/$f"
done
for size in 16 22 24 32 48 64 128 256; do
  for name in korvex korvex-restore; do
    f=$usr/share/icons/hicolor/${size}x${size}/apps/$name.png
    [ -s "$f" ] || fail "not installed: ${f#"$root"}"
    # The PNG signature, then the header's width and height.
    [ "$(od -An -N24 -tx1 "$f" | tr -d ' \n')" = "89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" ] ||
      fail "not a $size px PNG: ${f#"$root"}"
  done
done
menu=$root/etc/xdg/menus/applications-merged/korvex.menu
[ -s "$menu" ] || fail "not installed: /etc/xdg/menus/applications-merged/korvex.menu"
# The programs must not lean on the build folder's programs and data.
leaked=$(grep -rl --binary-files=text -F "$(cd "$build" && pwd)/bin" "$root" || true)
[ -z "$leaked" ] || fail "installed files name the build folder: $leaked"

desktop-file-validate "$usr"/share/applications/korvex-*.desktop "$usr/share/desktop-directories/korvex.directory" ||
  fail "desktop-file-validate"

key() { sed -n "s/^$2=//p" "$1" | head -n 1; }
[ "$(key "$usr/share/desktop-directories/korvex.directory" Name)" = "Korvex软件" ] || fail "menu folder name"
grep -q "<Directory>korvex.directory</Directory>" "$menu" || fail "the menu file does not name korvex.directory"
grep -q "<Category>X-Korvex</Category>" "$menu" || fail "the menu file does not take the X-Korvex category"

# What the programs may not change: the installed files are only read (as root the test could
# not tell a file they may not write to).
(cd "$root" && find . -type f -exec md5sum {} + | sort) >"$work/installed.md5"

# Each menu entry: its name, its icon, and its program started from the installed files, in an
# empty home with the default data folder, with nothing from the build (no KV_TEMPLATE).
data=$work/home/.local/share/Korvex
mkdir -p "$work/home"
mkdir -m 700 "$work/runtime"
start() {  # start <desktop file> <probe steps> <report>
  local exec
  exec=$(key "$1" Exec)
  [ -x "$usr/bin/$exec" ] || fail "$(basename "$1"): Exec=$exec is not an installed program"
  env -u KV_TEMPLATE -u KV_SERVER -u KV_ADMIN_PASSWORD -u KV_DATA_DIR -u LD_LIBRARY_PATH \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    QT_QPA_PLATFORM=offscreen \
    LD_PRELOAD="$probe" KV_PROBE_STEPS="$2" KV_PROBE_OUT="$3" \
    timeout 120 "$usr/bin/$exec" >"$work/run.log" 2>&1 || {
    local status=$?
    cat "$3" "$work/run.log" 2>/dev/null
    fail "$exec ended with status $status"
  }
  cat "$3"
}

pkv=$usr/share/applications/korvex-pkv.desktop
[ "$(key "$pkv" Name)" = "Korvex软件" ] && [ "$(key "$pkv" Icon)" = korvex ] || fail "korvex-pkv.desktop: name or icon"
start "$pkv" "TForm_zt>xpBitBtn_qd;TForm_dl>xpBitBtn4" "$work/pkv.txt"
grep -q '^window TForm_zt ' "$work/pkv.txt" || fail "P_kv did not show the account-set chooser"
grep -q '^  row DBGridEh_zt: .*Kvwxdb' "$work/pkv.txt" || fail "the chooser does not list the main set"
grep -q '^window TForm_dl ' "$work/pkv.txt" || fail "P_kv did not reach the login"
[ -s "$data/Kvwxdb.db" ] || fail "P_kv made no main set in the data folder"

restore=$usr/share/applications/korvex-restore.desktop
[ "$(key "$restore" Name)" = "数据库还原" ] && [ "$(key "$restore" Icon)" = korvex-restore ] ||
  fail "korvex-restore.desktop: name or icon"
start "$restore" "TForm_main>BitBtn3" "$work/restore.txt"
grep -q '^  list datanamelist: Kvwxdb' "$work/restore.txt" || fail "KV_restore does not list the main set"

(cd "$root" && find . -type f -exec md5sum {} + | sort) | diff "$work/installed.md5" - ||
  fail "the programs changed or added installed files"

check=$(sqlite3 "$data/Kvwxdb.db" ".load $usr/lib/korvex/kv_zh" "PRAGMA integrity_check;")
[ "$check" = ok ] || fail "integrity check with the installed extension: $check"
echo "installed and started: OK"
