#!/usr/bin/python3
"""Prints the Unicode name of every assigned code point in the given ranges,
from Python's unicodedata, one "XXXX<TAB>NAME" line each (four to six
upper-case hex digits).

    unicode_names.py FIRST LAST [FIRST LAST ...]   (hex code points)

The display-label and vernacular-script tests compare their tables with it.
"""

import sys
import unicodedata


def main(argv):
    if len(argv) % 2 != 0 or not argv:
        sys.stderr.write(__doc__)
        return 2
    out = sys.stdout
    for k in range(0, len(argv), 2):
        first, last = int(argv[k], 16), int(argv[k + 1], 16)
        for cp in range(first, last + 1):
            name = unicodedata.name(chr(cp), "")
            if name:
                out.write("%04X\t%s\n" % (cp, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
