#!/bin/sh
# The extension installs into any Linux LibreOffice: every shared object in
# the .oxt needs (readelf -d NEEDED) only the C/C++ run-time, the office's UNO
# libraries and shared objects the .oxt holds itself; libquorbit.so finds the
# latter in its own folder.
# Usage: oxt_needs_test.sh <quorbit.oxt>
set -eu
oxt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$oxt" "$dir"

shipped=$(cd "$dir" && find . -name '*.so*' -type f | sed 's|.*/||')
[ -n "$shipped" ] || { echo "FAIL: no shared objects in $oxt" >&2; exit 1; }
echo "shipped: $(echo $shipped)"
status=0
for so in $(cd "$dir" && find . -name '*.so*' -type f); do
  for need in $(readelf -d "$dir/$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    case $need in
      libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*.so.* | libpthread.so.* | libdl.so.* | \
        librt.so.* | libuno_*) continue ;;
    esac
    echo "$shipped" | grep -qxF "$need" && continue
    echo "FAIL: $so needs $need, neither the run-time, nor UNO, nor in the extension" >&2
    status=1
  done
done
readelf -d "$dir/libquorbit.so" | grep -q 'R.*PATH.*\[\$ORIGIN\]' ||
  { echo "FAIL: libquorbit.so does not look for libraries in its own folder" >&2; status=1; }
exit $status
