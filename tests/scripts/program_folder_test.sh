#!/usr/bin/env bash
# scripts/run's program folder, without a display or a build: what an earlier start in the
# build's folder left moves with the register (passwords above all), nothing of the new folder
# is overwritten and the refusal is said, the build's folder as KIRAV_HOME works, a relative
# KIRAV_HOME is the caller's, and a Qt platform passes the display check.
# Usage: program_folder_test.sh SOURCE_DIR
set -uo pipefail
src=$1
source "$src/scripts/program-folder"
tmp=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_file() {  # path, content
  [ -f "$1" ] && [ "$(cat "$1")" = "$2" ] || fail "$1 should hold '$2', holds '$(cat "$1" 2>&1)'"
}
expect_gone() { [ ! -e "$1" ] || fail "$1 should be gone"; }

# A build's folder after a start there: what the build made, and the register with the files
# the program and its user made beside it.
old_start() {
  local bin=$1
  mkdir -p "$bin/FIRME/FIRMA-01/2001" "$bin/TMP1"
  for f in kirav Q_ZIP.EXE XbZlib.DLL ADSNO; do echo "build $f" > "$bin/$f"; done
  echo "table" > "$bin/FIRME/FIRMA-01/2001/DECA.DBF"
  echo "statement" > "$bin/TMP1/IZVOD.txt"
  for f in KIRAV.PWD KIRAV.INI ADS RTF.INI USER.TXT UGOVOR.RTF; do echo "old $f" > "$bin/$f"; done
  printf '[Q_ZIP]\nFOLDER=/old/archives\n' > "$bin/Q_ZIP.INI"
}
run_prepare() {  # bin, home: output to $tmp/out, $tmp/err; stops at the first error, as in scripts/run
  (set -e; prepare_program_folder "$1" "$2") > "$tmp/out" 2> "$tmp/err"
  local rc=$?
  [ "$rc" = 0 ] || fail "prepare $1 -> $2 ended with $rc: $(cat "$tmp/err")"
}

# The move, into a folder not made yet.
bin=$tmp/move/bin home=$tmp/move/home
old_start "$bin"
run_prepare "$bin" "$home"
expect_file "$tmp/out" "scripts/run: moved from $bin to $home: FIRME, TMP1, KIRAV.PWD, KIRAV.INI, ADS, RTF.INI, USER.TXT, UGOVOR.RTF, Q_ZIP.INI"
expect_file "$tmp/err" ""
expect_file "$home/FIRME/FIRMA-01/2001/DECA.DBF" "table"
expect_file "$home/TMP1/IZVOD.txt" "statement"
for f in KIRAV.PWD KIRAV.INI ADS RTF.INI USER.TXT UGOVOR.RTF; do
  expect_file "$home/$f" "old $f"
  expect_gone "$bin/$f"
done
expect_gone "$bin/FIRME"
expect_file "$home/Q_ZIP.INI" "$(printf '[Q_ZIP]\nFOLDER=/old/archives')"
cmp -s "$bin/Q_ZIP.INI" "$src/src/archiver/Q_ZIP.INI" || fail "the build's folder lost the archiver's template"
for f in kirav Q_ZIP.EXE XbZlib.DLL ADSNO; do expect_file "$bin/$f" "build $f"; done
for f in Q_ZIP.EXE XbZlib.DLL; do expect_file "$home/$f" "build $f"; done
expect_file "$home/ADSNO" ""
expect_gone "$home/kirav"
# A second run has nothing left to move or to report.
run_prepare "$bin" "$home"
expect_file "$tmp/out" ""
expect_file "$tmp/err" ""

# The refusal: the new folder keeps its own register, passwords and archiver settings.
bin=$tmp/keep/bin home=$tmp/keep/home
old_start "$bin"
mkdir -p "$home/FIRME/FIRMA-01/2002"
echo "new table" > "$home/FIRME/FIRMA-01/2002/DECA.DBF"
echo "new KIRAV.PWD" > "$home/KIRAV.PWD"
printf '[Q_ZIP]\nFOLDER=/new/archives\n' > "$home/Q_ZIP.INI"
run_prepare "$bin" "$home"
expect_file "$tmp/out" "scripts/run: moved from $bin to $home: TMP1, KIRAV.INI, ADS, RTF.INI, USER.TXT, UGOVOR.RTF"
expect_file "$tmp/err" "scripts/run: left in $bin because $home has its own: FIRME, KIRAV.PWD, Q_ZIP.INI"
expect_file "$home/KIRAV.PWD" "new KIRAV.PWD"
expect_file "$home/FIRME/FIRMA-01/2002/DECA.DBF" "new table"
expect_gone "$home/FIRME/FIRMA-01/2001"
expect_file "$home/Q_ZIP.INI" "$(printf '[Q_ZIP]\nFOLDER=/new/archives')"
expect_file "$bin/KIRAV.PWD" "old KIRAV.PWD"
expect_file "$bin/FIRME/FIRMA-01/2001/DECA.DBF" "table"
expect_file "$bin/Q_ZIP.INI" "$(printf '[Q_ZIP]\nFOLDER=/old/archives')"

# KIRAV_HOME naming the build's folder itself (relative, with a trailing '/'): it stays as it is.
bin=$tmp/same/build/bin
old_start "$bin"
cd "$tmp/same"
same=$(KIRAV_HOME=build/bin/ program_folder_path)
[ "$same" = "$bin" ] || fail "KIRAV_HOME=build/bin/ is '$same'"
run_prepare build/bin "$same"
cd /
expect_file "$tmp/out" ""
expect_file "$tmp/err" ""
expect_file "$bin/KIRAV.PWD" "old KIRAV.PWD"
expect_file "$bin/FIRME/FIRMA-01/2001/DECA.DBF" "table"
expect_file "$bin/Q_ZIP.EXE" "build Q_ZIP.EXE"

# Where the program folder is, from the caller's folder.
mkdir -p "$tmp/caller"
while read -r kirav_home xdg want; do
  [ "$kirav_home" = - ] && kirav_home=""
  [ "$xdg" = - ] && xdg=""
  got=$(cd "$tmp/caller" && KIRAV_HOME=$kirav_home XDG_DATA_HOME=$xdg HOME=/home/u program_folder_path)
  [ "$got" = "$want" ] || fail "KIRAV_HOME='$kirav_home' XDG_DATA_HOME='$xdg': '$got', not '$want'"
done <<EOF
data/kirav      -          $tmp/caller/data/kirav
../k            -          $tmp/k
/srv/kirav      -          /srv/kirav
-               /xdg       /xdg/kirav
-               -          /home/u/.local/share/kirav
EOF

# The display check.
while read -r display wayland platform want; do
  for v in display wayland platform; do [ "${!v}" = - ] && printf -v "$v" ''; done
  if DISPLAY=$display WAYLAND_DISPLAY=$wayland QT_QPA_PLATFORM=$platform display_available; then
    got=yes
  else
    got=no
  fi
  [ "$got" = "$want" ] || fail "DISPLAY='$display' WAYLAND_DISPLAY='$wayland' QT_QPA_PLATFORM='$platform': $got"
done <<'EOF'
-   -         -         no
:0  -         -         yes
-   wayland-0 -         yes
-   -         offscreen yes
-   -         vnc       yes
EOF
# Without any of them scripts/run stops at once, before it installs or builds anything.
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$src/scripts/run" 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "scripts/run without a display ended with $rc"
[ "$msg" = "scripts/run: KIRAV needs a graphical display (X11 or Wayland); DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set." ] ||
  fail "scripts/run without a display said: $msg"

[ "$failures" = 0 ] && echo "program folder: all passed" || echo "program folder: $failures failed"
[ "$failures" = 0 ]
