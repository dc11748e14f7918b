#!/usr/bin/env python3
"""Writes the damaged-record fixtures of testdata/marc/damaged/ from the
first record of testdata/marc/well_formed.mrc, one file per kind of damage,
and expected.tsv: file name, tab, the message the check gives ("" for a
record that reads after a repair).

    make_damaged_marc.py TESTDATA_MARC_FOLDER
"""
import os
import sys

FT, RT = b"\x1e", b"\x1d"


def first_records(path, n):
    data = open(path, "rb").read()
    out = []
    while data and len(out) < n:
        length = int(data[:5])
        out.append(data[:length])
        data = data[length:]
    return out


def put(rec, at, text):
    return rec[:at] + text + rec[at + len(text):]


def main():
    folder = sys.argv[1]
    good, second, third = first_records(os.path.join(folder, "well_formed.mrc"), 3)
    base = int(good[12:17])
    length = len(good)
    cases = []

    def case(name, text, message):
        cases.append((name, text, message))

    case("too_short", good[:49], "Too short to be a MARC record")
    case("length_not_numeric", put(good, 2, b"x"), "First 5 characters not all numeric")
    case("length_too_large", put(good, 0, b"%05d" % (length + 10)),
         "Record length in leader does not match actual record length")
    case("length_too_small", put(good, 0, b"%05d" % (length - 10)),
         "Record length in leader does not match actual record length")
    case("truncated", good[:length - 40], "Record length in leader does not match actual record length")
    case("base_beyond_length", put(good, 12, b"%05d" % (length + 1)),
         "Base address of data longer than record length")
    case("base_zero", put(good, 12, b"00000"), "Base address of data unacceptable")
    case("base_letters", put(good, 12, b"abcde"), "Base address of data unacceptable")
    case("base_inside_leader", put(good, 12, b"00012"), "Base address of data unacceptable")
    case("base_off_by_one", put(good, 12, b"%05d" % (base + 1)),
         "Directory does not end with end-of-field character")
    case("no_end_of_record", good[:-1] + b"x", "Record does not end with end-of-record character")
    case("last_field_open", good[:-2] + b"x" + RT, "Last field does not end with end-of-field character")
    # Six octets of a thirteenth entry before the end of the directory.
    partial = good[:base - 1] + b"500001" + good[base - 1:]
    partial = put(partial, 12, b"%05d" % (base + 6))
    partial = put(partial, 0, b"%05d" % len(partial))
    case("partial_directory_entry", partial, "Directory ends with a partial entry of 6 octets")
    # The third entry (008) starting far beyond the data.
    e3 = 24 + 2 * 12
    case("entry_past_data", put(good, e3 + 7, b"90000"), "Directory entry 3 (tag 008) runs past the end of the data")
    # The fourth entry (100) one octet too long: its last octet is data, not an end of field.
    e4 = 24 + 3 * 12
    l4 = int(good[e4 + 3:e4 + 7])
    case("entry_length_off", put(good, e4 + 3, b"%04d" % (l4 - 1)),
         "Directory entry 4 (tag 100): field does not end with end-of-field character")
    # Repairable: two octets of the leader lost before "4500".
    case("leader_lost_octets", good[:18] + good[20:], "")
    # Repairable: the text runs on after the record's end.
    case("text_after_record", good + b"junk after the record", "")

    out = os.path.join(folder, "damaged")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "expected.tsv"), "w", encoding="utf-8") as tsv:
        for name, text, message in cases:
            open(os.path.join(out, name + ".mrc"), "wb").write(text)
            tsv.write("%s.mrc\t%s\n" % (name, message))
    # A file of records run together: a good record, one whose leader
    # length is wrong, a truncated one cut short by the next, and two good.
    run = (good + put(second, 0, b"%05d" % (len(second) + 7)) + third[:100] + good + third)
    open(os.path.join(out, "run_together.mrc"), "wb").write(run)


if __name__ == "__main__":
    main()
