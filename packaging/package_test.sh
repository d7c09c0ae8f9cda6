#!/bin/sh
# package_test.sh DEB KORVEX_GUI_TESTS
# The Debian package from outside: its file list and fields, its desktop
# entries, lintian, Quorbit's demo workbook, and the suite unpacked into an
# empty root: engines on the user guide's examples, Korvex's windows finding
# their engines and help page from there (KORVEX_GUI_TESTS copied beside the
# installed programs) and the installed Korvex starting. Exit 77 (skipped) while the package is not built.
set -eu
deb=$1
gui_tests=$2
if [ ! -f "$deb" ]; then
  echo "no package $deb (make package builds it)"
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
private=usr/lib/surveillance-suite
extension=usr/lib/libreoffice/share/extensions/quorbit

# ---- file list ----------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$root/list"
for path in usr/bin/quintara usr/bin/korvex usr/bin/glimmora \
  $private/tovrel4 $private/tovrel4a $private/mastik1 $private/mastik1a $private/wendo1 $private/kiv2 \
  $private/QKV2 $private/ZWG2 $private/libquorbit.so \
  usr/share/surveillance-suite/help/Quintara.html usr/share/surveillance-suite/help/Korvex.html \
  usr/share/surveillance-suite/help/Glimmora.html usr/share/surveillance-suite/help/help.css \
  usr/share/applications/quintara.desktop usr/share/applications/korvex.desktop \
  usr/share/applications/glimmora.desktop usr/share/icons/hicolor/scalable/apps/korvex.svg \
  usr/share/man/man1/korvex.1.gz $extension/META-INF/manifest.xml $extension/description.xml $extension/libquorbit_calc.so \
  $extension/libquorbit.so $extension/libmuparser.so.2 $extension/quorbit.rdb \
  usr/share/doc/surveillance-suite/copyright usr/share/doc/surveillance-suite/changelog.gz \
  usr/share/doc/surveillance-suite/user-guide.md.gz \
  usr/share/doc/surveillance-suite/examples/quorbit-demo.ods; do
  grep -qx "\./$path" "$root/list" || fail "the package holds no /$path"
done

# ---- fields -------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libqt6widgets6 libstdc++6; do
  echo "$depends" | grep -q "\b$package\b" || fail "Depends names no $package"
done
echo "$depends" | grep -q "libuno\|libreoffice" && fail "LibreOffice is a dependency, not a recommendation"
dpkg-deb -f "$deb" Recommends | grep -q "libreoffice-calc" || fail "libreoffice-calc is not recommended"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"

# ---- desktop entries and lintian -------------------------------------------------
dpkg -x "$deb" "$root/fs"
for entry in "$root"/fs/usr/share/applications/*.desktop; do
  desktop-file-validate --no-hints "$entry" || fail "desktop-file-validate: $entry"
done
lintian --fail-on error "$deb" || fail "lintian reports errors"

# The demo workbook is the one the user guide describes: a workbook with Quorbit's formulas.
python3 -c 'import sys, zipfile
sys.exit(b"ORG.QUORBIT.QUORBITADDIN" not in zipfile.ZipFile(sys.argv[1]).read("content.xml"))' \
  "$root/fs/usr/share/doc/surveillance-suite/examples/quorbit-demo.ods" ||
  fail "the installed demo workbook holds no Quorbit formula"

# ---- engines, from the unpacked root ---------------------------------------------
[ -L "$root/fs/$extension/libquorbit.so" ] && fail "the extension's libquorbit.so is a link, not its own build"
readelf -d "$root/fs/$extension/libquorbit.so" | grep -q "NEEDED.*libQt6Widgets" &&
  fail "the extension's libquorbit.so needs Qt Widgets"
mkdir "$root/work"
cd "$root/work"
printf ' .95     0     .8     .9    0    0    0     0\r\n' >ZWGinput.txt
"$root/fs/$private/ZWG2"
grep -q "42.573197408332 *5.619245380163" ZWGoput.txt || fail "ZWG2 wrote: $(cat ZWGoput.txt)"
printf ' 0     0\r\n 1.1366     14.5219\r\n 42.5732     5.6192\r\n 212.1178     3.1325\r\n 200     60     1     .05     .95     0\r\n' \
  >bhinput.txt
"$root/fs/$private/kiv2"
grep -q "0.92705  0.00232  0.02111  0.07171" bhoutput.txt || fail "kiv2 wrote: $(cat bhoutput.txt)"

# ---- Korvex, from the unpacked root ---------------------------------------------
# Its windows with the real engines and the help window, run by the window
# tests from the programs' folder: nothing of the build is beside them.
cp "$gui_tests" "$root/fs/usr/bin/korvex_gui_tests"
"$root/fs/usr/bin/korvex_gui_tests" \
  --gtest_filter='EndToEnd.SetPriorsWithZwg2:EndToEnd.HerdPosteriorWithKiv2:KorvexHelpWindow.*' >"$root/gui.log" 2>&1 ||
  { cat "$root/gui.log"; fail "Korvex's windows failed from the installed layout"; }
cat "$root/gui.log"
grep -q "SKIPPED" "$root/gui.log" && fail "Korvex did not find its engines in the installed layout"
# The installed program itself starts and keeps running until stopped.
rc=0
timeout 3 "$root/fs/usr/bin/korvex" || rc=$?
[ "$rc" -eq 124 ] || fail "the installed korvex ended with status $rc"
echo "package ok"
