"""Loads a file of qthcalc --format chirp with CHIRP's own generic CSV driver
and checks every memory against the repeater list the stations came from.

Usage: chirp_load.py LIST.CSV CHIRP.CSV FIRST CALL...
LIST.CSV is the semicolon list given to --import; the memories must be the
CALLs in this order, numbered from FIRST, and nothing else.
"""
import builtins
import csv
import sys
from decimal import Decimal

import chirp.drivers.generic_csv as generic_csv

# The driver opens the file with the mode "rU", which this Python refuses;
# "r" reads the same (universal newlines are the default).
def _open(file, mode="r", *args, **kwargs):
    return builtins.open(file, "r" if mode == "rU" else mode, *args, **kwargs)


generic_csv.open = _open

MHZ = Decimal(1000000)
MODES = {"C4FM": "FM", "D-STAR": "DV"}  # the list's modes CHIRP names otherwise


def hz(mhz):
    return int(Decimal(mhz) * MHZ)


def expected(row):
    """Duplex, offset (Hz) and mode of the memory a list row becomes."""
    out = hz(row["Frequency"])
    duplex, offset = row["Duplex"], row["Offset"]
    if duplex in ("+", "-"):
        shift = hz(offset)
        # A shift over 10 MHz (23 cm's 28 MHz) is no repeater shift a radio
        # knows: the input is given itself.
        if shift > 10 * MHZ:
            duplex, shift = "split", out + shift if duplex == "+" else out - shift
    elif duplex == "split":
        shift = hz(offset)
    else:
        duplex, shift = "", 0
    return duplex, shift, MODES.get(row["Mode"], row["Mode"])


def main():
    list_csv, chirp_csv, first, calls = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    with open(list_csv, encoding="utf-8", newline="") as f:
        stations = {r["Call"]: r for r in csv.DictReader(f, delimiter=";")}

    radio = generic_csv.CSVRadio(chirp_csv)
    assert not radio.errors, radio.errors
    memories = [m for m in radio.get_memories() if not m.empty]
    assert [m.number for m in memories] == list(range(first, first + len(calls))), \
        [m.number for m in memories]
    assert calls, "no stations"
    failures = []
    for call, m in zip(calls, memories):
        row = stations[call]
        mem = radio.get_memory(m.number)
        duplex, offset, mode = expected(row)
        got = (mem.name, mem.freq, mem.duplex, mem.offset, mem.mode)
        want = (call, hz(row["Frequency"]), duplex, offset, mode)
        if got != want:
            failures.append("memory %d: %r, expected %r" % (m.number, got, want))
        if not mem.comment.startswith(row["Name"] + ","):
            failures.append("memory %d: comment %r" % (m.number, mem.comment))
    assert not failures, "\n".join(failures)


main()
