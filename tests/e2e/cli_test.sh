# The command line as scripts use it: output through a pipe, CSV that
# parses as CSV and JSON as JSON with stable keys, no control sequence in
# any output, WGS84 figures that agree with GeographicLib's GeodSolve, a
# text output in the locale's character set, and a configuration that no
# command changes.
source "$(dirname "$0")/lib.sh"

data=$(cd "$(dirname "$0")/../../data" && pwd)
dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$E2E_PROGRAM" "$dir/qthcalc"
cp "$data/relais.dat" "$data/digi.dat" "$data/kanal.txt" "$dir"
cd "$dir"

# A configuration saved by the full screen, with another own locator.
e2e_start "$dir"
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys C-Up
e2e_keys -l jo62qm
e2e_wait_for "Eigener Locator: JO62QM"
e2e_keys Escape
e2e_wait_exit >/dev/null
e2e_end_session
before=$(od -An -tx1 qthcalc.cfg)
stamp=$(stat -c %Y.%y qthcalc.cfg)
sleep 1.1  # a write would show in the modification time

check_csv() {  # check_csv KEYS...: stdin is CSV with exactly this header
  python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin.read().splitlines()))
want = sys.argv[1:]
assert rows and rows[0] == want, (rows[:1], want)
assert all(len(r) == len(want) for r in rows), "a row with another number of fields"
assert len(rows) > 1, "no data rows"
' "$@"
}
check_json() {  # check_json KEYS...: stdin is a JSON array of objects with these keys
  python3 -c '
import json, sys
items = json.load(sys.stdin)
want = sys.argv[1:]
assert isinstance(items, list) and items, "not a non-empty array"
assert all(list(i.keys()) == want for i in items), list(items[0].keys())
' "$@"
}
pair_keys=(from to from_lat from_lon to_lat to_lon distance_km distance_nm long_path_km
  heading_own_deg heading_foreign_deg long_path_heading_own_deg long_path_heading_foreign_deg note
  note_code)
station_keys=(distance_km heading_own_deg locator place call channel rx_mhz tx_mhz record)

./qthcalc --format csv JN59NM | check_csv "${pair_keys[@]}" || e2e_fail "pair CSV"
./qthcalc --format json FN31PR | check_json "${pair_keys[@]}" || e2e_fail "pair JSON"
printf 'JO61QM JN59NM\nJO61QM,FN31PR\n51.5,13.3 50.1,8.6\n' | ./qthcalc --pairs --format csv |
  check_csv line "${pair_keys[@]}" rest || e2e_fail "pairs CSV"
printf 'JO61QM JN59NM DL1ABC\nJO61QM JO61QM\n' | ./qthcalc --pairs --format json |
  check_json line "${pair_keys[@]}" rest || e2e_fail "pairs JSON"
./qthcalc --near 100 --format csv | check_csv "${station_keys[@]}" || e2e_fail "near CSV"
./qthcalc --find dresden --format json | check_json "${station_keys[@]}" || e2e_fail "find JSON"
./qthcalc --near 80 --wgs84 --format json |
  check_json "${station_keys[@]}" wgs84_distance_km wgs84_heading_own_deg || e2e_fail "near WGS84 JSON"

# Nothing for a terminal's controls in any output, CP437 texts included.
out=$( (./qthcalc JN59NM; ./qthcalc --near 250; ./qthcalc --find e --format csv;
  ./qthcalc --help) | od -An -c)
grep -q '033' <<<"$out" && e2e_fail "an escape byte in the output"

# WGS84 against GeodSolve -i (to 1 mm and 1e-6 degrees) on five pairs, at
# the centres of the locators as the output gives them (to 1e-7 degrees).
wgs84_row() {  # wgs84_row POS POS: the positions and the WGS84 figures
  ./qthcalc --wgs84 --format csv -- "$1" "$2" | python3 -c '
import csv, sys
r = list(csv.DictReader(sys.stdin))[0]
print(r["from_lat"], r["from_lon"], r["to_lat"], r["to_lon"],
      r["wgs84_distance_km"], r["wgs84_heading_own_deg"], r["wgs84_heading_foreign_deg"])'
}
for pair in "JO61QM JN59NM" "JO61QM FN31PR" "RO95XA AO05AA" "JO61QM BE48VL" "IO91WM KG44DC"; do
  read -r a b <<<"$pair"
  read -r lat1 lon1 lat2 lon2 _ <<<"$(wgs84_row "$a" "$b")"
  read -r lat1 lon1 lat2 lon2 km own back <<<"$(wgs84_row "$lat1,$lon1" "$lat2,$lon2")"
  read -r azi1 azi2 s12 < <(echo "$lat1 $lon1 $lat2 $lon2" | GeodSolve -i -p 9)
  python3 -c '
import sys
km, own, back, azi1, azi2, s12 = map(float, sys.argv[1:])
norm = lambda a: a % 360
assert abs(km * 1000 - s12) < 1e-3, (km * 1000, s12)
d = lambda x, y: min(abs(norm(x) - norm(y)), 360 - abs(norm(x) - norm(y)))
assert d(own, azi1) < 1e-6, (own, azi1)
assert d(back, azi2 + 180) < 1e-6, (back, azi2 + 180)
' "$km" "$own" "$back" "$azi1" "$azi2" "$s12" || e2e_fail "WGS84 differs from GeodSolve for $pair"
done

# Text in the locale's character set: ASCII in the C locale.
LC_ALL=C ./qthcalc --version | grep -q "Gew.*hrleistung" || e2e_fail "no version text in the C locale"
LC_ALL=C ./qthcalc --version | LC_ALL=C grep -q '[^[:print:][:space:]]' &&
  e2e_fail "bytes beyond ASCII in the C locale"

# A failed write ends a command at once, with a message and exit status 1
# (SIGPIPE ignored too); a read error of the standard input is a failure.
for case in "pipe" "closed" "full" "stdin"; do
  set +e
  case $case in
    pipe) yes 'JO61QM JN59NM' | (trap '' PIPE; exec timeout 20 ./qthcalc --pairs 2>"$E2E_DIR/err") |
      head -3 >/dev/null
      rc=${PIPESTATUS[1]} ;;
    closed) ./qthcalc JN59NM >&- 2>"$E2E_DIR/err"; rc=$? ;;
    full) ./qthcalc --near 100 --format json >/dev/full 2>"$E2E_DIR/err"; rc=$? ;;
    stdin) ./qthcalc --pairs --format csv </ >/dev/null 2>"$E2E_DIR/err"; rc=$? ;;
  esac
  set -e
  want="Schreibfehler"
  [[ $case == stdin ]] && want="Standardeingabe: Lesefehler: "
  [[ $rc == 1 ]] || e2e_fail "$case: exit status $rc, not 1"
  grep -q "$want" "$E2E_DIR/err" || e2e_fail "$case: no message: $(cat "$E2E_DIR/err")"
done

# The own locator from the configuration, and no command changed it. (The
# message in UTF-8 whatever the caller's locale: unset, it would be ASCII.)
[[ $(LC_ALL=C.UTF-8 ./qthcalc JO62QM) == "Gleiche Locators nicht möglich!!" ]] ||
  e2e_fail "own locator not read"
[[ $(od -An -tx1 qthcalc.cfg) == "$before" ]] || e2e_fail "qthcalc.cfg changed"
[[ $(stat -c %Y.%y qthcalc.cfg) == "$stamp" ]] || e2e_fail "qthcalc.cfg was written"

e2e_finish
