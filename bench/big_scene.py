#!/usr/bin/env python3
"""Writes a large scene for load measurements: copies of the shipped menu scene
(its labels, images, scripts, fields and buttons), each copy's ids and script
names given a suffix so that the whole stays one sound scene.
    python3 bench/big_scene.py [NODES] > big.json     (default 10000 nodes)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MENU = os.path.join(HERE, "..", "content", "scenes", "2-menu.json")


def count(nodes):
    return sum(1 + count(n.get("children", [])) for n in nodes)


def renamed(node, suffix):
    out = {}
    for key, value in node.items():
        if key == "id":
            out[key] = value + suffix
        elif key == "children":
            out[key] = [renamed(c, suffix) for c in value]
        elif key == "scripts":
            out[key] = [script(s, suffix) for s in value]
        elif key == "onClick":
            out[key] = [binding(b, suffix) for b in value]
        else:
            out[key] = value
    return out


def script(s, suffix):
    s = dict(s)
    s["name"] = s.get("name", s["type"]) + suffix
    if "fields" in s:
        s["fields"] = {k: ref(v, suffix) for k, v in s["fields"].items()}
    return s


def binding(b, suffix):
    b = dict(b)
    b["script"] += suffix
    if isinstance(b.get("arg"), str):
        b["arg"] += suffix
    return b


def ref(value, suffix):
    if isinstance(value, list):
        return [v + suffix for v in value]
    return None if value is None else value + suffix


def main():
    want = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    with open(MENU, encoding="utf-8") as f:
        menu = json.load(f)["nodes"]
    per_copy = count(menu)
    nodes = []
    copy = 0
    while count(nodes) < want:
        nodes += [renamed(n, "_" + str(copy)) for n in menu]
        copy += 1
    doc = {"comment": f"{copy} copies of the menu scene, {count(nodes)} nodes ({per_copy} a copy)",
           "nodes": nodes}
    json.dump(doc, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
