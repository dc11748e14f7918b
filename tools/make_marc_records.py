#!/usr/bin/env python3
"""Writes a file of well-formed MARC 21 bibliographic records in ISO 2709.

    make_marc_records.py COUNT OUTPUT [--non-ascii FRACTION] [--start N]
                         [--thesis FRACTION] [--oclc FRACTION]
                         [--precomposed FRACTION] [--linked FRACTION]
                         [--unordered FRACTION] [--mods FRACTION]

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

With --mods a FRACTION of the records carry a varied choice of the fields
the MODS form crosswalks beyond the title, name and notes: standard numbers,
classification, coded and geographic subjects, subject headings of every
kind, series, linking entries, locations and access conditions, with texts
that need escaping and texts holding a tab. They are drawn from a sequence of their own, so the
rest of each record is the same with them or without them; the reading may
put the subfields of some of these fields in another order.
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


# Fields of the MODS crosswalk: (tag, indicators, subfields); "%d" in a text
# takes the record number.
MODS_FIELDS = (
    ("010", "  ", [("a", "  %d ")]),
    ("020", "  ", [("a", "0%09d"), ("z", "1%09d"), ("z", "2%09d")]),
    ("022", "0 ", [("a", "1234-%04d"), ("z", "8765-4321")]),
    ("024", "1 ", [("a", "0%011d"), ("z", "9")]),
    ("024", "4 ", [("a", "0000-0000(1990)%d:1"), ("b", "SICI")]),
    ("024", "0 ", [("a", "ISRC%d")]),
    ("028", "20", [("b", "Schott"), ("a", "B.S.S. %d")]),
    ("037", "  ", [("a", "ST-%d"), ("b", "Stock & Co.")]),
    ("040", "  ", [("a", "DLC"), ("b", "eng"), ("c", "DLC")]),
    ("043", "  ", [("a", "n-us---"), ("a", "e-fr---"), ("c", "fr")]),
    ("045", "0 ", [("b", "d1900"), ("b", "d1950")]),
    ("045", "2 ", [("b", "d1850"), ("b", "d1899")]),
    ("050", "00", [("a", "QA76.%d"), ("b", "S55 1999")]),
    ("082", "04", [("a", "975.4"), ("2", "22")]),
    ("084", "  ", [("a", "KB %d"), ("2", "rvk")]),
    ("086", "  ", [("a", "CS %d"), ("2", "cadocs")]),
    ("086", "0 ", [("a", "A 1.%d")]),
    ("255", "  ", [("a", "Scale 1:24,000"), ("b", "UTM proj."), ("c", "(W 80°--W 79°/N 41°--N 40°)")]),
    ("034", "1 ", [("a", "a"), ("d", "W0800000"), ("e", "W0790000"), ("f", "N0410000"), ("g", "N0400000")]),
    ("440", " 0", [("a", "Series & sons"), ("v", "no. %d")]),
    ("490", "0 ", [("a", "Studies <new>"), ("v", "%d"), ("a", "Subseries")]),
    ("490", "1 ", [("a", "Traced series")]),
    ("506", "  ", [("a", "Closed until 2050"), ("b", "Donor")]),
    ("510", "4 ", [("a", "Index & guide"), ("c", "p. %d")]),
    ("534", "  ", [("p", "Original:"), ("t", "Old title"), ("a", "Author, A."), ("c", "Press, 1900"),
                   ("b", "2nd ed."), ("x", "1234-5678"), ("z", "0123456789")]),
    ("540", "  ", [("a", "Use & reproduction by permission")]),
    ("600", "10", [("a", "Smith, John,"), ("d", "1900-1980"), ("e", "subject"), ("4", "oth"), ("x", "Correspondence")]),
    ("610", "20", [("a", "United States."), ("b", "Army."), ("b", "Corps of Engineers."), ("z", "Ohio")]),
    ("611", "20", [("a", "Symposium"), ("n", "(3rd :"), ("d", "1990 :"), ("c", "Oslo)"), ("4", "spn")]),
    ("630", "00", [("a", "Bible."), ("n", "N.T."), ("p", "John."), ("4", "xyz"), ("y", "19th century")]),
    ("650", " 7", [("a", "Railroads"), ("z", "Ohio"), ("x", "History"), ("2", "fast")]),
    ("651", " 0", [("a", "Paris (France)"), ("v", "Maps.")]),
    ("653", "  ", [("a", "one & two"), ("a", "three")]),
    ("655", " 7", [("a", "Diaries."), ("2", "gsafd")]),
    ("656", " 7", [("a", "Archivists."), ("2", "lcsh")]),
    ("700", "12", [("a", "Jones, Ann,"), ("d", "1950-"), ("t", "Selected works."), ("n", "Part %d"), ("p", "Letters")]),
    ("710", "22", [("a", "Society."), ("t", "Minutes."), ("4", "aut")]),
    ("711", "22", [("a", "Congress"), ("t", "Papers."), ("e", "Sect.")]),
    ("730", "02", [("a", "Uniform title."), ("h", "[sound recording]"), ("n", "No. %d"), ("x", "1111-2222")]),
    ("740", "02", [("a", "Analytic title."), ("h", "[map]"), ("p", "Part")]),
    ("752", "  ", [("a", "United States"), ("b", "Ohio"), ("d", "Columbus")]),
    ("760", "0 ", [("t", "Main series"), ("g", "no. %d"), ("o", "OTHER"), ("x", "1234-0000")]),
    ("765", "0 ", [("i", "Translation of:"), ("a", "Author."), ("t", "Original \"title\"")]),
    ("773", "0 ", [("3", "Part & parcel"), ("t", "Host item"), ("g", "Vol. %d"), ("q", "12:3:4:56:78"),
                   ("9", "doi:10.1000/%d"), ("w", "(OCoLC)%d")]),
    ("773", "0 ", [("i", "In:"), ("t", "Host"), ("p", "Abbr."), ("s", "Uniform"), ("9", "urn:hdl:2000/%d"), ("q", "12")]),
    ("775", "0 ", [("t", "Other edition"), ("f", "fr"), ("e", "fre"), ("d", "Paris :"), ("b", "2e éd.")]),
    ("776", "08", [("i", "Online version:"), ("t", "Title"), ("h", "1 online resource"), ("z", "0123456789")]),
    ("780", "00", [("t", "Earlier title"), ("x", "0000-1111"), ("w", "(DLC)sn%d")]),
    ("785", "00", [("t", "Later title"), ("n", "Note & more")]),
    ("786", "0 ", [("a", "Source"), ("t", "Data set"), ("j", "1990")]),
    ("787", "0 ", [("w", "(ABC)%d")]),
    ("800", "1 ", [("a", "Smith, John."), ("t", "Series"), ("v", "12")]),
    ("810", "2 ", [("a", "Society."), ("t", "Papers"), ("v", "%d")]),
    ("830", " 0", [("a", "Uniform series"), ("h", "[microform]"), ("v", "v. %d"), ("x", "3333-4444")]),
    ("852", "  ", [("3", "Box \"1\""), ("a", "Library"), ("b", "Stacks"), ("h", "QA1"), ("j", "X%d")]),
    ("856", "40", [("3", "Finding aid"), ("u", "http://example.org/%d?a=1&b=2")]),
    ("856", "40", [("u", "hdl:1234/%d")]),
    ("856", "42", [("q", "image/jpeg"), ("u", "http://example.org/%d.jpg")]),
    ("856", "40", [("9", "A%d")]),
    # Tabs: the text after one is a display label where MODS has one.
    ("650", " 0", [("a", "Topic\tLabel"), ("x", "Sub\tdivision")]),
    ("773", "0 ", [("t", "Host\tLabel"), ("g", "Vol.\tPart")]),
    ("506", "  ", [("a", "Closed\tNote")]),
    ("084", "  ", [("a", "KB\tClass"), ("2", "rvk")]),
)


def mods_fields(mods, number, data_field):
    """A varied choice of MODS_FIELDS (each taken with chance 0.4)."""
    chosen = []
    for tag, ind, subfields in MODS_FIELDS:
        if mods.random() < 0.4:
            chosen.append((tag, data_field(ind, [(c, t.replace("%d", str(number)) if "%0" not in t
                                                  else t % (number % 10 ** 9)) for c, t in subfields])))
    return chosen


def record(rng, number, utf8, extra=None, thesis=0.0, oclc=0.0, shape=None, shares=(0.0, 0.0, 0.0),
           mods=None, mods_share=0.0):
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
    if mods is not None and mods.random() < mods_share:
        # Stable: the fields already in tag order keep their order.
        fields = sorted(fields + mods_fields(mods, number, data_field), key=lambda f: f[0] if f[0] != "880" else "9")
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
    mods_share = 0.0
    if "--mods" in args:
        i = args.index("--mods")
        mods_share = float(args[i + 1])
        del args[i:i + 2]
    count, output = int(args[0]), args[1]
    rng = random.Random(2709)
    extra = random.Random(502) if thesis > 0 or oclc > 0 else None
    shape = random.Random(880) if any(shares) else None
    mods = random.Random(3200) if mods_share > 0 else None
    with open(output, "wb") as f:
        for n in range(start, start + count):
            f.write(record(rng, n, rng.random() < fraction, extra, thesis, oclc, shape, tuple(shares), mods,
                           mods_share))


if __name__ == "__main__":
    main()
