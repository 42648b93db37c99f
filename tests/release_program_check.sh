# The program of a release build: hardened as Debian builds its packages
# (full RELRO, stack protector, FORTIFY's checked functions) and linked
# against the shared libcsv, GeographicLib and C++ runtime, whose updates
# then reach it. Usage: release_program_check.sh PROGRAM
set -euo pipefail
program=$1
failed=0
fail() {
  echo "$program: $1" >&2
  failed=1
}

dynamic=$(LC_ALL=C readelf -dW "$program")
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "not linked with -z now"
LC_ALL=C readelf -lW "$program" | grep -q GNU_RELRO || fail "no RELRO segment"
symbols=$(LC_ALL=C readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq '__[a-z0-9_]+_chk\b' <<<"$symbols" || fail "no FORTIFY checked functions"
for lib in libcsv.so libGeographicLib.so libstdc++.so; do
  grep -q "(NEEDED).*\[$lib" <<<"$dynamic" || fail "$lib is not a shared library of the program"
done
exit "$failed"
