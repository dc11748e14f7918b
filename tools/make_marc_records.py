#!/usr/bin/env python3
"""Writes a file of well-formed MARC 21 bibliographic records in ISO 2709.

    make_marc_records.py COUNT OUTPUT [--non-ascii FRACTION] [--start N]
                         [--thesis FRACTION] [--oclc FRACTION]
                         [--precomposed FRACTION] [--linked FRACTION]
                         [--unordered FRACTION]

Records are made from a fixed random sequence, so the same arguments give
the same file. A FRACTION of them (0.6 by default) carry non-ASCII UTF-8
text (Latin letters with marks, Greek, Cyrillic, CJK), decomposed as MARC 21
records hold it (base letters followed by combining marks). Fields come in
tag order and subfields in the order the record class keeps, with no blanks
around subfield texts, so a record read and written back unchanged comes
back octet for octet.

With --thesis a FRACTION of the records carry a free-text thesis note (502)
of the forms the record class parses; with --oclc a FRACTION carry two 035
fields with the same OCLC number in two forms. Both are drawn from a
sequence of their own, so the rest of each record is the same with them or
without them.

Three options make records that the record class changes on reading, again
from a sequence of their own:
  --precomposed  a FRACTION of the non-ASCII records hold their text
                 precomposed (NFC), which the reading decomposes
  --linked       a FRACTION of the non-ASCII records carry 880 fields paired
                 with their 245 (and half of them with their 100) through $6,
                 the 880 holding the title in another script
  --unordered    a FRACTION of all records have two of their data fields
                 swapped out of tag order, which the reading puts back
The corpus of the reading benchmark takes 0.5, 1/3 and 0.45: with 60% of the
records non-ASCII, 30% are precomposed, 20% carry 880 pairs and about 69%
take at least one of the three.
"""
import random
import sys
import unicodedata

FT, RT, SD = b"\x1e", b"\x1d", b"\x1f"

ASCII_WORDS = ("archive letters papers records minutes reports diaries photographs "
               "maps ledgers sermons speeches survey county river valley history "
               "society church school college railway mill harbour").split()
UTF8_WORDS = ("Müller Ærøskøbing São Kraków Þingvellir façade naïve Ελλάδα Москва "
              "日本語 北京 Łódź Dvořák Şişli Grüsse Ångström Čapek Ñandú").split()
NAMES = ["Smith, John", "Brown, Mary", "Garcia, Ana", "Okafor, Chidi", "Lee, Min"]
UTF8_NAMES = ["Dvořák, Antonín", "Sørensen, Bjørn", "Müller, Jürgen", "Łukasiewicz, Jan",
              "Ôtomo, Katsuhiro"]


def words(rng, n, utf8):
    pool = ASCII_WORDS + (UTF8_WORDS if utf8 else [])
    out = [rng.choice(pool) for _ in range(n)]
    if utf8:
        out[rng.randrange(n)] = rng.choice(UTF8_WORDS)
    return " ".join(out)


# Titles in other scripts for the 880 fields, with the script code of $6.
VERNACULAR = (
    ("(N", "Москва и Петербург"),
    ("(N", "Записки о русской истории"),
    ("(S", "Ιστορία της Ελλάδας"),
    ("$1", "日本語の歴史"),
    ("$1", "北京大学图书馆"),
)


def field_body(ind, subfields, form):
    body = ind.encode()
    for code, text in subfields:
        body += SD + code.encode() + unicodedata.normalize(form, text).encode("utf-8")
    return body


THESIS_NOTES = (
    "Thesis (Ph. D.)--University of Chicago, %d.",
    "Thesis (M.A.)--University of Missouri--Columbia, %d.",
    "Thesis (Ph. D.)--Yale University, Sept. %d.",
    "Ph. D. (Economics)--Tarrowmere University, %d.",
    "Thesis (M.S.) - University of Kansas, %d",
)


def record(rng, number, utf8, extra=None, thesis=0.0, oclc=0.0, shape=None, shares=(0.0, 0.0, 0.0)):
    precomposed, linked, unordered = shares
    form = "NFD"
    with_links = False
    if shape is not None and utf8:
        if shape.random() < precomposed:
            form = "NFC"
        with_links = shape.random() < linked

    def data_field(ind, subfields):
        return field_body(ind, subfields, form)

    year = 1850 + rng.randrange(170)
    fields = []
    fields.append(("001", ("vel%08d" % number).encode()))
    fields.append(("005", b"20240101120000.0"))
    f008 = "240101s%d    xxu" % year + " " * 17 + "eng d"
    assert len(f008) == 40, len(f008)
    fields.append(("008", f008.encode()))
    with_thesis = extra is not None and extra.random() < thesis
    if extra is not None and extra.random() < oclc:
        n = 1 + extra.randrange(99999999)
        fields.append(("035", data_field("  ", [("a", "(OCoLC)%d" % n)])))
        fields.append(("035", data_field("  ", [("a", "ocm%08d" % n)])))
    name = rng.choice(UTF8_NAMES if utf8 else NAMES)
    linked_fields = []
    name_linked = with_links and shape.random() < 0.5
    link100 = [("6", "880-02")] if name_linked else []
    fields.append(("100", data_field("1 ", link100 + [("a", name + ","), ("d", "%d-%d." % (year - 40, year))])))
    link245 = [("6", "880-01")] if with_links else []
    fields.append(("245", data_field("10", link245 + [("a", words(rng, 3, utf8).capitalize() + " :"),
                                                      ("b", words(rng, 4, False) + " /"),
                                                      ("c", name + ".")])))
    if with_links:
        script, title = shape.choice(VERNACULAR)
        linked_fields.append(("880", data_field("10", [("6", "245-01/" + script), ("a", title + " /"),
                                                      ("c", name + ".")])))
        if name_linked:
            linked_fields.append(("880", data_field("1 ", [("6", "100-02/" + script), ("a", title.split()[0] + ","),
                                                          ("d", "%d-%d." % (year - 40, year))])))
    fields.append(("260", data_field("  ", [("a", "London :"), ("b", "Press,"), ("c", "%d." % year)])))
    fields.append(("300", data_field("  ", [("a", "%d p. ;" % (50 + rng.randrange(500))), ("c", "24 cm.")])))
    for _ in range(rng.randrange(1, 4)):
        fields.append(("500", data_field("  ", [("a", words(rng, 5 + rng.randrange(20), utf8) + ".")])))
    if with_thesis:
        note = extra.choice(THESIS_NOTES) % year
        fields.append(("502", data_field("  ", [("a", note)])))
    for _ in range(rng.randrange(1, 3)):
        fields.append(("650", data_field(" 0", [("a", words(rng, 2, utf8).capitalize()),
                                                ("x", "History.")])))
    if rng.random() < 0.5:
        fields.append(("700", data_field("1 ", [("a", rng.choice(NAMES) + ".")])))
    fields += linked_fields
    if shape is not None and shape.random() < unordered:
        # Two data fields of different tags trade places.
        data = [i for i, (tag, _) in enumerate(fields) if tag >= "010" and tag != "880"]
        i, j = sorted(shape.sample(data, 2))
        while fields[i][0] == fields[j][0]:
            i, j = sorted(shape.sample(data, 2))
        fields[i], fields[j] = fields[j], fields[i]

    directory = b""
    data = b""
    for tag, body in fields:
        body += FT
        directory += tag.encode() + b"%04d%05d" % (len(body), len(data))
        data += body
    base = 24 + len(directory) + 1
    total = base + len(data) + 1
    leader = b"%05dnam a22%05d a 4500" % (total, base) if utf8 else b"%05dnam  22%05d a 4500" % (total, base)
    assert len(leader) == 24
    return leader + directory + FT + data + RT


def main():
    args = sys.argv[1:]
    fraction = 0.6
    start = 1
    if "--non-ascii" in args:
        i = args.index("--non-ascii")
        fraction = float(args[i + 1])
        del args[i:i + 2]
    if "--start" in args:
        i = args.index("--start")
        start = int(args[i + 1])
        del args[i:i + 2]
    thesis = oclc = 0.0
    if "--thesis" in args:
        i = args.index("--thesis")
        thesis = float(args[i + 1])
        del args[i:i + 2]
    if "--oclc" in args:
        i = args.index("--oclc")
        oclc = float(args[i + 1])
        del args[i:i + 2]
    shares = []
    for option in ("--precomposed", "--linked", "--unordered"):
        share = 0.0
        if option in args:
            i = args.index(option)
            share = float(args[i + 1])
            del args[i:i + 2]
        shares.append(share)
    count, output = int(args[0]), args[1]
    rng = random.Random(2709)
    extra = random.Random(502) if thesis > 0 or oclc > 0 else None
    shape = random.Random(880) if any(shares) else None
    with open(output, "wb") as f:
        for n in range(start, start + count):
            f.write(record(rng, n, rng.random() < fraction, extra, thesis, oclc, shape, tuple(shares)))


if __name__ == "__main__":
    main()
