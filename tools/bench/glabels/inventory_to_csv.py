#!/usr/bin/env python3
"""Turns the label benchmark's tab-separated inventory into the CSV that
folder-labels.glabels merges: one row a folder, with the collection title,
the folder title, the series and the box and folder numbers.

usage: inventory_to_csv.py INVENTORY.txt OUT.csv [COLLECTION]
"""
import csv
import sys


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    collection = argv[3] if len(argv) > 3 else "Smith papers"
    series = ""
    rows = 0
    with open(argv[1], encoding="utf-8", newline="") as src, open(argv[2], "w", encoding="utf-8", newline="") as out:
        w = csv.writer(out, lineterminator="\n")
        w.writerow(["collection", "title", "series", "box", "folder"])
        for line in src:
            cells = line.rstrip("\r\n").split("\t")
            if cells[0] == "%%SERIES_NUMBER":
                series = cells[1] if len(cells) > 1 else ""
                continue
            if len(cells) < 3 or not cells[0]:
                continue
            w.writerow([collection, cells[2], series, cells[0], cells[1]])
            rows += 1
    print(f"{rows} folder rows", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
