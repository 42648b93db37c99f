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

# A slow serial line: Ctrl-Right (ESC [ 1 ; 5 C), Right and "2" typed a byte
# at a time, 6 and then 20 ms apart, so that each sequence takes longer than
# the ESC timeout in all. Every byte gives the rest of its sequence the time
# again: the cursor goes to the foreign decimal longitude, then to its tens
# digit, and the 2 makes it 21.125 degrees east, the locator KN09NM; nothing
# is refused. A gap that the machine's load stretched to the timeout proves
# nothing: that run is repeated.
for gap in 6 20; do
  for try in 1 2 3; do
    rm -f "$dir/qthcalc.cfg"
    out=$("$tool" "$dir" "$dir/qthcalc" 1 '\e[1;5C\e[C2' 1000000 "$gap") ||
      e2e_fail "$gap ms apart: the program ended before the final ESC: $out"
    longest=${out##*gap=}
    ((longest < 25)) && break
  done
  [[ $out == "bells=0 exit=0 gap=$longest" ]] ||
    e2e_fail "$gap ms apart: $out (expected no bell, exit 0)"
  e2e_expect_cfg 7 "$(e2e_hex KN09NM) 00"
done

e2e_finish
