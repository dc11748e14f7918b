#!/usr/bin/env python3
"""Writes MARC-8 records in ISO 2709 for the read-and-write tests.

    make_marc8_records.py OUTPUT

Records are made in UTF-8 (Latin letters with marks, the degree sign, Greek,
Cyrillic, a comma below) and converted to MARC-8 by yaz-marcdump
(-f UTF-8 -t MARC-8), with leader/09 set blank as MARC-8 records have it.
The last record is a mix, as some real files hold: its fields are MARC-8
but for one 590 added afterwards in UTF-8, still under a blank leader/09.
The output is committed (testdata/marc/marc8.mrc); yaz-marcdump is needed
only to make it again.
"""
import subprocess
import sys
import tempfile
import unicodedata

FT, RT, SD = b"\x1e", b"\x1d", b"\x1f"
F008 = ("240101s1999    xxu" + " " * 17 + "eng d").encode()


def data_field(ind, subfields):
    body = ind.encode()
    for code, text in subfields:
        body += SD + code.encode() + unicodedata.normalize("NFD", text).encode("utf-8")
    return body


def record(fields, leader="00000nam a2200000 a 4500"):
    directory, data = b"", b""
    for tag, text in fields:
        directory += b"%s%04d%05d" % (tag.encode(), len(text) + 1, len(data))
        data += text + FT
    base = 24 + len(directory) + 1
    total = base + len(data) + 1
    lead = leader.encode()
    lead = b"%05d" % total + lead[5:12] + b"%05d" % base + lead[17:]
    return lead + directory + FT + data + RT


def fields_of(rec):
    base = int(rec[12:17])
    out = []
    for at in range(24, base - 1, 12):
        entry = rec[at:at + 12]
        length, start = int(entry[3:7]), int(entry[7:12])
        out.append((entry[:3].decode(), rec[base + start:base + start + length - 1]))
    return out


SOURCES = [
    [("100", [("a", "Dvořák, Antonín,"), ("d", "1841-1904.")]),
     ("245", [("a", "Slovanské tance :"), ("b", "pro orchestr /"), ("c", "Antonín Dvořák.")])],
    [("245", [("a", "Stored at 4 °C :"), ("b", "care of film at -18 °C.")]),
     ("500", [("a", "Ærøskøbing, Łódź, São Paulo, Þingvellir, İstanbul.")])],
    [("100", [("a", "Ṭabarī,"), ("d", "838?-923.")]),
     ("245", [("a", "Nguyễn Văn Thiệu :"), ("b", "hồi ký.")])],
    [("245", [("a", "Ελληνικά γράμματα :"), ("b", "η ιστορία της αλφαβήτου.")]),
     ("546", [("a", "Text in Greek (Ελληνικά).")])],
    [("245", [("a", "Москва и Київ :"), ("b", "история двух городов /"), ("c", "Иван Петров.")]),
     ("260", [("a", "Санкт-Петербург :"), ("b", "Наука,"), ("c", "1999.")])],
    [("110", [("a", "Universitatea din București.")]),
     ("245", [("a", "Știință și tehnică :"), ("b", "Timișoara, Iași.")])],
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    utf8 = b""
    for n, source in enumerate(SOURCES, 1):
        fields = [("001", b"m8-%d" % n), ("008", F008)]
        indicators = {"100": "1 ", "110": "2 ", "245": "10"}
        fields += [(tag, data_field(indicators.get(tag, "  "), subs)) for tag, subs in source]
        utf8 += record(fields, "00000nam a2200000 a 4500")
    with tempfile.NamedTemporaryFile(suffix=".mrc") as f:
        f.write(utf8)
        f.flush()
        marc8 = subprocess.run(["yaz-marcdump", "-i", "marc", "-o", "marc", "-f", "UTF-8", "-t", "MARC-8",
                                "-l", "9=32", f.name], check=True, capture_output=True).stdout
    records = [r + RT for r in marc8.split(RT) if r]
    assert len(records) == len(SOURCES), len(records)
    # The mix: the last record again, with a 590 in UTF-8 after its fields.
    mixed = fields_of(records[-1])
    mixed[0] = ("001", b"m8-mixed")
    mixed.append(("590", data_field("  ", [("a", "Catalogued from the title page (Ştefan Ţepeş, 4 °C).")])))
    records.append(record(mixed, records[-1][:24].decode("ascii")))
    with open(sys.argv[1], "wb") as out:
        out.write(b"".join(records))


if __name__ == "__main__":
    main()
