#!/usr/bin/env python3
"""Reference figures for tests/contest_points_test.cc.

Reads lines "LOCATOR LOCATOR" and prints the distance in km and the points
by the IARU Region 1 rule, in 50-digit arithmetic with the exact pi:

  centre    of the first six characters' sub-square, taken exactly
  distance  d = 111.2 * degrees(acos(sin b1 sin b2 + cos b1 cos b2 cos(l2 - l1)))
  points    floor(d + 1e-6) + 1   (less than 1 mm below a whole km counts as that km)

and, for comparison, what a double-precision arccosine gives for d.
Needs mpmath.
"""
import math
import sys

from mpmath import acos, cos, degrees, floor, mp, mpf, nstr, radians, sin

mp.dps = 50


def centre(loc, one=mpf(1)):
    loc = loc.upper()
    lon = -180 + 20 * (ord(loc[0]) - 65) + 2 * (ord(loc[2]) - 48) + (ord(loc[4]) - 65 + one / 2) * 2 / 24
    lat = -90 + 10 * (ord(loc[1]) - 65) + (ord(loc[3]) - 48) + (ord(loc[5]) - 65 + one / 2) / 24
    return lon, lat


def rule_km(a, b):
    (l1, b1), (l2, b2) = centre(a), centre(b)
    c = sin(radians(b1)) * sin(radians(b2)) + cos(radians(b1)) * cos(radians(b2)) * cos(radians(l2 - l1))
    return mpf("111.2") * degrees(acos(max(min(c, mpf(1)), mpf(-1))))


def double_km(a, b):
    (l1, b1), (l2, b2) = centre(a, 1.0), centre(b, 1.0)
    r = math.radians
    c = math.sin(r(b1)) * math.sin(r(b2)) + math.cos(r(b1)) * math.cos(r(b2)) * math.cos(r(l2 - l1))
    return 111.2 * math.degrees(math.acos(max(min(c, 1.0), -1.0)))


def main():
    for line in sys.stdin:
        fields = line.split()
        if len(fields) != 2:
            continue
        km = rule_km(*fields)
        points = int(floor(km + mpf("1e-6"))) + 1
        print(*fields, "|", nstr(km, 20), points, "| double:", repr(double_km(*fields)))


if __name__ == "__main__":
    main()
