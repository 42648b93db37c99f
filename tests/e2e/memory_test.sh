# Memory stays flat where the input is large: the peak resident size of the
# real program over generated files, against a limit far below what holding
# the input (or a record per station found) would take.
source "$(dirname "$0")/lib.sh"

dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$E2E_PROGRAM" "$dir/qthcalc"
cp "$(dirname "$0")/../../data/kanal.txt" "$dir"
cd "$dir"

# peak_kb OUT IN ARGS...: runs qthcalc with stdin from IN and stdout to OUT,
# prints its peak resident size in kB, then its exit status.
peak_kb() {
  python3 -c '
import resource, subprocess, sys
out, src, args = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(src, "rb") as i, open(out, "wb") as o:
    rc = subprocess.run(["./qthcalc"] + args, stdin=i, stdout=o, stderr=subprocess.DEVNULL).returncode
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, rc)
' "$@"
}

# A list whose 300000 stations all lie within 250 km of the own locator
# (the square JO61), 22 MB.
python3 -c '
import random, sys
random.seed(5)
out = sys.stdout.buffer
out.write(b"Loc    QTH                          Call      Kanal  Art Mod Verant Dis S TX:\r\n")
for i in range(300000):
    loc = "JO61" + random.choice("ABCDEFGHIJKLMNOPQRSTUVWX") + random.choice("ABCDEFGHIJKLMNOPQRSTUVWX")
    rec = (loc + " Musterstadt " + str(i)).ljust(46) + "RV48   RPT FM  QX0AA  S01 A"
    out.write(rec.ljust(73).encode() + b"\r\n")
' >relais.dat

# Every station found, nearest first and in file order: a few dozen bytes a
# station, not its record and its row (held so, they took over 100 MB).
read -r kb rc < <(peak_kb near.csv /dev/null --near 250 --format csv)
((rc == 0)) || e2e_fail "--near exited with $rc"
(($(wc -l <near.csv) == 300001)) || e2e_fail "--near printed $(wc -l <near.csv) lines"
((kb < 40000)) || e2e_fail "--near over 300000 stations took $kb kB"
python3 -c '
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
d = [float(r["distance_km"]) for r in rows]
assert d == sorted(d), "not nearest first"
' near.csv || e2e_fail "--near not sorted"
read -r kb rc < <(peak_kb find.txt /dev/null --find musterstadt)
((rc == 0)) || e2e_fail "--find exited with $rc"
(($(wc -l <find.txt) == 300001)) || e2e_fail "--find printed $(wc -l <find.txt) lines"
((kb < 40000)) || e2e_fail "--find over 300000 stations took $kb kB"
[[ $(sed -n 2p find.txt) == *"Musterstadt 0 "* && $(tail -n 1 find.txt) == *"Musterstadt 299999 "* ]] ||
  e2e_fail "--find not in file order"

e2e_finish
