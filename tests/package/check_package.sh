#!/usr/bin/env bash
# The Debian package, unpacked into an empty root: every file in its place,
# the desktop files valid, the library dependencies computed and present,
# and the installed programs working from there (the station finds the
# `orq` installed beside it for its demo board).
#   check_package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
src=$2
version=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/orq-station_"$version"_*.deb)
dpkg-deb -x "$deb" "$work/root"
R=$work/root
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB"

for f in usr/bin/orq usr/bin/orq-link usr/bin/orq-station usr/bin/orq-cam usr/bin/orq-gc \
         usr/share/applications/example.orq.station.desktop \
         usr/share/icons/hicolor/scalable/apps/example.orq.station.svg \
         usr/share/icons/hicolor/16x16/apps/example.orq.station.png \
         usr/share/icons/hicolor/48x48/apps/example.orq.station.png \
         usr/share/icons/hicolor/256x256/apps/example.orq.station.png \
         usr/share/metainfo/example.orq.station.metainfo.xml \
         usr/lib/udev/rules.d/70-orq-station.rules \
         usr/share/bash-completion/completions/orq \
         usr/share/doc/orq-station/copyright usr/share/doc/orq-station/changelog.gz \
         usr/share/man/man1/orq.1.gz usr/share/man/man1/orq-link.1.gz usr/share/man/man1/orq-station.1.gz \
         usr/share/man/man1/orq-cam.1.gz usr/share/man/man1/orq-gc.1.gz; do
  [ -s "$R/$f" ] || fail "the package has no $f"
done
# Nothing of the build's own (tools, tests, benchmarks) is carried.
extra=$(cd "$R/usr/bin" && ls | grep -v -x -e orq -e orq-link -e orq-station -e orq-cam -e orq-gc || true)
[ -z "$extra" ] || fail "unexpected programs: $extra"

# Debian's own checker: no error, no warning, no note, pedantic ones
# included (an override would need a written reason beside it).
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$work/lintian.log"; fail "lintian"; }
# Each manual page is its program's own --help.
zcat "$R/usr/share/man/man1/orq-gc.1.gz" | grep -q -F -- '\-\-wait' || fail "orq-gc's manual page lacks --wait"

deps=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6svg6 libqt6serialport6 libhidapi-hidraw0 libsdl2 qt6-qpa-plugins qml6-module-quick3d \
         qt6-translations-l10n libelf1 libfftw3-double3; do
  grep -q "$d" <<<"$deps" || fail "Depends lacks $d: $deps"
done
for b in "$R"/usr/bin/*; do
  if ldd "$b" | grep -q "not found"; then fail "$b: $(ldd "$b" | grep 'not found')"; fi
done

desktop-file-validate "$R/usr/share/applications/example.orq.station.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$R/usr/share/metainfo/example.orq.station.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "metainfo"; }
grep -q '^Exec=orq-station$' "$R/usr/share/applications/example.orq.station.desktop" || fail "Exec"
grep -q '^Icon=example.orq.station$' "$R/usr/share/applications/example.orq.station.desktop" || fail "Icon"

# The command-line tool, from the package.
"$R/usr/bin/orq" --help | grep -q '^usage: orq <command>' || fail "orq --help"
[ "$("$R/usr/bin/orq" --version)" = "orq $version" ] || fail "orq --version"
# The link commands run in orq-link, found beside orq.
"$R/usr/bin/orq" pid read --port /dev/null 2>"$work/pid.err" && fail "orq pid read on /dev/null succeeded"
grep -q 'is not a serial device' "$work/pid.err" || fail "orq pid through orq-link: $(cat "$work/pid.err")"
[ "$("$R/usr/bin/orq-station" --version)" = "orq-station $version" ] || fail "orq-station --version"
env -u DISPLAY "$R/usr/bin/orq-station" --help | grep -q '^usage: orq-station' || fail "orq-station --help"
"$R/usr/bin/orq" decode "$src/resources/samples/sim-capture.bin" >"$work/decode.txt"
grep -q '"frames":1728,"bad_bytes":0,"sum_errors":0' "$work/decode.txt" ||
  fail "orq decode of the sample capture: $(cut -c1-120 "$work/decode.txt")"

# Shell completion of the installed tool.
words=$(bash -c "source '$R/usr/share/bash-completion/completions/orq'; COMP_WORDS=(orq de); COMP_CWORD=1; _orq; echo \"\${COMPREPLY[*]}\"")
[ "$words" = "decode" ] || fail "completion of 'orq de': '$words'"
for c in decode csv sim tune logs flash pid mavlink; do
  opts=$(bash -c "source '$R/usr/share/bash-completion/completions/orq'; COMP_WORDS=(orq $c x --); COMP_CWORD=3; _orq; echo \"\${COMPREPLY[*]}\"")
  for o in $("$R/usr/bin/orq" $c --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
    grep -qw -- "$o" <<<"$opts" || fail "completion of 'orq $c' lacks $o"
  done
done

# The window under a real X server, with the demo board: the simulator that
# runs is the installed one.
export ORQ_DATA_DIR=$work/data ORQ_LANGUAGE=zh
unset QT_QPA_PLATFORM ORQ_BIN
xvfb-run -a -s "-screen 0 1280x800x24" "$R/usr/bin/orq-station" -fast --demo --screenshot "$work/shot.png" --after 3000 \
  >"$work/station.log" 2>&1 &
found=""
for _ in $(seq 1 40); do
  sleep 0.25
  if pgrep -f "^$R/usr/bin/orq sim --pty" >/dev/null; then found=1; break; fi
done
wait %1 || { cat "$work/station.log"; fail "orq-station from the package"; }
[ -n "$found" ] || fail "the demo board was not the installed orq"
head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || fail "screenshot"

# The language follows the system's: a page is found by the caption its tab
# shows, so "Flight status" exists in an English session and not in a
# Chinese one.
unset ORQ_LANGUAGE LANGUAGE LC_ALL LC_MESSAGES
english() {
  LANG=$1 ORQ_DATA_DIR=$work/lang-$1 xvfb-run -a -s "-screen 0 1280x800x24" "$R/usr/bin/orq-station" -fast \
    --page "Flight status" --screenshot "$work/lang.png" --after 500 >"$work/lang.log" 2>&1
}
english en_US.UTF-8 || { cat "$work/lang.log"; fail "an English system does not get English"; }
if english zh_CN.UTF-8; then fail "a Chinese system gets English"; fi
grep -q 'no page "Flight status"' "$work/lang.log" || { cat "$work/lang.log"; fail "the Chinese session"; }
echo "package ok"
