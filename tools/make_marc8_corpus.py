#!/usr/bin/env python3
"""Writes MARC-8 records in ISO 2709 for the comparison of MARC-8 readers.

    make_marc8_corpus.py OUTPUT [COUNT]

Records are made in UTF-8 from a fixed random sequence (Latin letters with
marks, Greek, Cyrillic, sub- and superscripts, and 880 fields in Hebrew with
points, Arabic with harakat, Greek, Cyrillic and East Asian ideographs) and
converted to MARC-8 by yaz-marcdump (-f UTF-8 -t MARC-8), leader/09 blank.
COUNT (default 60) records are written; the first ones hold the cases the
comparison looks at by their 001:

    mc-nonfiling  a 245 whose second indicator counts a mark ("The élan")
    mc-066        an 066 listing the sets of its 880s
    mc-reference  a numeric character reference written in the text
    mc-undefined  an octet no MARC-8 set defines (FC), put in after yaz
    mc-ownrow     an octet only this system's tables read (D2, subscript 2)
    mc-ligature   a double-width ligature (U+0361) between two letters

The same arguments give the same file. yaz-marcdump is needed to run it.
"""
import random
import subprocess
import sys
import tempfile
import unicodedata

FT, RT, SD = b"\x1e", b"\x1d", b"\x1f"
F008 = ("240101s1999    xxu" + " " * 17 + "eng d").encode()

LATIN = ("Dvořák Antonín Nguyễn Văn Thiệu Łódź Ærøskøbing São Paulo Þingvellir İstanbul Ṭabarī "
         "Kraków façade naïve Ångström Čapek Ñandú Grüße Bucureşti Sørensen Ôtomo").split()
ASCII = "archive letters papers records minutes reports survey county river valley history".split()
GREEK = "Ελληνικά γράμματα ιστορία της αλφαβήτου Ἀθῆναι ᾠδή".split()
CYRILLIC = "Москва Київ история двух городов Санкт-Петербург Наука Ђорђе Љубљана".split()
HEBREW = ["סֵפֶר", "הַשִּׁירִים", "ירושלים", "תּוֹרָה", "שָׁלוֹם"]
ARABIC = ["كِتَاب", "القاهرة", "مُحَمَّد", "التاريخ", "بَيْت"]
CJK = ["日本語", "北京", "東京", "中國文學", "歷史"]
SCRIPTS = [("(2", HEBREW, True), ("(3", ARABIC, True), ("(S", GREEK, False), ("(N", CYRILLIC, False),
           ("$1", CJK, False)]


def data_field(ind, subfields):
    body = ind.encode()
    for code, text in subfields:
        body += SD + code.encode() + unicodedata.normalize("NFD", text).encode("utf-8")
    return body


def record(fields, leader):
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


def words(rng, pool, n):
    return " ".join(rng.choice(pool) for _ in range(n))


def generated(rng, n):
    fields = [("001", b"mc-%d" % n), ("008", F008)]
    fields.append(("100", data_field("1 ", [("a", rng.choice(LATIN) + ", " + rng.choice(LATIN) + ","),
                                            ("d", "1841-1904.")])))
    fields.append(("245", data_field("10", [("a", words(rng, LATIN + ASCII, 4) + " :"),
                                            ("b", words(rng, ASCII + LATIN, 3) + " /"),
                                            ("c", rng.choice(LATIN) + ".")])))
    extra = []
    if rng.random() < 0.5:
        extra.append(("500", data_field("  ", [("a", "Film stored at 4 °C; H₂O and x² in " +
                                                 words(rng, GREEK, 2) + ", " + words(rng, CYRILLIC, 2) + ".")])))
    links = []
    for k, (designation, pool, rtl) in enumerate(rng.sample(SCRIPTS, rng.randrange(1, 4)), 1):
        script = designation + ("/r" if rtl else "")
        links.append((k, script, pool))
    for k, script, pool in links:
        extra.append(("880", data_field("10", [("6", "245-%02d/%s" % (k, script)), ("a", words(rng, pool, 3) + " :"),
                                              ("b", words(rng, pool, 2) + ".")])))
    return fields + extra


def special_cases():
    out = []
    out.append([("001", b"mc-nonfiling"), ("008", F008),
                ("245", data_field("05", [("a", "The élan of the river."), ("c", "Łukasz Nowak.")]))])
    out.append([("001", b"mc-066"), ("008", F008), ("066", data_field("  ", [("c", "(2")])),
                ("245", data_field("10", [("6", "880-01"), ("a", "Sefer.")])),
                ("880", data_field("10", [("6", "245-01/(2/r"), ("a", "סֵפֶר.")]))])
    out.append([("001", b"mc-reference"), ("008", F008),
                ("500", data_field("  ", [("a", "A face &#x1F600; and &#xd83dde00; and &#x4E00;.")]))])
    out.append([("001", b"mc-undefined"), ("008", F008), ("500", data_field("  ", [("a", "Before after.")]))])
    out.append([("001", b"mc-ownrow"), ("008", F008), ("500", data_field("  ", [("a", "Water H2O.")]))])
    out.append([("001", b"mc-ligature"), ("008", F008), ("100", data_field("1 ", [("a", "Lit\u0361sa, Ivan.")]))])
    return out


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 60
    rng = random.Random(8)
    sources = special_cases()
    n = 1
    while len(sources) < count:
        sources.append(generated(rng, n))
        n += 1
    utf8 = b"".join(record(f, "00000nam a2200000 a 4500") for f in sources[:count])
    with tempfile.NamedTemporaryFile(suffix=".mrc") as f:
        f.write(utf8)
        f.flush()
        marc8 = subprocess.run(["yaz-marcdump", "-i", "marc", "-o", "marc", "-f", "UTF-8", "-t", "MARC-8",
                                "-l", "9=32", f.name], check=True, capture_output=True).stdout
    records = [r + RT for r in marc8.split(RT) if r]
    assert len(records) == count, len(records)
    # Octets put in after the conversion: an undefined one, and one that only
    # this system's tables read.
    for i, rec in enumerate(records):
        fields = fields_of(rec)
        if fields[0][1] == b"mc-undefined":
            fields = [(t, v.replace(b"Before ", b"Before \xfc")) for t, v in fields]
        elif fields[0][1] == b"mc-ownrow":
            fields = [(t, v.replace(b"H2O", b"H\xd2O")) for t, v in fields]
        else:
            continue
        records[i] = record(fields, rec[:24].decode("ascii"))
    with open(sys.argv[1], "wb") as out:
        out.write(b"".join(records))


if __name__ == "__main__":
    main()
