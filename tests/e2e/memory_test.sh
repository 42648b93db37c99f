# Memory stays flat where the input is large: the peak resident size of the
# real program over generated files, against a limit far below what holding
# the input (or a record per station found) would take.
source "$(dirname "$0")/lib.sh"

dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$E2E_PROGRAM" "$dir/qthcalc"
cp "$(dirname "$0")/../../data/kanal.txt" "$dir"
cd "$dir"
mkdir big

# peak_kb OUT IN ARGS...: runs qthcalc with stdin from IN, stdout to OUT and
# stderr to OUT.err, prints its peak resident size in kB, then its exit
# status. Messages are in UTF-8.
peak_kb() {
  python3 -c '
import os, resource, subprocess, sys
out, src, args = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(src, "rb") as i, open(out, "wb") as o, open(out + ".err", "wb") as e:
    rc = subprocess.run(["./qthcalc"] + args, stdin=i, stdout=o, stderr=e,
                        env=dict(os.environ, LC_ALL="C.UTF-8")).returncode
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

# --check and --fix over a list of 40 MB whose every line ends in LF alone:
# read in windows, each line's fault told, the copy written piece by piece
# and the changes held in a file until it is in place (read whole, the
# list, its lines and their messages took 120 MB and 230 MB).
python3 -c '
import sys
out = sys.stdout.buffer
out.write(b"Loc    QTH                          Call      Kanal  Art Mod Verant Dis S TX:\r\n")
for i in range(540000):
    rec = ("JO61" + "ABCDEFGH"[i % 8] + "X Musterstadt " + str(i)).ljust(46) + "RV48   RPT FM  QX0AA  S01 A"
    out.write(rec.ljust(73).encode() + b"\n")
' >big/relais.dat
cp kanal.txt big/
read -r kb rc < <(peak_kb check.txt /dev/null --check big/relais.dat)
((rc == 1)) || e2e_fail "--check exited with $rc"
(($(grep -c "LF ohne CR" check.txt) == 540000)) || e2e_fail "--check told $(grep -c "LF ohne CR" check.txt) faults"
[[ $(tail -n 1 check.txt) == "big/relais.dat:540001: Zeilenende LF ohne CR" ]] ||
  e2e_fail "--check ended with: $(tail -n 1 check.txt)"
((kb < 30000)) || e2e_fail "--check of 40 MB took $kb kB"
read -r kb rc < <(peak_kb fix.txt /dev/null --check --fix big/relais.dat)
((rc == 1)) || e2e_fail "--fix exited with $rc"
(($(grep -c "^big/relais.dat.neu:[0-9]*: CR vor LF" fix.txt) == 540000)) || e2e_fail "--fix told $(grep -c "CR vor LF" fix.txt) changes"
[[ $(tail -n 1 fix.txt) == "big/relais.dat.neu: berichtigte Kopie geschrieben" ]] || e2e_fail "--fix ended with: $(tail -n 1 fix.txt)"
((kb < 30000)) || e2e_fail "--fix of 40 MB took $kb kB"
(($(stat -c %s big/relais.dat.neu) == $(stat -c %s big/relais.dat) + 540000)) ||
  e2e_fail "the copy has $(stat -c %s big/relais.dat.neu) bytes"
read -r kb rc < <(peak_kb copy.txt /dev/null --check big/relais.dat.neu)
((rc == 0)) || e2e_fail "the copy fails the check: $(head -n 3 copy.txt)"
rm -r big

# --pairs over 400000 lines of positions that are all new: what the workers
# keep of earlier positions is bounded (kept without bound, it took over
# 200 MB here).
python3 -c '
import random, sys
random.seed(7)
for i in range(400000):
    sys.stdout.write("%.6f,%.6f %.6f,%.6f\n" % tuple(random.uniform(-80, 80) for _ in range(4)))
' >pairs.txt
read -r kb rc < <(peak_kb pairs.csv pairs.txt --pairs --format csv)
((rc == 0)) || e2e_fail "--pairs exited with $rc"
(($(wc -l <pairs.csv) == 400001)) || e2e_fail "--pairs printed $(wc -l <pairs.csv) lines"
((kb < 64000)) || e2e_fail "--pairs over 400000 new positions took $kb kB"

# A line of 50 MB among good ones is refused with a short message, read
# without being held.
{
  echo "JO61QM JN59NM"
  head -c 50000000 /dev/zero | tr '\0' x
  printf '\nJO61QM FN31PR\n'
} >long.txt
read -r kb rc < <(peak_kb long.csv long.txt --pairs --format csv)
((rc == 1)) || e2e_fail "--pairs with a long line exited with $rc"
(($(wc -l <long.csv) == 3)) || e2e_fail "--pairs with a long line printed $(wc -l <long.csv) lines"
(($(wc -c <long.csv.err) < 200)) || e2e_fail "--pairs said $(wc -c <long.csv.err) bytes"
grep -q "^qthcalc: Zeile 2: länger als 4096 Bytes" long.csv.err ||
  e2e_fail "--pairs said: $(head -c 200 long.csv.err)"
((kb < 20000)) || e2e_fail "--pairs with a long line took $kb kB"

# Lines just short of the longest that is read (4096 bytes), 80 MB of them:
# a batch of lines holds about 2 MB, however long they are (16384 lines a
# batch, two batches at a time, would be 128 MB).
python3 -c '
import sys
line = "JO61QM JN59NM " + "x" * 4000 + "\n"
sys.stdout.write(line * 20000)
' >wide.txt
read -r kb rc < <(peak_kb wide.csv wide.txt --pairs --format csv)
((rc == 0)) || e2e_fail "--pairs with wide lines exited with $rc: $(head -c 300 wide.csv.err)"
(($(wc -l <wide.csv) == 20001)) || e2e_fail "--pairs with wide lines printed $(wc -l <wide.csv) lines"
((kb < 40000)) || e2e_fail "--pairs over wide lines took $kb kB"
rm wide.txt wide.csv

e2e_finish
