# A burst of keys over a slow link: thousands of Up and Down keys typed at
# once into a terminal whose output is read at 200 kB/s, so that handling a
# read's worth of keys takes far longer than the ESC timeout. Every key
# must be decoded whole and in order: the foreign locator steps up and down
# and ends as it began, nothing is refused, and only the final ESC ends
# the program.
source "$(dirname "$0")/lib.sh"

tool=${E2E_BURST_TERMINAL:-$(dirname "$E2E_PROGRAM")/burst_terminal}
dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$E2E_PROGRAM" "$dir/qthcalc"
E2E_APPDIR=$dir

if out=$("$tool" "$dir" "$dir/qthcalc" 2000 '\e[A\e[B' 200000); then
  [[ $out == "bells=0 exit=0" ]] || e2e_fail "after the burst: $out (expected no bell, exit 0)"
else
  e2e_fail "the program ended before the final ESC: $out"
fi
e2e_expect_cfg 7 "$(e2e_hex JN59NM) 00"

e2e_finish
