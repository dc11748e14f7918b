#!/usr/bin/env python3
"""Generates dates of name headings ($d) and chronological subdivisions ($y)
with the period each one names, for a test of the order of their sort keys.

One line per date, TAB-separated: kind ("d" or "y"), text, start year,
start month, start day, end, irregular ("1" for a shape whose key is a
known irregularity, left out of the order check; else "0"). Years are
signed (B.C. negative). The end is a number where larger means later; an
open end is placed where the keys place it: latest for a subdivision
("1945-"), last of its start (so as if earliest) for a name date ("1900-").
An open start ("To 1500") starts before every year.

Centuries are the years the headings mean by them: the Nth century A.D.
runs from (N-1)00 to (N-1)99 (the first from 1), the Nth century B.C.
from (N-1)99 B.C. down to (N-1)00 B.C. (the first down to 1 B.C.).

Only the standard library; the same --stream gives the same lines.
"""
import argparse
import random

OPEN_START = -10 ** 9
LATEST = 10 ** 9
MONTHS = [
    ("January", "Jan."), ("February", "Feb."), ("March", "Mar."), ("April", "Apr."),
    ("May", "May"), ("June", "June"), ("July", "July"), ("August", "Aug."),
    ("September", "Sept."), ("October", "Oct."), ("November", "Nov."), ("December", "Dec."),
]
LABELS = ["Medieval, ", "Early modern, ", "Reign of Louis XIV, ", "Colonial period, ca. ", "Revolution, "]


def ordinal(n):
    if 10 <= n % 100 <= 20:
        suffix = "th"
    else:
        suffix = {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th")
    return "%d%s" % (n, suffix)


def century_ad(n):
    first = 1 if n == 1 else (n - 1) * 100
    return first, (n - 1) * 100 + 99


def century_bc(n):
    # as signed years: start, end
    last = 1 if n == 1 else (n - 1) * 100
    return -((n - 1) * 100 + 99), -last


def month_name(rng, m):
    full, short = MONTHS[m - 1]
    return rng.choice([full, short])


def name_date(rng):
    """A $d text: (text, start, end)."""
    shape = rng.randrange(12)
    y = rng.randint(100, 2020)
    if shape == 0:
        return str(y), (y, 0, 0), y
    if shape == 1:
        return rng.choice(["ca. ", "fl. ", "b. ", "active "]) + str(y), (y, 0, 0), y
    if shape == 2:
        y2 = rng.randint(y + 1, y + 100)
        return "%d-%d" % (y, y2), (y, 0, 0), y2
    if shape == 3:
        return "%d-" % y, (y, 0, 0), -LATEST
    if shape == 4:
        return "-%d" % y, (y, 0, 0), y
    if shape == 5:
        m, d = rng.randint(1, 12), rng.randint(1, 28)
        return "%d %s %d" % (y, month_name(rng, m), d), (y, m, d), y
    if shape == 6:
        m = rng.randint(1, 12)
        return "%d %s" % (y, month_name(rng, m)), (y, m, 0), y
    if shape == 7:
        n = rng.randint(2, 21)
        first, last = century_ad(n)
        return "%s cent." % ordinal(n), (first, 0, 0), last
    if shape == 8:
        n = rng.randint(2, 20)
        n2 = rng.randint(n + 1, 21)
        return "%s-%s %s" % (ordinal(n), ordinal(n2), rng.choice(["cent.", "century"])), (century_ad(n)[0], 0, 0), century_ad(n2)[1]
    b = rng.randint(2, 3000)
    if shape == 9:
        return "%d %s" % (b, rng.choice(["B.C.", "B. C.", "BC"])), (-b, 0, 0), -b
    if shape == 10:
        b2 = rng.randint(1, b - 1)
        return "%d-%d %s" % (b, b2, rng.choice(["B.C.", "B. C.", "BC"])), (-b, 0, 0), -b2
    if rng.randrange(2) == 0:
        a = rng.randint(1, 2000)
        return "%d B.C.-%d A.D." % (b, a), (-b, 0, 0), a
    n = rng.randint(1, 30)
    start, end = century_bc(n)
    return "%s cent. B.C." % ordinal(n), (start, 0, 0), end


def subdivision(rng):
    """A $y text: (text, start, end, irregular)."""
    shape = rng.randrange(16)
    y = rng.randint(100, 2020)
    if shape == 0:
        return str(y), (y, 0, 0), y, False
    if shape == 1:
        y2 = rng.randint(y + 1, y + 100)
        return "%d-%d" % (y, y2), (y, 0, 0), y2, False
    if shape == 2:
        return "%d-" % y, (y, 0, 0), LATEST, False
    if shape == 3:
        n = rng.randint(1, 21)
        first, last = century_ad(n)
        return "%s century" % ordinal(n), (first, 0, 0), last, False
    if shape == 4:
        n = rng.randint(2, 20)
        n2 = rng.randint(n + 1, 21)
        joiner = rng.choice(["-", " and "])
        return "%s%s%s centuries" % (ordinal(n), joiner, ordinal(n2)), (century_ad(n)[0], 0, 0), century_ad(n2)[1], False
    if shape == 5:
        return "%s %d" % (rng.choice(["To", "Before", "Ancient to"]), y), (OPEN_START, 0, 0), y, False
    if shape == 6:
        b = rng.randint(1, 3000)
        return "To %d B.C." % b, (OPEN_START, 0, 0), -b, False
    if shape == 7:
        y2 = rng.randint(y + 1, y + 200)
        return "%s%d-%d" % (rng.choice(LABELS), y, y2), (y, 0, 0), y2, False
    if shape == 8:
        y2 = rng.randint(y + 1, y + 200)
        return "%d to %d" % (y, y2), (y, 0, 0), y2, False
    if shape == 9:
        m, d = rng.randint(1, 12), rng.randint(1, 28)
        if rng.randrange(2) == 0:
            return "%d (%s %d)" % (y, month_name(rng, m), d), (y, m, d), y, False
        return "%d, %s %d" % (y, month_name(rng, m), d), (y, m, d), y, False
    if shape == 10:
        # Listed irregularities: a month before the year is not kept, and
        # "-1850" starts at the latest B.C. year.
        if rng.randrange(2) == 0:
            m, d = rng.randint(1, 12), rng.randint(1, 28)
            return "%s %d, %d" % (month_name(rng, m), d, y), (y, m, d), y, True
        return "-%d" % y, (OPEN_START, 0, 0), y, True
    b = rng.randint(2, 3000)
    if shape == 11:
        return "%d %s" % (b, rng.choice(["B.C.", "B. C.", "BC"])), (-b, 0, 0), -b, False
    if shape == 12:
        b2 = rng.randint(1, b - 1)
        return "%d-%d %s" % (b, b2, rng.choice(["B.C.", "BC"])), (-b, 0, 0), -b2, False
    if shape == 13:
        a = rng.randint(1, 2000)
        return "%d B.C.-%d A.D." % (b, a), (-b, 0, 0), a, False
    if shape == 14:
        n = rng.randint(1, 30)
        start, end = century_bc(n)
        return "%s century B.C." % ordinal(n), (start, 0, 0), end, False
    n = rng.randint(2, 30)
    n2 = rng.randint(1, n - 1)
    joiner = rng.choice(["-", " and "])
    return ("%s%s%s centuries B.C." % (ordinal(n), joiner, ordinal(n2)), (century_bc(n)[0], 0, 0),
            century_bc(n2)[1], False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--stream", type=int, default=51)
    args = parser.parse_args()
    rng = random.Random(args.stream)
    for i in range(args.count):
        if i % 2 == 0:
            text, start, end = name_date(rng)
            kind, irregular = "d", False
        else:
            text, start, end, irregular = subdivision(rng)
            kind = "y"
        print("\t".join([kind, text, str(start[0]), str(start[1]), str(start[2]), str(end), "1" if irregular else "0"]))


if __name__ == "__main__":
    main()
