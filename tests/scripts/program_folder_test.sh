#!/usr/bin/env bash
# scripts/run's program folder, without a display or a build: what an earlier start in the
# build's folder left moves with the register (passwords above all), nothing of the new folder
# is overwritten and the refusal is said, a register's files never join another register, a
# link still reaches its place after the move and a link to nothing stays, the build's folder as
# KIRAV_HOME works, a relative KIRAV_HOME is the caller's, and a Qt platform passes the display
# check.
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

# The refusal: the new folder keeps its own register, passwords and archiver settings, and
# gets none of the old register's files; only the machine's word processor setting moves.
bin=$tmp/keep/bin home=$tmp/keep/home
old_start "$bin"
mkdir -p "$home/FIRME/FIRMA-01/2002"
echo "new table" > "$home/FIRME/FIRMA-01/2002/DECA.DBF"
echo "new KIRAV.PWD" > "$home/KIRAV.PWD"
printf '[Q_ZIP]\nFOLDER=/new/archives\n' > "$home/Q_ZIP.INI"
run_prepare "$bin" "$home"
expect_file "$tmp/out" "scripts/run: moved from $bin to $home: RTF.INI"
expect_file "$tmp/err" "$(printf '%s\n' \
  "scripts/run: left in $bin because $home has its own: Q_ZIP.INI" \
  "scripts/run: left in $bin because $home has its own register: FIRME, TMP1, KIRAV.PWD, KIRAV.INI, ADS, USER.TXT, UGOVOR.RTF")"
for f in KIRAV.INI ADS USER.TXT UGOVOR.RTF; do
  expect_file "$bin/$f" "old $f"
  expect_gone "$home/$f"
done
expect_file "$bin/TMP1/IZVOD.txt" "statement"
expect_gone "$home/TMP1"
expect_file "$home/KIRAV.PWD" "new KIRAV.PWD"
expect_file "$home/FIRME/FIRMA-01/2002/DECA.DBF" "new table"
expect_gone "$home/FIRME/FIRMA-01/2001"
expect_file "$home/Q_ZIP.INI" "$(printf '[Q_ZIP]\nFOLDER=/new/archives')"
expect_file "$bin/KIRAV.PWD" "old KIRAV.PWD"
expect_file "$bin/FIRME/FIRMA-01/2001/DECA.DBF" "table"
expect_file "$bin/Q_ZIP.INI" "$(printf '[Q_ZIP]\nFOLDER=/old/archives')"

# Which of the old start's names move, case by case. The new folder is two levels down, as
# ~/.local/share/kirav is, so a relative link moved as it is would reach nothing. In the old
# start's folder "NAME~" is a relative link to ../data/NAME and "NAME@" one to nothing; the
# folders FIRME and TMP1 hold a file "mark". A register left behind is named with the reason:
# the new folder's register, else the old one being a link to nothing.
content() { if [ -d "$1" ]; then cat "$1/mark"; else cat "$1"; fi; }
make_named() {  # folder, word, name
  if [ "$3" = FIRME ] || [ "$3" = TMP1 ]; then mkdir -p "$1/$3" && echo "$2 $3" > "$1/$3/mark"
  else mkdir -p "$1" && echo "$2 $3" > "$1/$3"; fi
}
in_list() { [[ ",$2," == *",$1,"* ]]; }
while IFS='|' read -r case home_names bin_names want_moved want_own want_register want_nothing; do
  rm -rf "$tmp/t"
  bin=$tmp/t/bin home=$tmp/t/share/kirav
  mkdir -p "$bin" "$home"
  for f in Q_ZIP.EXE XbZlib.DLL; do echo "build $f" > "$bin/$f"; done
  cp "$src/src/archiver/Q_ZIP.INI" "$bin/Q_ZIP.INI"
  for name in ${home_names//,/ }; do make_named "$home" home "$name"; done
  for entry in ${bin_names//,/ }; do
    name=${entry%[~@]}
    case $entry in
      *~) make_named "$tmp/t/data" bin "$name" && ln -s "../data/$name" "$bin/$name" ;;
      *@) ln -s "../gone/$name" "$bin/$name" ;;
      *) make_named "$bin" bin "$name" ;;
    esac
  done
  reason="$home has its own register"
  in_list FIRME@ "$bin_names" && ! in_list FIRME "$home_names" && reason="its FIRME is a link to nothing"
  run_prepare "$bin" "$home"
  want_err=""
  [ "$want_own" = - ] || want_err+="scripts/run: left in $bin because $home has its own: ${want_own//,/, }"$'\n'
  [ "$want_register" = - ] || want_err+="scripts/run: left in $bin because $reason: ${want_register//,/, }"$'\n'
  [ "$want_nothing" = - ] || want_err+="scripts/run: left in $bin because these are links to nothing: ${want_nothing//,/, }"
  [ "$want_moved" = - ] && want_out="" || want_out="scripts/run: moved from $bin to $home: ${want_moved//,/, }"
  [ "$(cat "$tmp/out")" = "$want_out" ] || fail "$case: said '$(cat "$tmp/out")', not '$want_out'"
  [ "$(cat "$tmp/err")" = "${want_err%$'\n'}" ] || fail "$case: said '$(cat "$tmp/err")', not '${want_err%$'\n'}'"
  for name in ${home_names//,/ }; do
    [ "$(content "$home/$name")" = "home $name" ] || fail "$case: $home/$name was overwritten"
  done
  for entry in ${bin_names//,/ }; do
    name=${entry%[~@]}
    if in_list "$name" "$want_moved"; then
      [ ! -e "$bin/$name" ] && [ ! -L "$bin/$name" ] || fail "$case: $bin/$name is still there"
      [ "$(content "$home/$name" 2>&1)" = "bin $name" ] || fail "$case: $home/$name does not hold the old $name"
    else
      [ -L "$bin/$name" ] || [ "$(content "$bin/$name" 2>&1)" = "bin $name" ] || fail "$case: $bin/$name is lost"
      in_list "$name" "$home_names" || { [ ! -e "$home/$name" ] && [ ! -L "$home/$name" ]; } ||
        fail "$case: $home/$name should not be there"
    fi
  done
  # After a clean build, a moved link still reaches its place.
  rm -rf "$bin"
  for entry in ${bin_names//,/ }; do
    name=${entry%\~}
    [ "$name" != "$entry" ] && in_list "$name" "$want_moved" || continue
    [ "$home/$name" -ef "$tmp/t/data/$name" ] || fail "$case: $home/$name does not reach $tmp/t/data/$name"
  done
done <<'EOF'
new folder|-|FIRME,TMP1,KIRAV.PWD,ADS|FIRME,TMP1,KIRAV.PWD,ADS|-|-|-
register here|FIRME|FIRME,TMP1,KIRAV.PWD,KIRAV.INI,ADS|-|-|FIRME,TMP1,KIRAV.PWD,KIRAV.INI,ADS|-
loose files, register here|FIRME|KIRAV.PWD,KIRAV.INI,ADS,USER.TXT|-|-|KIRAV.PWD,KIRAV.INI,ADS,USER.TXT|-
passwords here|KIRAV.PWD|FIRME,KIRAV.PWD,UGOVOR.RTF|-|-|FIRME,KIRAV.PWD,UGOVOR.RTF|-
server marker here|ADS|FIRME,KIRAV.INI|-|-|FIRME,KIRAV.INI|-
loose files, new folder|-|KIRAV.INI,ADS|KIRAV.INI,ADS|-|-|-
notes here only|USER.TXT|FIRME,KIRAV.PWD,USER.TXT|FIRME,KIRAV.PWD|USER.TXT|-|-
machine files, register here|FIRME,TMP1|RTF.INI,FRsyst.DLL,ads.ini|RTF.INI,FRsyst.DLL,ads.ini|-|-|-
relative links|-|FIRME~,KIRAV.PWD,RTF.INI~|FIRME,KIRAV.PWD,RTF.INI|-|-|-
register a link to nothing|-|FIRME@,TMP1,KIRAV.PWD,RTF.INI|RTF.INI|-|FIRME,TMP1,KIRAV.PWD|-
links to nothing|-|FIRME,KIRAV.PWD@,RTF.INI@|FIRME|-|-|KIRAV.PWD,RTF.INI
relative link, register here|FIRME|FIRME~,KIRAV.PWD|-|-|FIRME,KIRAV.PWD|-
EOF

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
