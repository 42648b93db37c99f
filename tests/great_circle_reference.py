#!/usr/bin/env python3
"""Reference figures for tests/great_circle_table_test.cc.

Reads lines "own_lon own_lat foreign_lon foreign_lat [circumference_km]"
(degrees, east and north positive; 40029 km unless given) and prints the
short-path distance and both beam headings on that sphere, in 40-digit
arithmetic with the exact pi:

  central angle  d = acos(sin b1 sin b2 + cos b1 cos b2 cos(l2 - l1))
  distance       d / (2 pi) * U
  heading        atan2(sin(l2 - l1) cos b2,
                       cos b1 sin b2 - sin b1 cos b2 cos(l2 - l1)), 0 to 360

Needs mpmath.
"""
import sys

from mpmath import acos, atan2, cos, degrees, mp, mpf, nstr, pi, radians, sin

mp.dps = 40


def heading(l1, b1, l2, b2):
    t = atan2(sin(l2 - l1) * cos(b2), cos(b1) * sin(b2) - sin(b1) * cos(b2) * cos(l2 - l1))
    return degrees(t) % 360


def main():
    for line in sys.stdin:
        fields = line.split()
        if not fields:
            continue
        l1, b1, l2, b2 = (radians(mpf(x)) for x in fields[:4])
        circumference = mpf(fields[4]) if len(fields) > 4 else mpf(40029)
        d = acos(sin(b1) * sin(b2) + cos(b1) * cos(b2) * cos(l2 - l1))
        km = d / (2 * pi) * circumference
        print(" ".join(fields), "|", nstr(km, 15), nstr(heading(l1, b1, l2, b2), 15),
              nstr(heading(l2, b2, l1, b1), 15))


if __name__ == "__main__":
    main()
