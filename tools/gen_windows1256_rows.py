#!/usr/bin/python3
"""Writes src/marc/display/rtf_windows1256.inc: the Windows-1256 characters of the
bytes that the Arabic reading of RTF hex escapes looks up by table (the
other bytes follow a letter rule or Latin-1). Each row is the byte and the
code point python3's cp1256 codec gives it.

Run: tools/gen_windows1256_rows.py > src/marc/display/rtf_windows1256.inc
"""
import sys
import unicodedata

BYTES = (
    [0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9D, 0x9F, 0xA1, 0xAA, 0xBA, 0xBF, 0xC0]
    + list(range(0xC1, 0xD7))
    + list(range(0xD8, 0xE0))
    + [0xE1]
    + list(range(0xE3, 0xE7))
    + [0xEC, 0xED]
    + list(range(0xF0, 0xF4))
    + [0xF5, 0xF6, 0xF8, 0xFA, 0xFF]
)


def main():
    assert len(BYTES) == 61 and len(set(BYTES)) == 61
    out = sys.stdout
    out.write("// Written by tools/gen_windows1256_rows.py from python3's cp1256 codec; do not edit.\n")
    out.write("// The byte and the code point of its Windows-1256 character, by byte.\n")
    for b in BYTES:
        ch = bytes([b]).decode("cp1256")
        assert len(ch) == 1
        out.write("{0x%02X, 0x%04X},  // %s\n" % (b, ord(ch), unicodedata.name(ch).lower()))


if __name__ == "__main__":
    main()
