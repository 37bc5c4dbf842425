#!/usr/bin/env python3
"""The one list of scene keys, src/engine/scene_keys.json, for the tools.

make_scenes.py checks every scene it writes against it; docs/scene-format.md's
key table is written from it:
    python3 tools/scenegen/scene_keys.py --check docs/scene-format.md   (exit 1 if it differs)
    python3 tools/scenegen/scene_keys.py --write docs/scene-format.md
The loader's key tables are made from the same file (cmake/SceneKeys.cmake).
"""
import json
import os
import sys

LIST = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "..", "..", "src", "engine", "scene_keys.json"))
SHOWN = "src/engine/scene_keys.json"
BEGIN = "<!-- The key table: written from %s by tools/scenegen/scene_keys.py --write; do not edit here. -->" % SHOWN
END = "<!-- End of the key table. -->"


def load(path=LIST):
    """The list's entries, each {"in", "key", "value", "meaning"}, in order."""
    with open(path, encoding="utf-8") as f:
        return json.load(f)["keys"]


def by_place(entries=None):
    """{place: [key, ...]} in the list's order."""
    places = {}
    for e in entries if entries is not None else load():
        places.setdefault(e["in"], []).append(e["key"])
    return places


# The parts of a node, each an object whose keys are listed under its own name.
PARTS = ("rect", "image", "rawImage", "label")


def check(doc, where):
    """Raises ValueError naming the key and the node for any key of `doc` (a
    whole scene) that is not in the list where it stands."""
    keys = by_place()

    def refuse(place, key, node):
        raise ValueError("%s: %s: %s key \"%s\" is not a scene key (%s lists the keys)" %
                         (where, node, place, key, SHOWN))

    def walk(n, path):
        name = "node \"%s\"" % n["id"] if isinstance(n.get("id"), str) else "node %s" % path
        for key, value in n.items():
            if key not in keys["node"]:
                refuse("node", key, name)
            if key in PARTS and isinstance(value, dict):
                for k in value:
                    if k not in keys[key]:
                        refuse(key, k, name)
        for place, field in (("script", "scripts"), ("binding", "onClick")):
            for item in n.get(field, []):
                for k in item if isinstance(item, dict) else ():
                    if k not in keys[place]:
                        refuse(place, k, name)
        for i, c in enumerate(n.get("children", [])):
            walk(c, "%s/children/%d" % (path, i))

    for key in doc:
        if key not in keys["scene"]:
            refuse("scene", key, "the scene itself")
    for i, n in enumerate(doc.get("nodes", [])):
        walk(n, "/nodes/%d" % i)


def table(entries=None):
    """docs/scene-format.md's key table, with the lines that enclose it."""
    rows = [BEGIN, "| in | key | value | meaning |", "|---|---|---|---|"]
    for e in entries if entries is not None else load():
        rows.append("| %s | `%s` | %s | %s |" % (e["in"], e["key"], e["value"], e["meaning"]))
    rows.append(END)
    return "\n".join(rows) + "\n"


def with_table(text):
    """`text` (the docs page) with its key table replaced by the list's."""
    start = text.find(BEGIN)
    end = text.find(END)
    if start < 0 or end < start:
        raise ValueError("no key table between the lines\n  %s\n  %s" % (BEGIN, END))
    return text[:start] + table() + text[end + len(END) + 1:]


def main(argv):
    if len(argv) != 3 or argv[1] not in ("--check", "--write"):
        print("usage: scene_keys.py --check|--write docs/scene-format.md", file=sys.stderr)
        return 2
    path = argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        wanted = with_table(text)
    except ValueError as e:
        print("%s: %s" % (path, e), file=sys.stderr)
        return 1
    if argv[1] == "--write":
        with open(path, "w", encoding="utf-8") as f:
            f.write(wanted)
        return 0
    if wanted != text:
        print("%s: the key table is not %s's; run python3 tools/scenegen/scene_keys.py --write %s" %
              (path, SHOWN, path), file=sys.stderr)
        return 1
    print("%s: the key table is the list's" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
