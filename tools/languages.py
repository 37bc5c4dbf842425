#!/usr/bin/env python3
"""The display languages, as the app's one table of them holds them
(src/platform/languages.h, kDisplayLanguages), for the tools, scripts and
test lists that loop over them. English comes first.

  python3 tools/languages.py codes|names|others   one a line

codes: each row's code ("en", "ru", ...); names: its name in English;
others: the codes but English's (a scene label's "texts").
"""
import collections
import os
import re
import sys

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "platform",
                      "languages.h")

Language = collections.namedtuple("Language", "display code english own right_to_left")

_ROW = re.compile(r'\{\s*DisplayLanguage::(\w+),\s*SystemLanguage::\w+,\s*"([^"]*)",\s*'
                  r'"([^"]*)",\s*"([^"]*)",\s*TextDirection::(\w+),\s*\d+\s*\}')
_ENUM = re.compile(r"enum class DisplayLanguage\s*\{([^}]*)\}")


def read(header=HEADER):
    """The table's rows, in its order; SystemExit when they cannot all be read."""
    with open(header, encoding="utf-8") as f:
        text = f.read()
    enum = _ENUM.search(text)
    names = [n.strip() for n in enum.group(1).split(",") if n.strip()] if enum else []
    rows = [Language(m.group(1), m.group(2), m.group(3), m.group(4), m.group(5) == "RightToLeft")
            for m in _ROW.finditer(text)]
    if not rows or [r.display for r in rows] != names:
        raise SystemExit("%s: read rows %s of the DisplayLanguage values %s: write each row of "
                         "kDisplayLanguages as {DisplayLanguage::X, SystemLanguage::Y, \"code\", "
                         "\"English name\", \"own name\", TextDirection::Z, typeface}"
                         % (header, [r.display for r in rows], names))
    return rows


LANGUAGES = read()
CODES = tuple(r.code for r in LANGUAGES)
NAMES = tuple(r.english for r in LANGUAGES)

if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) == 2 else ""
    lists = {"codes": CODES, "names": NAMES, "others": CODES[1:]}
    if what not in lists:
        sys.exit("usage: languages.py codes|names|others")
    print("\n".join(lists[what]))
