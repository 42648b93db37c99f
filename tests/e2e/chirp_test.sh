# A handheld programmed from a search: a repeater list taken in with
# --import, the stations within 50 km written with --format chirp, and the
# file loaded by CHIRP's own generic CSV driver (Debian's chirp package,
# which scripts/test.sh installs), memory by memory against the list.
source "$(dirname "$0")/lib.sh"

here=$(cd "$(dirname "$0")" && pwd)
# Debian's Python: the one the chirp package installs its modules for;
# in UTF-8 whatever the locale, as CHIRP's own files are.
python=/usr/bin/python3
export PYTHONUTF8=1
"$python" -c "import chirp.drivers.generic_csv" 2>/dev/null ||
  { echo "CHIRP cannot be imported: scripts/deps.sh chirp installs it" >&2; exit 1; }

dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$E2E_PROGRAM" "$dir/qthcalc"
cd "$dir"

# Around the own locator JO61QM of the start settings: 10 m, 6 m, 2 m,
# 70 cm and 23 cm, a 9.4 MHz and a 10 MHz shift, a 28 MHz shift (split),
# a cross-band split, simplex, and the modes C4FM, D-STAR, DMR and NFM;
# Munich lies beyond 50 km.
cat >list.csv <<'CSV'
Name;Call;Locator;Latitude;Longitude;Frequency;Duplex;Offset;Mode
Riesa Wasserturm;QQ0RIE;JO61PH;;;145.6875;-;0.6;FM
Großenhain;QQ0GRH;JO61SG;;;438.700;-;7.6;C4FM
Meißen Burgberg;QQ0MEI;;51.1634;13.4737;438.650;-;7.6;D-STAR
Oschatz Collm;QQ0OSZ;JO61MH;;;439.5625;-;9.4;DMR
Torgau;QQ0TOR;JO61MN;;;1298.250;-;28;FM
Elsterwerda;QQ0ELW;JO61SL;;;29.680;-;0.1;FM
Finsterwalde;QQ0FIN;JO61UP;;;144.800;;;NFM
Luckau;QQ0LUC;JO61UU;;;145.650;split;435.050;FM
Senftenberg;QQ0SFB;JO71AM;;;51.850;-;0.6;FM
Döbeln;QQ0DOE;JO61NC;;;438.825;+;10;FM
München;QQ0MUC;JN58TD;;;145.700;-;0.6;FM
CSV
./qthcalc --import list.csv >/dev/null || e2e_fail "import failed"

# The calls nearest first, as the CSV output of the same search has them.
near_calls() {  # near_calls ARGS...
  ./qthcalc "$@" --format csv | "$python" -c '
import csv, sys
print(" ".join(r["call"] for r in csv.DictReader(sys.stdin)))'
}
read -ra calls <<<"$(near_calls --near 50)"
((${#calls[@]} == 10)) || e2e_fail "expected 10 stations within 50 km, got ${calls[*]}"
[[ " ${calls[*]} " == *" QQ0MUC "* ]] && e2e_fail "Munich within 50 km"

load() {  # load FILE FIRST CALLS...
  "$python" "$here/chirp_load.py" list.csv "$@"
}
./qthcalc --near 50 --format chirp >near.csv || e2e_fail "--format chirp failed"
load near.csv 1 "${calls[@]}" || e2e_fail "CHIRP's memories differ from the list"

# The three nearest from memory 100 on.
./qthcalc --near 50 --limit 3 --first 100 --format chirp >three.csv || e2e_fail "--limit failed"
load three.csv 100 "${calls[@]:0:3}" || e2e_fail "CHIRP's memories from 100 differ"

e2e_finish
