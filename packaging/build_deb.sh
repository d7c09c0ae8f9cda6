#!/bin/sh
# build_deb.sh BUILD_DIR CONTROL DEB
# Installs the built suite under /usr into BUILD_DIR/deb-root, strips its
# programs and libraries, completes CONTROL with the shared-library
# dependencies and the installed size, and writes the package DEB.
set -eu
build=$(cd "$1" && pwd)
control=$2
deb=$3
root=$build/deb-root
private=usr/lib/surveillance-suite

rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = "177ELF" ]; }

# Stripped as Debian ships them; symbolic links are left alone.
find "$root" -type f | while IFS= read -r f; do
  if is_elf "$f"; then strip --strip-unneeded --remove-section=.comment --remove-section=.note "$f"; fi
done
find "$root" -type d -exec chmod 0755 {} +

# Dependencies of the programs, the engines and libquorbit.so. The Calc
# component's own (the office's UNO libraries) come with LibreOffice, which
# the package only recommends: it is left out.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/debian"
: >"$work/debian/control"
set --
for f in "$root"/usr/bin/* "$root/$private"/*; do
  is_elf "$f" && set -- "$@" "$f"
done
depends=$(cd "$work" && dpkg-shlibdeps -O --ignore-missing-info "$@" 2>"$work/shlibdeps.log" ||
  { cat "$work/shlibdeps.log" >&2; exit 1; })
depends=${depends#shlibs:Depends=}
[ -n "$depends" ] || { echo "build_deb.sh: no dependencies found" >&2; exit 1; }

size=$(du -sk --apparent-size "$root" | cut -f1)
mkdir -p "$root/DEBIAN"
awk -v depends="$depends" -v size="$size" '
  /^Description:/ { print "Installed-Size: " size; print "Depends: " depends }
  { print }' "$control" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
